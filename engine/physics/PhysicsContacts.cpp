// Contacts of the physics world: which pairs may touch, the ground-plane shortcut of the
// narrowphase, combined materials, and the collision and trigger notices built from Bullet's
// manifolds after each step.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Combined material of a contact: the average of both colliders, as game engines do by default.
bool combineMaterials(btManifoldPoint &cp, const btCollisionObjectWrapper *w0, int, int index0,
                      const btCollisionObjectWrapper *w1, int, int index1) {
    const auto *i0 = infoOf(w0->getCollisionObject());
    const auto *i1 = infoOf(w1->getCollisionObject());
    if (!i0 || !i1)
        return false;
    const Collider *c0 = i0->collider(index0);
    const Collider *c1 = i1->collider(index1);
    if (!c0 || !c1)
        return false;
    cp.m_combinedFriction = 0.5f * (c0->friction() + c1->friction());
    cp.m_combinedRestitution = 0.5f * (c0->bounciness() + c1->bounciness());
    return true;
}

// Bullet's continuous sweep asks with one side missing at times.
btScalar averageRestitution(const btCollisionObject *a, const btCollisionObject *b) {
    if (!a || !b)
        return a ? a->getRestitution() : (b ? b->getRestitution() : 0.0f);
    return 0.5f * (a->getRestitution() + b->getRestitution());
}
btScalar averageFriction(const btCollisionObject *a, const btCollisionObject *b) {
    if (!a || !b)
        return a ? a->getFriction() : (b ? b->getFriction() : 0.0f);
    return 0.5f * (a->getFriction() + b->getFriction());
}

// A dynamic body's velocity before the step (after it the solver has already stopped the impact);
// a kinematic body's velocity implied by its move in the step.
glm::vec3 contactVelocity(const Rigidbody *r) {
    if (!r)
        return glm::vec3(0.0f);
    if (!r->isKinematic() && r->body_ && r->body_->inWorld)
        return r->body_->velocityBeforeStep;
    return r->velocity();
}

// Every moving object pairs with the ground plane, whose bounds are infinite, so the broadphase
// never separates them: the narrowphase would run for each of them at every step although most
// (running players, a ball in the air) are clear of the ground. A pair whose contact manifolds are
// all empty and whose object's bounds stay above the plane by more than the manifolds' breaking
// threshold cannot get a contact point in this step: the collision test is skipped for it, which
// changes nothing else (no point would have been added and there is none to refresh).
bool clearOfGround(btBroadphasePair &pair, bool planeFirst, btScalar groundY,
                   btCollisionDispatcher &dispatcher) {
    const btBroadphaseProxy *otherProxy = planeFirst ? pair.m_pProxy1 : pair.m_pProxy0;
    // The broadphase bounds hold the shape's bounds widened by the default breaking threshold (and
    // for a swept body its previous pose): the shape lies no lower than them. Most pairs that touch
    // are turned away here, before anything costs.
    const btScalar lowest = otherProxy->m_aabbMin.y() - groundY;
    if (lowest + gContactBreakingThreshold <= 0.0f)
        return false;
    const auto *other = static_cast<const btCollisionObject *>(otherProxy->m_clientObject);
    if (other->getCollisionShape()->getShapeType() == STATIC_PLANE_PROXYTYPE)
        return false;
    btManifoldArray &manifolds = static_cast<PhysicsSystem::World::Dispatcher &>(dispatcher).manifolds;
    manifolds.resize(0); // keeps its storage: no allocation per pair
    pair.m_algorithm->getAllContactManifolds(manifolds);
    if (manifolds.size() == 0)
        return false;
    btScalar threshold = 0.0f;
    for (int i = 0; i < manifolds.size(); ++i) {
        if (manifolds[i]->getNumContacts() != 0)
            return false;
        threshold = btMax(threshold, manifolds[i]->getContactBreakingThreshold());
    }
    constexpr btScalar kRounding = 1e-5f; // bounds and support points round apart
    if (lowest > threshold + kRounding)
        return true;
    btVector3 lo, hi;
    other->getCollisionShape()->getAabb(other->getWorldTransform(), lo, hi);
    return lo.y() - groundY > threshold + kRounding;
}

