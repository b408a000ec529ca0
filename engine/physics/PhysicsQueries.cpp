// The Physics facade: ray casts and overlap tests against the current physics world, and the
// world's settings (gravity, layer pairs, the default angular speed limit).
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {
// Rays longer than this are cut (an infinite ray would make Bullet compute with infinities).
constexpr float kMaxRayDistance = 1.0e4f;

// The range test comes first because shifting a 32-bit value by a negative count or by 32 and more
// is undefined. The cast to unsigned makes a mask of -1 read as 32 set bits. Layer 3 with mask 8
// gives 8 >> 3 = 1, so it passes; layer 2 gives 2, whose lowest bit is 0, so it fails.
bool layerInMask(int layer, int mask) {
    return layer >= 0 && layer < 32 && ((static_cast<std::uint32_t>(mask) >> layer) & 1u) != 0;
}

PhysicsSystem::World *worldOrWarn(const char *what) {
    if (auto *s = PhysicsSystem::current())
        return &s->world();
    // One flag serves all callers: only the first call without a system is logged, under that
    // call's name.
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::warning(str("Physics::", what, " with no PhysicsSystem installed: ignored"));
    }
    return nullptr;
}

// Refuses in two stages: objectOk drops a whole Bullet object before any shape is tested,
// colliderOk then judges the collider that was actually touched. Both are needed, since the
// children of a compound can sit on different layers.
struct QueryFilter {
    PhysicsSystem::World *world;
    int layerMask;
    bool triggers;

    bool objectOk(const btCollisionObject *o) const {
        const auto *info = infoOf(o);
        if (!info)
            return false;
        if (info->trigger && !triggers)
            return false;
        // A body with collision detection off also hides the triggers riding on it, because
        // createProxy stores the body in their info.
        if (info->rb && !info->rb->detectCollisions())
            return false;
        // The layer can be settled early only when the object stands for one collider. A compound
        // leaves single null and passes here; its children are checked one by one in colliderOk.
        if (info->single && !layerInMask(info->single->gameObject()->layer(), layerMask))
            return false;
        return true;
    }
    Collider *colliderOk(const btCollisionObject *o, int index) const {
        const auto *info = infoOf(o);
        Collider *c = info ? info->collider(index) : nullptr;
        // The collider can be null: removeCollider and resolveCollider blank a child's slot
        // instead of erasing it, so the indices of its siblings stay valid until the body is
        // rebuilt.
        if (!c || c->system_ != world->owner || !layerInMask(c->gameObject()->layer(), layerMask))
            return nullptr;
        return c;
    }
};

RaycastHit makeHit(Collider *c, const btVector3 &point, const btVector3 &normal, float distance) {
    RaycastHit h;
    h.collider = c;
    h.gameObject = c->gameObject();
    h.transform = c->transform();
    h.rigidbody = bodyOf(c);
    h.point = toGlm(point);
    glm::vec3 n = toGlm(normal);
    const float len = glm::length(n);
    // A zero-length normal would divide by zero, so it becomes straight up.
    h.normal = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
    h.distance = distance;
    return h;
}

// A ray query that skips what the filter refuses: whole objects in the broadphase, then the
// collider a hit belongs to (a compound body's children one by one).
template <class Callback> struct FilteredRay : Callback {
    template <class... Args>
    explicit FilteredRay(QueryFilter f, Args &&...args) : Callback(std::forward<Args>(args)...), filter(f) {}
    // Replaces Bullet's own group and mask test, so the broadphase groups given to bodies and
    // proxies play no part in ray queries.
    bool needsCollision(btBroadphaseProxy *proxy) const override {
        return filter.objectOk(static_cast<const btCollisionObject *>(proxy->m_clientObject));
    }
    Collider *accepted(const btCollisionWorld::LocalRayResult &r) const {
        // Bullet puts the child index of a compound in m_triangleIndex; a plain shape comes
        // without shape info and gets -1.
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return filter.colliderOk(r.m_collisionObject, index);
    }
    QueryFilter filter;
};

struct ClosestRay : FilteredRay<btCollisionWorld::ClosestRayResultCallback> {
    ClosestRay(const btVector3 &from, const btVector3 &to, QueryFilter f) : FilteredRay(f, from, to) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult &r, bool normalInWorldSpace) override {
        Collider *c = accepted(r);
        // Returning the fraction unchanged leaves the ray at its present length, so a refused
        // collider does not hide the ones behind it.
        if (!c)
            return m_closestHitFraction;
        // Bullet reports a hit only if it is nearer than the closest so far, so the last collider
        // stored here belongs to the point and normal the base class keeps.
        hit = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    Collider *hit = nullptr;
};

