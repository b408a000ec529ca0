#pragma once
#include "engine/core/Ref.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// Position, rotation and scale of a game object, relative to its parent. World values are
/// computed from the parent chain on demand and kept until this transform or one above it
/// changes. Euler angles are in degrees, applied as the usual game-engine order: roll about z,
/// then pitch about x, then yaw about y (y up, left-handed conventions are not used: this is glm's
/// right-handed frame, +z is "forward" for our scenes).
class Transform : public Object {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    ~Transform() override;

    GameObject* gameObject() const { return owner_; }

    glm::vec3 localPosition() const { return localPos_; }
    void setLocalPosition(const glm::vec3& p) {
        localPos_ = p;
        invalidate();
    }
    glm::quat localRotation() const { return localRot_; }
    void setLocalRotation(const glm::quat& q) {
        localRot_ = glm::normalize(q);
        invalidate();
    }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        invalidate();
    }
    /// Local rotation as Euler degrees (x pitch, y yaw, z roll).
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    // Roots (most moving objects) answer inline; children go through the cached parent values.
    glm::vec3 position() const { return parent_ ? childPosition() : localPos_; }
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const {
        if (parent_)
            return childRotation();
        // Reading a root's rotation clears its bit as well: a child that cached a value from it
        // must be invalidated when the root changes next.
        dirty_ &= static_cast<std::uint8_t>(~kDirtyRotation);
        return localRot_;
    }
    void setRotation(const glm::quat& world);
    /// Sets a rotation the caller has just normalised (glm::normalize) as it stands: a root
    /// stores what setRotation would store, without normalising it again; a child goes through
    /// setRotation.
    void setNormalizedRotation(const glm::quat& unitWorld) {
        if (parent_) {
            setRotation(unitWorld);
            return;
        }
        localRot_ = unitWorld;
        invalidate();
    }
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    /// Scale of the whole chain (product of local scales, ignoring rotation skew).
    glm::vec3 lossyScale() const {
        if (parent_)
            return childScale();
        dirty_ &= static_cast<std::uint8_t>(~kDirtyScale);
        return localScale_;
    }

    /// Unit axes of this transform in world space.
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 localToWorld() const { return (dirty_ & kDirtyMatrix) ? computeLocalToWorld() : world_; }
    glm::mat4 worldToLocal() const { return (dirty_ & kDirtyInverse) ? computeWorldToLocal() : worldInv_; }
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    /// Rotates a direction from local to world space (no scale).
    glm::vec3 transformDirection(const glm::vec3& local) const { return rotation() * local; }
    glm::vec3 inverseTransformDirection(const glm::vec3& world) const {
        return glm::inverse(rotation()) * world;
    }

    void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
    /// Rotates by Euler degrees in the local frame.
    void rotate(const glm::vec3& eulerDegrees);
    /// Turns +z towards a world point, keeping `worldUp` up.
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    /// Counts the changes of this transform's local pose and of its parent (never the same
    /// count twice): a world pose changes only when its own count or an ancestor's does.
    std::uint64_t version() const { return version_; }

    Transform* parent() const { return parent_; }
    /// Re-parents; with `keepWorld` the world pose stays the same. nullptr makes it a root.
    void setParent(Transform* p, bool keepWorld = true);
    void detachChildren();
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int i) const { return children_.at(static_cast<std::size_t>(i)); }
    /// Depth-first search of the descendants for a name ("a/b" paths walk direct children).
    Transform* find(std::string_view name) const;
    Transform* findDeep(std::string_view name) const;
    Transform* root() const;
    bool isChildOf(const Transform* p) const;
    int siblingIndex() const;

private:
    // Cached world values; a set bit means the value must be computed again. A transform with
    // every bit set has every bit set on all transforms below it too (a value is only computed
    // after its parent's), so invalidation stops at the first transform that is wholly stale.
    enum : std::uint8_t {
        kDirtyMatrix = 1,
        kDirtyInverse = 2,
        kDirtyRotation = 4,
        kDirtyScale = 8,
        kDirtyAll = 15,
    };
    void invalidate() {
        ++version_;
        if (dirty_ != kDirtyAll)
            invalidateTree();
    }
    void invalidateTree();
    glm::vec3 childPosition() const;
    glm::quat childRotation() const;
    glm::vec3 childScale() const;
    const glm::mat4& computeLocalToWorld() const;
    const glm::mat4& computeWorldToLocal() const;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPos_{0.0f};
    glm::quat localRot_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable std::uint8_t dirty_ = kDirtyAll;
    std::uint64_t version_ = 0;
    mutable glm::quat worldRot_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 worldInv_{1.0f};
};

/// Quaternion from Euler degrees in the engine's order (see Transform).
glm::quat eulerToQuat(const glm::vec3& degrees);
/// Euler degrees (each in [0, 360)) from a quaternion.
glm::vec3 quatToEuler(const glm::quat& q);

} // namespace engine