void groundAwareNearCallback(btBroadphasePair &pair, btCollisionDispatcher &dispatcher,
                             const btDispatcherInfo &info) {
    const auto &grounds = static_cast<PhysicsSystem::World::Dispatcher &>(dispatcher).world->grounds;
    if (!grounds.empty() && pair.m_algorithm && info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE) {
        for (const auto &g : grounds) {
            const bool first = pair.m_pProxy0 == g.proxy;
            if (first || pair.m_pProxy1 == g.proxy) {
                if (g.level && clearOfGround(pair, first, g.y, dispatcher))
                    return;
                break;
            }
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}
} // namespace

void PhysicsSystem::World::installContactHandling() {
    dispatcher.setNearCallback(groundAwareNearCallback);
    gContactAddedCallback = combineMaterials;
    gCalculateCombinedRestitutionCallback = averageRestitution;
    gCalculateCombinedFrictionCallback = averageFriction;
}

bool PhysicsSystem::World::layersIgnored(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32)
        return false;
    return ((ignore[static_cast<std::size_t>(a)] >> b) & 1u) != 0;
}

bool PhysicsSystem::World::objectsMayCollide(const PhysicsObjectInfo *a, const PhysicsObjectInfo *b) const {
    if (!a || !b)
        return false;
    if (a->rb == b->rb) // the same body's parts, or two static colliders
        return false;
    if ((a->rb && !a->rb->detectCollisions()) || (b->rb && !b->rb->detectCollisions()))
        return false;
    if (a->layerObject && b->layerObject && layersIgnored(a->layerObject->layer(), b->layerObject->layer()))
        return false;
    return true;
}

bool PhysicsSystem::World::collidersMayCollide(const Collider *a, const Collider *b) const {
    if (!registered(a, owner) || !registered(b, owner) || a == b)
        return false;
    Rigidbody *ra = bodyOf(a);
    Rigidbody *rb = bodyOf(b);
    if (ra == rb)
        return false;
    if ((ra && !ra->detectCollisions()) || (rb && !rb->detectCollisions()))
        return false;
    return !layersIgnored(a->gameObject()->layer(), b->gameObject()->layer());
}

bool PhysicsSystem::World::Dispatcher::needsCollision(const btCollisionObject *a,
                                                      const btCollisionObject *b) {
    // A kinematic body is asleep only while it stands still (World::restKinematic): it still
    // meets what touches it.
    const auto awake = [](const btCollisionObject *o) { return o->isActive() || o->isKinematicObject(); };
    if (!awake(a) && !awake(b))
        return false;
    return world->objectsMayCollide(infoOf(a), infoOf(b));
}

bool PhysicsSystem::World::BroadphaseFilter::needBroadphaseCollision(btBroadphaseProxy *a,
                                                                     btBroadphaseProxy *b) const {
    // Layers and switches are checked per step in the narrowphase, so that changing them takes
    // effect for pairs that already overlap. Pairs of layers that ignore each other are turned away
    // here as well (a ground plane overlaps every object, and most pairs of it are such): the world
    // looks their pairs up again when a layer changes (see World::checkLayers).
    const auto *ia = infoOf(static_cast<const btCollisionObject *>(a->m_clientObject));
    const auto *ib = infoOf(static_cast<const btCollisionObject *>(b->m_clientObject));
    if (!ia || !ib)
        return true;
    // A body without colliders of its own (one that only carries triggers, say) has an empty
    // shape that can touch nothing; a new collider rebuilds the body and its pairs.
    const auto shapeless = [](const PhysicsObjectInfo *i) { return i->rb && !i->single && !i->children; };
    if (shapeless(ia) || shapeless(ib))
        return false;
    if (ia->rb == ib->rb)
        return false;
    return !(world && ia->layerObject && ib->layerObject &&
             world->layersIgnored(ia->layerObject->layer(), ib->layerObject->layer()));
}

namespace {
// Offers the broadphase every proxy whose bounds overlap one object's: the pair list keeps the
// pairs it already has and lets its filter decide on the others.
struct PairRestorer : btBroadphaseAabbCallback {
    btBroadphaseProxy *self = nullptr;
    btOverlappingPairCache *cache = nullptr;
    bool process(const btBroadphaseProxy *p) override {
        if (p != self)
            cache->addOverlappingPair(self, const_cast<btBroadphaseProxy *>(p));
        return true;
    }
};
} // namespace

void PhysicsSystem::World::restorePairs(btCollisionObject *o) {
    btBroadphaseProxy *proxy = o ? o->getBroadphaseHandle() : nullptr;
    if (!proxy)
        return;
    PairRestorer r;
    r.self = proxy;
    r.cache = broadphase.getOverlappingPairCache();
    broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, r);
}

