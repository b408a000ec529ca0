/*
 * Drives the engine frame by frame with chosen frame times and checks how game time, real time,
 * physics steps and routines relate. Small components count steps, record clock readings or set
 * flags when a wait ends, and the tests compare these with values worked out from the time scale
 * and the 0.02 s step. Several tests run one frame first and then reset their counters, so that
 * start-up does not disturb the count.
 */
#include "EngineFixture.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace engine;
using testsupport::CoreFixture;

namespace {

struct StepCounter : Component {
    int steps = 0;
    float lastDelta = 0.0f;
    void fixedUpdate() override {
        ++steps;
        lastDelta = Time::deltaTime();
    }
};

struct Waiter : Component {
    bool gameDone = false, realDone = false;
    int frames = 0;
    // The flag is set only once the wait resumes the coroutine, so a false flag means it is still
    // suspended or was stopped.
    Routine game(double s) {
        co_await wait::seconds(s);
        gameDone = true;
    }
    Routine real(double s) {
        co_await wait::realSeconds(s);
        realDone = true;
    }
    // Never returns by itself, so it ends only when stopped by handle or along with its object.
    Routine countFrames() {
        for (;;) {
            co_await wait::frames(1);
            ++frames;
        }
    }
};

TEST(Time, PhysicsStepsFollowScaledTimeWithAFixedStepLength) {
    struct Case {
        float scale;
        int expectedSteps; // over 1 s of real time at 60 fps, 0.02 s steps
    } cases[] = {{1.0f, 50}, {0.1f, 5}, {0.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        CoreFixture fx;
        auto* s = GameObject::create("s")->addComponent<StepCounter>();
        fx.step();
        s->steps = 0;
        Time::setTimeScale(c.scale);
        fx.simulate(1.0);
        // Steps are game time divided by step length: at scale 0.1, 1 s gives 0.1 / 0.02 = 5. The
        // tolerance of one covers the part of a step carried over at either end.
        EXPECT_NEAR(s->steps, c.expectedSteps, 1);
        if (c.expectedSteps > 0) {
            EXPECT_FLOAT_EQ(s->lastDelta, 0.02f) << "step code reads the fixed length whatever the scale";
        }
    }
}

TEST(Time, FramesRunAtTimeScaleZeroWithZeroDelta) {
    CoreFixture fx;
    Time::setTimeScale(0.0f);
    fx.step(5);
    EXPECT_EQ(Time::frameCount(), 5);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(Time::time(), 0.0);
    EXPECT_NEAR(Time::unscaledTime(), 5.0 / 60.0, 1e-6);
}

TEST(Time, ALongFrameIsClampedToTheLongestFrame) {
    CoreFixture fx;
    auto* s = GameObject::create("s")->addComponent<StepCounter>();
    Time::setMaximumDeltaTime(0.1f);
    fx.step(1, 2.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    // The 2 s frame counts as 0.1 s of game time, and 0.1 / 0.02 = 5 steps. Only the unscaled
    // delta keeps the full 2 s.
    EXPECT_EQ(s->steps, 5);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.0f);
}

TEST(Time, AHighTimeScaleIsClampedToTheLongestFrameToo) {
    // A speed-up doubled again and again must not ask one frame for thousands of physics steps.
    CoreFixture fx;
    auto* s = GameObject::create("s")->addComponent<StepCounter>();
    fx.step();
    s->steps = 0;
    Time::setMaximumDeltaTime(0.33333f);
    Time::setTimeScale(1024.0f);
    fx.step();
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.33333f);
    // Unclamped, 1024 / 60 is about 17 s, or some 850 steps. Clamped, 0.33333 / 0.02 is 16.7, so a
    // frame takes 16 steps, or 17 with the remainder of the frame before.
    EXPECT_LE(s->steps, 17);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60.0f);
}

TEST(Routines, GameTimeWaitsStopAtTimeScaleZeroWhileRealTimeWaitsRunOn) {
    CoreFixture fx;
    auto* w = GameObject::create("w")->addComponent<Waiter>();
    fx.step();
    w->startRoutine(w->game(0.5));
    w->startRoutine(w->real(0.5));
    Time::setTimeScale(0.0f);
    fx.simulate(1.0);
    EXPECT_FALSE(w->gameDone);
    EXPECT_TRUE(w->realDone);
    Time::setTimeScale(1.0f);
    // Slightly more than the 0.5 s wait, so frame rounding cannot leave it unfinished. The second
    // spent at scale zero counted nothing towards it.
    fx.simulate(0.55);
    EXPECT_TRUE(w->gameDone);
}

