#include "PhysicsFixture.h"

#include <gtest/gtest.h>

using engine::Collider;
using engine::Collision;
using engine::GameObject;
using engine::Physics;
using engine::Rigidbody;
using testsupport::ContactRecorder;
using testsupport::PhysicsFixture;

namespace {

class PhysicsContacts : public ::testing::Test, public PhysicsFixture {};

TEST_F(PhysicsContacts, BallThroughATriggerReportsEnterOnceAndExitOnceToBothAndIsNotPushed) {
    auto *zone = box({5, 0, 0}, {1, 2, 2}, "GoalArea", true);
    auto *zoneRec = zone->addComponent<ContactRecorder>();
    auto *ball = this->ball({0, 0, 0});
    auto *ballRec = ball->addComponent<ContactRecorder>();
    auto *rb = ball->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity({5, 0, 0});
    step(100); // two metres of travel per 0.4 s: from x = 0 to x = 10

    EXPECT_EQ(zoneRec->transitions(), (std::vector<std::string>{"tenter:Ball", "texit:Ball"}));
    EXPECT_EQ(ballRec->transitions(), (std::vector<std::string>{"tenter:GoalArea", "texit:GoalArea"}));
    EXPECT_GT(zoneRec->count("tstay:Ball"), 3);
    EXPECT_TRUE(zoneRec->enters.empty());
    EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-4f);
    EXPECT_NEAR(ball->transform()->position().x, 10.0f, 1e-3f);
}

TEST_F(PhysicsContacts, CollisionReportsTheOtherObjectsTagAndAContactPointOnItsSurface) {
    auto *wall = box({0, 0, 0}, {4, 1, 4}, "Wall"); // top face at y = 0.5
    auto *wallRec = wall->addComponent<ContactRecorder>();
    auto *ball = this->ball({0.3f, 2, 0.2f}, 0.25f);
    auto *ballRec = ball->addComponent<ContactRecorder>();
    step(60);

    ASSERT_EQ(ballRec->enters.size(), 1u);
    const Collision &c = ballRec->enters[0];
    EXPECT_EQ(c.gameObject, wall);
    EXPECT_EQ(c.transform, wall->transform());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.collider, wall->getComponent<engine::BoxCollider>());
    ASSERT_GE(c.contactCount(), 1);
    EXPECT_NEAR(c.contacts[0].point.y, 0.5f, 0.02f);
    EXPECT_NEAR(c.contacts[0].point.x, 0.3f, 0.02f);
    EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f); // from the wall towards the ball
    EXPECT_GT(c.relativeVelocity.y, 2.0f);            // the wall comes up at the falling ball

    ASSERT_EQ(wallRec->enters.size(), 1u);
    const Collision &w = wallRec->enters[0];
    EXPECT_EQ(w.gameObject->tag(), "Ball");
    EXPECT_EQ(w.rigidbody, ball->getComponent<Rigidbody>());
    ASSERT_GE(w.contactCount(), 1);
    const glm::vec3 centre = ballRec->positionsAtEnter[0];
    EXPECT_NEAR(glm::length(w.contacts[0].point - centre), 0.25f, 0.02f); // on the ball's surface
    EXPECT_NEAR(w.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_LT(w.relativeVelocity.y, -2.0f);

    // Resting on it: stays every step, no second enter.
    EXPECT_GT(ballRec->count("stay:Wall"), 10);
    EXPECT_EQ(ballRec->count("exit:Wall"), 0);
}

