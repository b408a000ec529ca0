/*
 * Records a moving object frame by frame and checks that reading the recording back gives the same
 * positions, bone rotations and animator states. Mover supplies motion that is known in advance,
 * so the expected values follow from counting frames. A test starts a recording, lets step() run
 * the frames, then samples by time or plays the result back onto the objects. Times count from the
 * start of a recording, so the frame with index n lies at n * kFrame.
 */
#include "AnimFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::AnimFixture;

namespace {

// The expected values assume that step() advances the clock by this much per frame.
constexpr float kFrame = 1.0f / 60.0f;

/// Slides its object along x at 1 m/s and swings a bone about z at 90 degrees per second.
class Mover : public Component {
public:
    // Must be set before the first update, which uses it without a null check.
    Transform* bone = nullptr;
    float angle = 0.0f;
    void update() override {
        transform()->translate(glm::vec3(Time::deltaTime(), 0, 0));
        // The total is kept here and written as an absolute rotation, so after n updates of 1/60 s
        // the bone stands at n * 1.5 degrees.
        angle += 90.0f * Time::deltaTime();
        bone->setLocalEulerAngles(glm::vec3(0, 0, angle));
    }
};

/// A keeper with an arm bone, an Animator ("idle" -> "save"), a recorder tracking the bone.
class RecorderFixture : public ::testing::Test, public AnimFixture {
protected:
    RecorderFixture() {
        keeper = GameObject::create("keeper");
        arm = GameObject::create("arm", keeper);
        ctrl = AnimatorController::create("keeper");
        // The tests rely on the animator being in this first state until play() is called. The
        // "save" clip lasts 2 seconds, so its normalized time grows by kFrame / 2 per frame.
        ctrl->addState("idle", AnimationClip::create("idle", 1.0f, true));
        ctrl->addState("save", AnimationClip::create("save", 2.0f, false));
        animator = keeper->addComponent<Animator>();
        animator->setController(ctrl);
        recorder = keeper->addComponent<AnimationRecorder>();
        recorder->track(arm->transform());
        mover = keeper->addComponent<Mover>();
        mover->bone = arm->transform();
    }
    GameObject* keeper = nullptr;
    GameObject* arm = nullptr;
    AnimatorControllerPtr ctrl;
    Animator* animator = nullptr;
    AnimationRecorder* recorder = nullptr;
    Mover* mover = nullptr;
};

TEST_F(RecorderFixture, EmptyRecorderReportsNoTimes) {
    EXPECT_FLOAT_EQ(recorder->startTime(), -1.0f);
    EXPECT_FLOAT_EQ(recorder->stopTime(), -1.0f);
    EXPECT_EQ(recorder->sample(0.3f).tracked.size(), 0u);
    recorder->playback(0.3f); // nothing to apply: the keeper stays
    EXPECT_EQ(keeper->transform()->position(), glm::vec3(0.0f));
    recorder->startRecording();
    EXPECT_FLOAT_EQ(recorder->startTime(), 0.0f) << "a started recording begins at 0";
    // The start is known at once, but the stop stays at -1 while no frame has been recorded.
    EXPECT_FLOAT_EQ(recorder->stopTime(), -1.0f);
}

TEST_F(RecorderFixture, PlaysBackRecordedPosesInterpolated) {
    step(); // the mover starts
    // Read after the warm-up step, so positions below are offsets from here. The bone angle has no
    // such base and still includes that step.
    const float x0 = keeper->transform()->position().x;
    recorder->startRecording();
    step(60);
    animator->play("save");
    step(30);
    recorder->stopRecording();
    step(30); // not recorded
    // The first of the 90 frames lies at time 0, so the last lies at 89 * kFrame, not 90.
    EXPECT_EQ(recorder->frameCount(), 90);
    EXPECT_FLOAT_EQ(recorder->startTime(), 0.0f);
    EXPECT_NEAR(recorder->stopTime(), 89 * kFrame, 1e-4f);

    // Between two frames: half way in position and bone angle.
    const float t = 10.5f * kFrame;
    const RecordedFrame f = recorder->sample(t);
    // A frame holds the position after its update: frame 10 is 11 steps past x0 and frame 11 is 12
    // steps, which makes 11.5 half way.
    EXPECT_NEAR(f.position.x, x0 + 11.5f * kFrame, 1e-4f);
    ASSERT_EQ(f.tracked.size(), 1u);
    // The warm-up step adds one turn to the 11.5 above: 12.5 * 1.5 = 18.75 degrees.
    EXPECT_NEAR(glm::degrees(glm::angle(f.tracked[0].localRotation)), 90.0f * 12.5f * kFrame, 0.05f);
    EXPECT_TRUE(recorder->sample(0.5f).state.isName("idle"));
    const RecordedFrame late = recorder->sample(75 * kFrame);
    EXPECT_TRUE(late.state.isName("save"));
    // Frames 0 to 59 are "idle". Frame 60 is already one step into "save", so frame 75 is 16 steps
    // in: 16 / 60 / 2 = 0.133.
    EXPECT_NEAR(late.state.normalizedTime, 16 * kFrame / 2.0f, 1e-3f);

    // Applying puts the keeper and his arm back; times outside the recording clamp.
    mover->setEnabled(false);
    recorder->playback(t);
    EXPECT_NEAR(keeper->transform()->position().x, f.position.x, 1e-5f);
    // Far past the end, so the last frame applies: index 89, which is 90 steps past x0.
    recorder->playback(100.0f);
    EXPECT_NEAR(keeper->transform()->position().x, x0 + 90 * kFrame, 1e-4f);
}

TEST_F(RecorderFixture, AnimatorPlaybackReportsTheRecordedStateWithoutAdvancing) {
    animator->startRecording();
    step(30);
    animator->play("save");
    step(30);
    animator->stopRecording();
    EXPECT_NEAR(animator->recorderStopTime(), 59 * kFrame, 1e-4f);
    // Puts the live animator in a state other than the last recorded one, so the final check can
    // tell that stopPlayback() returns to the live state.
    animator->play("idle");
    animator->startPlayback();
    // Frames 0 to 29 hold "idle" and 30 to 59 hold "save", so times 10 and 45 fall on either side
    // of the change.
    animator->setPlaybackTime(10 * kFrame);
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("idle"));
    const AnimatorStateTime early = animator->currentStateTime();
    animator->setPlaybackTime(45 * kFrame);
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("save"));
    const AnimatorStateTime late = animator->currentStateTime();
    EXPECT_TRUE(late.isName("save"));
    EXPECT_EQ(late.normalizedTime, animator->getCurrentAnimatorStateInfo().normalizedTime);
    EXPECT_TRUE(early.isName("idle")) << "a name read before stays readable after another read";
    step(30);
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("save"))
        << "playback does not advance the state";
    animator->stopPlayback();
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo().isName("idle"));
}

