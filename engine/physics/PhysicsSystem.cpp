#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Surfaces closer than this count as touching (Bullet keeps manifold points a little beyond).
constexpr float kContactOffset = 0.01f;
// A kinematic body whose transform jumps further than this in one step is teleported; smaller
// moves give it the implied velocity, so that a running player pushes the ball it meets.
constexpr float kMaxKinematicStepMove = 0.5f;
// Bodies slower than these (m/s, rad/s) for two seconds fall asleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Impacts slower than this (m/s) do not bounce, so resting bodies do not jitter.
constexpr float kBounceThreshold = 1.0f;
// Rays longer than this are cut (an infinite ray would make Bullet compute with infinities).
constexpr float kMaxRayDistance = 1.0e4f;

// Creation order of the object first, then the order in which its components joined the world
// (an index among the object's components would repeat after one of them is destroyed).
std::uint64_t componentKey(const Component *c, std::uint32_t &counter) {
    return (c->gameObject()->order_ << 32) | ++counter;
}

bool layerInMask(int layer, int mask) {
    return layer >= 0 && layer < 32 && ((static_cast<std::uint32_t>(mask) >> layer) & 1u) != 0;
}

// Pose of a collider's shape in the world: the object's pose moved by the scaled centre.
btTransform colliderWorldPose(const Collider &c) {
    const Transform *t = c.transform();
    btTransform tr;
    if (dynamic_cast<const PlaneCollider *>(&c)) {
        tr.setIdentity();
        tr.setOrigin(toBt(t->transformPoint(c.center())));
        return tr;
    }
    tr.setRotation(toBt(t->rotation()));
    tr.setOrigin(toBt(t->transformPoint(c.center())));
    return tr;
}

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

