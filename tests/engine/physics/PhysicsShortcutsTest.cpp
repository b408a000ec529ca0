// The physics layer skips work that cannot change a step's outcome (the ground test of bodies
// clear of the ground) and gives a kinematic body with one off-centre collider a plain shape at
// the collider's pose. These tests pin down what must stay the same around those shortcuts.
#include "PhysicsFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Physics;
using engine::RaycastHit;
using engine::Rigidbody;
using testsupport::ContactRecorder;
using testsupport::PhysicsFixture;

namespace {

class PhysicsShortcuts : public ::testing::Test, public PhysicsFixture {
protected:
    // A player as the match builds him: kinematic, the capsule lifted off the object's origin.
    GameObject *liftedPlayer(glm::vec3 origin, float lift) {
        auto *go = GameObject::create("Player");
        go->setTag("Player");
        go->transform()->setPosition(origin);
        auto *rb = go->addComponent<Rigidbody>();
        rb->setIsKinematic(true);
        rb->setUseGravity(false);
        auto *c = go->addComponent<engine::CapsuleCollider>();
        c->setRadius(0.3f);
        c->setHeight(1.8f);
        c->setCenter({0.0f, 0.9f + lift, 0.0f});
        return go;
    }
};

// Heights of the capsule's lowest point above the ground: touching within 0.01 m, clear above.
TEST_F(PhysicsShortcuts, AKinematicCapsuleMeetsTheGroundExactlyWhenItComesWithinTheContactOffset) {
    ground();
    struct Case {
        float lift;
        bool touches;
    };
    const Case cases[] = {{-0.02f, true}, {0.0f, true}, {0.005f, true}, {0.02f, false}, {0.3f, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lift);
        auto *p = liftedPlayer({0, 0, 0}, c.lift);
        auto *rec = p->addComponent<ContactRecorder>();
        step(5);
        EXPECT_EQ(rec->count("enter:Ground"), c.touches ? 1 : 0);
        EXPECT_EQ(rec->count("stay:Ground") > 0, c.touches);
        GameObject::destroy(p);
        step();
    }
}

TEST_F(PhysicsShortcuts, ABodyComingDownFromAboveTheGroundGetsItsEnterAndBounce) {
    ground();
    auto *p = liftedPlayer({0, 0.5f, 0}, 0.0f);
    auto *rec = p->addComponent<ContactRecorder>();
    step(3);
    EXPECT_TRUE(rec->calls.empty()) << "half a metre up, nothing touches";
    // Lowered by setting positions, as the match does.
    for (int i = 0; i < 10 && rec->count("enter:Ground") == 0; ++i) {
        p->transform()->setPosition(p->transform()->position() - glm::vec3(0, 0.1f, 0));
        step();
    }
    EXPECT_EQ(rec->count("enter:Ground"), 1);
    EXPECT_NEAR(p->transform()->position().y, 0.0f, 0.01f);
    // A falling ball gets its ground contact and bounces, as before.
    auto *b = ball({3, 2, 0});
    b->getComponent<engine::SphereCollider>()->setBounciness(0.8f);
    auto *ballRec = b->addComponent<ContactRecorder>();
    auto *rb = b->getComponent<Rigidbody>();
    float vyAfter = 0.0f;
    for (int i = 0; i < 60 && ballRec->count("enter:Ground") == 0; ++i)
        step();
    ASSERT_EQ(ballRec->count("enter:Ground"), 1);
    step();
    vyAfter = rb->velocity().y;
    EXPECT_GT(vyAfter, 1.0f) << "the bounce went missing";
}

TEST_F(PhysicsShortcuts, AnOffCentreKinematicColliderSitsWhereItsObjectPutsIt) {
    ground();
    auto *p = liftedPlayer({2, 0, 0}, 0.5f); // capsule centre 1.4 m above the origin
    step();
    // Rays see the capsule at its centre, also after the object turns and tilts.
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(engine::Ray{{2, 1.4f, -5}, {0, 0, 1}}, hit, 20.0f));
    EXPECT_EQ(hit.gameObject, p);
    EXPECT_NEAR(hit.point.z, -0.3f, 0.01f);
    p->transform()->setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    step();
    // Tipped over onto -x: the centre is now 1.4 m to the side of the origin, at its height.
    EXPECT_FALSE(Physics::raycast(engine::Ray{{2, 1.4f, -5}, {0, 0, 1}}, hit, 20.0f));
    ASSERT_TRUE(Physics::raycast(engine::Ray{{0.6f, 0.0f, -5}, {0, 0, 1}}, hit, 20.0f));
    EXPECT_EQ(hit.gameObject, p);
}

