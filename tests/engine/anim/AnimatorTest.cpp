#include "AnimFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::AnimFixture;
using testsupport::EventSink;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// A figure with an Animator on a controller: "idle" (loop, 1 s), "kick" (once, 1 s, event
/// "onKick" at 0.4 s), "run" (loop, 2 s), float "speed", bool "down", trigger "kick".
class AnimatorFixture : public ::testing::Test, public AnimFixture {
protected:
    // The order of addState matters: "idle", added first, is the state the animator starts in, and
    // "run" ends up at index 2, where a test reaches it directly. The animator keeps using this
    // same controller, so transitions and states that tests add later take effect on it.
    AnimatorFixture() {
        idle = AnimationClip::create("idle", 1.0f, true);
        kick = AnimationClip::create("kick", 1.0f, false);
        kick->addEvent(0.4f, "onKick");
        run = AnimationClip::create("run", 2.0f, true);
        ctrl = AnimatorController::create("figure");
        ctrl->addState("idle", idle);
        ctrl->addState("kick", kick);
        ctrl->addState("run", run);
        ctrl->addFloat("speed", 0.0f);
        ctrl->addBool("down", false);
        ctrl->addTrigger("kick");
        go = GameObject::create("figure");
        sink = go->addComponent<EventSink>();
        animator = go->addComponent<Animator>();
        animator->setController(ctrl);
    }
    // Held here so that tests can add events to a clip the controller already uses; the playing
    // state sees the change.
    AnimationClipPtr idle, kick, run;
    AnimatorControllerPtr ctrl;
    GameObject* go = nullptr;
    EventSink* sink = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorFixture, StartsInDefaultStateAndNormalisedTimeGrowsPastOneOnLoops) {
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("idle"));
    step(90); // 1.5 s of a 1 s loop
    const auto info = animator->getCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.isName("idle"));
    // Normalised time counts passes: 1 finished loop plus half of the second, not a position that
    // wraps to 0.5.
    EXPECT_NEAR(info.normalizedTime, 1.5f, 1e-3f);
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    EXPECT_TRUE(info.loop);
    EXPECT_EQ(info.shortNameHash, Animator::stringToHash("idle"));
}

// The per-frame name-and-time read must tell what the full state info tells, at every turn the
// layer takes, and nothing for a layer that is not there.
TEST_F(AnimatorFixture, StateTimeAgreesWithTheStateInfo) {
    const auto agree = [&](const char* when, int layer = 0) {
        const AnimatorStateInfo info = animator->getCurrentAnimatorStateInfo(layer);
        const AnimatorStateTime brief = animator->currentStateTime(layer);
        EXPECT_EQ(brief.name, info.name) << when;
        EXPECT_EQ(brief.normalizedTime, info.normalizedTime) << when;
    };
    agree("at the start");
    step(45);
    agree("into the loop");
    animator->play("kick", 0, 0.25f);
    agree("just played");
    step(100);
    agree("held past the end");
    animator->crossFadeInFixedTime("run", 0.5f);
    step(10);
    agree("while blending");
    agree("a layer that is not there", 3);
    EXPECT_TRUE(animator->currentStateTime(3).name.empty());
}

// Parameters asked for by a buffer that now holds another name, or after the controller changed
// under the same name, must reach the parameter that name means now.
TEST_F(AnimatorFixture, ParameterNamesInAReusedBufferReachTheirOwnParameter) {
    std::string name = "speed";
    animator->setFloat(name, 3.0f);
    name = "down"; // same buffer, another parameter
    animator->setBool(name, true);
    EXPECT_FLOAT_EQ(animator->getFloat("speed"), 3.0f);
    EXPECT_TRUE(animator->getBool("down"));
    name = "spee"; // a shorter name at the same address is no parameter
    EXPECT_FALSE(animator->hasParameter(name));

    auto other = AnimatorController::create("other");
    other->addState("idle", idle);
    other->addBool("down", false);
    other->addFloat("speed", 0.5f); // "speed" now sits second
    animator->setController(other);
    name = "speed";
    animator->setFloat(name, 7.0f);
    EXPECT_FLOAT_EQ(animator->getFloat("speed"), 7.0f);
    EXPECT_FALSE(animator->getBool("down"));
}