Rigidbody *bodyOf(const Collider *c) {
    return c->owner_ ? c->owner_ : (c->proxy_ ? c->proxy_->info.rb : nullptr);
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

bool registered(const Collider *c, const PhysicsSystem *sys) {
    return c && c->system_ == sys;
}

// World pose of a transform; a root's is its local pose, read without any matrix work (this runs for
// every body and static collider at every step).
void worldPose(const Transform *t, glm::vec3 &p, glm::quat &q, glm::vec3 &s) {
    if (!t->parent()) {
        p = t->localPosition();
        q = t->localRotation();
        s = t->localScale();
        return;
    }
    p = t->position();
    q = t->rotation();
    s = t->lossyScale();
}

template <class T, class Key> void insertSorted(std::vector<T *> &v, T *item, Key key) {
    auto it = std::lower_bound(v.begin(), v.end(), item, [&](T *a, T *b) { return key(a) < key(b); });
    v.insert(it, item);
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

// Where a ground plane lies: level planes (normal straight up) are the ones the near callback tests.
void placeGround(PhysicsSystem::World::Ground &g, const btCollisionObject &o) {
    const auto *ps = static_cast<const btStaticPlaneShape *>(o.getCollisionShape());
    const btTransform &t = o.getWorldTransform();
    const btVector3 n = t.getBasis() * ps->getPlaneNormal();
    g.level = n.x() == 0.0f && n.z() == 0.0f && n.y() == 1.0f;
    g.y = ps->getPlaneConstant() + t.getOrigin().y();
}
} // namespace

// ---- World ----

PhysicsSystem::World::World(PhysicsSystem *o)
    : owner(o), dispatcher(&config, this), dyn(&dispatcher, &broadphase, &solver, &config) {
    dyn.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(groundAwareNearCallback);
    // Bounds in the broadphase tree are widened in the direction of motion: a running player
    // then leaves his box every few steps instead of at every step (each re-insertion searches
    // the tree for new pairs). Only the timing of broadphase pairs changes; contacts come from the
    // narrowphase of every pair whose bounds overlap, as before.
    broadphase.m_prediction = 0.5f;
    dyn.setGravity(toBt(gravity));
    dyn.getSolverInfo().m_restitutionVelocityThreshold = kBounceThreshold;
    // Static colliders only get new bounds when the sync below sees them moved.
    dyn.setForceUpdateAllAabbs(false);
    gContactAddedCallback = combineMaterials;
    gCalculateCombinedRestitutionCallback = averageRestitution;
    gCalculateCombinedFrictionCallback = averageFriction;
}

PhysicsSystem::World::~World() {
    detachAll();
}

void PhysicsSystem::World::detachAll() {
    for (auto *c : colliders) {
        destroyProxy(c);
        c->owner_ = nullptr;
        c->system_ = nullptr;
    }
    for (auto *r : bodies) {
        if (r->body_) {
            if (r->body_->inWorld)
                dyn.removeRigidBody(r->body_->rb.get());
            delete r->body_;
            r->body_ = nullptr;
        }
        r->system_ = nullptr;
    }
    colliders.clear();
    bodies.clear();
    dirtyBodies.clear();
    dirtyColliders.clear();
    prev.clear();
    cur.clear();
    events.clear();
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
    if (!a->isActive() && !b->isActive())
        return false;
    return world->objectsMayCollide(infoOf(a), infoOf(b));
}

bool PhysicsSystem::World::BroadphaseFilter::needBroadphaseCollision(btBroadphaseProxy *a,
                                                                     btBroadphaseProxy *b) const {
    // Layers and switches are checked per step in the narrowphase, so that changing them takes
    // effect for pairs that already overlap; here only what never changes for a pair.
    const auto *ia = infoOf(static_cast<const btCollisionObject *>(a->m_clientObject));
    const auto *ib = infoOf(static_cast<const btCollisionObject *>(b->m_clientObject));
    if (!ia || !ib)
        return true;
    return ia->rb != ib->rb;
}

void PhysicsSystem::World::addBody(Rigidbody *r) {
    r->system_ = owner;
    r->body_ = new Rigidbody::Body();
    r->body_->key = componentKey(r, keyCounter);
    insertSorted(bodies, r, [](Rigidbody *x) { return x->body_->key; });
    dirtyBodies.push_back(r);
    // Colliders below it may have been static or on another body until now.
    const Transform *rt = r->transform();
    for (auto *c : colliders)
        if (c->transform()->isChildOf(rt))
            markColliderDirty(c);
}

void PhysicsSystem::World::removeBody(Rigidbody *r) {
    Rigidbody::Body *b = r->body_;
    if (b) {
        if (b->rb && b->inWorld && !b->dirty) {
            r->velocity_ = toGlm(b->originVelocity());
            r->angularVelocity_ = toGlm(b->rb->getAngularVelocity());
        }
        if (b->inWorld)
            dyn.removeRigidBody(b->rb.get());
        delete b;
        r->body_ = nullptr;
    }
    for (auto *c : colliders) {
        if (c->owner_ == r) {
            c->owner_ = nullptr;
            markColliderDirty(c);
        } else if (c->proxy_ && c->proxy_->info.rb == r) {
            c->proxy_->info.rb = nullptr;
            markColliderDirty(c);
        }
    }
    std::erase(bodies, r);
    std::erase(dirtyBodies, r);
    r->system_ = nullptr;
}

void PhysicsSystem::World::markBodyDirty(Rigidbody *r) {
    Rigidbody::Body *b = r->body_;
    if (!b || r->system_ != owner || b->dirty)
        return;
    if (b->inWorld) {
        // The rebuilt body starts from the velocities the old one had.
        r->velocity_ = toGlm(b->originVelocity());
        r->angularVelocity_ = toGlm(b->rb->getAngularVelocity());
        r->wantSleep_ = !r->isKinematic() && b->rb->getActivationState() == ISLAND_SLEEPING;
    }
    b->dirty = true;
    dirtyBodies.push_back(r);
}

void PhysicsSystem::World::addCollider(Collider *c) {
    c->system_ = owner;
    c->key_ = componentKey(c, keyCounter);
    insertSorted(colliders, c, [](Collider *x) { return x->key_; });
    dirtyColliders.push_back(c);
}

void PhysicsSystem::World::removeCollider(Collider *c) {
    destroyProxy(c);
    if (Rigidbody *r = c->owner_) {
        if (r->body_) {
            std::replace(r->body_->children.begin(), r->body_->children.end(), c,
                         static_cast<Collider *>(nullptr));
            if (r->body_->info.single == c)
                r->body_->info.single = nullptr;
        }
        markBodyDirty(r);
        c->owner_ = nullptr;
    }
    std::erase(colliders, c);
    std::erase(dirtyColliders, c);
    purgePairs(c);
    c->system_ = nullptr;
}

void PhysicsSystem::World::markColliderDirty(Collider *c) {
    if (std::find(dirtyColliders.begin(), dirtyColliders.end(), c) == dirtyColliders.end())
        dirtyColliders.push_back(c);
}

void PhysicsSystem::World::purgePairs(const Collider *c) {
    std::erase_if(prev, [c](const Pair &p) { return p.a == c || p.b == c; });
}

void PhysicsSystem::World::destroyProxy(Collider *c) {
    if (!c->proxy_)
        return;
    const btBroadphaseProxy *handle = c->proxy_->obj->getBroadphaseHandle();
    std::erase_if(grounds, [handle](const Ground &g) { return g.proxy == handle; });
    dyn.removeCollisionObject(c->proxy_->obj.get());
    delete c->proxy_;
    c->proxy_ = nullptr;
}

void PhysicsSystem::World::flush() {
    if (flushing || (dirtyColliders.empty() && dirtyBodies.empty()))
        return;
    flushing = true;
    std::sort(dirtyColliders.begin(), dirtyColliders.end(),
              [](Collider *a, Collider *b) { return a->key_ < b->key_; });
    for (std::size_t i = 0; i < dirtyColliders.size(); ++i)
        resolveCollider(dirtyColliders[i]);
    dirtyColliders.clear();
    std::sort(dirtyBodies.begin(), dirtyBodies.end(),
              [](Rigidbody *a, Rigidbody *b) { return a->body_->key < b->body_->key; });
    dirtyBodies.erase(std::unique(dirtyBodies.begin(), dirtyBodies.end()), dirtyBodies.end());
    for (auto *r : dirtyBodies)
        rebuildBody(r);
    dirtyBodies.clear();
    flushing = false;
}

void PhysicsSystem::World::resolveCollider(Collider *c) {
    destroyProxy(c);
    if (Rigidbody *old = c->owner_) {
        if (old->body_)
            std::replace(old->body_->children.begin(), old->body_->children.end(), c,
                         static_cast<Collider *>(nullptr));
        markBodyDirty(old);
        c->owner_ = nullptr;
    }
    Rigidbody *rb = nullptr;
    if (!dynamic_cast<PlaneCollider *>(c)) {
        for (const Transform *t = c->transform(); t && !rb; t = t->parent())
            for (auto *candidate : t->gameObject()->getComponents<Rigidbody>())
                if (candidate->system_ == owner) {
                    rb = candidate;
                    break;
                }
    }
    if (rb && !c->isTrigger()) {
        c->owner_ = rb;
        markBodyDirty(rb);
    } else {
        createProxy(c, rb);
    }
}

void PhysicsSystem::World::createProxy(Collider *c, Rigidbody *rb) {
    auto p = std::make_unique<Collider::Proxy>();
    const Transform *t = c->transform();
    p->lastScale = t->lossyScale();
    p->shape = makeColliderShape(*c, p->lastScale);
    if (!p->shape)
        return;
    p->info.rb = rb;
    p->info.single = c;
    p->info.layerObject = c->gameObject();
    p->info.trigger = c->isTrigger();
    p->obj = std::make_unique<btCollisionObject>();
    p->obj->setCollisionShape(p->shape.get());
    p->obj->setUserPointer(&p->info);
    p->obj->setWorldTransform(colliderWorldPose(*c));
    p->obj->setInterpolationWorldTransform(p->obj->getWorldTransform());
    p->lastPos = t->position();
    p->lastRot = t->rotation();
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c->isTrigger())
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (rb) {
        // A trigger riding on a body: moved by us every step, always awake.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        p->obj->setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        p->obj->setActivationState(ISLAND_SLEEPING);
    }
    p->obj->setCollisionFlags(flags);
    p->obj->setFriction(c->friction());
    p->obj->setRestitution(c->bounciness());
    const int group = rb ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::StaticFilter;
    dyn.addCollisionObject(p->obj.get(), group, btBroadphaseProxy::AllFilter);
    if (p->shape->getShapeType() == STATIC_PLANE_PROXYTYPE) {
        Ground g{p->obj->getBroadphaseHandle(), 0.0f, false};
        placeGround(g, *p->obj);
        grounds.push_back(g);
    }
    c->proxy_ = p.release();
}

