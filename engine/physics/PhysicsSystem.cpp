// The physics world kept in step with the scene: bodies and colliders joining and leaving, their
// Bullet objects built and rebuilt, poses written in before each step and read back after it.
// Contacts are in PhysicsContacts.cpp, queries and the Physics facade in PhysicsQueries.cpp.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// A kinematic body whose transform jumps further than this in one step is teleported; smaller
// moves give it the implied velocity, so that a running player pushes the ball it meets.
constexpr float kMaxKinematicStepMove = 0.5f;
// Bodies slower than these (m/s, rad/s) for two seconds fall asleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Impacts slower than this (m/s) do not bounce, so resting bodies do not jitter.
constexpr float kBounceThreshold = 1.0f;

// Creation order of the object first, then the order in which its components joined the world
// (an index among the object's components would repeat after one of them is destroyed).
std::uint64_t componentKey(const Component *c, std::uint32_t &counter) {
    return (c->gameObject()->order_ << 32) | ++counter;
}

// Pose of a collider's shape in the world: the object's pose moved by the scaled centre. A plane
// (its shape is Bullet's static plane: see makeColliderShape) stays level.
btTransform colliderWorldPose(const Collider &c, const btCollisionShape &shape) {
    const Transform *t = c.transform();
    btTransform tr;
    if (shape.getShapeType() == STATIC_PLANE_PROXYTYPE) {
        tr.setIdentity();
        tr.setOrigin(toBt(t->transformPoint(c.center())));
        return tr;
    }
    tr.setRotation(toBt(t->rotation()));
    tr.setOrigin(toBt(t->transformPoint(c.center())));
    return tr;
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

namespace {
// Bullet's default pools hold 4096 contact manifolds and as many pair algorithms (4.4 MB, every
// page touched when they are made). A full match keeps a few dozen pairs at once; past the
// pools Bullet allocates from the heap, so a larger scene only pays for what it uses.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}
} // namespace

PhysicsSystem::World::Configuration::Configuration() : btDefaultCollisionConfiguration(poolSizes()) {}

PhysicsSystem::World::World(PhysicsSystem *o)
    : owner(o), dispatcher(&config, this), dyn(&dispatcher, &broadphase, &solver, &config) {
    filter.world = this;
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    dyn.getPairCache()->setOverlapFilterCallback(&filter);
    // Bounds in the broadphase tree are widened in the direction of motion: a running player
    // then leaves his box every few steps instead of at every step (each re-insertion searches
    // the tree for new pairs). Only the timing of broadphase pairs changes; contacts come from the
    // narrowphase of every pair whose bounds overlap, as before.
    broadphase.m_prediction = 0.5f;
    dyn.setGravity(toBt(gravity));
    dyn.getSolverInfo().m_restitutionVelocityThreshold = kBounceThreshold;
    // Static colliders only get new bounds when the sync below sees them moved.
    dyn.setForceUpdateAllAabbs(false);
    installContactHandling();
}

PhysicsSystem::World::~World() { detachAll(); }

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
    p->info.layer = c->gameObject()->layer();
    p->info.trigger = c->isTrigger();
    p->obj = std::make_unique<btCollisionObject>();
    p->obj->setCollisionShape(p->shape.get());
    p->obj->setUserPointer(&p->info);
    p->obj->setWorldTransform(colliderWorldPose(*c, *p->shape));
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
    b.info.layer = r->gameObject()->layer();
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
    // With the same inertia about every axis (a ball) the gyroscopic term is zero: working it out
    // costs a Newton step a body a step and gives only rounding.
    if (inertia.x() == inertia.y() && inertia.y() == inertia.z())
        body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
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
    b.velocityDue = 0.0f;
    b.hasMove = false;
    b.hasMoveRot = false;
}

// A kinematic body that stands still is put to sleep, so that the step does not work out its
// velocity again (half the figures of a match stand still at any time).
// Its velocity is settled first exactly as the step would: from its last pose to the same pose.
// The narrowphase still sees it as awake (Dispatcher::needsCollision), so its contacts and
// triggers go on as before, and its bounds are still set at every step (DynamicsWorld::updateAabbs):
// the broadphase moves a box left unset to its tree of still objects, which changes when pairs are
// found and dropped, hence the order of the contacts the solver works through. A move wakes it
// before the step.
// An awake kinematic body wakes every simulated body it has a contact manifold with, at every
// step. So that a still one asleep changes nothing, a body with such a manifold stays awake, and
// one whose manifold appears in the step is woken before the islands are built
// (DynamicsWorld::calculateSimulationIslands).
void PhysicsSystem::World::markKinematicsInTouch() {
    ++syncCount;
    const auto mark = [this](const btCollisionObject *k, const btCollisionObject *other) {
        if (!k->isKinematicObject() || !k->hasContactResponse() || other->isStaticOrKinematicObject())
            return;
        const PhysicsObjectInfo *info = infoOf(k);
        if (info && info->rb && info->rb->body_ && info->rb->body_->rb.get() == k)
            info->rb->body_->touchedAt = syncCount;
    };
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold *m = dispatcher.getManifoldByIndexInternal(i);
        mark(m->getBody0(), m->getBody1());
        mark(m->getBody1(), m->getBody0());
    }
}

