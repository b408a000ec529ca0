/*
 * Drives the Animation component through play, crossFade, stop and direct writes to its clip
 * states, then checks times, weights, events and poses after an exact number of frames. Each test
 * starts with one figure that holds three clips and an EventSink; step() moves the engine clock
 * on, and the animation system advances the playing clips and delivers their events to the sink.
 * Clips are shared between figures, while time, weight and playing state belong to each figure's
 * own component. Expected values are worked out as frames divided by 60, so changing a step count
 * means recomputing the numbers beside it.
 */
#include "AnimFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::AnimFixture;
using testsupport::EventSink;

namespace {

// Length of one default step, in seconds. Expected clip times are written as a frame count times
// this.
constexpr float kFrame = 1.0f / 60.0f;

/// A player figure with legacy clips: "rest" (loop 1 s), "shoot" (once 1 s), "pass" (once 0.5 s).
class LegacyFixture : public ::testing::Test, public AnimFixture {
protected:
    // The AnimFixture base is constructed first, so the animation system is in place before a
    // figure exists. The clips must be created before make(), which hands them to the new figure.
    LegacyFixture() {
        rest = AnimationClip::create("rest", 1.0f, true);
        shoot = AnimationClip::create("shoot", 1.0f, false);
        pass = AnimationClip::create("pass", 0.5f, false);
        go = make("player");
    }
    // Builds a figure around the fixture's own clip objects, not fresh ones, so two figures made
    // here share their clips.
    GameObject* make(const std::string& name) {
        GameObject* o = GameObject::create(name);
        o->addComponent<EventSink>();
        auto* a = o->addComponent<Animation>();
        a->addClip(rest);
        a->addClip(shoot);
        a->addClip(pass);
        return o;
    }
    Animation* anim(GameObject* o) const { return o->getComponent<Animation>(); }
    EventSink* sink(GameObject* o) const { return o->getComponent<EventSink>(); }
    AnimationClipPtr rest, shoot, pass;
    GameObject* go = nullptr;
};

TEST_F(LegacyFixture, OnceClipStopsAtItsEndWithItsEventFiredOnce) {
    Animation* a = anim(go);
    a->state("shoot")->speed = 1.5f; // one pass lasts 0.667 s
    a->addEvent("shoot", 0.4f, "_eventShoot");
    ASSERT_TRUE(a->play("shoot"));
    // At speed 1.5, 39 frames cover 0.975 of the 1 s clip, just short of the end; the 2 frames
    // that follow bring it to 1.025 and stop it.
    step(39); // 0.65 s
    EXPECT_TRUE(a->isPlaying("shoot"));
    EXPECT_NEAR(a->state("shoot")->normalizedTime(), 39 * kFrame * 1.5f, 1e-3f);
    step(2);
    EXPECT_FALSE(a->isPlaying("shoot"));
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(sink(go)->count("_eventShoot"), 1);
    step(60);
    EXPECT_EQ(sink(go)->count("_eventShoot"), 1);
}

TEST_F(LegacyFixture, PlayStopsTheOthersAndDoesNotRewindAPlayingClip) {
    Animation* a = anim(go);
    a->play("rest");
    step(30);
    a->play("shoot");
    EXPECT_FALSE(a->isPlaying("rest"));
    EXPECT_FLOAT_EQ(a->state("rest")->time, 0.0f);
    step(30);
    a->play("shoot"); // every frame, as "play unless it plays" code does
    step(6);
    // 30 frames before the repeated play plus 6 after it: a rewind would leave only 6.
    EXPECT_NEAR(a->state("shoot")->time, 36 * kFrame, 1e-4f);
    EXPECT_FLOAT_EQ(a->state("shoot")->weight, 1.0f);
}

// Playing the clip that already plays alone changes nothing; but once anything touched the
// clips since (a change through state(), a fade, the clip's end), playing it again sets it
// right as a first play would.
TEST_F(LegacyFixture, PlayingTheSameClipAgainSetsRightWhatWasTouchedSince) {
    Animation* a = anim(go);
    a->play("rest");
    step(3);
    a->play("rest");
    // Writing through state() is what makes the next play more than a repeat: it must restore full
    // weight here and clear the weight given to "pass", which was not playing.
    a->state("rest")->weight = 0.25f;
    a->state("pass")->weight = 0.5f;
    a->play("rest");
    EXPECT_FLOAT_EQ(a->state("rest")->weight, 1.0f);
    EXPECT_FLOAT_EQ(a->state("pass")->weight, 0.0f) << "the others are stopped again";
    a->crossFade("pass", 0.5f);
    step(3);
    // Only 3 frames into a 0.5 s fade, so "pass" is stopped by this play and not by the fade
    // running out.
    a->play("rest");
    EXPECT_FALSE(a->isPlaying("pass"));
    EXPECT_FLOAT_EQ(a->state("rest")->weight, 1.0f);
    a->play("shoot");
    step(70); // past the end of the once clip: it stops
    EXPECT_FALSE(a->isPlaying("shoot"));
    a->play("shoot");
    EXPECT_TRUE(a->isPlaying("shoot"));
    EXPECT_FLOAT_EQ(a->state("shoot")->time, 0.0f);
}

TEST_F(LegacyFixture, SetSpeedChangesThePaceOfAPlayingClipAndRefusesUnknownNames) {
    Animation* a = anim(go);
    a->play("rest");
    step(6);
    EXPECT_TRUE(a->setSpeed("rest", 2.0f));
    a->play("rest");
    step(6);
    // 6 frames at speed 1 and 6 at speed 2 make 6 + 12 = 18 frames of clip time, so the play in
    // between neither rewinds the clip nor resets its speed.
    EXPECT_NEAR(a->state("rest")->time, 18 * kFrame, 1e-4f);
    EXPECT_FALSE(a->setSpeed("dance", 2.0f));
}

TEST_F(LegacyFixture, OnceClipPlaysAgainFromTheStartAfterStopping) {
    Animation* a = anim(go);
    a->addEvent("pass", 0.0f, "_eventPass");
    a->play("pass");
    step(40);
    EXPECT_FALSE(a->isPlaying("pass"));
    a->play("pass");
    step();
    EXPECT_NEAR(a->state("pass")->time, kFrame, 1e-5f);
    // One firing for each start: an event at time 0 belongs to the first step after play, even
    // when the clip is started again.
    EXPECT_EQ(sink(go)->count("_eventPass"), 2);
}

TEST_F(LegacyFixture, LoopingClipCountsPassesAndFiresEventsOncePerPass) {
    Animation* a = anim(go);
    a->addEvent("rest", 0.5f, "breathe");
    a->play("rest");
    step(155); // 2.58 s
    EXPECT_TRUE(a->isPlaying("rest"));
    EXPECT_NEAR(a->state("rest")->normalizedTime(), 155 * kFrame, 1e-3f);
    // 155 frames are 2.58 passes, which cross the event at 0.5, 1.5 and 2.5.
    EXPECT_EQ(sink(go)->count("breathe"), 3);
}

TEST_F(LegacyFixture, SharedClipEventsAddedByEveryFigureFireOncePerFigure) {
    GameObject* other = make("other player");
    for (GameObject* o : {go, other}) {
        // Both figures add the same event to the same shared clip. It has to be kept once, or each
        // figure would receive "step" twice in its single pass.
        anim(o)->addEvent("rest", 0.25f, "step");
        anim(o)->play("rest");
    }
    step(60);
    EXPECT_EQ(sink(go)->count("step"), 1);
    EXPECT_EQ(sink(other)->count("step"), 1);
    EXPECT_FALSE(anim(go)->addEvent("missing", 0.1f, "x"));
}

TEST_F(LegacyFixture, CrossFadeMovesWeightsThenStopsTheFadedClip) {
    Animation* a = anim(go);
    a->play("rest");
    step(10);
    a->crossFade("shoot", 0.5f);
    step(15);
    // 15 frames are 0.25 s, half of the 0.5 s fade, so both clips stand at half weight.
    EXPECT_NEAR(a->state("shoot")->weight, 0.5f, 0.02f);
    EXPECT_NEAR(a->state("rest")->weight, 0.5f, 0.02f);
    EXPECT_TRUE(a->isPlaying("rest"));
    for (int i = 0; i < 16; ++i) {
        a->crossFade("shoot", 0.5f); // repeated every frame by the movement code
        step();
    }
    EXPECT_FALSE(a->isPlaying("rest"));
    EXPECT_TRUE(a->isPlaying("shoot"));
    EXPECT_FLOAT_EQ(a->state("shoot")->weight, 1.0f);
    // 15 + 16 frames: the clip ran from the start of the fade, and the repeated calls did not
    // rewind it.
    EXPECT_NEAR(a->state("shoot")->time, 31 * kFrame, 1e-4f);
}

TEST_F(LegacyFixture, WrapModesDecideTheEnd) {
    struct Case {
        WrapMode mode;
        bool playingAfter;
        float normalizedAfter;
    };
    // Each case plays the 1 s clip for 90 frames, or 1.5 passes. Once stops and rewinds to 0,
    // ClampForever holds at 1 and still counts as playing, and Loop and PingPong report time that
    // goes on growing past 1.
    const Case cases[] = {
        {WrapMode::Once, false, 0.0f},
        {WrapMode::ClampForever, true, 1.0f},
        {WrapMode::Loop, true, 1.5f},
        {WrapMode::PingPong, true, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Animation* a = anim(go);
        a->state("shoot")->wrapMode = c.mode;
        a->play("shoot");
        step(90);
        EXPECT_EQ(a->isPlaying("shoot"), c.playingAfter);
        EXPECT_NEAR(a->state("shoot")->normalizedTime(), c.normalizedAfter, 1e-3f);
        // Leaves nothing playing before the next mode is tried on the same figure.
        a->stop();
        EXPECT_FALSE(a->isPlaying());
    }
}

TEST_F(LegacyFixture, UnknownClipsAreIgnoredAndPlayAutomaticallyStartsTheDefault) {
    Animation* a = anim(go);
    EXPECT_FALSE(a->play("nope"));
    a->crossFade("nope", 0.2f);
    EXPECT_FALSE(a->isPlaying());
    GameObject* auto_ = GameObject::create("auto");
    // The callback fills in the fields while the component is being added. The clip then plays
    // with no call to play, addClip or step, and is found by its own name.
    auto* b = auto_->addComponentWith<Animation>([&](Animation& x) {
        x.clip = rest;
        x.playAutomatically = true;
    });
    EXPECT_TRUE(b->isPlaying("rest"));
}

TEST_F(LegacyFixture, PoseIsTheWeightedBlendOfPlayingClips) {
    const Pose bent = Pose::fromEuler({{HumanBone::LeftLowerLeg, {90, 0, 0}}});
    // Both keys hold the same pose, so the angle does not depend on clip time. Halfway through the
    // 1 s fade, the 90 degree bend at half weight gives 45.
    auto kneel = AnimationClip::create("kneel", 1.0f, true, {{0.0f, bent}, {1.0f, bent}});
    Animation* a = anim(go);
    a->addClip(kneel);
    a->play("rest");
    a->crossFade("kneel", 1.0f);
    step(30);
    EXPECT_NEAR(glm::degrees(glm::angle(a->currentPose()[HumanBone::LeftLowerLeg])), 45.0f, 1.5f);
}

// The clip player advances only the clips that may be playing: clips started before and after
// others were added or removed, and more clips than it keeps track of, all move on.
TEST_F(LegacyFixture, EveryPlayingClipAdvancesWhateverTheClipsAround) {
    // With 0 extra clips the fade goes to "pass", third in the list; with 70 it goes to "c69", the
    // 73rd. Removing "shoot", the second, shifts either one down a place.
    for (const int extra : {0, 70}) {
        SCOPED_TRACE(extra);
        GameObject* o = make("many");
        Animation* a = anim(o);
        for (int i = 0; i < extra; ++i)
            a->addClip(AnimationClip::create("c" + std::to_string(i), 1.0f, true));
        const std::string last = extra > 0 ? "c" + std::to_string(extra - 1) : "pass";
        a->play("rest");
        a->crossFade(last, 0.5f); // both play while the fade runs
        step(6);
        EXPECT_GT(a->state("rest")->time, 0.05f);
        EXPECT_GT(a->state(last)->time, 0.05f);
        // Taking a clip out moves the others down the list; the ones that play go on playing.
        a->removeClip("shoot");
        const float before = a->state(last)->time;
        step(6);
        EXPECT_GT(a->state(last)->time, before + 0.05f);
        // Only 12 frames of the 30-frame fade have run, so both clips are still playing and this
        // play has to stop the other one.
        EXPECT_TRUE(a->play("rest"));
        step(60);
        EXPECT_FALSE(a->isPlaying(last));
        EXPECT_TRUE(a->isPlaying("rest"));
        GameObject::destroy(o);
        step();
    }
}

} // namespace