void PhysicsSystem::World::rebuildBody(Rigidbody *r) {
    Rigidbody::Body &b = *r->body_;
    if (b.inWorld) {
        dyn.removeRigidBody(b.rb.get());
        b.inWorld = false;
    }
    b.children.clear();
    for (auto *c : colliders)
        if (c->owner_ == r)
            b.children.push_back(c);

    Transform *rt = r->transform();
    const glm::vec3 pos = rt->position();
    const glm::quat rot = rt->rotation();
    const glm::quat invRot = glm::inverse(rot);
    b.lastPos = pos;
    b.lastRot = rot;
    b.lastScale = rt->lossyScale();

    b.shapes.clear();
    b.compound.reset();
    b.info = PhysicsObjectInfo{};
    b.info.rb = r;
    b.info.layerObject = r->gameObject();
    b.shapeOffset = false;
    b.shapePose.setIdentity();
    btCollisionShape *shape = &b.empty;
    float minExtent = 0.0f;
    const bool kinematic = r->isKinematic();
    if (b.children.size() == 1 && b.children[0]->gameObject() == r->gameObject() &&
        b.children[0]->center() == glm::vec3(0.0f)) {
        b.shapes.push_back(makeColliderShape(*b.children[0], b.lastScale));
        shape = b.shapes.back().get();
        b.info.single = b.children[0];
    } else if (kinematic && b.children.size() == 1) {
        // Kinematic bodies have no centre of mass to keep at the origin: the shape carries the offset.
        Collider *c = b.children[0];
        const Transform *ct = c->transform();
        b.shapes.push_back(makeColliderShape(*c, ct->lossyScale()));
        shape = b.shapes.back().get();
        b.info.single = c;
        b.shapeOffset = true;
        b.shapePose.setOrigin(toBt(invRot * (ct->transformPoint(c->center()) - pos)));
        b.shapePose.setRotation(toBt(invRot * ct->rotation()));
        b.originInShape = b.shapePose.inverse().getOrigin();
    } else if (!b.children.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
        for (auto *c : b.children) {
            const Transform *ct = c->transform();
            b.shapes.push_back(makeColliderShape(*c, ct->lossyScale()));
            btTransform local;
            local.setOrigin(toBt(invRot * (ct->transformPoint(c->center()) - pos)));
            local.setRotation(toBt(invRot * ct->rotation()));
            b.compound->addChildShape(local, b.shapes.back().get());
        }
        shape = b.compound.get();
        b.info.children = &b.children;
    }
    if (!b.children.empty()) {
        btVector3 lo, hi;
        btTransform id;
        id.setIdentity();
        shape->getAabb(id, lo, hi);
        const btVector3 ext = hi - lo;
        minExtent = std::min({ext.x(), ext.y(), ext.z()});
    }

    const float mass = kinematic ? 0.0f : r->mass();
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (b.children.empty())
            inertia = btVector3(1, 1, 1) * (0.1f * mass); // a solid ball of radius 0.5
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
    ci.m_linearDamping = 0.0f; // drag is applied the game-engine way after each step
    ci.m_angularDamping = 0.0f;
    ci.m_linearSleepingThreshold = kSleepLinear;
    ci.m_angularSleepingThreshold = kSleepAngular;
    if (!b.children.empty()) {
        ci.m_friction = b.children[0]->friction();
        ci.m_restitution = b.children[0]->bounciness();
    }
    btTransform start;
    start.setRotation(toBt(rot));
    start.setOrigin(toBt(pos));
    ci.m_startWorldTransform = b.bodyPose(start);
    b.rb = std::make_unique<btRigidBody>(ci);
    btRigidBody *body = b.rb.get();
    body->setUserPointer(&b.info);
    int flags = body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setActivationState(DISABLE_DEACTIVATION);
    }
    body->setCollisionFlags(flags);
    if (!r->useGravity())
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const int group = kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
    dyn.addRigidBody(body, group, btBroadphaseProxy::AllFilter);
    if (!r->useGravity())
        body->setGravity(btVector3(0, 0, 0));
    if (!kinematic) {
        const RigidbodyConstraints c = r->constraints();
        const btVector3 lin(hasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                            hasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                            hasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1);
        const btVector3 ang(hasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                            hasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                            hasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1);
        body->setLinearFactor(lin);
        body->setAngularFactor(ang);
        body->setLinearVelocity(toBt(r->velocity_) * lin);
        body->setAngularVelocity(toBt(r->angularVelocity_) * ang);
        if (minExtent > 0.0f) {
            // Continuous collision: a 30 m/s ball covers 0.6 m per step, more than a goal post.
            body->setCcdMotionThreshold(minExtent * 0.5f);
            body->setCcdSweptSphereRadius(minExtent * 0.45f);
        }
        if (r->wantSleep_)
            body->setActivationState(ISLAND_SLEEPING);
    }
    b.inWorld = true;
    b.dirty = false;
    b.hasMove = false;
    b.hasMoveRot = false;
}

