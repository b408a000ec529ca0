/*
 * Holds the collider settings and builds the Bullet shape for them. A setter whose value the
 * physics world must take up again returns early when nothing changes and otherwise calls
 * markDirty. system_ tells whether the collider is registered: without it a setter only stores the
 * value, and onDisable and the destructor have nothing to remove. makeColliderShape turns the
 * settings and a scale into a shape that the caller owns.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kMinSize = 1e-3f;

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

float maxAbs(const glm::vec3 &v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
} // namespace

// Only the settings are copied. The registration fields are left out, so the copy is not taken for
// a collider that the world already knows.
Collider::Collider(const Collider &o)
    : Component(o), isTrigger_(o.isTrigger_), friction_(o.friction_), bounciness_(o.bounciness_),
      center_(o.center_) {}

Collider::~Collider() {
    if (system_)
        system_->world().removeCollider(this);
}

void Collider::onEnable() {
    if (system_)
        return;
    if (auto *sys = PhysicsSystem::current()) {
        sys->world().addCollider(this);
    } else {
        static bool warned = false;
        if (!warned) {
            warned = true;
            Log::warning("Collider enabled with no PhysicsSystem installed: nothing will touch it (add "
                         "engine::PhysicsSystem to the engine before building the scene)");
        }
    }
}

void Collider::onDisable() {
    if (system_)
        system_->world().removeCollider(this);
}

void Collider::markDirty() {
    if (system_)
        system_->world().markColliderDirty(this);
}

void Collider::setIsTrigger(bool on) {
    if (isTrigger_ == on)
        return;
    isTrigger_ = on;
    markDirty();
}

// Friction and bounciness are read at every contact, so changing them needs no rebuild.
void Collider::setFriction(float f) { friction_ = std::max(0.0f, finiteOr(f, 0.6f)); }
void Collider::setBounciness(float b) { bounciness_ = std::clamp(finiteOr(b, 0.0f), 0.0f, 1.0f); }

void Collider::setCenter(const glm::vec3 &c) {
    // Adding the components tests all three at once, since a NaN or an infinity in one makes the
    // sum non-finite.
    if (c == center_ || !std::isfinite(c.x + c.y + c.z))
        return;
    center_ = c;
    markDirty();
}

Rigidbody *Collider::attachedRigidbody() const {
    // A registered collider answers from its stored owner_ or proxy_; otherwise the parents are
    // searched, except for a plane, which reports no body.
    if (system_)
        return owner_ ? owner_ : (proxy_ ? proxy_->info.rb : nullptr);
    if (dynamic_cast<const PlaneCollider *>(this) || !gameObject())
        return nullptr;
    return getComponentInParent<Rigidbody>();
}

void SphereCollider::setRadius(float r) {
    r = std::max(kMinSize, finiteOr(r, radius_));
    if (r == radius_)
        return;
    radius_ = r;
    markDirty();
}

void BoxCollider::setSize(const glm::vec3 &s) {
    // One non-finite component rejects the whole vector and keeps the old size; a finite component
    // of 0 or below becomes 0.001.
    const glm::vec3 c = glm::max(glm::vec3(kMinSize), std::isfinite(s.x + s.y + s.z) ? s : size_);
    if (c == size_)
        return;
    size_ = c;
    markDirty();
}

void CapsuleCollider::setRadius(float r) {
    r = std::max(kMinSize, finiteOr(r, radius_));
    if (r == radius_)
        return;
    radius_ = r;
    markDirty();
}

void CapsuleCollider::setHeight(float h) {
    h = std::max(kMinSize, finiteOr(h, height_));
    if (h == height_)
        return;
    height_ = h;
    markDirty();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::warning(str("CapsuleCollider direction ", axis, " is not an axis (0 = x, 1 = y, 2 = z); kept ",
                         direction_));
        return;
    }
    if (axis == direction_)
        return;
    direction_ = axis;
    markDirty();
}

std::unique_ptr<btCollisionShape> makeColliderShape(const Collider &c, const glm::vec3 &scaleIn) {
    // Mirrored scales are made positive and a zero scale is raised to 0.001, so no dimension is
    // multiplied by zero.
    const glm::vec3 scale = glm::max(glm::abs(scaleIn), glm::vec3(kMinSize));
    // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, 1)
    // becomes 1.
    if (auto *s = dynamic_cast<const SphereCollider *>(&c))
        return std::make_unique<btSphereShape>(s->radius() * maxAbs(scale));
    if (auto *b = dynamic_cast<const BoxCollider *>(&c)) {
        const glm::vec3 half = b->size() * scale * 0.5f;
        auto shape = std::make_unique<btBoxShape>(toBt(half));
        // Bullet keeps the margin inside the box; thin boxes (goal frames, nets) need a thinner one.
        const float minHalf = std::min({half.x, half.y, half.z});
        // A half extent of 0.1 gets a margin of 0.02, and one of 0.004 gets the 0.001 floor.
        if (minHalf < 0.2f)
            shape->setMargin(std::max(0.001f, minHalf * 0.2f));
        return shape;
    }
    if (auto *k = dynamic_cast<const CapsuleCollider *>(&c)) {
        const int axis = k->direction();
        const float axisScale = scale[axis];
        const float sideScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float r = k->radius() * sideScale;
        // Bullet's capsule height leaves out the round ends: height 2 and radius 0.5 give a
        // cylinder of 1, while height 0.8 would give -0.2 and is held at 0, leaving a sphere.
        const float cylinder = std::max(0.0f, k->height() * axisScale - 2.0f * r);
        if (axis == 0)
            return std::make_unique<btCapsuleShapeX>(r, cylinder);
        if (axis == 2)
            return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    if (dynamic_cast<const PlaneCollider *>(&c))
        return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.0f);
    // A collider type not handled above yields null, so callers must test the result.
    return nullptr;
}

} // namespace engine