// Players and keepers are kinematic bodies moved by setting their positions; their meetings with
// posts, walls and each other must still be reported to both sides.
TEST_F(PhysicsContacts, KinematicContactsWithStaticAndKinematicAreReportedToBoth) {
    struct Case {
        const char *name;
        bool otherKinematic;
    };
    const Case cases[] = {{"static post", false}, {"kinematic player", true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        auto *mover = player({-3, 0, 0}, "Player");
        auto *other =
            c.otherKinematic ? player({0, 0, 0}, "Keeper") : box({0, 1, 0}, {0.12f, 2, 0.12f}, "Keeper");
        auto *moverRec = mover->addComponent<ContactRecorder>();
        auto *otherRec = other->addComponent<ContactRecorder>();
        // Walk through the other at 5 m/s by setting positions, as the match code does.
        for (int i = 0; i < 60; ++i) {
            mover->transform()->setPosition(mover->transform()->position() + glm::vec3(0.1f, 0, 0));
            step();
        }
        EXPECT_EQ(moverRec->transitions(), (std::vector<std::string>{"enter:Keeper", "exit:Keeper"}));
        EXPECT_EQ(otherRec->transitions(), (std::vector<std::string>{"enter:Player", "exit:Player"}));
        ASSERT_FALSE(moverRec->enters.empty());
        EXPECT_FALSE(moverRec->enters[0].contacts.empty());
        // Kinematic bodies are not pushed by anything.
        EXPECT_NEAR(mover->transform()->position().x, 3.0f, 1e-4f);
        EXPECT_NEAR(other->transform()->position().x, 0.0f, 1e-6f);
        GameObject::destroy(mover);
        GameObject::destroy(other);
        step();
    }
}

// A kinematic body that stands still rests in the physics (nothing is worked out for it), but a
// ball lying on it still meets it every step, is kept awake by it as by a moving one, and is
// carried as soon as it moves again.
TEST_F(PhysicsContacts, StillKinematicBodyKeepsMeetingAndWakingTheBallOnIt) {
    auto *platform = box({0, 0.5f, 0}, {2, 1, 2}, "Platform");
    auto *body = platform->addComponent<Rigidbody>();
    body->setIsKinematic(true);
    auto *go = ball({0, 1.11f, 0});
    auto *rec = go->addComponent<ContactRecorder>();
    auto *rb = go->getComponent<Rigidbody>();
    step(200); // four seconds: well past the time a body lying still falls asleep
    EXPECT_GT(rec->count("stay:Platform"), 190);
    EXPECT_FALSE(rb->isSleeping());
    for (int i = 0; i < 10; ++i) {
        body->movePosition(platform->transform()->position() + glm::vec3(0, 0.02f, 0));
        step();
    }
    EXPECT_NEAR(go->transform()->position().y, 1.31f, 0.02f);
    EXPECT_EQ(rec->count("exit:Platform"), 0);
}

// A player at rest keeps his bounds only while he stands where they were worked out: set down
// somewhere else between two steps (or in a step without time, which moves him but lets him
// rest on), with or without a spell of rest there, he meets the post at his new place, and set
// back where he was he leaves it again.
TEST_F(PhysicsContacts, RestingPlayerPutElsewhereMeetsWhatLiesThere) {
    struct Case {
        const char *name;
        int restSteps;     // steps he stands still at each place before moving on
        bool timelessSync; // each move is synced by a step without time first
    };
    for (const Case &c : {Case{"moved at once", 1, false}, Case{"moved after resting", 30, false},
                          Case{"moved in a step without time", 30, true}}) {
        SCOPED_TRACE(c.name);
        PhysicsFixture f;
        f.ground();
        auto *keeper = f.player({0, 0, 0}, "Keeper");
        auto *rec = f.box({5.3f, 1.0f, 0}, {0.2f, 2.0f, 0.2f}, "Post")->addComponent<ContactRecorder>();
        f.step(150); // he rests
        const auto putAt = [&](glm::vec3 at) {
            keeper->transform()->setPosition(at);
            if (c.timelessSync)
                f.physics().fixedStep(0.0f);
            f.step(c.restSteps);
        };
        putAt({5.2f, 0, 0});
        EXPECT_EQ(rec->count("enter:Keeper"), 1);
        putAt({0, 0, 0});
        EXPECT_EQ(rec->count("exit:Keeper"), 1);
        putAt({5.2f, 0, 0});
        EXPECT_EQ(rec->count("enter:Keeper"), 2);
    }
}

// A pair that appears while both lie still (here: their layers stop ignoring each other) wakes
// the ball at once, as a player who is awake would, not a step later.
TEST_F(PhysicsContacts, RestingPlayerWakesTheSleepingBallHeBeginsToMeet) {
    ground();
    auto *keeper = player({0, 0, 0}, "Keeper");
    keeper->setLayer(9);
    auto *go = ball({0.45f, 0.11f, 0});
    go->setLayer(8);
    auto *rb = go->getComponent<Rigidbody>();
    Physics::ignoreLayerCollision(8, 9);
    step(200);
    ASSERT_TRUE(rb->isSleeping());
    Physics::ignoreLayerCollision(8, 9, false);
    step();
    EXPECT_FALSE(rb->isSleeping());
}

// Balls shot into a block of players standing still, with one player stepping aside now and
// then. `holdStill` moves every other player to where he stands at every step, which keeps him
// awake; left alone they rest. Returns every ball's position and velocity at every step.
std::vector<glm::vec3> shootIntoStillPlayers(bool holdStill) {
    PhysicsFixture f;
    f.ground();
    std::vector<GameObject *> players;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            players.push_back(f.player({0.8f * static_cast<float>(col), 0, 0.8f * static_cast<float>(row)}));
    std::vector<Rigidbody *> balls;
    for (int i = 0; i < 6; ++i) {
        const float fi = static_cast<float>(i);
        auto *b = f.ball({-2.0f, 0.11f + 0.3f * fi, 0.45f * fi - 0.1f});
        auto *rb = b->getComponent<Rigidbody>();
        rb->setVelocity({6.0f + 0.7f * fi, 1.5f - 0.4f * fi, 0.9f - 0.3f * fi});
        balls.push_back(rb);
    }
    std::vector<glm::vec3> out;
    for (int s = 0; s < 400; ++s) {
        const GameObject *mover = s % 60 == 30 ? players[static_cast<std::size_t>(s / 60 * 5 % 16)] : nullptr;
        for (auto *p : players) {
            if (p == mover)
                p->getComponent<Rigidbody>()->movePosition(p->transform()->position() +
                                                           glm::vec3(0.05f, 0, -0.04f));
            else if (holdStill)
                p->getComponent<Rigidbody>()->movePosition(p->transform()->position());
        }
        f.step();
        for (auto *rb : balls) {
            out.push_back(rb->transform()->position());
            out.push_back(rb->velocity());
        }
    }
    return out;
}

// A player who stands still rests in the physics, but balls meet him exactly as if he were
// awake: bit for bit, since a seeded match must replay the same whichever players rest.
TEST(PhysicsStillKinematics, BallsMeetRestingPlayersExactlyAsAwakeOnes) {
    const std::vector<glm::vec3> resting = shootIntoStillPlayers(false);
    const std::vector<glm::vec3> awake = shootIntoStillPlayers(true);
    ASSERT_EQ(resting.size(), awake.size());
    for (std::size_t i = 0; i < resting.size(); ++i)
        ASSERT_EQ(resting[i], awake[i]) << "step " << i / 12 << ", ball " << i % 12 / 2;
}

TEST_F(PhysicsContacts, KinematicTriggerMeetsStaticCollider) {
    ground();
    auto *keeper = player({-2, 0, 0}, "Keeper");
    auto *reach = keeper->getComponent<engine::CapsuleCollider>();
    reach->setIsTrigger(true);
    auto *rec = keeper->addComponent<ContactRecorder>();
    box({0, 1, 0}, {0.2f, 2, 0.2f}, "Post");
    for (int i = 0; i < 40; ++i) {
        keeper->transform()->setPosition(keeper->transform()->position() + glm::vec3(0.1f, 0, 0));
        step();
    }
    EXPECT_EQ(rec->count("tenter:Post"), 1);
    EXPECT_EQ(rec->count("texit:Post"), 1);
    EXPECT_EQ(rec->count("tenter:Ground"), 1);
}

TEST_F(PhysicsContacts, ColliderOnAChildReportsToTheChildAndToTheBodysObject) {
    auto *wall = box({0, 0, 0}, {4, 1, 4}, "Wall");
    (void)wall;
    auto *root = GameObject::create("Keeper");
    root->setTag("Keeper");
    root->transform()->setPosition({0, 3, 0});
    auto *hand = GameObject::create("Hand", root);
    hand->setTag("Hand");
    hand->transform()->setLocalPosition({0, -0.5f, 0});
    hand->addComponent<engine::SphereCollider>()->setRadius(0.2f);
    auto *rb = root->addComponent<Rigidbody>();
    auto *rootRec = root->addComponent<ContactRecorder>();
    auto *handRec = hand->addComponent<ContactRecorder>();
    step(60);
    EXPECT_EQ(rootRec->count("enter:Wall"), 1);
    EXPECT_EQ(handRec->count("enter:Wall"), 1);
    EXPECT_EQ(hand->getComponent<engine::SphereCollider>()->attachedRigidbody(), rb);
    // The hand rests on the wall top (0.5), so the root sits 0.5 + 0.2 + 0.5 up.
    EXPECT_NEAR(root->transform()->position().y, 1.2f, 0.03f);
}

TEST_F(PhysicsContacts, IgnoredLayersPassThroughWithoutCallbacks) {
    auto *wall = box({0, 0, 0}, {4, 1, 4}, "Wall");
    wall->setLayer(8);
    auto *wallRec = wall->addComponent<ContactRecorder>();
    auto *ghost = ball({0, 2, 0});
    ghost->setLayer(9);
    auto *solid = ball({1, 2, 0});
    auto *ghostRec = ghost->addComponent<ContactRecorder>();
    Physics::ignoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(9, 8));
    step(60);
    EXPECT_LT(ghost->transform()->position().y, -1.0f);
    EXPECT_NEAR(solid->transform()->position().y, 0.5f + 0.11f, 0.02f);
    EXPECT_TRUE(ghostRec->calls.empty());
    EXPECT_EQ(wallRec->count("enter:Ball"), 1); // the solid ball only

    // Switching the pair back on at run time works for an overlapping pair too.
    Physics::ignoreLayerCollision(8, 9, false);
    ghost->transform()->setPosition({0, 0.55f, 0});
    ghost->getComponent<Rigidbody>()->setVelocity(glm::vec3(0.0f));
    step(30);
    EXPECT_EQ(ghostRec->count("enter:Wall"), 1);
    EXPECT_GT(ghost->transform()->position().y, 0.5f);
}

