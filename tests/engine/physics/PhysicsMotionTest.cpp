/*
 * Checks how rigid bodies move, by stepping the fixture's world and comparing positions and
 * velocities with closed formulas or bounds. The formulas follow the integrator's discrete steps
 * rather than the continuous curve, which is what allows tolerances of about a millimetre.
 * Settings are made on a body first and show their effect once step() has run. Where a test loops
 * over cases in one world, it either destroys the previous ball or places the next one well apart,
 * so that cases do not disturb each other. The last test builds two separate worlds from one seed
 * and compares their recorded poses bit by bit.
 */
#include "PhysicsFixture.h"
#include "engine/core/Random.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

using engine::ForceMode;
using engine::GameObject;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using testsupport::ContactRecorder;
using testsupport::PhysicsFixture;

namespace {
constexpr float kG = 9.81f;
constexpr float kDt = PhysicsFixture::kDt;

class PhysicsMotion : public ::testing::Test, public PhysicsFixture {};

TEST_F(PhysicsMotion, LaunchedBallFollowsTheBallisticPathAndLandsWhereTheFormulaSays) {
    ground();
    // Needs this-> because the new local variable already hides the fixture's ball() inside its
    // own initialiser.
    auto *ball = this->ball({0, 1, 0});
    auto *rec = ball->addComponent<ContactRecorder>();
    auto *rb = ball->getComponent<Rigidbody>();
    const glm::vec3 v0(0.0f, 6.0f, 12.0f);
    rb->setVelocity(v0);

    // In flight: the step-by-step path of a body under gravity alone (semi-implicit steps).
    const int n = 40;
    step(n);
    const float t = n * kDt;
    EXPECT_NEAR(ball->transform()->position().z, v0.z * t, 1e-3f);
    // Velocity is updated before position, so step i moves the ball by (v0.y - kG * i * kDt) *
    // kDt. Summing i from 1 to n gives the n * (n + 1) / 2 term. With n = 40 that is 1 + 4.8 -
    // 3.218, about 2.58 m.
    EXPECT_NEAR(ball->transform()->position().y, 1.0f + v0.y * t - kG * kDt * kDt * n * (n + 1) / 2.0f,
                1e-3f);
    EXPECT_NEAR(rb->velocity().y, v0.y - kG * t, 1e-3f);
    EXPECT_TRUE(rec->enters.empty());

    // Landing: where y(t) reaches the ball's radius.
    const float r = 0.11f;
    // The later root of 1 + 6t - 4.905t² = 0.11, about 1.36 s, which puts the landing near z =
    // 16.3.
    const float tLand = (v0.y + std::sqrt(v0.y * v0.y + 2.0f * kG * (1.0f - r))) / kG;
    // The limit of 200 steps makes a missing contact fail the assertion below instead of looping
    // forever.
    for (int i = 0; i < 200 && rec->enters.empty(); ++i)
        step();
    ASSERT_EQ(rec->enters.size(), 1u);
    EXPECT_EQ(rec->enters[0].gameObject->tag(), "Ground");
    // One step of travel (0.24 m) is the resolution of the landing point.
    EXPECT_NEAR(ball->transform()->position().z, v0.z * tLand, v0.z * kDt * 1.5f);
}

TEST_F(PhysicsMotion, DragSlowsTheBallStepByStepAsTheFormulaSays) {
    struct Case {
        float drag;
    };
    const Case cases[] = {{0.0f}, {0.5f}, {3.0f}, {80.0f}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "drag " << c.drag);
        auto *ball = this->ball({0, 10, 0});
        auto *rb = ball->getComponent<Rigidbody>();
        rb->setUseGravity(false);
        rb->setDrag(c.drag);
        rb->setVelocity({10, 0, 0});
        const int n = 50;
        step(n);
        // Drag scales the velocity by k each step and is clamped at zero. For drag 80, 1 - 80 *
        // 0.02 is negative, so k = 0 and the ball stops after a single move of 0.2 m. The distance
        // is the geometric sum of the steps; without drag k is 1 and that quotient would be 0 / 0,
        // hence the separate branch.
        const float k = std::max(0.0f, 1.0f - c.drag * kDt);
        const float v = 10.0f * std::pow(k, static_cast<float>(n));
        // Each step moves by the velocity before that step's drag.
        const float x =
            c.drag == 0.0f ? 10.0f * kDt * n : 10.0f * kDt * (1.0f - std::pow(k, float(n))) / (1.0f - k);
        EXPECT_NEAR(rb->velocity().x, v, 1e-3f);
        EXPECT_NEAR(ball->transform()->position().x, x, 1e-3f);
        EXPECT_NEAR(ball->transform()->position().y, 10.0f, 1e-5f);
        // The next case starts a ball at the same place, so this one is removed and a frame is run
        // first.
        GameObject::destroy(ball);
        step();
    }
}