// Collects every accepted hit. m_closestHitFraction is never lowered, so the ray keeps its full
// length and farther objects are still reported, in no useful order.
struct AllRay : FilteredRay<btCollisionWorld::RayResultCallback> {
    AllRay(const btVector3 &from, const btVector3 &to, QueryFilter f)
        : FilteredRay(f), from_(from), to_(to) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult &r, bool normalInWorldSpace) override {
        Collider *c = accepted(r);
        if (!c)
            return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const btVector3 point = from_.lerp(to_, r.m_hitFraction);
        hits.push_back({c, point, n, r.m_hitFraction});
        return m_closestHitFraction;
    }
    struct Hit {
        Collider *c;
        btVector3 point, normal;
        btScalar fraction;
    };
    btVector3 from_, to_;
    std::vector<Hit> hits;
};

bool rayEnds(const Ray &ray, float maxDistance, btVector3 &from, btVector3 &to, float &length) {
    glm::vec3 dir = ray.direction;
    const float len = glm::length(dir);
    // Written as !(len > 0) so that a NaN length is refused too. Adding the origin's components
    // tests them together: one infinity or NaN makes the sum non-finite.
    if (!(len > 0.0f) || !std::isfinite(len) || !std::isfinite(ray.origin.x + ray.origin.y + ray.origin.z))
        return false;
    dir /= len;
    // The direction needs no unit length: (0, 0, 2) with maxDistance 50 ends 50 units along z, not
    // 100. An infinite distance becomes 10000, while NaN becomes 0 and is refused below like zero
    // and negative distances.
    length = std::min(std::isnan(maxDistance) ? 0.0f : maxDistance, kMaxRayDistance);
    if (!(length > 0.0f))
        return false;
    from = toBt(ray.origin);
    to = toBt(ray.origin + dir * length);
    return true;
}

// The segment a ray query tests and the world, brought up to date, that it tests it in (no world:
// nothing to test, the ray is unusable or no physics is installed).
struct RaySegment {
    PhysicsSystem::World *world = nullptr;
    btVector3 from, to;
    float length = 0.0f;
};
RaySegment raySegment(const char *what, const Ray &ray, float maxDistance) {
    RaySegment s;
    auto *w = worldOrWarn(what);
    if (!w || !rayEnds(ray, maxDistance, s.from, s.to, s.length))
        return s;
    // Applies pending joins, departures and rebuilds, and only once the ray is known to be usable.
    // Transforms moved since the last step are not picked up here for objects already built;
    // syncIn does that in step.
    w->flush();
    s.world = w;
    return s;
}
} // namespace

// Writes out only when it returns true; on a miss the caller's value stays as it was.
bool Physics::raycast(const Ray &ray, RaycastHit &out, float maxDistance, int layerMask, QueryTriggers q) {
    const RaySegment seg = raySegment("raycast", ray, maxDistance);
    if (!seg.world)
        return false;
    ClosestRay cb(seg.from, seg.to, QueryFilter{seg.world, layerMask, q == QueryTriggers::Collide});
    seg.world->dyn.rayTest(seg.from, seg.to, cb);
    if (!cb.hasHit() || !cb.hit)
        return false;
    // The hit fraction runs from 0 to 1 along the segment: 0.25 on a 40 unit ray is a distance of
    // 10.
    out = makeHit(cb.hit, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * seg.length);
    return true;
}

bool Physics::raycast(const Ray &ray, float maxDistance, int layerMask, QueryTriggers q) {
    RaycastHit unused;
    return raycast(ray, unused, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::raycastAll(const Ray &ray, float maxDistance, int layerMask,
                                            QueryTriggers q) {
    std::vector<RaycastHit> out;
    const RaySegment seg = raySegment("raycastAll", ray, maxDistance);
    if (!seg.world)
        return out;
    AllRay cb(seg.from, seg.to, QueryFilter{seg.world, layerMask, q == QueryTriggers::Collide});
    seg.world->dyn.rayTest(seg.from, seg.to, cb);
    // Nearest first. Equal fractions fall back to the collider key, so ties come out in creation
    // order rather than in the order Bullet visited them.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const AllRay::Hit &a, const AllRay::Hit &b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.c->key_ < b.c->key_;
    });
    for (auto &h : cb.hits)
        out.push_back(makeHit(h.c, h.point, h.normal, h.fraction * seg.length));
    return out;
}

