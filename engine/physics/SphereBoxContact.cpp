/*
 * Computes the contact between a sphere and a margin-rounded box directly, and plugs the result
 * into Bullet's narrowphase. The create function builds an algorithm for a pair in the
 * dispatcher's memory, and the constructor obtains a manifold if the pair should collide. Each
 * processCollision call then adds at most one point and refreshes the older ones, until the
 * destructor returns the manifold.
 */
#include "engine/physics/SphereBoxContact.h"

#include <new>

namespace engine {

bool sphereBoxContact(const btVector3 &centre, btScalar radius, const btBoxShape &box,
                      const btTransform &boxPose, btScalar maxDistance, SphereBoxHit &hit) {
    const btVector3 &half = box.getHalfExtentsWithoutMargin();
    const btScalar margin = box.getMargin();
    // In the box's frame the box is axis-aligned, so clamping each coordinate yields the nearest
    // point.
    const btVector3 local = boxPose.invXform(centre);
    const btVector3 closest(btClamped(local.x(), -half.x(), half.x()),
                            btClamped(local.y(), -half.y(), half.y()),
                            btClamped(local.z(), -half.z(), half.z()));
    const btVector3 away = local - closest;
    const btScalar reach = radius + margin;
    const btScalar gap2 = away.length2();
    btVector3 normal;
    btVector3 onInner;
    btScalar distance;
    // Both sides are squared, which saves a root for centres inside and keeps the division by gap
    // away from zero. A centre exactly on a face takes the inside branch.
    if (gap2 > SIMD_EPSILON * SIMD_EPSILON) {
        // The centre is outside the inner box: the nearest point is the clamped one.
        const btScalar gap = btSqrt(gap2);
        // With half extent 1, margin 0.04, radius 0.5 and the centre at (2, 0, 0), gap is 1 and
        // distance is 1 - 0.54 = 0.46.
        distance = gap - reach;
        if (distance >= maxDistance)
            return false;
        normal = away / gap;
        onInner = closest;
    } else {
        // Inside: out through the nearest face, as the penetration solver does.
        int axis = 0;
        btScalar least = BT_LARGE_FLOAT;
        for (int i = 0; i < 3; ++i) {
            const btScalar toFace = half[i] - btFabs(local[i]);
            // The strict comparison lets the lowest axis win ties, so the middle of a cube is
            // pushed out along +x.
            if (toFace < least) {
                least = toFace;
                axis = i;
            }
        }
        normal.setZero();
        normal[axis] = local[axis] < 0.0f ? -1.0f : 1.0f;
        onInner = local;
        onInner[axis] = normal[axis] * half[axis];
        // The depth counts the way out to the face plus radius and margin: 0.2 from the face with
        // reach 0.54 gives -0.74.
        distance = -least - reach;
    }
    const btMatrix3x3 &basis = boxPose.getBasis();
    hit.normalOnBox = basis * normal;
    // The normal is only rotated, but the point takes the full pose, after moving out by the
    // margin from the inner box to the rounded surface.
    hit.pointOnBox = boxPose * (onInner + normal * margin);
    hit.distance = distance;
    return true;
}

SphereBoxAlgorithm::SphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo &ci,
                                       const btCollisionObjectWrapper *w0, const btCollisionObjectWrapper *w1,
                                       bool swapped)
    : btActivatingCollisionAlgorithm(ci, w0, w1), swapped_(swapped) {
    const btCollisionObject *sphere = (swapped ? w1 : w0)->getCollisionObject();
    const btCollisionObject *box = (swapped ? w0 : w1)->getCollisionObject();
    // For a pair that must not collide manifold_ stays null, and processCollision then returns at
    // once.
    if (m_dispatcher->needsCollision(sphere, box))
        manifold_ = m_dispatcher->getNewManifold(sphere, box);
}

SphereBoxAlgorithm::~SphereBoxAlgorithm() {
    if (manifold_)
        m_dispatcher->releaseManifold(manifold_);
}

void SphereBoxAlgorithm::processCollision(const btCollisionObjectWrapper *w0,
                                          const btCollisionObjectWrapper *w1, const btDispatcherInfo &,
                                          btManifoldResult *result) {
    if (!manifold_)
        return;
    const btCollisionObjectWrapper *sphereWrap = swapped_ ? w1 : w0;
    const btCollisionObjectWrapper *boxWrap = swapped_ ? w0 : w1;
    const auto *sphere = static_cast<const btSphereShape *>(sphereWrap->getCollisionShape());
    const auto *box = static_cast<const btBoxShape *>(boxWrap->getCollisionShape());
    // Must come before addContactPoint, which writes into the manifold set here.
    result->setPersistentManifold(manifold_);
    // The same reach as Bullet's convex test: points up to the breaking threshold are kept.
    const btScalar reach = manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
    SphereBoxHit hit;
    if (sphereBoxContact(sphereWrap->getWorldTransform().getOrigin(), sphere->getRadius(), *box,
                         boxWrap->getWorldTransform(), reach, hit))
        // The manifold's second body is the box, whichever order the pair came in: the result
        // swaps the points to match it.
        result->addContactPoint(hit.normalOnBox, hit.pointOnBox, hit.distance);
    // Runs without a hit too, so that old points are checked against the new poses and dropped
    // once the shapes have parted.
    result->refreshContactPoints();
}

btCollisionAlgorithm *
SphereBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo &ci,
                                                         const btCollisionObjectWrapper *w0,
                                                         const btCollisionObjectWrapper *w1) {
    // The memory belongs to the dispatcher, so the object is built in place and must go back to
    // it, not through delete.
    void *mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereBoxAlgorithm));
    return new (mem) SphereBoxAlgorithm(ci, w0, w1, m_swapped);
}

} // namespace engine