// Ignored pairs are not even kept by the broadphase: a body that stands still inside another
// and changes its layer (or whose layers stop ignoring each other) must still meet it.
TEST_F(PhysicsContacts, StandingBodiesMeetOnceTheirLayersNoLongerIgnoreEachOther) {
    struct Case {
        const char *name;
        bool switchLayer; // else the layer pair is switched back on
    };
    for (const Case c : {Case{"object's layer changes", true}, Case{"layer pair switched on", false}}) {
        SCOPED_TRACE(c.name);
        auto *post = box({0, 1, 0}, {0.4f, 2, 0.4f}, "Post");
        post->setLayer(8);
        auto *keeper = player({0.2f, 0, 0}, "Keeper");
        keeper->setLayer(9);
        auto *rec = keeper->addComponent<ContactRecorder>();
        Physics::ignoreLayerCollision(8, 9);
        step(5);
        EXPECT_TRUE(rec->calls.empty());
        if (c.switchLayer)
            keeper->setLayer(0);
        else
            Physics::ignoreLayerCollision(8, 9, false);
        step(5);
        EXPECT_EQ(rec->count("enter:Post"), 1);
        GameObject::destroy(post);
        GameObject::destroy(keeper);
        step();
    }
}

TEST_F(PhysicsContacts, ARunTimeLayerSwitchStopsAnOngoingContact) {
    auto *wall = box({0, 0, 0}, {4, 1, 4}, "Wall");
    wall->setLayer(8);
    auto *b = ball({0, 1, 0});
    auto *rec = b->addComponent<ContactRecorder>();
    step(40);
    ASSERT_EQ(rec->count("enter:Wall"), 1);
    b->setLayer(9);
    Physics::ignoreLayerCollision(8, 9);
    step(40);
    EXPECT_EQ(rec->count("exit:Wall"), 1);
    EXPECT_LT(b->transform()->position().y, 0.0f);
}

