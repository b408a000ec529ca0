/*
 * Checks what rays and overlap spheres find in a known arrangement of colliders, and how scale
 * changes collider size. The query tests share three boxes in a row along +z and one ray through
 * their centres, so expected distances follow from each box's centre minus half its depth. Queries
 * are made straight after the objects are created; a step is run only after something has been
 * moved or destroyed. The scale test uses its own empty world and shoots down at one shape at a
 * time.
 */
#include "PhysicsFixture.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::Physics;
using engine::QueryTriggers;
using engine::Ray;
using engine::RaycastHit;
using testsupport::PhysicsFixture;

namespace {

//   origin         trigger (layer 0)     goal box (layer 8)     back wall (layer 9)
//     o---------->    [ : : : ]             [#####]                 [####]
//    z=0             z = 5 (1 thick)       z = 10 (2 thick)         z = 20
class PhysicsQuery : public ::testing::Test, public PhysicsFixture {
protected:
    void SetUp() override {
        // The creation order of trigger, goal and back is relied on by the overlap test, which
        // expects its results in that order.
        trigger = box({0, 1, 5}, {4, 4, 1}, "Zone", true);
        goal = box({0, 1, 10}, {4, 4, 2}, "Goal");
        goal->setLayer(8);
        back = box({0, 1, 20}, {4, 4, 2}, "Back");
        back->setLayer(9);
    }
    GameObject *trigger = nullptr;
    GameObject *goal = nullptr;
    GameObject *back = nullptr;
    const Ray ray{{0, 1, 0}, {0, 0, 1}};
};

TEST_F(PhysicsQuery, RaycastSkipsTriggersUnlessAsked) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(ray, hit, 100.0f));
    EXPECT_EQ(hit.gameObject, goal);
    EXPECT_EQ(hit.transform, goal->transform());
    EXPECT_EQ(hit.collider, goal->getComponent<engine::BoxCollider>());
    // The boxes have a collider only, so there is no body to report.
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The front face: centre 10 minus half the depth of 2. The trigger in front of it, at 4.5, is
    // passed over by default.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);

    ASSERT_TRUE(Physics::raycast(ray, hit, 100.0f, engine::kAllLayers, QueryTriggers::Collide));
    EXPECT_EQ(hit.gameObject, trigger);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(PhysicsQuery, RaycastRespectsLayerMaskAndDistance) {
    struct Case {
        const char *name;
        int mask;
        float maxDistance;
        const char *expected; // nullptr: no hit
    };
    // The near faces of goal and back lie at 9 and 19, which is why 8.5 finds nothing and 9.01
    // just reaches the goal. Masks hold one bit per layer, so ~(1 << 8) lets everything through
    // except the goal.
    const Case cases[] = {
        {"all layers", engine::kAllLayers, 100.0f, "Goal"},
        {"goal layer masked out", ~(1 << 8), 100.0f, "Back"},
        {"only the back wall's layer", 1 << 9, 100.0f, "Back"},
        {"no layer", 0, 100.0f, nullptr},
        {"too short", engine::kAllLayers, 8.5f, nullptr},
        {"just long enough", engine::kAllLayers, 9.01f, "Goal"},
        {"infinite", engine::kAllLayers, std::numeric_limits<float>::infinity(), "Goal"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool got = Physics::raycast(ray, hit, c.maxDistance, c.mask);
        EXPECT_EQ(got, c.expected != nullptr);
        // The overload without a hit result must give the same answer.
        EXPECT_EQ(Physics::raycast(ray, c.maxDistance, c.mask), got);
        // `hit` is read only after a successful cast, and the name is compared only where one is
        // expected.
        if (got && c.expected) {
            EXPECT_EQ(hit.gameObject->tag(), c.expected);
        }
    }
}

TEST_F(PhysicsQuery, RaycastAllListsHitsNearestFirst) {
    const auto hits = Physics::raycastAll(ray, 100.0f, engine::kAllLayers, QueryTriggers::Collide);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject, trigger);
    EXPECT_EQ(hits[1].gameObject, goal);
    EXPECT_EQ(hits[2].gameObject, back);
    EXPECT_NEAR(hits[2].distance, 19.0f, 1e-3f);
}