TEST_F(AnimatorFixture, SpeedsScaleTheClockAndTimeScaleZeroFreezesIt) {
    // Index 2 is "run". State speed shortens the reported length (2 s / 2 = 1 s), animator speed
    // does not. One second at 2.0 * 0.5 plays 1 s of the 2 s clip, hence 0.5.
    ctrl->layer(0).states[2].speed = 2.0f; // run at double speed: one pass lasts 1 s
    animator->play("run");
    animator->setSpeed(0.5f);
    step(60);
    auto info = animator->getCurrentAnimatorStateInfo();
    EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    Time::setTimeScale(0.0f);
    step(30);
    EXPECT_NEAR(animator->getCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-3f);
    // The unscaled clock ignores the time scale but not the animator's speed: 0.5 s * 0.5 adds
    // 0.25 of a pass.
    animator->setUpdateUnscaled(true);
    step(30);
    EXPECT_NEAR(animator->getCurrentAnimatorStateInfo().normalizedTime, 0.75f, 1e-3f);
}

// Events fire exactly once per pass, whatever the frame length, including across the loop wrap and
// at the very start and end of a pass.
TEST_F(AnimatorFixture, ClipEventsFireOncePerPass) {
    // In 3.5 s "start" is due at 0, 1, 2 and 3 s, "mid" at 0.25, 1.25, 2.25 and 3.25 s, "end" at
    // 1, 2 and 3 s: 4, 4 and 3. With 0.3 s frames the step from 0.9 s to 1.2 s must fire both
    // "end" and the next "start".
    struct Case {
        const char* label;
        float dt;
        int frames;
        int expectStart, expectMid, expectEnd;
    };
    // A 1 s loop with events at 0 s ("start"), 0.25 s ("mid") and 1 s ("end").
    const Case cases[] = {
        {"60 fps for 3.5 s", kFrame, 210, 4, 4, 3},
        {"10 fps for 3.5 s", 0.1f, 35, 4, 4, 3},
        {"0.3 s frames for 3.6 s", 0.3f, 12, 4, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto clip = AnimationClip::create("loop", 1.0f, true);
        clip->addEvent(0.0f, "start");
        clip->addEvent(0.25f, "mid");
        clip->addEvent(1.0f, "end");
        auto ctl = AnimatorController::create();
        ctl->addState("loop", clip);
        GameObject* o = GameObject::create("loop figure");
        auto* s = o->addComponent<EventSink>();
        auto* a = o->addComponent<Animator>();
        a->setController(ctl);
        step(c.frames, c.dt);
        EXPECT_EQ(s->count("start"), c.expectStart);
        EXPECT_EQ(s->count("mid"), c.expectMid);
        EXPECT_EQ(s->count("end"), c.expectEnd);
        GameObject::destroy(o);
        step();
    }
}

TEST_F(AnimatorFixture, OnceStateFiresItsEventOnceAndHoldsPastTheEnd) {
    animator->play("kick");
    // Three clip lengths: normalised time keeps growing to about 3 without a loop, and the event
    // at 0.4 s must not come round again.
    step(180);
    EXPECT_EQ(sink->count("onKick"), 1);
    auto info = animator->getCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.isName("kick"));
    EXPECT_GT(info.normalizedTime, 2.9f);
    EXPECT_FALSE(info.loop);
}

TEST_F(AnimatorFixture, PlayAtNormalisedTimeSkipsEarlierEventsAndFiresOneExactlyThere) {
    animator->play("kick", 0, 0.5f);
    step(60);
    EXPECT_EQ(sink->count("onKick"), 0);
    // The start point is inclusive on the first step after play(); otherwise this event would be
    // skipped.
    animator->play("kick", 0, 0.4f); // the event sits exactly at the start point
    step();
    EXPECT_EQ(sink->count("onKick"), 1);
    EXPECT_NEAR(animator->getCurrentAnimatorStateInfo().normalizedTime, 0.4f + kFrame, 1e-4f);
}

TEST_F(AnimatorFixture, PlayTakesEffectAtOnceAndUnknownStatesChangeNothing) {
    animator->play("run");
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("run"));
    animator->play("no such state");
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("run"));
    animator->play(Animator::stringToHash("kick"));
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("kick"));
}