void PhysicsSystem::World::syncIn() {
    for (auto *r : bodies) {
        Rigidbody::Body &b = *r->body_;
        if (!b.inWorld)
            continue;
        btRigidBody *body = b.rb.get();
        glm::vec3 p, sc;
        glm::quat q;
        worldPose(r->transform(), p, q, sc);
        if (sc != b.lastScale) {
            // Sizes follow the scale: rebuild with the velocities kept.
            r->velocity_ = toGlm(body->getLinearVelocity());
            r->angularVelocity_ = toGlm(body->getAngularVelocity());
            b.dirty = true;
            rebuildBody(r);
            continue;
        }
        if (r->isKinematic()) {
            btTransform tr;
            if (b.hasMove) {
                tr.setOrigin(toBt(b.movePos));
                tr.setRotation(toBt(b.hasMoveRot ? b.moveRot : q));
                b.movedPose = tr;
                body->setWorldTransform(b.bodyPose(tr));
            } else if (p != b.lastPos || q != b.lastRot) {
                tr.setOrigin(toBt(p));
                tr.setRotation(toBt(q));
                const btTransform bodyTr = b.bodyPose(tr);
                body->setWorldTransform(bodyTr);
                if (glm::length(p - b.lastPos) > kMaxKinematicStepMove)
                    body->setInterpolationWorldTransform(bodyTr);
                b.lastPos = p;
                b.lastRot = q;
            }
        } else {
            if (p != b.lastPos || q != b.lastRot) {
                btTransform tr;
                tr.setOrigin(toBt(p));
                tr.setRotation(toBt(q));
                body->setCenterOfMassTransform(tr);
                body->activate(true);
                b.lastPos = p;
                b.lastRot = q;
            }
            // Frozen axes stay frozen even against velocities set directly by game code.
            body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
            body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());
            b.velocityBeforeStep = toGlm(body->getLinearVelocity());
        }
    }
    for (auto *c : colliders) {
        Collider::Proxy *px = c->proxy_;
        if (!px)
            continue;
        glm::vec3 p, sc;
        glm::quat q;
        worldPose(c->transform(), p, q, sc);
        if (sc != px->lastScale) {
            Rigidbody *rb = px->info.rb;
            destroyProxy(c);
            createProxy(c, rb);
            continue;
        }
        if (p == px->lastPos && q == px->lastRot)
            continue;
        px->obj->setWorldTransform(colliderWorldPose(*c));
        dyn.updateSingleAabb(px->obj.get());
        px->lastPos = p;
        px->lastRot = q;
        if (px->shape->getShapeType() == STATIC_PLANE_PROXYTYPE)
            for (auto &g : grounds)
                if (g.proxy == px->obj->getBroadphaseHandle())
                    placeGround(g, *px->obj);
    }
}