TEST_F(PhysicsMotion, SettingTheTransformOfAMovingBallTeleportsIt) {
    ground();
    auto *ball = this->ball({3, 2, 5});
    auto *rb = ball->getComponent<Rigidbody>();
    rb->setVelocity({4, 3, 20});
    step(10);
    // What the shot does at a new turn: put the ball on the spot, then stop it.
    const glm::vec3 spot(0.0f, 0.11f, -16.5f);
    ball->transform()->setPosition(spot);
    rb->setVelocity(glm::vec3(0.0f));
    rb->setAngularVelocity(glm::vec3(0.0f));
    step(5);
    EXPECT_NEAR(glm::length(ball->transform()->position() - spot), 0.0f, 0.01f);
    // Gravity is still on, and one unopposed step of it would add about 0.196 m/s. Staying below
    // 0.1 therefore needs the ground contact to hold right after the teleport.
    EXPECT_LT(glm::length(rb->velocity()), 0.1f);
}

TEST_F(PhysicsMotion, AngularVelocityIsCappedByDefaultAndPerBody) {
    auto *a = ball({0, 10, 0});
    auto *b = ball({5, 10, 0});
    auto *ra = a->getComponent<Rigidbody>();
    auto *rbb = b->getComponent<Rigidbody>();
    rbb->setMaxAngularVelocity(50.0f);
    // Both bodies get the same oversized impulse, so the resulting spin is decided by each body's
    // cap and not by the torque.
    for (auto *r : {ra, rbb}) {
        r->setUseGravity(false);
        r->addTorque({0, 1000, 1000}, ForceMode::Impulse);
    }
    step();
    EXPECT_NEAR(glm::length(ra->angularVelocity()), 7.0f, 1e-3f);
    EXPECT_NEAR(glm::length(rbb->angularVelocity()), 50.0f, 1e-3f);
    EXPECT_FLOAT_EQ(engine::Physics::defaultMaxAngularVelocity(), 7.0f);
}

TEST_F(PhysicsMotion, ForceModesChangeVelocityByTheirOwnRule) {
    struct Case {
        ForceMode mode;
        float expectedVx; // after one step of a 0.45 kg body pushed with 9 along x
    };
    // In numbers: 0.4, 0.18, 20 and 9 m/s. Force and Impulse divide by the mass; Force and
    // Acceleration are multiplied by the step time.
    const Case cases[] = {
        {ForceMode::Force, 9.0f / 0.45f * kDt},
        {ForceMode::Acceleration, 9.0f * kDt},
        {ForceMode::Impulse, 9.0f / 0.45f},
        {ForceMode::VelocityChange, 9.0f},
    };
    float x = 0.0f;
    for (auto c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto *go = ball({x, 10, 0});
        // Earlier balls stay in the world and keep drifting along +x. The fastest covers only 1.6
        // m before the test ends, so 5 m of spacing keeps them apart.
        x += 5.0f;
        auto *rb = go->getComponent<Rigidbody>();
        rb->setUseGravity(false);
        rb->addForce({9, 0, 0}, c.mode);
        step();
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-3f);
        // A force lasts one step only.
        step();
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-3f);
    }
}