TEST_F(AnimatorFixture, CrossFadeBlendsThenEndsInTheTargetState) {
    animator->play("run");              // 2 s state
    animator->crossFade("idle", 0.25f); // a quarter of run's 2 s: 0.5 s
    EXPECT_TRUE(animator->isInTransition());
    EXPECT_TRUE(animator->getNextAnimatorStateInfo().isName("idle"));
    step(15);
    EXPECT_TRUE(animator->isInTransition());
    EXPECT_NEAR(animator->transitionProgress(), 0.5f, 0.02f);
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("run"));
    // Frame 31 is one past the 30 that fill 0.5 s, so rounding in the summed frame times cannot
    // leave the blend unfinished.
    step(16);
    EXPECT_FALSE(animator->isInTransition());
    const auto info = animator->getCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.isName("idle"));
    EXPECT_NEAR(info.normalizedTime, 31 * kFrame, 1e-3f); // the target ran during the blend
}

TEST_F(AnimatorFixture, CrossFadeInFixedTimeCountsSecondsAndRepeatsAreIgnored) {
    // 0.2 s is 12 frames, and 6 + 7 = 13 must finish the blend. Had the second call restarted it,
    // only 7 frames would count and the transition would still be running.
    animator->crossFadeInFixedTime("run", 0.2f);
    step(6);
    animator->crossFadeInFixedTime("run", 0.2f); // already blending there: no restart
    step(7);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("run"));
    const float t = animator->getCurrentAnimatorStateInfo().normalizedTime;
    animator->crossFade("run", 0.5f); // already there: nothing happens
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo().normalizedTime, t);
}

TEST_F(AnimatorFixture, TriggerStartsTransitionAndIsConsumed) {
    ctrl->addTransition("idle", "kick").when("kick", AnimatorConditionMode::If).withDuration(0.0f);
    ctrl->addTransition("kick", "idle").withExitTime(0.9f).withDuration(0.0f);
    step(10);
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("idle"));
    animator->setTrigger("kick");
    EXPECT_TRUE(animator->getBool("kick"));
    step();
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("kick"));
    EXPECT_FALSE(animator->getBool("kick")) << "the transition consumes its trigger";
    step(52); // 0.867 s into the kick: not yet at the exit time
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("kick"));
    // The exit time 0.9 is 54 frames into the 1 s clip, and 52 + 3 = 55 passes it.
    step(3);
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("idle"));
    EXPECT_EQ(sink->count("onKick"), 1);
}

// A transition remembers where it found its target and its parameters; edited after it first
// ran, it follows the new names.
TEST_F(AnimatorFixture, TransitionEditedAfterItRanFollowsItsNewTargetAndParameter) {
    AnimatorTransition& t = ctrl->addTransition("idle", "kick").when("down", AnimatorConditionMode::If);
    t.withDuration(0.0f);
    step(5); // looked up once: "down" is false, nothing fires
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("idle"));
    t.to = "run";
    t.conditions[0].parameter = "speed";
    t.conditions[0].mode = AnimatorConditionMode::Greater;
    t.conditions[0].threshold = 0.5f;
    animator->setBool("down", true); // no longer what the transition asks
    step();
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("idle"));
    animator->setFloat("speed", 1.0f);
    step();
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("run"));
}

TEST_F(AnimatorFixture, TransitionBlendsForAFractionOfTheSourceAndBothStatesFireEvents) {
    idle->addEvent(0.9f, "idleEnd");
    // The blend takes 0.25 of idle's 1 s, from 0.8 s to 1.05 s: frame 61 (1.017 s) is inside it,
    // frame 65 (1.083 s) is past it. Kick enters at 0.3 and meets its event 0.1 s later.
    ctrl->addTransition("idle", "kick").withExitTime(0.8f).withNormalizedDuration(0.25f).withOffset(0.3f);
    step(49); // 0.817 s: the blend has just begun
    ASSERT_TRUE(animator->isInTransition());
    EXPECT_TRUE(animator->getNextAnimatorStateInfo().isName("kick"));
    step(12); // the 0.25 s blend began at 0.8 s
    EXPECT_TRUE(animator->isInTransition());
    step(4);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("kick"));
    EXPECT_EQ(sink->count("idleEnd"), 1) << "the source still fires while blending out";
    EXPECT_EQ(sink->count("onKick"), 1) << "the target started at 0.3 and crossed 0.4 during the blend";
}