// A component that destroys things from inside its hooks.
class Destroyer : public engine::Component {
public:
    engine::GameObject *victim = nullptr;
    bool deactivate = false;
    int calls = 0;
    void onCollisionEnter(const Collision &c) override {
        ++calls;
        if (deactivate)
            c.gameObject->setActive(false);
        else
            GameObject::destroy(victim ? victim : c.gameObject);
    }
    void onTriggerEnter(Collider &other) override {
        ++calls;
        other.gameObject()->setActive(false);
    }
};

// Counts collision enters into a variable that outlives the object.
class EnterCounter : public engine::Component {
public:
    int *count = nullptr;
    void onCollisionEnter(const Collision &) override { ++*count; }
};

TEST_F(PhysicsContacts, DestroyedObjectsBodyLeavesTheWorldAndNothingCrashes) {
    ground();
    auto *b = ball({0, 3, 0});
    step();
    const int before = physics().worldObjectCount();
    GameObject::destroy(b);
    step();
    EXPECT_EQ(physics().worldObjectCount(), before - 1);

    // Destroy and deactivate from inside hooks, on both sides of a pair.
    auto *wall = box({5, 0, 0}, {2, 1, 2}, "Wall");
    auto *d1 = wall->addComponent<Destroyer>();
    auto *b1 = ball({5, 2, 0});
    int b1Enters = 0;
    b1->addComponent<EnterCounter>()->count = &b1Enters;
    auto *b2 = ball({-5, 2, 0});
    auto *d2 = b2->addComponent<Destroyer>();
    d2->deactivate = true; // the ground goes inactive as it is hit
    auto *zone = box({10, 0, 0}, {2, 4, 2}, "Zone", true);
    auto *d3 = zone->addComponent<Destroyer>();
    auto *b3 = ball({10, 1, 0});
    step(60);
    EXPECT_EQ(d1->calls, 1);
    EXPECT_EQ(d2->calls, 1);
    EXPECT_EQ(d3->calls, 1);
    EXPECT_EQ(b1Enters, 1); // delivered, though the wall's hook destroyed it just before
    EXPECT_FALSE(b3->activeSelf());
    EXPECT_FALSE(GameObject::find("Ground"));
    // Only the wall and the zone are left (b2 falls forever with the ground gone).
    EXPECT_EQ(physics().worldObjectCount(), 3);
    (void)b1;
}