void PhysicsSystem::World::checkLayers() {
    const bool all = layersUnblocked;
    const std::uint64_t changes = GameObject::layerChanges();
    if (!all && changes == layerChangesSeen)
        return; // no object's layer changed since the last look
    layerChangesSeen = changes;
    layersUnblocked = false;
    const auto check = [&](PhysicsObjectInfo &info, btCollisionObject *o) {
        const int l = info.layerObject ? info.layerObject->layer() : 0;
        if (l == info.layer && !all)
            return;
        info.layer = l;
        restorePairs(o);
    };
    for (auto *r : bodies)
        if (r->body_ && r->body_->inWorld)
            check(r->body_->info, r->body_->rb.get());
    for (auto *c : colliders)
        if (c->proxy_)
            check(c->proxy_->info, c->proxy_->obj.get());
}
void PhysicsSystem::World::clearBlockedManifolds() {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold *m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() > 0 && !objectsMayCollide(infoOf(m->getBody0()), infoOf(m->getBody1())))
            m->clearManifold();
    }
}
void PhysicsSystem::World::scanContacts() {
    raw.clear();
    cur.clear();
    const int n = dispatcher.getNumManifolds();
    int seq = 0;
    bool mixed = false; // a manifold of a compound body: its points may belong to several pairs
    for (int i = 0; i < n; ++i) {
        btPersistentManifold *m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0)
            continue;
        const auto *i0 = infoOf(m->getBody0());
        const auto *i1 = infoOf(m->getBody1());
        if (!i0 || !i1)
            continue;
        // A pair switched off keeps its old points in Bullet (nobody updates them): drop them.
        if (!objectsMayCollide(i0, i1)) {
            m->clearManifold();
            continue;
        }
        // Objects of one collider each were fully checked above; compound bodies per child.
        const bool perChild = !i0->single || !i1->single;
        mixed = mixed || perChild;
        const std::size_t before = raw.size();
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint &pt = m->getContactPoint(j);
            if (pt.getDistance() > kContactOffset)
                continue;
            Collider *c0 = i0->collider(pt.m_index0);
            Collider *c1 = i1->collider(pt.m_index1);
            if (!c0 || !c1 || (perChild && !collidersMayCollide(c0, c1)))
                continue;
            RawPoint rp{c0,
                        c1,
                        c0->key_,
                        c1->key_,
                        seq++,
                        toGlm(pt.getPositionWorldOnA()),
                        toGlm(pt.getPositionWorldOnB()),
                        toGlm(pt.m_normalWorldOnB),
                        pt.getDistance()};
            if (rp.kb < rp.ka) {
                std::swap(rp.a, rp.b);
                std::swap(rp.ka, rp.kb);
                std::swap(rp.onA, rp.onB);
                rp.normalOnB = -rp.normalOnB;
            }
            raw.push_back(rp);
        }
        if (!perChild && raw.size() > before) {
            const RawPoint &r0 = raw[before];
            cur.push_back(Pair{r0.a, r0.b, r0.ka, r0.kb, r0.a->isTrigger() || r0.b->isTrigger(),
                               static_cast<int>(before), static_cast<int>(raw.size() - before)});
        }
    }
    const auto byKeys = [](const Pair &x, const Pair &y) { return x.ka != y.ka ? x.ka < y.ka : x.kb < y.kb; };
    if (!mixed) {
        // Without compounds every collider pair has its one manifold, whose points are already
        // together in `raw` in their order: sorting the pairs is enough.
        std::sort(cur.begin(), cur.end(), byKeys);
    } else {
        // A compound's manifold holds points of several of its colliders: sort the points.
        cur.clear();
        std::sort(raw.begin(), raw.end(), [](const RawPoint &x, const RawPoint &y) {
            if (x.ka != y.ka)
                return x.ka < y.ka;
            if (x.kb != y.kb)
                return x.kb < y.kb;
            return x.seq < y.seq;
        });
        for (std::size_t i = 0; i < raw.size();) {
            std::size_t j = i + 1;
            while (j < raw.size() && raw[j].ka == raw[i].ka && raw[j].kb == raw[i].kb)
                ++j;
            cur.push_back(Pair{raw[i].a, raw[i].b, raw[i].ka, raw[i].kb,
                               raw[i].a->isTrigger() || raw[i].b->isTrigger(), static_cast<int>(i),
                               static_cast<int>(j - i)});
            i = j;
        }
    }

    // Enter / stay / exit by merging with the previous step (both sorted by keys).
    events.clear();
    const auto &less = byKeys;
    std::size_t a = 0, b = 0;
    while (a < prev.size() || b < cur.size()) {
        if (b == cur.size() || (a < prev.size() && less(prev[a], cur[b]))) {
            Pair p = prev[a++];
            p.count = 0;
            events.push_back({EventKind::Exit, p});
        } else if (a == prev.size() || less(cur[b], prev[a])) {
            events.push_back({EventKind::Enter, cur[b++]});
        } else {
            // A collider that turned into a trigger (or back) starts a new kind of contact.
            if (prev[a].trigger != cur[b].trigger) {
                Pair p = prev[a];
                p.count = 0;
                events.push_back({EventKind::Exit, p});
                events.push_back({EventKind::Enter, cur[b]});
            } else {
                events.push_back({EventKind::Stay, cur[b]});
            }
            ++a;
            ++b;
        }
    }
    prev.swap(cur);
}