TEST_F(AnimatorFixture, ResetTriggerCancelsAPendingTrigger) {
    // The transition leaves "kick", so idle cannot consume the trigger. Were it still set after
    // the reset, the animator would fall back to idle soon after play().
    ctrl->addTransition("kick", "idle").when("kick", AnimatorConditionMode::If).withDuration(0.0f);
    animator->setTrigger("kick"); // no transition uses it from idle: it stays set
    step(5);
    EXPECT_TRUE(animator->getBool("kick"));
    animator->resetTrigger("kick");
    animator->play("kick");
    step(5);
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("kick"));
}

// A looping source with exit time < 1 may leave only at that point of a pass: a condition that
// becomes true after the point waits for the next pass.
TEST_F(AnimatorFixture, ExitTimeOnALoopIsCheckedAtThatPointOfEveryPass) {
    ctrl->addTransition("idle", "run")
        .withExitTime(0.5f)
        .when("down", AnimatorConditionMode::If)
        .withDuration(0.0f);
    step(36); // 0.6 s: past the exit point of the first pass
    animator->setBool("down", true);
    // Frame 42 is 0.7 s: the condition holds, but the exit point at 0.5 s has gone by. Frame 92
    // (1.533 s) has crossed the next one.
    step(6);
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("idle"));
    step(50); // past 1.5 s: the exit point of the second pass
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("run"));
}

TEST_F(AnimatorFixture, ConditionsCompareFloatsAndIntsAndAnyStateSkipsItself) {
    ctrl->addInt("mode", 0);
    ctrl->addAnyStateTransition("run").when("speed", AnimatorConditionMode::Greater, 0.5f).withDuration(0.0f);
    ctrl->addAnyStateTransition("kick").when("mode", AnimatorConditionMode::Equals, 2.0f).withDuration(0.0f);
    animator->setFloat("speed", 0.5f);
    step(3);
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("idle")) << "Greater is strict";
    animator->setFloat("speed", 0.6f);
    step();
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("run"));
    // The frame that switched left "run" at 0, so ten more give 10/60 s of 2 s, about 0.083. Speed
    // stays at 0.6 throughout, so re-entering would pin the time near 0.
    step(10);
    EXPECT_NEAR(animator->getCurrentAnimatorStateInfo().normalizedTime, 10 * kFrame / 2.0f, 1e-4f)
        << "an any-state transition does not restart its own destination";
    animator->setFloat("speed", 0.0f);
    animator->setInt("mode", 2);
    EXPECT_EQ(animator->getInt("mode"), 2);
    step();
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("kick"));
}

TEST_F(AnimatorFixture, DisablingAndEnablingGoesBackToTheDefaultState) {
    animator->play("run");
    animator->setFloat("speed", 3.0f);
    // Leaves a non-default state, a changed parameter and a running blend behind, so that each
    // check after re-enabling can fail.
    animator->crossFade("kick", 0.5f);
    step(10);
    animator->setEnabled(false);
    step(10);
    animator->setEnabled(true);
    auto info = animator->getCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.isName("idle"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_FLOAT_EQ(animator->getFloat("speed"), 0.0f);

    animator->play("run");
    go->setActive(false);
    step(5);
    go->setActive(true);
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("idle"));
}

TEST_F(AnimatorFixture, DisabledAnimatorDoesNotAdvanceOrFireEvents) {
    animator->play("kick");
    animator->setEnabled(false);
    step(60);
    EXPECT_EQ(sink->count("onKick"), 0);
}

TEST_F(AnimatorFixture, SwappingTheControllerStartsItsDefaultState) {
    auto other = AnimatorController::create("other");
    other->addState("celebrate", AnimationClip::create("celebrate", 3.0f, true));
    animator->play("run");
    animator->setController(other);
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("celebrate"));
    EXPECT_FALSE(animator->hasParameter("speed"));
    step(30);
    EXPECT_NEAR(animator->getCurrentAnimatorStateInfo().normalizedTime, 0.5f / 3.0f, 1e-3f);
}

