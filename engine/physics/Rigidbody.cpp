/*
 * Keeps a component's physics settings and stored velocities in step with a Bullet body that may
 * be missing, out of date or outside the world. Velocity calls go to the body while liveBody
 * accepts it and to the stored fields otherwise, so motion can be set up before a body exists.
 * Mass and kinematic changes mark the body dirty, while gravity and constraints are patched onto
 * it in place. Forces flush pending work first, then look for the live body again. Position and
 * rotation belong to the transform, and a kinematic body with a Bullet side gets its moves as
 * targets recorded on body_.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Floor for setMass: Bullet reads a mass of zero as a static body, and addForce divides by mass_.
constexpr float kMinMass = 1e-4f;

// One factor per world axis, 0 where frozen: with only FreezePositionY set, (3, 4, 5) times the
// mask is (3, 0, 5).
glm::vec3 linearMask(RigidbodyConstraints c) {
    return {hasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            hasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            hasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}
glm::vec3 angularMask(RigidbodyConstraints c) {
    return {hasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            hasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            hasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

// A dirty body counts as absent, so callers use the stored fields instead of a body that is due
// for an update.
btRigidBody *liveBody(const Rigidbody::Body *b) {
    return (b && !b->dirty && b->inWorld) ? b->rb.get() : nullptr;
}
} // namespace

// Velocities are read through the accessors because a live body's current motion is not in the
// stored fields. The source's system_ and body_ are not taken over, so the copy has to be
// registered by its own onEnable.
Rigidbody::Rigidbody(const Rigidbody &o)
    : Component(o), mass_(o.mass_), drag_(o.drag_), angularDrag_(o.angularDrag_), useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_), detectCollisions_(o.detectCollisions_), constraints_(o.constraints_),
      maxAngularVelocity_(o.maxAngularVelocity_), velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()), wantSleep_(o.wantSleep_) {}

Rigidbody::~Rigidbody() {
    // Normally onDisable already took the body out; this covers a component freed without it.
    if (system_)
        system_->world().removeBody(this);
}

void Rigidbody::onEnable() {
    if (system_)
        return;
    if (auto *sys = PhysicsSystem::current()) {
        sys->world().addBody(this);
    } else {
        // Shared by all instances, so a scene full of bodies logs this once.
        static bool warned = false;
        if (!warned) {
            warned = true;
            Log::warning("Rigidbody enabled with no PhysicsSystem installed: it will not move (add "
                         "engine::PhysicsSystem to the engine before building the scene)");
        }
    }
}

void Rigidbody::onDisable() {
    if (system_)
        system_->world().removeBody(this);
}

void Rigidbody::markDirty() {
    if (system_)
        system_->world().markBodyDirty(this);
}

glm::vec3 Rigidbody::velocity() const {
    if (liveBody(body_))
        return toGlm(body_->originVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(const glm::vec3 &v) {
    const glm::vec3 masked = v * linearMask(constraints_);
    if (auto *rb = liveBody(body_)) {
        // A live kinematic body ignores the call; without a live body the value is still stored
        // below.
        if (isKinematic_)
            return;
        rb->setLinearVelocity(toBt(masked));
        // Bullet's velocity setter does not wake a sleeping body, so a non-zero velocity has to. A
        // zero one leaves a sleeper asleep.
        if (glm::dot(masked, masked) > 0.0f)
            rb->activate(true);
        return;
    }
    velocity_ = masked;
    if (glm::dot(masked, masked) > 0.0f)
        wantSleep_ = false;
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (auto *rb = liveBody(body_)) {
        body_->settleVelocity();
        return toGlm(rb->getAngularVelocity());
    }
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3 &w) {
    const glm::vec3 masked = w * angularMask(constraints_);
    if (auto *rb = liveBody(body_)) {
        if (isKinematic_)
            return;
        rb->setAngularVelocity(toBt(masked));
        if (glm::dot(masked, masked) > 0.0f)
            rb->activate(true);
        return;
    }
    angularVelocity_ = masked;
    if (glm::dot(masked, masked) > 0.0f)
        wantSleep_ = false;
}

glm::vec3 Rigidbody::localVelocity(const Transform &frame) const {
    return frame.inverseTransformDirection(velocity());
}
// The vector is turned to world axes before setVelocity masks it, so constraints freeze world
// axes, not those of the frame.
void Rigidbody::setLocalVelocity(const Transform &frame, const glm::vec3 &v) {
    setVelocity(frame.transformDirection(v));
}
glm::vec3 Rigidbody::localAngularVelocity(const Transform &frame) const {
    return frame.inverseTransformDirection(angularVelocity());
}
void Rigidbody::setLocalAngularVelocity(const Transform &frame, const glm::vec3 &w) {
    setAngularVelocity(frame.transformDirection(w));
}

// Adds the spin's share, w x r, with r measured from the transform's position: a spin of (0, 2, 0)
// at r = (1, 0, 0) contributes (0, 0, -2).
glm::vec3 Rigidbody::getPointVelocity(const glm::vec3 &worldPoint) const {
    return velocity() + glm::cross(angularVelocity(), worldPoint - position());
}

void Rigidbody::setMass(float kg) {
    // NaN and infinity fail the test and end up at the floor, as do zero and negative masses.
    const float m = std::isfinite(kg) && kg > kMinMass ? kg : kMinMass;
    if (m == mass_)
        return;
    mass_ = m;
    // A mass set while kinematic is only stored; setIsKinematic marks the body dirty itself when
    // it switches back.
    if (!isKinematic_)
        markDirty();
}

// The argument order matters: std::max returns its first argument when the comparison fails, so
// NaN becomes 0 as negatives do.
void Rigidbody::setDrag(float perSecond) { drag_ = std::max(0.0f, perSecond); }
void Rigidbody::setAngularDrag(float perSecond) { angularDrag_ = std::max(0.0f, perSecond); }

void Rigidbody::setUseGravity(bool on) {
    if (useGravity_ == on)
        return;
    useGravity_ = on;
    if (body_ && body_->rb) {
        auto *rb = body_->rb.get();
        if (on) {
            // Flag and vector must change together: Bullet hands the world's gravity only to
            // bodies without this flag, and a body keeps its own gravity vector until told
            // otherwise.
            rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb->setGravity(toBt(system_->world().gravity));
            // A body asleep in mid-air would otherwise stay there despite having gravity again.
            rb->activate(true);
        } else {
            rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb->setGravity(btVector3(0, 0, 0));
        }
    }
}

void Rigidbody::setIsKinematic(bool on) {
    if (isKinematic_ == on)
        return;
    markDirty();
    isKinematic_ = on;
    if (!on) {
        // A body let go by game code starts from rest, not with the speed implied by its last moves.
        velocity_ = glm::vec3(0.0f);
        angularVelocity_ = glm::vec3(0.0f);
        wantSleep_ = false;
    }
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
    // Drops bits that are not freeze flags.
    constraints_ = c & RigidbodyConstraints::FreezeAll;
    velocity_ *= linearMask(constraints_);
    angularVelocity_ *= angularMask(constraints_);
    if (body_ && body_->rb && !isKinematic_) {
        auto *rb = body_->rb.get();
        // The factors hold back later forces and impulses, but not speed the body already has, so
        // the velocities are masked as well.
        rb->setLinearFactor(toBt(linearMask(constraints_)));
        rb->setAngularFactor(toBt(angularMask(constraints_)));
        rb->setLinearVelocity(rb->getLinearVelocity() * toBt(linearMask(constraints_)));
        rb->setAngularVelocity(rb->getAngularVelocity() * toBt(angularMask(constraints_)));
    }
}

void Rigidbody::setMaxAngularVelocity(float radPerSecond) {
    // -1 marks "use the default". A finite negative is clamped to 0 and so never reads as that
    // mark: -5 gives 0, infinity gives -1.
    maxAngularVelocity_ = std::isfinite(radPerSecond) ? std::max(0.0f, radPerSecond) : -1.0f;
}

float Rigidbody::maxAngularVelocity() const {
    if (maxAngularVelocity_ >= 0.0f)
        return maxAngularVelocity_;
    // Looked up on each call, so a changed default reaches bodies without a limit of their own.
    return system_ ? system_->world().defaultMaxAngularVelocity : Physics::defaultMaxAngularVelocity();
}

void Rigidbody::setDetectCollisions(bool on) {
    if (detectCollisions_ == on)
        return;
    detectCollisions_ = on;
    if (system_)
        system_->world().filterChanged = true;
}

namespace {
// Applies to the live body when there is one; before the body exists, velocity changes still land
// on the stored velocities so that a launch set up in a scene builder is not lost.
btRigidBody *bodyForForces(Rigidbody &r) {
    // Without this flush, a force applied right after a mass change would find no live body, and
    // Force and Acceleration have no stored form to fall back on.
    if (r.system_ && (!r.body_ || r.body_->dirty))
        r.system_->flush();
    return liveBody(r.body_);
}
} // namespace

void Rigidbody::addForce(const glm::vec3 &f, ForceMode mode) {
    // One NaN or infinite component makes the sum non-finite, and opposite infinities add to NaN.
    // Finite components whose sum overflows are refused too.
    if (isKinematic_ || !std::isfinite(f.x + f.y + f.z))
        return;
    btRigidBody *rb = bodyForForces(*this);
    if (!rb) {
        // Only modes that change velocity at once can be stored: an impulse of 10 on mass 2 adds
        // 5. Force and Acceleration need a step to act over and are dropped.
        if (mode == ForceMode::Impulse)
            setVelocity(velocity_ + f / mass_);
        else if (mode == ForceMode::VelocityChange)
            setVelocity(velocity_ + f);
        return;
    }
    switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(toBt(f)); break;
    case ForceMode::Acceleration: rb->applyCentralForce(toBt(f * mass_)); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(toBt(f)); break;
    case ForceMode::VelocityChange:
        // Bullet's velocity setter ignores the linear factor, so frozen axes are masked by hand
        // here.
        rb->setLinearVelocity(rb->getLinearVelocity() + toBt(f) * rb->getLinearFactor());
        break;
    }
    rb->activate(true);
}

void Rigidbody::addRelativeForce(const glm::vec3 &f, ForceMode mode) { addForce(rotation() * f, mode); }

void Rigidbody::addTorque(const glm::vec3 &t, ForceMode mode) {
    if (isKinematic_ || !std::isfinite(t.x + t.y + t.z))
        return;
    btRigidBody *rb = bodyForForces(*this);
    if (!rb) {
        // An impulse would need the inertia, which is held by the Bullet body, so only a direct
        // velocity change is stored.
        if (mode == ForceMode::VelocityChange)
            setAngularVelocity(angularVelocity_ + t);
        return;
    }
    // World inertia tensor: R diag(I) R^T.
    auto inertiaTimes = [rb](const btVector3 &v) {
        const btMatrix3x3 &basis = rb->getWorldTransform().getBasis();
        const btVector3 inv = rb->getInvInertiaDiagLocal();
        // A zero inverse means the axis cannot turn; mapping it to 0 avoids a division by zero and
        // gives that axis no torque.
        const btVector3 diag(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                             inv.z() > 0 ? 1 / inv.z() : 0);
        return basis * ((basis.transpose() * v) * diag);
    };
    switch (mode) {
    case ForceMode::Force: rb->applyTorque(toBt(t)); break;
    // Scaling by inertia cancels Bullet's own division: with inertia 2, an acceleration of 3
    // becomes torque 6 and turns back into 3.
    case ForceMode::Acceleration: rb->applyTorque(inertiaTimes(toBt(t))); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(toBt(t)); break;
    case ForceMode::VelocityChange:
        rb->setAngularVelocity(rb->getAngularVelocity() + toBt(t) * rb->getAngularFactor());
        break;
    }
    rb->activate(true);
}

void Rigidbody::addRelativeTorque(const glm::vec3 &t, ForceMode mode) { addTorque(rotation() * t, mode); }

void Rigidbody::addForceAtPosition(const glm::vec3 &f, const glm::vec3 &worldPoint, ForceMode mode) {
    addForce(f, mode);
    // The lever arm starts at the transform's position: a force (0, 10, 0) applied at offset (1,
    // 0, 0) gives torque (0, 0, 10).
    addTorque(glm::cross(worldPoint - position(), f), mode);
}

void Rigidbody::sleep() {
    velocity_ = glm::vec3(0.0f);
    angularVelocity_ = glm::vec3(0.0f);
    wantSleep_ = true;
    if (auto *rb = liveBody(body_)) {
        if (isKinematic_)
            return;
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        // Forces already gathered for the next step would otherwise still act once the body wakes.
        rb->clearForces();
        rb->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::wakeUp() {
    wantSleep_ = false;
    if (auto *rb = liveBody(body_))
        if (!isKinematic_)
            rb->activate(true);
}

bool Rigidbody::isSleeping() const {
    if (isKinematic_)
        return false;
    if (auto *rb = liveBody(body_))
        return rb->getActivationState() == ISLAND_SLEEPING;
    return wantSleep_;
}

void Rigidbody::movePosition(const glm::vec3 &p) {
    // Only a kinematic body with a Bullet side records a target; others are teleported.
    if (!isKinematic_ || !body_) {
        setPosition(p);
        return;
    }
    body_->hasMove = true;
    body_->movePos = p;
}

void Rigidbody::moveRotation(const glm::quat &q) {
    if (!isKinematic_ || !body_) {
        setRotation(q);
        return;
    }
    // A turn alone still needs a position target, so the current one is filled in. One set earlier
    // by movePosition is kept, and a later call replaces it.
    if (!body_->hasMove) {
        body_->hasMove = true;
        body_->movePos = position();
    }
    body_->hasMoveRot = true;
    body_->moveRot = glm::normalize(q);
}

// The transform holds the body's pose after every step, and a teleport shows at once.
glm::vec3 Rigidbody::position() const { return transform()->position(); }
glm::quat Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::setPosition(const glm::vec3 &p) {
    // The pre-step sync sees the moved transform and teleports the body.
    transform()->setPosition(p);
    // A teleport cancels a pending move, which would otherwise still hold the old target.
    if (body_)
        body_->hasMove = false;
}

void Rigidbody::setRotation(const glm::quat &q) {
    transform()->setRotation(q);
    if (body_)
        body_->hasMoveRot = false;
}

} // namespace engine