void PhysicsSystem::World::deliver(const Event &e, bool toA, const glm::vec3 &velocityOfBMinusA) {
    Collider *self = toA ? e.pair.a : e.pair.b;
    Collider *other = toA ? e.pair.b : e.pair.a;
    GameObject *targets[2] = {self->gameObject(), nullptr};
    if (Rigidbody *r = bodyOf(self))
        if (r->gameObject() != targets[0])
            targets[1] = r->gameObject();

    // Most components implement no contact hook (their calls would do nothing): they are skipped,
    // and so is the whole delivery when no component on either object listens.
    const std::uint32_t listens = e.pair.trigger ? kHookTrigger : kHookCollision;
    if (!((targets[0]->componentHooks_ | (targets[1] ? targets[1]->componentHooks_ : 0u)) & listens))
        return;

    if (!e.pair.trigger) {
        Collision &col = scratch;
        col.gameObject = other->gameObject();
        col.collider = other;
        col.rigidbody = bodyOf(other);
        col.transform = other->transform();
        // Filled in place: building each point on the stack and copying it in stalls the store queue.
        col.contacts.resize(static_cast<std::size_t>(e.pair.count));
        for (int i = 0; i < e.pair.count; ++i) {
            const RawPoint &rp = raw[static_cast<std::size_t>(e.pair.first) + static_cast<std::size_t>(i)];
            ContactPoint &cp = col.contacts[static_cast<std::size_t>(i)];
            cp.point = toA ? rp.onB : rp.onA;
            cp.normal = toA ? rp.normalOnB : -rp.normalOnB;
            cp.separation = rp.distance;
            cp.thisCollider = self;
            cp.otherCollider = other;
        }
        col.relativeVelocity = toA ? velocityOfBMinusA : -velocityOfBMinusA;
    }

    for (GameObject *go : targets) {
        if (!go)
            continue;
        const auto &comps = go->components();
        for (std::size_t i = 0; i < comps.size(); ++i) {
            Component *c = comps[i].get();
            if (!(c->hooks_ & listens))
                continue;
            // A hook may disable either collider or deactivate its object: stop at once then.
            if (!registered(self, owner) || !registered(other, owner) || !go->activeInHierarchy())
                return;
            if (c->destroyed() || !c->awoken_)
                continue;
            if (e.pair.trigger) {
                switch (e.kind) {
                case EventKind::Enter: c->onTriggerEnter(*other); break;
                case EventKind::Stay: c->onTriggerStay(*other); break;
                case EventKind::Exit: c->onTriggerExit(*other); break;
                }
            } else {
                switch (e.kind) {
                case EventKind::Enter: c->onCollisionEnter(scratch); break;
                case EventKind::Stay: c->onCollisionStay(scratch); break;
                case EventKind::Exit: c->onCollisionExit(scratch); break;
                }
            }
        }
    }
}

void PhysicsSystem::World::dispatchEvents() {
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event &e = events[i];
        if (!registered(e.pair.a, owner) || !registered(e.pair.b, owner))
            continue;
        const glm::vec3 rel = e.pair.trigger
                                  ? glm::vec3(0.0f)
                                  : contactVelocity(bodyOf(e.pair.b)) - contactVelocity(bodyOf(e.pair.a));
        deliver(e, true, rel);
        if (!registered(e.pair.a, owner) || !registered(e.pair.b, owner))
            continue;
        deliver(e, false, rel);
    }
}

} // namespace engine