// Calls play() from inside the animator's own event callback. The animator pointer is not checked,
// so set it before an event named "first" can arrive.
class ReplayOnEvent : public Component {
public:
    Animator* animator = nullptr;
    int calls = 0;
    void onAnimationEvent(std::string_view n) override {
        if (n == "first") {
            ++calls;
            animator->play("run");
        }
    }
};

TEST_F(AnimatorFixture, HandlerThatChangesStateStopsTheOldStatesEvents) {
    auto clip = AnimationClip::create("double", 1.0f, false);
    clip->addEvent(0.1f, "first");
    clip->addEvent(0.2f, "second");
    ctrl->addState("double", clip);
    auto* h = go->addComponent<ReplayOnEvent>();
    h->animator = animator;
    animator->play("double");
    // advance() puts both events, at 0.1 s and 0.2 s, into one update. After the first handler
    // switches to "run", the remaining events belong to a state that is no longer current and must
    // be dropped.
    animator->advance(0.5f); // one long step crosses both events
    EXPECT_EQ(h->calls, 1);
    EXPECT_EQ(sink->count("second"), 0);
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("run"));
}

TEST_F(AnimatorFixture, EventsAddedAtRunTimeFireFromTheNextCrossing) {
    animator->play("run"); // 2 s loop
    step(30);
    // Event times are in seconds. At 0.5 s the clip has not reached 1 s yet, so the new event is
    // met on this pass and again at 3 s. Keeping both copies would give 4 calls, not 2.
    run->addEvent(1.0f, "halfway");
    run->addEvent(1.0f, "halfway"); // a shared clip keeps one copy
    step(160);                      // to 3.17 s: crosses 1 s and 3 s
    EXPECT_EQ(sink->count("halfway"), 2);
}

TEST_F(AnimatorFixture, BlendStateLengthFollowsItsParameter) {
    auto shortSave = AnimationClip::create("save near", 1.0f);
    auto longSave = AnimationClip::create("save far", 2.0f);
    // Thresholds are given in descending order, which must not matter. Length is the weighted mean
    // of the clips: at 0.25 it is 0.75 * 1 s + 0.25 * 2 s = 1.25 s. A value of 5 clamps to the
    // last threshold, 2 s.
    ctrl->addBlendState("save", "distance", {{longSave, 1.0f}, {shortSave, 0.0f}});
    animator->play("save");
    animator->setFloat("distance", 0.0f);
    EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo().length, 1.0f);
    animator->setFloat("distance", 0.25f);
    EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo().length, 1.25f);
    animator->setFloat("distance", 5.0f);
    EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo().length, 2.0f);
}

TEST_F(AnimatorFixture, PoseFollowsKeysAndBlendsDuringCrossFade) {
    const Pose up = Pose::fromEuler({{HumanBone::RightUpperArm, {0, 0, 90}}});
    auto raise = AnimationClip::create("raise", 1.0f, false, {{0.0f, Pose{}}, {1.0f, up}});
    ctrl->addState("raise", raise);
    animator->play("raise");
    step(30);
    const glm::quat half = animator->currentPose()[HumanBone::RightUpperArm];
    EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 1.5f);
    step(40);
    EXPECT_TRUE(animator->currentPose().approxEquals(up));
    animator->crossFadeInFixedTime("idle", 1.0f);
    // Half of a blend from 90 degrees to idle, which has no keys and leaves the arm at rest, gives
    // 45 degrees.
    step(30);
    EXPECT_NEAR(glm::degrees(glm::angle(animator->currentPose()[HumanBone::RightUpperArm])), 45.0f, 1.5f);
}

// Sets its goal only from the IK callback. The weight 1.7 is out of range to show the clamp; with
// reach off the goal is left untouched, so the animator's own reset shows.
class HandReacher : public Component {
public:
    bool reach = true;
    glm::vec3 target{1, 2, 3};
    void onAnimatorIK(int) override {
        if (!reach)
            return;
        auto* a = getComponent<Animator>();
        a->setIKPosition(AvatarIKGoal::LeftHand, target);
        a->setIKPositionWeight(AvatarIKGoal::LeftHand, 1.7f);
    }
};