std::vector<Collider *> Physics::overlapSphere(const glm::vec3 &center, float radius, int layerMask,
                                               QueryTriggers q) {
    std::vector<Collider *> out;
    auto *w = worldOrWarn("overlapSphere");
    if (!w || !(radius > 0.0f) || !std::isfinite(radius + center.x + center.y + center.z))
        return out;
    w->flush();
    btSphereShape shape(radius);
    // The probe is never added to the world; contactTest needs only its shape and pose.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    btTransform tr;
    tr.setIdentity();
    tr.setOrigin(toBt(center));
    probe.setWorldTransform(tr);

    struct Callback : btCollisionWorld::ContactResultCallback {
        Callback(const btCollisionObject *p, QueryFilter f) : probe(p), filter(f) {}
        bool needsCollision(btBroadphaseProxy *proxy) const override {
            const auto *o = static_cast<const btCollisionObject *>(proxy->m_clientObject);
            return o != probe && filter.objectOk(o);
        }
        btScalar addSingleResult(btManifoldPoint &cp, const btCollisionObjectWrapper *w0, int, int i0,
                                 const btCollisionObjectWrapper *w1, int, int i1) override {
            // The distance is negative for penetration and positive for a gap. Bullet also reports
            // points that are merely close, and those beyond the contact offset do not count as
            // overlap.
            if (cp.getDistance() > kContactOffset)
                return 0;
            // Bullet may pass the pair in either order, so the other object and its child index
            // must be taken from the same side.
            const bool firstIsProbe = w0->getCollisionObject() == probe;
            const btCollisionObject *o = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
            if (Collider *c = filter.colliderOk(o, firstIsProbe ? i1 : i0))
                found.push_back(c);
            return 0;
        }
        const btCollisionObject *probe;
        QueryFilter filter;
        std::vector<Collider *> found;
    } cb(&probe, QueryFilter{w, layerMask, q == QueryTriggers::Collide});
    w->dyn.contactTest(&probe, cb);
    // One collider can yield several contact points. Sorting by key puts its duplicates side by
    // side, which unique requires, and makes the result order repeatable.
    std::sort(cb.found.begin(), cb.found.end(), [](Collider *a, Collider *b) { return a->key_ < b->key_; });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    return cb.found;
}

glm::vec3 Physics::gravity() {
    auto *s = PhysicsSystem::current();
    return s ? s->world().gravity : glm::vec3(0.0f, -9.81f, 0.0f);
}

void Physics::setGravity(const glm::vec3 &g) {
    auto *w = worldOrWarn("setGravity");
    if (!w || !std::isfinite(g.x + g.y + g.z))
        return;
    w->gravity = g;
    // Bodies built later get this value from Bullet when rebuildBody adds them to the world.
    w->dyn.setGravity(toBt(g));
    // Bullet only updates awake bodies; sleeping ones must fall the new way when they wake.
    for (auto *r : w->bodies)
        if (r->body_ && r->body_->rb && r->useGravity() && !r->isKinematic())
            r->body_->rb->setGravity(toBt(g));
}

void Physics::ignoreLayerCollision(int a, int b, bool ignoreOn) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::warning(
            str("Physics::ignoreLayerCollision: layers ", a, " and ", b, " must be in 0..31; ignored"));
        return;
    }
    auto *w = worldOrWarn("ignoreLayerCollision");
    if (!w)
        return;
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    // Read by the next step, which then clears the manifolds of blocked pairs before simulating.
    w->filterChanged = true;
    // Must be asked before the bits change below; afterwards the pair would already read as
    // allowed and the flag would never be set.
    if (!ignoreOn && w->layersIgnored(a, b))
        w->layersUnblocked = true;
    if (ignoreOn) {
        // The table is kept symmetric, so either layer can be looked up first: ignoring 3 and 5
        // sets bit 5 in entry 3 and bit 3 in entry 5. The unsigned 1 keeps layer 31 clear of the
        // sign bit.
        w->ignore[ua] |= 1u << b;
        w->ignore[ub] |= 1u << a;
    } else {
        w->ignore[ua] &= ~(1u << b);
        w->ignore[ub] &= ~(1u << a);
    }
}

bool Physics::getIgnoreLayerCollision(int a, int b) {
    auto *s = PhysicsSystem::current();
    return s && s->world().layersIgnored(a, b);
}

float Physics::defaultMaxAngularVelocity() {
    auto *s = PhysicsSystem::current();
    return s ? s->world().defaultMaxAngularVelocity : 7.0f;
}

void Physics::setDefaultMaxAngularVelocity(float radPerSecond) {
    auto *w = worldOrWarn("setDefaultMaxAngularVelocity");
    // Negative limits become 0; NaN and infinity leave the old limit in place.
    if (w && std::isfinite(radPerSecond))
        w->defaultMaxAngularVelocity = std::max(0.0f, radPerSecond);
}

} // namespace engine