TEST_F(PhysicsShortcuts, AnOffCentreKinematicBodyReportsItsOriginsVelocityAndKeepsMovesExact) {
    auto *p = liftedPlayer({0, 0, 0}, 0.5f);
    auto *rb = p->getComponent<Rigidbody>();
    step();
    // Walking at 5 m/s while turning slowly about the vertical.
    for (int i = 1; i <= 10; ++i) {
        p->transform()->setPosition({0.1f * static_cast<float>(i), 0, 0});
        p->transform()->setRotation(glm::angleAxis(0.05f * static_cast<float>(i), glm::vec3(0, 1, 0)));
        step();
    }
    EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().y, 2.5f, 1e-2f);
    // movePosition lands the object exactly where asked, whatever the shape's offset.
    rb->movePosition({3.25f, 0.0f, -1.5f});
    rb->moveRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
    step();
    EXPECT_EQ(p->transform()->position(), glm::vec3(3.25f, 0.0f, -1.5f));
    const glm::quat wanted = glm::angleAxis(1.0f, glm::vec3(0, 1, 0));
    EXPECT_NEAR(std::abs(glm::dot(p->transform()->rotation(), wanted)), 1.0f, 1e-6f);
}

// A kinematic body's velocity is worked out only when read; whenever it is read, it is the one
// of the last step's move, the same as when read at every step, down to the bit: walking while
// turning (then a step without time), then standing (asleep after a step), then walking back.
TEST_F(PhysicsShortcuts, AKinematicVelocityReadLateIsTheLastStepsMove) {
    struct Move {
        glm::vec3 at;
        float yaw;
    };
    std::vector<Move> moves;
    for (int i = 1; i <= 8; ++i)
        moves.push_back({{0.1f * static_cast<float>(i), 0, 0}, 0.05f * static_cast<float>(i)});
    for (int i = 0; i < 4; ++i)
        moves.push_back(moves.back());
    for (int i = 1; i <= 3; ++i)
        moves.push_back({moves.back().at - glm::vec3(0.05f, 0, 0.02f), moves.back().yaw});
    const auto play = [&](bool readEveryStep, glm::vec3 x,
                          std::vector<std::pair<glm::vec3, glm::vec3>> &seen) {
        auto *p = liftedPlayer(x, 0.5f);
        auto *rb = p->getComponent<Rigidbody>();
        step();
        for (std::size_t i = 0; i < moves.size(); ++i) {
            p->transform()->setPosition(x + moves[i].at);
            p->transform()->setRotation(glm::angleAxis(moves[i].yaw, glm::vec3(0, 1, 0)));
            step();
            if (i == 7) // a step without time in between changes nothing
                engine::PhysicsSystem::current()->fixedStep(0.0f);
            // Read at every step, or only after the walk, after the first and the last still
            // step and at the end.
            if (readEveryStep || i == 7 || i == 8 || i == 11 || i + 1 == moves.size())
                seen.emplace_back(rb->velocity(), rb->angularVelocity());
            else
                seen.emplace_back(glm::vec3(NAN), glm::vec3(NAN));
        }
    };
    std::vector<std::pair<glm::vec3, glm::vec3>> every, late;
    play(true, {0, 0, 0}, every);
    play(false, {0, 10, 0}, late); // clear above the first, moved alike to the bit
    ASSERT_EQ(every.size(), late.size());
    for (std::size_t i : {std::size_t{7}, std::size_t{8}, std::size_t{11}, every.size() - 1}) {
        EXPECT_EQ(late[i].first, every[i].first) << "step " << i;
        EXPECT_EQ(late[i].second, every[i].second) << "step " << i;
    }
    EXPECT_NEAR(every[7].first.x, 5.0f, 1e-3f);
    EXPECT_NEAR(every[7].second.y, 2.5f, 1e-2f);
    EXPECT_NEAR(glm::length(every[11].first), 0.0f, 1e-3f);
    EXPECT_NEAR(every.back().first.x, -2.5f, 1e-3f);
    EXPECT_NEAR(every.back().first.z, -1.0f, 1e-3f);
}

