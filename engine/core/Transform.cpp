/*
 * Keeps a node's local position, rotation and scale and derives its world-space values through the
 * parent chain. Setters change only the local fields and then invalidate, and the compute and
 * child getters refill a cached value from the parent's when it is next read. World-space setters
 * work the other way, taking the parent's transform out before storing. Parent and child point at
 * each other, and setParent is where both ends of that link change together.
 */
#include "engine/core/Transform.h"

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// Angles are in degrees. The product turns a vector about z first, then x, then y, and quatToEuler
// relies on exactly this order.
glm::quat eulerToQuat(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 quatToEuler(const glm::quat& qIn) {
    const glm::quat q = glm::normalize(qIn);
    // Inverse of qy * qx * qz: pitch from the rotated forward's y.
    const glm::mat3 m = glm::mat3_cast(q);
    // glm indexes column first, so m[2] is the rotated +z axis. Rounding can push the value just
    // past 1, where asin would give NaN, hence the clamp.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near 90 degrees of pitch, y and z turn about the same axis and can't be told apart, so z
        // is set to 0 and y takes the combined turn: (90, 30, 10) comes back as about (90, 20, 0),
        // the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    // asin and atan2 give at most 180 degrees either way: only negative angles need wrapping.
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (deg[i] < 0)
            deg[i] += 360.0f;
    return deg;
}

Transform::~Transform() = default;

glm::vec3 Transform::localEulerAngles() const { return quatToEuler(localRot_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) {
    localRot_ = eulerToQuat(d);
    invalidate();
}

void Transform::invalidateTree() {
    ++version_;
    // World values of the children build on this node's, so marking has to reach them too.
    dirty_ = kDirtyAll;
    for (auto* c : children_)
        c->invalidate();
}

// Translation * rotation * scale written out: the rotation's columns scaled, the position last
// (multiplying the three matrices costs several times more for the same numbers).
const glm::mat4& Transform::computeLocalToWorld() const {
    const glm::mat3 r = glm::mat3_cast(localRot_);
    const glm::mat4 m(glm::vec4(r[0] * localScale_.x, 0.0f), glm::vec4(r[1] * localScale_.y, 0.0f),
                      glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPos_, 1.0f));
    world_ = parent_ ? parent_->localToWorld() * m : m;
    // Clears this cache's bit alone; the inverse, rotation and scale have their own bits and may
    // still be stale.
    dirty_ &= static_cast<std::uint8_t>(~kDirtyMatrix);
    return world_;
}

// The inverse of the local matrix is known in closed form (inverse scale * transposed rotation *
// negated position); the world inverse is that times the parent's. Game code asks for it after
// nearly every move of a transform, so a general 4x4 inversion would run many times a frame.
const glm::mat4& Transform::computeWorldToLocal() const {
    const glm::mat3 r = glm::mat3_cast(localRot_);
    // Most transforms keep a unit scale, whose inverse is exact without the divisions.
    const glm::vec3 inv = localScale_ == glm::vec3(1.0f) ? glm::vec3(1.0f) : 1.0f / localScale_;
    glm::mat4 m(1.0f);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            m[col][row] = r[row][col] * inv[row];
    // With position x = 4, scale 2 and no rotation this gives -2, so a parent-space x of 6 maps to
    // 6 * 0.5 - 2 = 1.
    const glm::vec3 t = -(glm::mat3(m) * localPos_);
    m[3] = glm::vec4(t, 1.0f);
    // Inverting a product reverses its order: the parent's inverse applies first, then this
    // node's.
    worldInv_ = parent_ ? m * parent_->worldToLocal() : m;
    dirty_ &= static_cast<std::uint8_t>(~kDirtyInverse);
    return worldInv_;
}

// Requires a parent, which is dereferenced unchecked. It needs only the parent's matrix, so this
// node's own is not rebuilt.
glm::vec3 Transform::childPosition() const {
    return glm::vec3(parent_->localToWorld() * glm::vec4(localPos_, 1.0f));
}

void Transform::setPosition(const glm::vec3& w) {
    localPos_ = parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(w, 1.0f)) : w;
    invalidate();
}