void PhysicsSystem::World::clearBlockedManifolds() {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold *m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() > 0 && !objectsMayCollide(infoOf(m->getBody0()), infoOf(m->getBody1())))
            m->clearManifold();
    }
}

void PhysicsSystem::World::syncOut(float dt) {
    for (auto *r : bodies) {
        Rigidbody::Body &b = *r->body_;
        if (!b.inWorld)
            continue;
        btRigidBody *body = b.rb.get();
        Transform *t = r->transform();
        if (r->isKinematic()) {
            if (b.hasMove) {
                const btTransform &tr = b.movedPose;
                t->setPosition(toGlm(tr.getOrigin()));
                t->setRotation(toGlm(tr.getRotation()));
                b.lastPos = t->position();
                b.lastRot = t->rotation();
                b.hasMove = false;
                b.hasMoveRot = false;
            }
            continue;
        }
        if (body->getActivationState() != ISLAND_SLEEPING) {
            const float keep = std::max(0.0f, 1.0f - r->drag() * dt);
            const float keepAngular = std::max(0.0f, 1.0f - r->angularDrag() * dt);
            btVector3 w = body->getAngularVelocity() * keepAngular;
            const float maxW = r->maxAngularVelocity();
            const float len = w.length();
            if (len > maxW && len > 0.0f)
                w *= maxW / len;
            body->setLinearVelocity(body->getLinearVelocity() * keep);
            body->setAngularVelocity(w);
        }
        // Written also for a sleeping body: it may have moved in the step in which it fell asleep.
        const btTransform &tr = body->getWorldTransform();
        t->setPosition(toGlm(tr.getOrigin()));
        t->setRotation(toGlm(tr.getRotation()));
        // Read back what the transform holds, so the next sync sees only moves made by game code.
        b.lastPos = t->position();
        b.lastRot = t->rotation();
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
                case EventKind::Enter:
                    c->onTriggerEnter(*other);
                    break;
                case EventKind::Stay:
                    c->onTriggerStay(*other);
                    break;
                case EventKind::Exit:
                    c->onTriggerExit(*other);
                    break;
                }
            } else {
                switch (e.kind) {
                case EventKind::Enter:
                    c->onCollisionEnter(scratch);
                    break;
                case EventKind::Stay:
                    c->onCollisionStay(scratch);
                    break;
                case EventKind::Exit:
                    c->onCollisionExit(scratch);
                    break;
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

void PhysicsSystem::World::step(float dt) {
    flush();
    syncIn();
    if (filterChanged) {
        filterChanged = false;
        clearBlockedManifolds();
    }
    if (dt > 0.0f)
        dyn.stepSimulation(dt, 0, dt);
    syncOut(dt);
    scanContacts();
    dispatchEvents();
}

// ---- PhysicsSystem ----

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<World>(this)) {}
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem *PhysicsSystem::current() {
    Engine *e = Engine::tryCurrent();
    return e ? e->system<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::fixedStep(float dt) {
    world_->step(dt);
}

void PhysicsSystem::sceneUnloading() {
    // The old scene's colliders leave through their onDisable; a new scene starts with no contacts.
    world_->prev.clear();
}

int PhysicsSystem::worldObjectCount() const {
    return world_->dyn.getNumCollisionObjects();
}

void PhysicsSystem::flush() {
    world_->flush();
}

// ---- Physics facade ----

namespace {
PhysicsSystem::World *worldOrWarn(const char *what) {
    if (auto *s = PhysicsSystem::current())
        return &s->world();
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::warning(str("Physics::", what, " with no PhysicsSystem installed: ignored"));
    }
    return nullptr;
}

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
        if (info->rb && !info->rb->detectCollisions())
            return false;
        if (info->single && !layerInMask(info->single->gameObject()->layer(), layerMask))
            return false;
        return true;
    }
    Collider *colliderOk(const btCollisionObject *o, int index) const {
        const auto *info = infoOf(o);
        Collider *c = info ? info->collider(index) : nullptr;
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
    h.normal = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
    h.distance = distance;
    return h;
}

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3 &from, const btVector3 &to, QueryFilter f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy *proxy) const override {
        return filter.objectOk(static_cast<const btCollisionObject *>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult &r, bool normalInWorldSpace) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider *c = filter.colliderOk(r.m_collisionObject, index);
        if (!c)
            return m_closestHitFraction;
        hit = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    QueryFilter filter;
    Collider *hit = nullptr;
};