// The solver reads the velocity of a kinematic body touching a ball in the very step in which
// it starts to move: the ball leaves at the body's speed at once, not a step later.
TEST_F(PhysicsShortcuts, ABodyThatStartsMovingPushesTheBallItTouchesAtOnce) {
    ground();
    auto *pusher = box({-0.36f, 0.5f, 0}, {0.5f, 1, 1}, "Player"); // its face on the ball
    auto *rbk = pusher->addComponent<Rigidbody>();
    rbk->setIsKinematic(true);
    auto *b = ball({0, 0.11f, 0});
    step(10); // the pusher has stood still long enough to rest
    ASSERT_LT(glm::length(b->getComponent<Rigidbody>()->velocity()), 0.1f);
    rbk->movePosition(pusher->transform()->position() + glm::vec3(0.1f, 0, 0)); // 5 m/s
    step();
    EXPECT_GT(b->getComponent<Rigidbody>()->velocity().x, 4.0f);
}

// A static collider is looked at again only when its transform or one above it changed: a box at
// the foot of a chain (two deep, and five, past what the sync keeps track of) moves with every
// kind of change anywhere up the chain, and stays put through steps in which nothing changes.
TEST_F(PhysicsShortcuts, AStaticColliderFollowsEveryChangeUpItsChain) {
    for (int levels : {2, 5}) {
        SCOPED_TRACE(levels);
        std::vector<GameObject *> chain{GameObject::create("Level0")};
        chain[0]->transform()->setPosition({10.0f * static_cast<float>(levels), 0, 0});
        for (int i = 1; i < levels; ++i)
            chain.push_back(GameObject::create("Level" + std::to_string(i), chain.back()));
        auto *wall = box({0, 0, 0}, {1, 1, 1}, "Wall");
        wall->transform()->setParent(chain.back()->transform(), false);
        auto *elsewhere = GameObject::create("Elsewhere");
        elsewhere->transform()->setPosition({10.0f * static_cast<float>(levels), 0, 30});
        struct Change {
            const char *what;
            std::function<void()> apply;
        };
        const std::vector<Change> changes = {
            {"nothing", [] {}},
            {"itself",
             [&] {
                 wall->transform()->setLocalPosition({2, 0, 0});
             }},
            {"the root",
             [&] {
                 chain[0]->transform()->translate({0, 0, 5});
             }},
            {"the middle turns",
             [&] { chain[1]->transform()->setLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0))); }},
            {"nothing again", [] {}},
            {"its parent",
             [&] {
                 chain.back()->transform()->setLocalPosition({-1, 0, 1});
             }},
            {"a new parent", [&] { chain.back()->transform()->setParent(elsewhere->transform(), false); }},
            {"that parent",
             [&] {
                 elsewhere->transform()->translate({0, 0, -8});
             }},
        };
        for (const Change &c : changes) {
            SCOPED_TRACE(c.what);
            c.apply();
            step();
            const glm::vec3 at = wall->transform()->position();
            RaycastHit hit;
            ASSERT_TRUE(Physics::raycast(engine::Ray{at + glm::vec3(0, 5, 0), {0, -1, 0}}, hit, 10.0f));
            EXPECT_EQ(hit.gameObject, wall);
            EXPECT_NEAR(hit.point.y, at.y + 0.5f, 1e-3f);
        }
    }
}

// A ball meets the lifted capsule where the capsule is, not where a centred one would be.
TEST_F(PhysicsShortcuts, ABallMeetsTheLiftedCapsuleWhereItIs) {
    auto *high = liftedPlayer({0, 0, 0}, 1.0f); // capsule from 1.0 to 2.8 m: the ball flies under it
    auto *highRec = high->addComponent<ContactRecorder>();
    auto *b = ball({-3, 0.5f, 0});
    auto *rb = b->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity({4, 0, 0});
    step(75);
    EXPECT_EQ(highRec->count("enter:Ball"), 0) << "the ball hit a capsule that stands above it";
    const float x = b->transform()->position().x;
    EXPECT_GT(x, 1.0f);
    auto *low = liftedPlayer({x + 2.0f, 0, 0}, 0.0f);
    auto *lowRec = low->addComponent<ContactRecorder>();
    rb->setVelocity({4, 0, 0});
    step(75);
    EXPECT_EQ(lowRec->count("enter:Ball"), 1);
    EXPECT_LT(b->transform()->position().x, x + 2.0f);
}

} // namespace