TEST_F(PhysicsContacts, DisabledColliderStopsColliding) {
    auto *wall = box({0, 0, 0}, {4, 1, 4}, "Wall");
    auto *b = ball({0, 1, 0});
    step(30);
    EXPECT_NEAR(b->transform()->position().y, 0.61f, 0.02f);
    wall->getComponent<engine::BoxCollider>()->setEnabled(false);
    step(30);
    EXPECT_LT(b->transform()->position().y, 0.0f);
}

} // namespace

namespace {

// Shared by the recorders of one test: who was told what, in order.
std::vector<std::string> gOrder;
class OrderRecorder : public engine::Component {
public:
    void onCollisionEnter(const Collision &c) override {
        gOrder.push_back(name() + "<" + c.gameObject->name());
    }
};

TEST_F(PhysicsContacts, CallbacksOfOneStepComeInCreationOrder) {
    gOrder.clear();
    // Created in the order c, a, b; all land in the same step.
    std::vector<GameObject *> balls;
    for (const char *n : {"c", "a", "b"}) {
        auto *b = ball({static_cast<float>(balls.size()) * 2.0f, 1.0f, 0.0f});
        b->setName(n);
        b->addComponent<OrderRecorder>();
        balls.push_back(b);
    }
    auto *floor = box({2, 0, 0}, {10, 0.2f, 4}, "Wall");
    floor->setName("floor");
    floor->addComponent<OrderRecorder>();
    step(40);
    EXPECT_EQ(gOrder,
              (std::vector<std::string>{"c<floor", "floor<c", "a<floor", "floor<a", "b<floor", "floor<b"}));
}

TEST_F(PhysicsContacts, TriggerOnAChildOfAFallingBallFollowsIt) {
    auto *b = ball({0, 5, 0});
    auto *sensor = GameObject::create("Sensor", b);
    sensor->setTag("Sensor");
    auto *zone = sensor->addComponent<engine::SphereCollider>();
    zone->setRadius(1.0f);
    zone->setIsTrigger(true);
    auto *post = box({0, 1, 0}, {0.2f, 2, 0.2f}, "Post");
    auto *postRec = post->addComponent<ContactRecorder>();
    auto *sensorRec = sensor->addComponent<ContactRecorder>();
    auto *ballRec = b->addComponent<ContactRecorder>();
    step(60);
    EXPECT_EQ(zone->attachedRigidbody(), b->getComponent<Rigidbody>());
    EXPECT_EQ(postRec->count("tenter:Sensor"), 1);
    EXPECT_EQ(sensorRec->count("tenter:Post"), 1);
    EXPECT_EQ(ballRec->count("tenter:Post"), 1); // the body's object hears its child's trigger
    EXPECT_EQ(ballRec->count("enter:Post"), 1);  // and then its own landing on the post
}

void buildPhysicsScene() {
    auto *g = GameObject::create("Ground");
    g->addComponent<engine::PlaneCollider>();
    for (int i = 0; i < 3; ++i) {
        auto *b = GameObject::create("Ball");
        b->transform()->setPosition({static_cast<float>(i), 0.5f, 0.0f});
        b->addComponent<engine::SphereCollider>();
        b->addComponent<Rigidbody>();
    }
}

TEST_F(PhysicsContacts, LoadingASceneTakesTheOldBodiesOut) {
    engine::SceneRegistry::add("PhysicsTestScene", buildPhysicsScene);
    engine::SceneRegistry::add("PhysicsTestEmpty", [] {});
    engine::SceneManager::loadScene("PhysicsTestScene");
    step(5);
    EXPECT_EQ(physics().worldObjectCount(), 4);
    engine::SceneManager::loadScene("PhysicsTestScene");
    step(5);
    EXPECT_EQ(physics().worldObjectCount(), 4);
    engine::SceneManager::loadScene("PhysicsTestEmpty");
    step(5);
    EXPECT_EQ(physics().worldObjectCount(), 0);
}

} // namespace