TEST_F(PhysicsQuery, RaycastSeesBodiesGroundAndMovedStaticColliders) {
    ground();
    auto *ball = this->ball({3, 2, 0}, 0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Ray{{3, 10, 0}, {0, -1, 0}}, hit, 100.0f));
    EXPECT_EQ(hit.gameObject, ball);
    EXPECT_EQ(hit.rigidbody, ball->getComponent<engine::Rigidbody>());
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);

    // At x = -3 and z = 0 the ray misses the ball and the three boxes, leaving only the plane at y
    // = 0.
    ASSERT_TRUE(Physics::raycast(Ray{{-3, 10, 0}, {0, -1, 0}}, hit, 100.0f));
    EXPECT_EQ(hit.gameObject->tag(), "Ground");
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

    // A static collider moved by game code is found where it now stands after the next step.
    goal->transform()->setPosition({30, 1, 10});
    step();
    // With the goal moved aside, the same ray now reaches the wall behind it.
    ASSERT_TRUE(Physics::raycast(ray, hit, 100.0f));
    EXPECT_EQ(hit.gameObject, back);
    ASSERT_TRUE(Physics::raycast(Ray{{30, 1, 0}, {0, 0, 1}}, hit, 100.0f));
    EXPECT_EQ(hit.gameObject, goal);
}

TEST_F(PhysicsQuery, OverlapSphereFindsCollidersInCreationOrder) {
    // The sphere spans z from 5.5 to 9.5. The zone's far face lies exactly at 5.5, so merely
    // touching counts as overlap, while the goal reaches in from 9.
    const auto found = Physics::overlapSphere({0, 1, 7.5f}, 2.0f, engine::kAllLayers, QueryTriggers::Collide);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->gameObject(), trigger);
    EXPECT_EQ(found[1]->gameObject(), goal);
    // Without the trigger option only the goal is left.
    EXPECT_EQ(Physics::overlapSphere({0, 1, 7.5f}, 2.0f).size(), 1u);
}

} // namespace

namespace {

// Sizes follow the transform's scale: a ray down the y axis meets the top of each shape.
TEST(PhysicsScale, ColliderSizesFollowTheLossyScale) {
    PhysicsFixture f;
    struct Case {
        const char *shape;
        glm::vec3 scale;
        float topY; // of a shape at the origin
    };
    const Case cases[] = {
        {"sphere", {2, 2, 2}, 1.0f},  // radius 0.5 x 2
        {"sphere", {1, 3, 1}, 1.5f},  // the largest axis
        {"box", {1, 4, 1}, 2.0f},     // half height 0.5 x 4
        {"capsule", {1, 2, 1}, 2.0f}, // height 2 x 2, end to end
        {"capsule", {3, 1, 1}, 1.5f}, // radius 0.5 x 3 makes it a ball of radius 1.5
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.shape << " " << c.scale.x << "," << c.scale.y);
        auto *parent = GameObject::create("parent");
        // The scale is split: the parent carries y, the child x and z. A collider that read only
        // its own local scale would miss the y part and end up at the wrong height.
        parent->transform()->setLocalScale({1, c.scale.y, 1});
        auto *go = GameObject::create("shape", parent);
        go->transform()->setLocalScale({c.scale.x, 1, c.scale.z});
        if (std::string(c.shape) == "sphere")
            go->addComponent<engine::SphereCollider>();
        else if (std::string(c.shape) == "box")
            go->addComponent<engine::BoxCollider>();
        else
            go->addComponent<engine::CapsuleCollider>();
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(Ray{{0, 10, 0}, {0, -1, 0}}, hit, 20.0f));
        EXPECT_NEAR(hit.point.y, c.topY, 0.01f);
        // All shapes stand at the origin, so the old one must be gone before the next cast.
        // Otherwise the 2.0 m capsule would hide the 1.5 m one that follows.
        GameObject::destroy(parent);
        f.step();
    }
}

} // namespace