glm::quat Transform::childRotation() const {
    if (dirty_ & kDirtyRotation) {
        worldRot_ = parent_->rotation() * localRot_;
        dirty_ &= static_cast<std::uint8_t>(~kDirtyRotation);
    }
    return worldRot_;
}

void Transform::setRotation(const glm::quat& w) {
    // Solves parent * local = w for the local rotation; normalizing keeps rounding errors from
    // building up.
    localRot_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * w : w);
    invalidate();
}

glm::vec3 Transform::eulerAngles() const { return quatToEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(eulerToQuat(d)); }

glm::vec3 Transform::childScale() const {
    if (dirty_ & kDirtyScale) {
        // Multiplies per axis, so skew from a rotated child under an unevenly scaled parent is not
        // represented.
        worldScale_ = parent_->lossyScale() * localScale_;
        dirty_ &= static_cast<std::uint8_t>(~kDirtyScale);
    }
    return worldScale_;
}

glm::vec3 Transform::transformPoint(const glm::vec3& l) const {
    return glm::vec3(localToWorld() * glm::vec4(l, 1.0f));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& w) const {
    return glm::vec3(worldToLocal() * glm::vec4(w, 1.0f));
}

void Transform::rotate(const glm::vec3& e) {
    // Multiplying on the right turns about the transform's own axes, not the parent's.
    localRot_ = glm::normalize(localRot_ * eulerToQuat(e));
    invalidate();
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 f = target - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it was.
    if (glm::dot(f, f) < 1e-12f)
        return;
    f = glm::normalize(f);
    glm::vec3 r = glm::cross(worldUp, f);
    if (glm::dot(r, r) < 1e-12f)
        r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    // The columns are right, up and forward, so local +z ends up pointing at the target.
    setRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::setParent(Transform* p, bool keepWorld) {
    TB_ASSERT(p != this && !(p && p->isChildOf(this)), "a transform cannot become its own ancestor");
    if (p == parent_ || p == this || (p && p->isChildOf(this)))
        return;
    // Must be read before the parent changes, since these values are computed through the old one.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();
    if (parent_)
        std::erase(parent_->children_, this);
    parent_ = p;
    if (parent_)
        parent_->children_.push_back(this);
    // Drops values cached under the old parent before the world setters below run.
    invalidateTree();
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // A world scale of 2 under a parent scale of 4 gives 0.5; the floor avoids dividing by a
        // zero parent scale.
        localScale_ = ws / glm::max(ps, glm::vec3(1e-9f));
        invalidate();
    }
    if (owner_)
        owner_->onParentChanged();
}

void Transform::detachChildren() {
    // setParent erases from children_, which would break a loop running over it directly.
    auto copy = children_;
    for (auto* c : copy)
        c->setParent(nullptr, true);
}

Transform* Transform::find(std::string_view name) const {
    const auto slash = name.find('/');
    const std::string_view head = name.substr(0, slash);
    for (auto* c : children_) {
        if (c->gameObject() && c->gameObject()->name() == head) {
            if (slash == std::string_view::npos)
                return c;
            // If the rest of the path fails here, later siblings of the same name are still tried.
            if (auto* r = c->find(name.substr(slash + 1)))
                return r;
        }
    }
    return nullptr;
}

Transform* Transform::findDeep(std::string_view name) const {
    for (auto* c : children_) {
        if (c->gameObject() && c->gameObject()->name() == name)
            return c;
        // Depth first: a match deep under one child wins over a later direct child.
        if (auto* r = c->findDeep(name))
            return r;
    }
    return nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

// Starts at this node, so a transform counts as its own child; null gives false.
bool Transform::isChildOf(const Transform* p) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == p)
            return true;
    return false;
}

int Transform::siblingIndex() const {
    if (!parent_)
        return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

} // namespace engine