TEST_F(AnimatorFixture, IKGoalsSetInTheIKPassHoldForTheirFrameOnly) {
    auto* reacher = go->addComponent<HandReacher>();
    step();
    IKGoal g = animator->ikGoal(AvatarIKGoal::LeftHand);
    EXPECT_EQ(g.position, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(g.positionWeight, 1.0f) << "weights are clamped to [0, 1]";
    EXPECT_FLOAT_EQ(animator->ikGoal(AvatarIKGoal::RightHand).positionWeight, 0.0f);
    reacher->reach = false;
    step();
    EXPECT_FLOAT_EQ(animator->ikGoal(AvatarIKGoal::LeftHand).positionWeight, 0.0f);
}

TEST_F(AnimatorFixture, LayersRunTheirOwnStateMachines) {
    // The controller is set again once the layer exists, and both layers then run from 0: 0.25 s
    // is half of the 0.5 s wave and a quarter of idle. Layer 7 does not exist and yields an empty
    // name.
    const int upper = ctrl->addLayer("upper", 1.0f);
    ctrl->addState("wave", AnimationClip::create("wave", 0.5f, true), upper);
    animator->setController(ctrl);
    step(15);
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo(upper).isName("wave"));
    EXPECT_NEAR(animator->getCurrentAnimatorStateInfo(upper).normalizedTime, 0.5f, 1e-3f);
    EXPECT_NEAR(animator->getCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-3f);
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo(7).name.empty());
}

} // namespace

// Which transition out of "idle" fires when several could: any-state ones come before the state's
// own wherever they were added, and among either kind the first added wins, however many a
// state has. Each case adds `before` own transitions that never hold, then the listed ones, all
// of which hold ("speed" is 1), and names the state that must follow.
TEST_F(AnimatorFixture, TheFirstHoldingTransitionWinsAnyStateOnesBeforeTheStatesOwn) {
    struct Add {
        bool anyState;
        const char* to;
    };
    const struct {
        const char* what;
        int before;
        std::vector<Add> adds;
        const char* want;
    } cases[] = {
        {"own ones: the first added", 0, {{false, "run"}, {false, "kick"}}, "run"},
        {"an any-state one added last still comes first", 0, {{false, "run"}, {true, "kick"}}, "kick"},
        {"two any-state ones: the first added", 0, {{true, "run"}, {true, "kick"}}, "run"},
        {"past many own ones that never hold", 12, {{false, "kick"}, {false, "run"}}, "kick"},
        {"many own ones, then an any-state one", 12, {{false, "run"}, {true, "kick"}}, "kick"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto fresh = AnimatorController::create("choice");
        fresh->addState("idle", idle);
        fresh->addState("kick", kick);
        fresh->addState("run", run);
        fresh->addFloat("speed", 1.0f);
        for (int i = 0; i < c.before; ++i)
            fresh->addTransition("idle", "kick")
                .when("speed", AnimatorConditionMode::Less, 0.0f)
                .withDuration(0.0f);
        for (const Add& a : c.adds) {
            AnimatorTransition& t =
                a.anyState ? fresh->addAnyStateTransition(a.to) : fresh->addTransition("idle", a.to);
            t.when("speed", AnimatorConditionMode::Greater, 0.5f).withDuration(0.0f);
        }
        animator->setController(fresh);
        step();
        EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName(c.want))
            << animator->getCurrentAnimatorStateInfo().name;
    }
}

// States are found once and remembered: one added after the Animator ran is still reached, and
// a new controller's states replace the old one's, at the same places.
TEST_F(AnimatorFixture, StatesAddedLaterAndAControllerSwapAreSeenAtOnce) {
    step(3); // "idle", "kick" and "run" have been looked at
    ctrl->addState("celebrate", AnimationClip::create("celebrate", 1.0f, true));
    animator->play("celebrate");
    step();
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("celebrate"));

    auto other = AnimatorController::create("other");
    other->addState("stand", AnimationClip::create("stand", 3.0f, true));
    other->addState("wave", AnimationClip::create("wave", 0.5f, false));
    animator->setController(other);
    step();
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("stand"));
    EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo().length, 3.0f);
    animator->play("wave");
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("wave"));
    EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo().length, 0.5f);
}