void PhysicsSystem::World::restKinematic(btRigidBody &body, bool stayAwake, float dt) {
    const bool asleep = body.getActivationState() == ISLAND_SLEEPING;
    if (stayAwake) {
        if (asleep)
            body.forceActivationState(DISABLE_DEACTIVATION);
    } else if (!asleep) {
        body.saveKinematicState(dt);
        body.forceActivationState(ISLAND_SLEEPING);
    }
}

void PhysicsSystem::World::DynamicsWorld::updateAabbs() {
    for (int i = 0, n = m_collisionObjects.size(); i < n; ++i) {
        btCollisionObject *o = m_collisionObjects[i];
        // A resting kinematic body's bounds are worked out again as well: those it entered the
        // world with lack the contact margin, and the tree widens a box only when it is set.
        if (o->isActive() || (o->isKinematicObject() && o->getActivationState() == ISLAND_SLEEPING))
            updateSingleAabb(o);
    }
}

namespace {
// The engine's body behind a Bullet body (nullptr for one the engine did not make).
const Rigidbody::Body *engineBody(const btCollisionObject *o) {
    const PhysicsObjectInfo *info = infoOf(o);
    const Rigidbody::Body *b = info && info->rb ? info->rb->body_ : nullptr;
    return b && b->rb.get() == o ? b : nullptr;
}
} // namespace

void PhysicsSystem::World::DynamicsWorld::saveKinematicState(btScalar timeStep) {
    // As Bullet's: every awake kinematic body, its velocity left due.
    for (int i = 0, n = m_collisionObjects.size(); i < n; ++i) {
        btRigidBody *body = btRigidBody::upcast(m_collisionObjects[i]);
        if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject())
            continue;
        if (const Rigidbody::Body *b = engineBody(body))
            b->velocityDue = timeStep;
        else
            body->saveKinematicState(timeStep);
    }
}

void PhysicsSystem::World::DynamicsWorld::calculateSimulationIslands() {
    const auto wake = [](const btCollisionObject *k, const btCollisionObject *other) {
        if (!k->isKinematicObject() || other->isStaticOrKinematicObject())
            return;
        if (k->getActivationState() == ISLAND_SLEEPING && k->hasContactResponse())
            const_cast<btCollisionObject *>(k)->forceActivationState(DISABLE_DEACTIVATION);
        // The solver reads the velocity of a kinematic body with a manifold on a simulated one.
        if (const Rigidbody::Body *b = engineBody(k))
            b->settleVelocity();
    };
    // Joints read their bodies' velocities too.
    if (getNumConstraints() > 0)
        for (int i = 0, n = m_collisionObjects.size(); i < n; ++i)
            if (const Rigidbody::Body *b = engineBody(m_collisionObjects[i]))
                b->settleVelocity();
    for (int i = 0, n = m_dispatcher1->getNumManifolds(); i < n; ++i) {
        const btPersistentManifold *m = m_dispatcher1->getManifoldByIndexInternal(i);
        wake(m->getBody0(), m->getBody1());
        wake(m->getBody1(), m->getBody0());
    }
    btDiscreteDynamicsWorld::calculateSimulationIslands();
}

void PhysicsSystem::World::syncIn(float dt) {
    markKinematicsInTouch();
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
            b.settleVelocity();
            r->velocity_ = toGlm(body->getLinearVelocity());
            r->angularVelocity_ = toGlm(body->getAngularVelocity());
            b.dirty = true;
            rebuildBody(r);
            continue;
        }
        if (r->isKinematic()) {
            // A step without time keeps the velocities as they are: worked out now, before a move.
            if (dt > 0.0f)
                b.dropDueVelocity();
            else
                b.settleVelocity();
            btTransform tr;
            bool moved = true;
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
            } else {
                moved = false;
            }
            if (dt > 0.0f)
                restKinematic(*body, moved || b.touchedAt == syncCount, dt);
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
        // Most are scenery that never moves: nothing from it up to its root changed since the
        // last read, so its pose is as it was.
        const Transform *ct = c->transform();
        if (px->stamp.matches(ct))
            continue;
        px->stamp.record(ct);
        glm::vec3 p, sc;
        glm::quat q;
        worldPose(ct, p, q, sc);
        if (sc != px->lastScale) {
            Rigidbody *rb = px->info.rb;
            destroyProxy(c);
            createProxy(c, rb);
            continue;
        }
        if (p == px->lastPos && q == px->lastRot)
            continue;
        px->obj->setWorldTransform(colliderWorldPose(*c, *px->shape));
        dyn.updateSingleAabb(px->obj.get());
        px->lastPos = p;
        px->lastRot = q;
        if (px->shape->getShapeType() == STATIC_PLANE_PROXYTYPE)
            for (auto &g : grounds)
                if (g.proxy == px->obj->getBroadphaseHandle())
                    placeGround(g, *px->obj);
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
void PhysicsSystem::World::step(float dt) {
    flush();
    checkLayers();
    syncIn(dt);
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

void PhysicsSystem::fixedStep(float dt) { world_->step(dt); }

void PhysicsSystem::sceneUnloading() {
    // The old scene's colliders leave through their onDisable; a new scene starts with no contacts.
    world_->prev.clear();
}

int PhysicsSystem::worldObjectCount() const { return world_->dyn.getNumCollisionObjects(); }

void PhysicsSystem::flush() { world_->flush(); }

} // namespace engine
