// The closed-form sphere-box contact against Bullet's own convex test (GJK, EPA when deep) on the
// same shapes: both must find the same surfaces.
#include "engine/physics/SphereBoxContact.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <gtest/gtest.h>

namespace {

// Each Pose row is turned into a Bullet box, a sphere and two world transforms, and that same
// input goes both to Bullet's pair detector and to sphereBoxContact. The two answers are then
// compared field by field: signed distance, normal on the box and point on the box, all in world
// space. A separate test covers the reach argument, the gap beyond which no contact is reported,
// and what a miss leaves in the result.
struct Pose {
    const char *name;
    btVector3 halfExtents;
    // Added on top of halfExtents when the box is built: for "resting on top" the upper face is at
    // 0.5 + 0.04 = 0.54, the ball's lowest point at 0.62 - 0.11 = 0.51, so the distance is -0.03.
    btScalar margin;
    btQuaternion rotation;
    btVector3 boxAt;
    btVector3 ballAt;
    btScalar radius;
};

// Bullet's convex test of the sphere (first) against the box: normal on the box, towards the ball.
btPointCollector bulletContact(const btSphereShape &sphere, const btTransform &ballPose,
                               const btBoxShape &box, const btTransform &boxPose) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    // The box goes in as shape B because the detector reports its normal and point on B; swapping
    // the shapes, or only their transforms below, would turn the normal round.
    btGjkPairDetector gjk(&sphere, &box, &simplex, &epa);
    // A fresh input carries a practically unlimited maximum distance, so the "just apart" row also
    // yields a result.
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = ballPose;
    in.m_transformB = boxPose;
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    return out;
}

TEST(SphereBoxContact, MatchesBulletsConvexTestInTouchingAndDeepPoses) {
    const btQuaternion level = btQuaternion::getIdentity();
    // A skewed axis lines no box face up with the world, so a normal left in the box's own frame
    // would show.
    const btQuaternion turned(btVector3(0.3f, 1.0f, 0.2f).normalized(), 0.7f);
    const Pose poses[] = {
        {"resting on top", {1.0f, 0.5f, 2.0f}, 0.04f, level, {0, 0, 0}, {0.2f, 0.62f, -0.3f}, 0.11f},
        {"against a side", {1.0f, 0.5f, 2.0f}, 0.04f, level, {0, 0, 0}, {1.1f, 0.1f, 0.4f}, 0.11f},
        {"on an edge", {1.0f, 0.5f, 2.0f}, 0.04f, level, {0, 0, 0}, {1.05f, 0.55f, 0.0f}, 0.11f},
        {"on a corner, turned box",
         {0.3f, 0.8f, 0.3f},
         0.05f,
         turned,
         {2, 1, -1},
         {2.35f, 1.9f, -0.6f},
         0.11f},
        {"a thin post", {0.05f, 1.2f, 0.05f}, 0.006f, level, {0, 1.2f, 0}, {0.0f, 1.0f, 0.14f}, 0.11f},
        {"centre inside, near a face",
         {0.6f, 0.6f, 0.6f},
         0.05f,
         level,
         {0, 0, 0},
         {0.1f, 0.5f, -0.05f},
         0.11f},
        {"centre inside, turned box",
         {0.6f, 0.3f, 0.9f},
         0.05f,
         turned,
         {1, 0, 1},
         {1.1f, 0.1f, 0.9f},
         0.11f},
        {"just apart", {1.0f, 0.5f, 2.0f}, 0.04f, level, {0, 0, 0}, {0.0f, 0.66f, 0.0f}, 0.11f},
    };
    for (const Pose &p : poses) {
        SCOPED_TRACE(p.name);
        btBoxShape box(p.halfExtents + btVector3(p.margin, p.margin, p.margin));
        // A box shape keeps its outer size when its margin changes and only shrinks or grows the
        // core, so the constructor needs the full size, margin included.
        box.setMargin(p.margin);
        const btSphereShape sphere(p.radius);
        const btTransform boxPose(p.rotation, p.boxAt);
        const btTransform ballPose(btQuaternion::getIdentity(), p.ballAt);
        const btPointCollector expected = bulletContact(sphere, ballPose, box, boxPose);
        ASSERT_TRUE(expected.m_hasResult);

        engine::SphereBoxHit hit{};
        // The reach of 0.1 exceeds the one real gap in the table, 0.66 - 0.54 - 0.11 = 0.01, so
        // every row must give a hit.
        ASSERT_TRUE(engine::sphereBoxContact(p.ballAt, p.radius, box, boxPose, 0.1f, hit));
        constexpr btScalar kTol = 2e-3f;
        EXPECT_NEAR(hit.distance, expected.m_distance, kTol);
        EXPECT_NEAR(hit.normalOnBox.x(), expected.m_normalOnBInWorld.x(), kTol);
        EXPECT_NEAR(hit.normalOnBox.y(), expected.m_normalOnBInWorld.y(), kTol);
        EXPECT_NEAR(hit.normalOnBox.z(), expected.m_normalOnBInWorld.z(), kTol);
        EXPECT_NEAR(hit.pointOnBox.x(), expected.m_pointInWorld.x(), kTol);
        EXPECT_NEAR(hit.pointOnBox.y(), expected.m_pointInWorld.y(), kTol);
        EXPECT_NEAR(hit.pointOnBox.z(), expected.m_pointInWorld.z(), kTol);
    }
}

TEST(SphereBoxContact, ABallFartherThanTheReachGetsNoContact) {
    btBoxShape box(btVector3(1.0f, 0.5f, 2.0f));
    const btTransform boxPose = btTransform::getIdentity();
    engine::SphereBoxHit hit{};
    // A marker that no contact here could produce; finding it again after the miss shows that the
    // distance was not written.
    hit.distance = 42.0f;
    // 0.1 m clear of the top face with a reach of 0.05 m.
    EXPECT_FALSE(
        engine::sphereBoxContact(btVector3(0, 0.5f + 0.11f + 0.1f, 0), 0.11f, box, boxPose, 0.05f, hit));
    EXPECT_EQ(hit.distance, 42.0f);
    EXPECT_TRUE(
        engine::sphereBoxContact(btVector3(0, 0.5f + 0.11f + 0.1f, 0), 0.11f, box, boxPose, 0.15f, hit));
    // The centre is at 0.71, so the gap is 0.71 - 0.5 - 0.11 = 0.1: beyond a reach of 0.05, within
    // one of 0.15.
    EXPECT_NEAR(hit.distance, 0.1f, 1e-5f);
}

} // namespace