TEST_F(RecorderFixture, NewRecordingDropsTheOldOneAndFrameLimitKeepsTheLatest) {
    recorder->startRecording();
    step(20);
    recorder->startRecording(10);
    step(25);
    // The second recording has 25 frames, 0 to 24, and the limit keeps 15 to 24. Their times are
    // not shifted back to 0 when older frames drop out.
    EXPECT_EQ(recorder->frameCount(), 10);
    EXPECT_NEAR(recorder->startTime(), 15 * kFrame, 1e-4f);
    EXPECT_NEAR(recorder->stopTime(), 24 * kFrame, 1e-4f);
    recorder->clear();
    EXPECT_EQ(recorder->frameCount(), 0);
    EXPECT_FALSE(recorder->isRecording());
}

TEST_F(RecorderFixture, DestroyedBoneKeepsItsLastRecordedPose) {
    recorder->startRecording();
    step(5);
    GameObject::destroy(arm);
    // Mover::update() writes through its bone pointer, so it has to be off before the next step
    // once the arm is destroyed.
    mover->setEnabled(false);
    step(5);
    const auto& frames = recorder->frames();
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_EQ(frames.back().tracked.size(), 1u);
    // Frame 5 is the first one recorded after the destroy call, so equal angles here mean that the
    // pose was held through the remaining frames.
    EXPECT_NEAR(glm::angle(frames.back().tracked[0].localRotation),
                glm::angle(frames[5].tracked[0].localRotation), 1e-5f);
}

} // namespace

// The pose is only drawn: a recording in a window keeps it, a headless one leaves it at rest and
// still keeps the state and the tracked bones that a replay's logic reads.
TEST_F(RecorderFixture, OnlyAWindowedRecordingKeepsThePose) {
    const Pose lifted = Pose::fromEuler({{HumanBone::LeftUpperArm, {0, 0, 120}}});
    ctrl->addState("lift", AnimationClip::create("lift", 1.0f, true, evenPoseKeys({lifted})));
    animator->play("lift");
    for (const bool headless : {false, true}) {
        SCOPED_TRACE(headless ? "headless" : "windowed");
        Application::setHeadless(headless);
        // Starting again drops the frames of the previous pass, so the headless pass cannot pick
        // up a pose kept by the windowed one.
        recorder->startRecording();
        step(5);
        recorder->stopRecording();
        const RecordedFrame f = recorder->sample(recorder->stopTime());
        EXPECT_TRUE(f.state.isName("lift"));
        ASSERT_EQ(f.tracked.size(), 1u);
        EXPECT_GT(glm::angle(f.tracked[0].localRotation), 0.0f) << "the swung arm is kept";
        // The two checks mirror each other: the pose must match the lifted arm in a window and the
        // rest pose when headless, so a pose that matches neither fails too.
        EXPECT_EQ(f.pose.approxEquals(lifted), !headless);
        EXPECT_EQ(f.pose.approxEquals(Pose{}), headless);
    }
}
