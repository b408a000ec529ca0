/*
 * Starts tweens in a test engine, advances it frame by frame and checks the values, callbacks and
 * lifetimes that result. Apart from the easing test, which calls evaluateEase directly, the tests
 * go through the static Tween functions, call step and then read transforms or captured variables.
 * Sixty default steps make one second, so a step count is a duration times 60, often with a frame
 * or more to spare so that rounding cannot leave a tween short of its end. Callbacks capture test
 * locals by reference, so those locals must outlive the steps that run them.
 */
#include "engine/tween/Tween.h"

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::CoreFixture;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Registers a TweenSystem before the test body runs, because step has to have a system that
// advances the tweens. GoogleTest builds a new fixture for each TEST_F.
class TweenFixture : public ::testing::Test, public CoreFixture {
protected:
    TweenFixture() { engine().addSystem(std::make_unique<TweenSystem>()); }
};

TEST(TweenEase, CurvesStartAtZeroEndAtOneAndMatchKnownPoints) {
    // Ease::Punch is left out because it returns to 0 at progress 1; it has its own checks at the
    // end of this test.
    const Ease all[] = {Ease::Linear,  Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,
                        Ease::InCubic, Ease::OutCubic,  Ease::InOutCubic, Ease::InSine,
                        Ease::OutSine, Ease::InOutSine, Ease::OutBack,    Ease::OutBounce};
    for (Ease e : all) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(evaluateEase(e, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(evaluateEase(e, 1.0f), 1.0f, 1e-5f);
        EXPECT_NEAR(evaluateEase(e, -3.0f), 0.0f, 1e-6f) << "progress is clamped";
    }
    struct Point {
        Ease e;
        float t, v;
    };
    // Points where each formula can be worked by hand. InOutCubic gives 4 * 0.25^3 = 0.0625 at
    // 0.25, and by symmetry 1 - 0.0625 = 0.9375 at 0.75.
    const Point points[] = {
        {Ease::InQuad, 0.5f, 0.25f},   {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f}, {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InOutSine, 0.5f, 0.5f}, {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(static_cast<int>(p.e));
        EXPECT_NEAR(evaluateEase(p.e, p.t), p.v, 1e-5f);
    }
    EXPECT_GT(evaluateEase(Ease::OutBack, 0.7f), 1.0f) << "out-back overshoots";
    EXPECT_EQ(evaluateEase(Ease::Punch, 1.0f), 0.0f);
    EXPECT_NE(evaluateEase(Ease::Punch, 0.1f), 0.0f);
}

// Whatever the curve and the frame length, the last value is exactly the end value and the
// completion call comes once.
TEST_F(TweenFixture, ValueTweenEndsExactlyOnItsValueAndCallsBackOnce) {
    const Ease eases[] = {Ease::Linear,  Ease::OutQuad,   Ease::InOutCubic,
                          Ease::OutBack, Ease::OutBounce, Ease::InOutSine};
    // A frame of 0.3 does not divide the one-second duration: the fourth step reaches 1.2, so the
    // tween must clamp to its end value instead of extrapolating.
    const float dts[] = {kFrame, 0.037f, 0.3f};
    for (Ease e : eases)
        for (float dt : dts) {
            SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(e) << " dt " << dt);
            float last = -1.0f;
            int done = 0;
            int calls = 0;
            Tween::value(nullptr, 0.35f, 0.95f, 1.0f,
                         [&](float v) {
                             last = v;
                             ++calls;
                         })
                .ease(e)
                .onComplete([&] { ++done; });
            // The cast truncates, so five more steps carry the total past one second: 0.3 gives 3
            // + 5 = 8 steps, or 2.4 seconds.
            step(static_cast<int>(1.0f / dt) + 5, dt);
            // Compared exactly on purpose: a rounded interpolation such as 0.9499999 would fail
            // here.
            EXPECT_EQ(last, 0.95f);
            EXPECT_EQ(done, 1);
            const int callsAtEnd = calls;
            step(5, dt);
            EXPECT_EQ(calls, callsAtEnd) << "a finished tween stops calling";
        }
}

TEST_F(TweenFixture, MoveScaleAndRotateLandOnTheirTargets) {
    GameObject* parent = GameObject::create("parent");
    // The offset parent makes local and world positions differ, so moveLocalTo and moveTo cannot
    // be mistaken for one another.
    parent->transform()->setPosition({10, 0, 0});
    GameObject* go = GameObject::create("icon", parent);
    Tween::moveLocalTo(go, {1, 2, 3}, 0.5f);
    Tween::scaleTo(go, {0.9f, 0.9f, 1.0f}, 1.0f);
    const glm::quat turn = eulerToQuat({0, 90, 0});
    Tween::rotateTo(go, turn, 0.25f).ease(Ease::InOutQuad);
    // 31 frames are about 0.517 seconds: past the ends of the move (0.5) and the turn (0.25), but
    // barely half of the scale's full second.
    step(31);
    EXPECT_EQ(go->transform()->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(Tween::isTweening(go)) << "the scale still runs";
    EXPECT_NEAR(go->transform()->localScale().x, 1.0f - 0.1f * 31.0f / 60.0f, 1e-4f) << "linear by default";
    step(30);
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(0.9f, 0.9f, 1.0f));
    // A quaternion and its negation describe the same rotation, hence the absolute value of the
    // dot product.
    EXPECT_NEAR(std::abs(glm::dot(go->transform()->rotation(), turn)), 1.0f, 1e-6f);
    EXPECT_FALSE(Tween::isTweening(go));

    // A world-space target: with the parent at x = 10, world x = 0 means a local x of -10.
    Tween::moveTo(go, {0, 0, 5}, 0.5f);
    step(31);
    EXPECT_NEAR(glm::length(go->transform()->position() - glm::vec3(0, 0, 5)), 0.0f, 1e-5f);
}

TEST_F(TweenFixture, DelayWaitsAndTakesTheStartWhenItEnds) {
    GameObject* go = GameObject::create("camera");
    bool done = false;
    Tween::moveTo(go, {4, 0, 0}, 1.0f).delay(0.5f).onComplete([&] { done = true; });
    step(15);
    go->transform()->setPosition({2, 0, 0}); // moved during the wait: the tween starts from here
    // Frame 30 brings the 0.5 second delay to its end, and the object must still be where the test
    // put it.
    step(15);
    EXPECT_NEAR(go->transform()->position().x, 2.0f, 1e-5f);
    step(30);
    // Halfway from 2 to 4 is 3, while a start taken at creation would give 2. The tolerance is a
    // little over one frame of movement (2 / 60 = 0.033), so the delay may end a frame earlier or
    // later.
    EXPECT_NEAR(go->transform()->position().x, 3.0f, 0.04f);
    EXPECT_FALSE(done);
    step(31);
    EXPECT_EQ(go->transform()->position().x, 4.0f);
    EXPECT_TRUE(done);
}

TEST_F(TweenFixture, PingPongGoesThereAndBackThenCompletes) {
    std::vector<float> seen;
    int done = 0;
    // The duration covers one leg, so two ping-pong loops take two seconds and finish back at the
    // start value.
    Tween::value(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { seen.push_back(v); })
        .loops(2, LoopType::PingPong)
        .onComplete([&] { ++done; });
    step(30);
    EXPECT_NEAR(seen.back(), 0.5f, 1e-3f);
    // 75 frames are 1.25 seconds, a quarter into the return leg: 1 - 0.25 = 0.75.
    step(45);
    EXPECT_NEAR(seen.back(), 0.75f, 1e-3f) << "on the way back";
    EXPECT_LT(seen.back(), seen[seen.size() - 2]);
    step(50);
    EXPECT_EQ(seen.back(), 0.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenFixture, RestartLoopsJumpBackAndEndlessLoopsNeverComplete) {
    GameObject* mesh = GameObject::create("mesh");
    bool done = false;
    Tween::moveTo(mesh, {4, 0, 0}, 1.0f).loops(-1).onComplete([&] { done = true; });
    // 75 frames are 1.25 cycles, and a quarter of the way to x = 4 is 1.
    step(75);
    EXPECT_NEAR(mesh->transform()->position().x, 1.0f, 1e-3f) << "a quarter into the second cycle";
    step(600);
    EXPECT_FALSE(done);
    EXPECT_TRUE(Tween::isTweening(mesh));

    float last = 0.0f;
    int n = 0;
    Tween::value(nullptr, 0.0f, 10.0f, 0.5f, [&](float v) { last = v; }).loops(3).onComplete([&] { ++n; });
    // 66 frames are 1.1 seconds, or 2.2 cycles of 0.5 seconds, so the value is 0.2 * 10 = 2. The
    // next 25 frames pass the end at 1.5 seconds.
    step(66);
    EXPECT_NEAR(last, 2.0f, 1e-3f) << "a fifth into the third cycle";
    step(25);
    EXPECT_EQ(last, 10.0f);
    EXPECT_EQ(n, 1);
}

TEST_F(TweenFixture, CancelPreventsTheCallback) {
    GameObject* go = GameObject::create("icon");
    int done = 0;
    TweenHandle h = Tween::scaleTo(go, glm::vec3(2.0f), 1.0f).onComplete([&] { ++done; });
    Tween::moveTo(go, glm::vec3(1.0f), 1.0f).onComplete([&] { ++done; });
    Tween::value(go, 0.0f, 1.0f, 1.0f, [](float) {}).onComplete([&] { ++done; });
    step(30);
    EXPECT_TRUE(h.isActive());
    // Taken mid-flight: cancelling must leave the scale here, neither jumping to the target nor
    // going back to the start.
    const glm::vec3 frozen = go->transform()->localScale();
    Tween::cancel(h);
    EXPECT_FALSE(h.isActive());
    // The move and the value tween on the same object survive, since cancelling by handle ends
    // just that one tween.
    EXPECT_EQ(Tween::count(), 2);
    Tween::cancelAll(go);
    EXPECT_FALSE(Tween::isTweening(go));
    step(60);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(go->transform()->localScale(), frozen);
}

TEST_F(TweenFixture, TweensOfDestroyedObjectsStopSilently) {
    GameObject* go = GameObject::create("presser");
    int done = 0, calls = 0;
    Tween::rotateTo(go, glm::vec3(0, 180, 0), 0.5f).onComplete([&] { ++done; });
    Tween::value(go, 0.0f, 1.0f, 0.5f, [&](float) { ++calls; }).onComplete([&] { ++done; });
    step(10);
    GameObject::destroy(go);
    step(); // destroyed at the end of this frame
    // Read after the frame that carries out the destruction, because the value tween may still be
    // called during that frame.
    const int before = calls;
    step(60);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(Tween::count(), 0);
}

TEST_F(TweenFixture, GameTimeTweenStopsAtTimeScaleZeroWhileRealTimeRuns) {
    float game = 0.0f, real = 0.0f;
    Tween::value(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { game = v; });
    Tween::value(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { real = v; }).realTime();
    // Game time runs for 15 frames (0.25), stands still for 30, then gains 30 * 0.1 = 3 frames'
    // worth (0.05), giving 0.30. Real time has counted 45 frames (0.75) at the first check and is
    // past its end at the second.
    step(15);
    Time::setTimeScale(0.0f);
    step(30);
    EXPECT_NEAR(game, 0.25f, 1e-3f);
    EXPECT_NEAR(real, 0.75f, 1e-3f);
    Time::setTimeScale(0.1f);
    step(30);
    EXPECT_NEAR(game, 0.30f, 1e-3f);
    EXPECT_EQ(real, 1.0f);
}

TEST_F(TweenFixture, InactiveOwnerPausesItsTween) {
    GameObject* go = GameObject::create("panel");
    float v = 0.0f;
    Tween::value(go, 0.0f, 1.0f, 1.0f, [&](float x) { v = x; });
    step(30);
    go->setActive(false);
    // These 30 frames must not count: 30 + 15 active frames give 0.75, whereas an unpaused tween
    // would have reached 1.
    step(30);
    go->setActive(true);
    step(15);
    EXPECT_NEAR(v, 0.75f, 1e-3f);
}

TEST_F(TweenFixture, PathsPassThroughTheirPointsAndEndOnTheLast) {
    const std::vector<glm::vec3> points = {{2, 0, 0}, {2, 0, 2}, {0, 0, 2}};
    for (PathType type : {PathType::Linear, PathType::CatmullRom}) {
        SCOPED_TRACE(static_cast<int>(type));
        GameObject* go = GameObject::create("runner");
        // The path starts from the object's own position, the origin, so it has three legs of
        // length 2 when the type is Linear.
        Tween::path(go, points, 1.0f, type, true);
        float nearest[3] = {1e9f, 1e9f, 1e9f};
        for (int i = 0; i < 61; ++i) {
            step();
            for (int k = 0; k < 3; ++k)
                nearest[k] = std::min(nearest[k], glm::length(go->transform()->position() - points[k]));
        }
        // At an even speed a path of length 6 moves 0.1 per frame, so some frame falls within 0.05
        // of each corner; 0.06 leaves a small margin.
        EXPECT_LT(nearest[0], 0.06f);
        EXPECT_LT(nearest[1], 0.06f);
        EXPECT_EQ(go->transform()->position(), points[2]);
        // The last leg runs from (2, 0, 2) to (0, 0, 2), which is the -x direction.
        EXPECT_NEAR(go->transform()->forward().x, -1.0f, 0.05f) << "faces along the last leg";
        GameObject::destroy(go);
    }
}

TEST_F(TweenFixture, LookAtFollowsAMovingTarget) {
    GameObject* go = GameObject::create("presser");
    GameObject* carrier = GameObject::create("carrier");
    carrier->transform()->setPosition({5, 0, 0});
    Tween::lookAt(go, carrier, 0.5f);
    step(15);
    // Moved halfway through the turn. A tween that read the target's position once at the start
    // would end up facing +x instead of -z.
    carrier->transform()->setPosition({0, 0, -5});
    step(16);
    EXPECT_NEAR(glm::length(go->transform()->forward() - glm::vec3(0, 0, -1)), 0.0f, 1e-4f);
}

TEST_F(TweenFixture, PunchShakesAndSettlesBack) {
    GameObject* go = GameObject::create("shield");
    go->transform()->setLocalScale(glm::vec3(1.0f));
    Tween::punchScale(go, glm::vec3(0.5f), 0.6f);
    float largest = 0.0f;
    // 40 frames outlast the 0.6 second punch, which takes 36, so the last one sees the settled
    // scale. The absolute difference counts swings below 1 as well as above.
    for (int i = 0; i < 40; ++i) {
        step();
        largest = std::max(largest, std::abs(go->transform()->localScale().x - 1.0f));
    }
    EXPECT_GT(largest, 0.3f);
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(1.0f));
}

TEST_F(TweenFixture, CompletionCallbackMayChainTheNextTween) {
    GameObject* go = GameObject::create("icon");
    int stage = 0;
    // The callback starts a tween while the system is still dealing with the finished one, so
    // adding a tween at that moment has to be supported.
    Tween::moveTo(go, {1, 0, 0}, 0.25f).onComplete([&] {
        stage = 1;
        Tween::moveTo(go, {1, 1, 0}, 0.25f).onComplete([&] { stage = 2; });
    });
    step(60);
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(go->transform()->position(), glm::vec3(1, 1, 0));
}

TEST_F(TweenFixture, OwnerlessTweensEndWithTheScene) {
    int calls = 0;
    Tween::value(nullptr, 0.0f, 1.0f, 1.0f, [&](float) { ++calls; });
    // Unloading comes before the first step, so the tween must be dropped without a single call.
    // Having no owner, it has no object whose destruction could end it.
    engine().notifySceneUnloading();
    step(10);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tween::count(), 0);
}

} // namespace
