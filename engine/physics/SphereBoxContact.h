#pragma once
// The ball against box colliders (goal frames, trigger volumes) worked out in closed form
// instead of Bullet's general convex test (GJK, and EPA once the ball's centre is inside a box).
// Included only by engine/physics/*.cpp and its tests.
#include <btBulletDynamicsCommon.h>

namespace engine {

/// The nearest points of a sphere and a box as Bullet shapes them: the box is its half extents
/// without margin, rounded by the margin. distance < 0 is the depth of penetration.
struct SphereBoxHit {
    btVector3 normalOnBox; ///< unit, from the box towards the sphere
    btVector3 pointOnBox;  ///< on the box's rounded surface, world
    btScalar distance;     ///< between the surfaces along normalOnBox
};

/// The contact of a sphere (centre, radius) with `box` at `boxPose`, if their surfaces are closer
/// than `maxDistance`; false otherwise (hit is then left alone). When the centre lies inside the
/// inner box the normal is that of the face it is nearest to.
bool sphereBoxContact(const btVector3 &centre, btScalar radius, const btBoxShape &box,
                      const btTransform &boxPose, btScalar maxDistance, SphereBoxHit &hit);

/// The narrowphase pair algorithm of a sphere and a box: one contact point a step, in a manifold
/// whose first body is the sphere. Registered for both orders (swapped: the box comes first).
class SphereBoxAlgorithm : public btActivatingCollisionAlgorithm {
public:
    SphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo &ci, const btCollisionObjectWrapper *w0,
                       const btCollisionObjectWrapper *w1, bool swapped);
    ~SphereBoxAlgorithm() override;
    SphereBoxAlgorithm(const SphereBoxAlgorithm &) = delete;
    SphereBoxAlgorithm &operator=(const SphereBoxAlgorithm &) = delete;

    void processCollision(const btCollisionObjectWrapper *w0, const btCollisionObjectWrapper *w1,
                          const btDispatcherInfo &info, btManifoldResult *result) override;
    btScalar calculateTimeOfImpact(btCollisionObject *, btCollisionObject *, const btDispatcherInfo &,
                                   btManifoldResult *) override {
        return 1.0f; // the world's continuous sweep does not ask the pair algorithms
    }
    void getAllContactManifolds(btManifoldArray &manifolds) override {
        if (manifold_)
            manifolds.push_back(manifold_);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm *CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo &ci,
                                                       const btCollisionObjectWrapper *w0,
                                                       const btCollisionObjectWrapper *w1) override;
    };

private:
    btPersistentManifold *manifold_ = nullptr;
    bool swapped_;
};

} // namespace engine