struct AllRay : btCollisionWorld::RayResultCallback {
    AllRay(const btVector3 &from, const btVector3 &to, QueryFilter f) : from_(from), to_(to), filter(f) {}
    bool needsCollision(btBroadphaseProxy *proxy) const override {
        return filter.objectOk(static_cast<const btCollisionObject *>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult &r, bool normalInWorldSpace) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider *c = filter.colliderOk(r.m_collisionObject, index);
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
    QueryFilter filter;
    std::vector<Hit> hits;
};

bool rayEnds(const Ray &ray, float maxDistance, btVector3 &from, btVector3 &to, float &length) {
    glm::vec3 dir = ray.direction;
    const float len = glm::length(dir);
    if (!(len > 0.0f) || !std::isfinite(len) || !std::isfinite(ray.origin.x + ray.origin.y + ray.origin.z))
        return false;
    dir /= len;
    length = std::min(std::isnan(maxDistance) ? 0.0f : maxDistance, kMaxRayDistance);
    if (!(length > 0.0f))
        return false;
    from = toBt(ray.origin);
    to = toBt(ray.origin + dir * length);
    return true;
}
} // namespace

bool Physics::raycast(const Ray &ray, RaycastHit &out, float maxDistance, int layerMask, QueryTriggers q) {
    auto *w = worldOrWarn("raycast");
    btVector3 from, to;
    float length = 0.0f;
    if (!w || !rayEnds(ray, maxDistance, from, to, length))
        return false;
    w->flush();
    ClosestRay cb(from, to, QueryFilter{w, layerMask, q == QueryTriggers::Collide});
    w->dyn.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.hit)
        return false;
    out = makeHit(cb.hit, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
    return true;
}

bool Physics::raycast(const Ray &ray, float maxDistance, int layerMask, QueryTriggers q) {
    RaycastHit unused;
    return raycast(ray, unused, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::raycastAll(const Ray &ray, float maxDistance, int layerMask,
                                            QueryTriggers q) {
    std::vector<RaycastHit> out;
    auto *w = worldOrWarn("raycastAll");
    btVector3 from, to;
    float length = 0.0f;
    if (!w || !rayEnds(ray, maxDistance, from, to, length))
        return out;
    w->flush();
    AllRay cb(from, to, QueryFilter{w, layerMask, q == QueryTriggers::Collide});
    w->dyn.rayTest(from, to, cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](const AllRay::Hit &a, const AllRay::Hit &b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.c->key_ < b.c->key_;
    });
    for (auto &h : cb.hits)
        out.push_back(makeHit(h.c, h.point, h.normal, h.fraction * length));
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
            if (cp.getDistance() > kContactOffset)
                return 0;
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
    w->filterChanged = true;
    if (ignoreOn) {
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
    if (w && std::isfinite(radPerSecond))
        w->defaultMaxAngularVelocity = std::max(0.0f, radPerSecond);
}

} // namespace engine