TEST(Routines, StopWithTheirObjectAndByHandle) {
    CoreFixture fx;
    auto* go = GameObject::create("w");
    auto* w = go->addComponent<Waiter>();
    fx.step();
    RoutineHandle h = w->startRoutine(w->countFrames());
    fx.step(3);
    EXPECT_EQ(w->frames, 3);
    w->stopRoutine(h);
    fx.step(3);
    EXPECT_EQ(w->frames, 3);

    w->startRoutine(w->countFrames());
    fx.step(2);
    go->setActive(false);
    go->setActive(true);
    fx.step(3);
    // Three frames from the first routine and two from the second make 5. The three frames after
    // reactivation add nothing, so switching the object back on does not revive a routine.
    EXPECT_EQ(w->frames, 5) << "deactivating the object ends its routines";

    w->startRoutine(w->countFrames());
    GameObject::destroy(go);
    fx.step(3);
    // The count covers the whole engine, so it also shows that the routines stopped earlier by
    // handle and by deactivation are gone.
    EXPECT_EQ(Routines::count(), 0u);
}

TEST(Routines, ZeroSecondWaitResumesOnTheNextFrame) {
    CoreFixture fx;
    auto* w = GameObject::create("w")->addComponent<Waiter>();
    fx.step();
    w->startRoutine(w->game(0.0));
    // Even a zero wait suspends: starting the routine must not run it to its end within the same
    // call.
    EXPECT_FALSE(w->gameDone);
    fx.step();
    EXPECT_TRUE(w->gameDone);
}

} // namespace

namespace {
struct StepClock : Component {
    std::vector<double> stepTimes;
    std::vector<double> frameTimes;
    void fixedUpdate() override { stepTimes.push_back(Time::time()); }
    void update() override { frameTimes.push_back(Time::time()); }
};
} // namespace

TEST(Time, StepCodeReadsTheStepsOwnClockWhichNeverRunsAheadOfTheFrame) {
    CoreFixture fx;
    auto* c = GameObject::create("clock")->addComponent<StepClock>();
    fx.step();
    c->stepTimes.clear();
    Time::setTimeScale(0.5f);
    fx.simulate(1.0);
    // One real second at scale 0.5 is 0.5 s of game time, and 0.5 / 0.02 = 25 steps.
    ASSERT_NEAR(static_cast<double>(c->stepTimes.size()), 25.0, 1.0);
    for (std::size_t i = 1; i < c->stepTimes.size(); ++i)
        EXPECT_NEAR(c->stepTimes[i] - c->stepTimes[i - 1], 0.02, 1e-6);
    // The last step lies at or before the last frame's time and less than one step length behind
    // it. The 1e-6 absorbs floating-point rounding.
    EXPECT_LE(c->stepTimes.back(), c->frameTimes.back() + 1e-6);
    EXPECT_GT(c->stepTimes.back(), c->frameTimes.back() - 0.02 - 1e-6);
}

TEST(Time, AnAlmostStoppedClockTakesNoStepsUntilItRunsAgain) {
    // The match waits at this scale for the first touch of a button.
    CoreFixture fx;
    auto* s = GameObject::create("s")->addComponent<StepCounter>();
    auto* w = GameObject::create("w")->addComponent<Waiter>();
    fx.step();
    s->steps = 0;
    Time::setTimeScale(0.000001f);
    w->startRoutine(w->game(0.001));
    w->startRoutine(w->real(1.0));
    const double before = Time::time();
    fx.simulate(60.0);
    // A minute at this scale adds only 0.00006 s of game time. With the 0.0167 s of the first
    // frame that is still short of one 0.02 s step, and it is also far below the 0.001 s game
    // wait.
    EXPECT_EQ(s->steps, 0);
    EXPECT_NEAR(Time::time() - before, 60.0 * 0.000001, 1e-7);
    EXPECT_GT(Time::deltaTime(), 0.0f) << "frames still see a (tiny) frame time";
    EXPECT_FALSE(w->gameDone);
    EXPECT_TRUE(w->realDone);
    Time::setTimeScale(1.0f);
    fx.simulate(1.0);
    EXPECT_NEAR(s->steps, 50, 1);
    EXPECT_TRUE(w->gameDone);
}

TEST(Time, ABrokenFrameTimeAdvancesNothing) {
    CoreFixture fx;
    fx.step();
    // Taken after one good frame so both clocks are non-zero. The exact comparisons below then
    // catch a clock that is reset as well as one that moves.
    const double game = Time::time(), real = Time::unscaledTime();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), kInf, -kInf}) {
        SCOPED_TRACE(bad);
        fx.engine().frame(bad);
        EXPECT_EQ(Time::time(), game);
        EXPECT_EQ(Time::unscaledTime(), real);
        EXPECT_EQ(Time::deltaTime(), 0.0f);
    }
}