TEST_F(PhysicsMotion, RelativeForceAndLocalVelocityUseTheGivenFrame) {
    auto *go = ball({0, 10, 0});
    go->transform()->setEulerAngles({0, 90, 0}); // local +z is world +x
    auto *rb = go->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->addRelativeForce({0, 0, 2}, ForceMode::VelocityChange);
    step();
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-4f);

    // The frame is a bare object without a body: only its transform is used to convert the
    // velocity. No step is needed between setting and reading.
    auto *frame = GameObject::create("aim");
    frame->transform()->setEulerAngles({0, -90, 0}); // local +z is world -x
    rb->setLocalVelocity(*frame->transform(), {1, 0, 5});
    EXPECT_NEAR(rb->velocity().x, -5.0f, 1e-4f);
    EXPECT_NEAR(rb->localVelocity(*frame->transform()).z, 5.0f, 1e-4f);
    EXPECT_NEAR(rb->localVelocity(*frame->transform()).x, 1.0f, 1e-4f);
}

TEST_F(PhysicsMotion, ConstraintsFreezeAxes) {
    auto *go = ball({0, 10, 0});
    auto *rb = go->getComponent<Rigidbody>();
    // Gravity stays on, so the frozen y axis has to cancel both the upward 5 m/s and the fall.
    rb->setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    rb->setVelocity({1, 5, 0});
    rb->addTorque({10, 10, 10}, ForceMode::Impulse);
    step(20);
    EXPECT_NEAR(go->transform()->position().y, 10.0f, 1e-5f);
    EXPECT_NEAR(go->transform()->position().x, 20 * kDt, 1e-4f);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-6f);
}

TEST_F(PhysicsMotion, GravitySwitchKinematicSwitchAndSleep) {
    auto *go = ball({0, 10, 0});
    auto *rb = go->getComponent<Rigidbody>();
    rb->setIsKinematic(true);
    step(10);
    EXPECT_FLOAT_EQ(go->transform()->position().y, 10.0f);

    rb->setIsKinematic(false);
    rb->setUseGravity(false);
    step(10);
    // Also shows that the kinematic phase left no fall speed behind, since the ball would now
    // drift with it.
    EXPECT_FLOAT_EQ(go->transform()->position().y, 10.0f);

    rb->setUseGravity(true);
    step(10);
    EXPECT_LT(go->transform()->position().y, 10.0f);

    rb->sleep();
    EXPECT_TRUE(rb->isSleeping());
    const float y = go->transform()->position().y;
    step(10);
    EXPECT_FLOAT_EQ(go->transform()->position().y, y);
    // A velocity set by game code wakes it.
    rb->setVelocity({0, 1, 0});
    EXPECT_FALSE(rb->isSleeping());
    step(10);
    EXPECT_NE(go->transform()->position().y, y);
}

TEST_F(PhysicsMotion, WorldGravityCanBeChanged) {
    auto *go = ball({0, 10, 0});
    engine::Physics::setGravity({0, -2, 0});
    EXPECT_EQ(engine::Physics::gravity(), glm::vec3(0, -2, 0));
    step(10);
    EXPECT_NEAR(go->getComponent<Rigidbody>()->velocity().y, -2.0f * 10 * kDt, 1e-4f);
}

TEST_F(PhysicsMotion, KinematicMovePositionPushesABallInTheWay) {
    ground();
    auto *pusher = box({-1, 0.5f, 0}, {0.5f, 1, 1}, "Player");
    auto *rbk = pusher->addComponent<Rigidbody>();
    rbk->setIsKinematic(true);
    auto *ball = this->ball({0, 0.11f, 0});
    step(5);
    for (int i = 0; i < 30; ++i) {
        // The target is built from the current transform, so each move must have been applied
        // before the next is asked for. Thirty moves of 0.1 m take the pusher from -1 to 2.
        rbk->movePosition(pusher->transform()->position() + glm::vec3(0.1f, 0, 0)); // 5 m/s
        step();
    }
    EXPECT_NEAR(pusher->transform()->position().x, 2.0f, 1e-4f);
    // The ball started ahead of the pusher, so being beyond its centre means it was pushed along
    // and not passed through.
    EXPECT_GT(ball->transform()->position().x, 2.0f);
    EXPECT_GT(ball->getComponent<Rigidbody>()->velocity().x, 1.0f);
}

TEST_F(PhysicsMotion, BouncinessDecidesTheRebound) {
    ground();
    struct Case {
        float bounciness;
        float minPeak, maxPeak;
    };
    const Case cases[] = {{0.0f, 0.0f, 0.2f}, {1.0f, 1.5f, 2.2f}};
    float x = 0.0f;
    for (auto c : cases) {
        SCOPED_TRACE(c.bounciness);
        auto *go = ball({x, 2, 0}, 0.11f);
        x += 3.0f;
        auto *col = go->getComponent<engine::SphereCollider>();
        col->setBounciness(c.bounciness);
        // Ball and ground get the same value, so the outcome does not depend on how the two are
        // combined.
        GameObject::find("Ground")->getComponent<engine::PlaneCollider>()->setBounciness(c.bounciness);
        // Fall, hit, then record the highest point of the rebound.
        step(40);
        // Recording starts only after 40 steps (0.8 s). The fall from 2 m takes about 0.62 s, and
        // starting earlier would record the drop height as the rebound.
        float peak = 0.0f;
        for (int i = 0; i < 60; ++i) {
            step();
            peak = std::max(peak, go->transform()->position().y);
        }
        EXPECT_GE(peak, c.minPeak);
        EXPECT_LE(peak, c.maxPeak);
        GameObject::destroy(go);
        step();
    }
}

// The same seeded set-up run twice gives bit-identical poses at every step.
std::vector<float> seededRun(std::uint64_t seed) {
    // Each run has a world of its own, so nothing carries over from the previous one.
    PhysicsFixture f;
    engine::Random::seed(seed);
    f.ground();
    f.box({0, 1, 8}, {7.32f, 0.12f, 0.12f}, "Post");
    f.box({0, 1, 10}, {8, 2.5f, 0.2f}, "Net");
    f.player({1, 0, 4});
    std::vector<Rigidbody *> balls;
    for (int i = 0; i < 6; ++i) {
        // Braced lists are evaluated left to right, which fixes which random draw feeds which
        // component.
        auto *b = f.ball({engine::Random::range(-2.0f, 2.0f), engine::Random::range(0.2f, 2.0f), 0});
        auto *rb = b->getComponent<Rigidbody>();
        rb->setVelocity({engine::Random::range(-3.0f, 3.0f), engine::Random::range(0.0f, 6.0f),
                         engine::Random::range(8.0f, 25.0f)});
        rb->addTorque(
            {engine::Random::range(-1000.0f, 1000.0f), engine::Random::range(-1000.0f, 1000.0f), 0});
        rb->setDrag(0.1f);
        balls.push_back(rb);
    }
    std::vector<float> out;
    for (int s = 0; s < 150; ++s) {
        f.step();
        for (auto *rb : balls) {
            const glm::vec3 p = rb->transform()->position();
            const glm::quat q = rb->transform()->rotation();
            // Seven floats per ball and step: 6 * 150 * 7 = 6300 values, whatever the seed. That
            // lets the caller compare runs of different seeds over the same length.
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
    }
    return out;
}

TEST(PhysicsDeterminism, TwoSeededRunsGiveIdenticalPositions) {
    const auto a = seededRun(7);
    const auto b = seededRun(7);
    ASSERT_EQ(a.size(), b.size());
    // Compares raw bytes, so even a difference in the last bit, or between 0 and -0, fails.
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
    // And the scene did something: another seed moves the balls elsewhere.
    const auto c = seededRun(8);
    EXPECT_NE(0, std::memcmp(a.data(), c.data(), a.size() * sizeof(float)));
}

} // namespace
