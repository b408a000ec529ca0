#pragma once
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Geometry.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <vector>

namespace engine {

class Rigidbody;
class Collider;
class PhysicsSystem;
class GameObject;
class Transform;

/// How `Rigidbody::addForce` and friends interpret their vector.
enum class ForceMode {
    Force,          ///< newtons, applied over the next physics step (scaled by the step and 1/mass)
    Acceleration,   ///< m/s^2, applied over the next physics step, mass ignored
    Impulse,        ///< N s, changes the velocity at once by v / mass
    VelocityChange, ///< m/s, changes the velocity at once, mass ignored
};

/// Bit flags that freeze a body's motion along or about world axes.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<std::uint32_t>(a) &
                                             static_cast<std::uint32_t>(RigidbodyConstraints::FreezeAll));
}
/// True when every flag of `flag` is set in `set`.
constexpr bool hasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) ==
           static_cast<std::uint32_t>(flag);
}

/// Whether a query sees trigger colliders.
enum class QueryTriggers { Ignore, Collide };

/// Layer mask with every layer (0..31) set.
inline constexpr int kAllLayers = ~0;

/// One point of a contact, seen from the object receiving the callback.
struct ContactPoint {
    glm::vec3 point{0.0f};   ///< world point on the OTHER collider's surface
    glm::vec3 normal{0.0f};  ///< unit world normal, pointing from the other collider towards this one
    float separation = 0.0f; ///< distance between the surfaces (negative when they overlap), metres
    Collider *thisCollider = nullptr;
    Collider *otherCollider = nullptr;
};

/// What a collision callback receives: everything about the OTHER party of the contact.
/// Valid only during the callback (do not keep pointers to it; keep a Ref to the object instead).
struct Collision {
    GameObject *gameObject = nullptr;   ///< the other collider's object
    Collider *collider = nullptr;       ///< the other collider
    Rigidbody *rigidbody = nullptr;     ///< the other collider's attached body, or nullptr (static)
    Transform *transform = nullptr;     ///< the other collider's transform
    std::vector<ContactPoint> contacts; ///< at least one point on enter and stay; empty on exit
    /// Velocity of the other body minus this body's velocity (static colliders count as still),
    /// m/s, at the time of the step.
    glm::vec3 relativeVelocity{0.0f};
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint &getContact(int i) const { return contacts.at(static_cast<std::size_t>(i)); }
};

/// Result of a ray cast.
struct RaycastHit {
    GameObject *gameObject = nullptr;
    Collider *collider = nullptr;
    Rigidbody *rigidbody = nullptr; ///< the hit collider's attached body, or nullptr
    Transform *transform = nullptr; ///< the hit collider's transform
    glm::vec3 point{0.0f};          ///< world hit point on the collider's surface
    glm::vec3 normal{0.0f};         ///< unit surface normal at the point
    float distance = 0.0f;          ///< from the ray origin, metres
};

/// Contact callbacks (see PhysicsSystem) go to every live component of the collider's object and,
/// when the collider sits on a child, of the body's object as well, disabled components included.
/// A collider that is disabled, deactivated or destroyed while touching something leaves its
/// contacts without exit callbacks.

/// A physical body. It owns its object's world pose while it is dynamic: after each physics step
/// the body's pose is written to the Transform. Before each step, a Transform that game code moved
/// is synced into the body: for a dynamic body that is a teleport (velocities stay as they are);
/// a kinematic body moved up to 0.5 m since the last step sweeps there with the implied velocity
/// (a running player pushes the ball), a longer jump is a teleport. Queries between steps see the
/// poses of the last step.
/// The solid colliders on the object and on its children (down to children with their own
/// Rigidbody) make up the body's shape; trigger colliders ride along with it. A body without
/// colliders still moves under gravity and forces. Colliders are assigned to bodies when they or
/// the body are enabled: after re-parenting, disable and enable them to move them to the new body.
/// Dynamic bodies sweep continuously against solid colliders (a fast ball does not pass through a
/// post); triggers are tested once per step, so a trigger should be thicker than a fast ball's
/// travel in one step (0.6 m at 30 m/s) to be sure to see it.
/// Setters may be called at any time, also before the body is in the world (scene builders).
/// Every quantity is in world space unless the name says local; SI units, radians for angles.
class Rigidbody : public Component {
public:
    Rigidbody() = default;
    /// A prefab copy takes the settings and velocities, not the simulation state.
    Rigidbody(const Rigidbody &other);
    ~Rigidbody() override;

    void onEnable() override;
    void onDisable() override;

    /// Linear velocity in m/s. Setting it wakes the body; ignored by kinematic bodies' motion.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3 &v);
    /// Angular velocity in rad/s (world axes). Setting it wakes the body; it is capped to
    /// `maxAngularVelocity` at the next step.
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3 &w);
    /// Velocity expressed in `frame`'s axes (rotation only, no scale).
    glm::vec3 localVelocity(const Transform &frame) const;
    void setLocalVelocity(const Transform &frame, const glm::vec3 &v);
    glm::vec3 localAngularVelocity(const Transform &frame) const;
    void setLocalAngularVelocity(const Transform &frame, const glm::vec3 &w);
    /// Velocity of the body's material at a world point (linear + angular part).
    glm::vec3 getPointVelocity(const glm::vec3 &worldPoint) const;

    /// Mass in kg (default 1; values <= 0 are taken as 1e-4).
    float mass() const { return mass_; }
    void setMass(float kg);
    /// Linear drag per second (default 0): each step v <- v * max(0, 1 - drag * dt).
    float drag() const { return drag_; }
    void setDrag(float perSecond);
    /// Angular drag per second (default 0.05), applied like `drag` to the angular velocity.
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float perSecond);
    /// Whether world gravity accelerates the body (default true).
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    /// A kinematic body is moved only by game code (transform, movePosition); it pushes dynamic
    /// bodies and its contacts with static and kinematic colliders are reported. Can be switched
    /// at run time; switching to dynamic starts from rest.
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool on);
    /// Frozen world axes of motion (default None).
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints c);
    /// Cap on |angularVelocity| in rad/s, enforced after every step (default
    /// Physics::defaultMaxAngularVelocity(), 7).
    float maxAngularVelocity() const;
    void setMaxAngularVelocity(float radPerSecond);
    /// When false the body's colliders neither collide nor raise callbacks (default true).
    bool detectCollisions() const { return detectCollisions_; }
    void setDetectCollisions(bool on);

    /// Adds a force (see ForceMode). No effect on kinematic bodies. Wakes the body.
    void addForce(const glm::vec3 &force, ForceMode mode = ForceMode::Force);
    /// addForce with `force` given in the body's local axes.
    void addRelativeForce(const glm::vec3 &force, ForceMode mode = ForceMode::Force);
    /// Adds a torque (N m for Force; rad/s for VelocityChange), world axes.
    void addTorque(const glm::vec3 &torque, ForceMode mode = ForceMode::Force);
    /// addTorque with `torque` given in the body's local axes.
    void addRelativeTorque(const glm::vec3 &torque, ForceMode mode = ForceMode::Force);
    /// A force applied at a world point: adds the force and the torque it makes about the body.
    void addForceAtPosition(const glm::vec3 &force, const glm::vec3 &worldPoint,
                            ForceMode mode = ForceMode::Force);

    /// Puts the body to sleep: it stops moving (velocities zero) until woken by a contact, a
    /// force, a velocity change or a teleport. Bodies also fall asleep by themselves after resting
    /// (below 0.1 m/s and 0.1 rad/s) for two seconds.
    void sleep();
    void wakeUp();
    bool isSleeping() const;

    /// Moves a kinematic body to a world position over the next step (it sweeps, so dynamic bodies
    /// in the way are pushed with the implied velocity). On a dynamic body: a teleport.
    void movePosition(const glm::vec3 &worldPosition);
    void moveRotation(const glm::quat &worldRotation);
    /// The body's world pose (the same as its Transform's after a step). Setting is a teleport.
    glm::vec3 position() const;
    void setPosition(const glm::vec3 &worldPosition);
    glm::quat rotation() const;
    void setRotation(const glm::quat &worldRotation);

    /// Internal state of the simulation (engine bookkeeping, not for game code).
    struct Body;
    Body *body_ = nullptr;
    PhysicsSystem *system_ = nullptr;

private:
    friend class PhysicsSystem;
    void markDirty();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float maxAngularVelocity_ = -1.0f; // < 0: the world default
    // Kept while the body is out of the world (before enable, after disable).
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    bool wantSleep_ = false;
};

/// Base of the colliders. A collider belongs to the Rigidbody on its object or the nearest parent
/// with one (`attachedRigidbody`); without one it is static: it never moves by physics, and its
/// pose follows its Transform when game code moves it. A trigger collider reports overlaps through
/// onTriggerEnter/Stay/Exit and never pushes anything. Sizes are scaled by the Transform's
/// lossyScale. Disabling the component (or deactivating the object) takes it out of the world.
class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider &other);
    ~Collider() override;

    void onEnable() override;
    void onDisable() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    /// Friction coefficient (default 0.6); a pair uses the average of its two colliders.
    float friction() const { return friction_; }
    void setFriction(float f);
    /// Restitution in [0, 1] (default 0); a pair uses the average of its two colliders.
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);
    /// Offset of the shape from the object's origin, in the object's local axes (scaled).
    glm::vec3 center() const { return center_; }
    void setCenter(const glm::vec3 &c);
    /// The body this collider moves with, or nullptr when it is static.
    Rigidbody *attachedRigidbody() const;
    /// Same as setEnabled/enabled on the component.
    bool isEnabled() const { return enabled(); }

    /// Internal state of the simulation (engine bookkeeping, not for game code).
    struct Proxy;
    Proxy *proxy_ = nullptr;
    PhysicsSystem *system_ = nullptr;
    Rigidbody *owner_ = nullptr; // the body whose shape holds this collider (solid, attached)
    std::uint64_t key_ = 0;      // creation order (object, then component) for deterministic ordering

protected:
    void markDirty();

private:
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    glm::vec3 center_{0.0f};
};

/// A sphere of `radius` (default 0.5) around `center`; scaled by the largest scale component.
class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);

private:
    float radius_ = 0.5f;
};

/// A box of full extents `size` (default 1, 1, 1) around `center`, in the object's axes.
class BoxCollider : public Collider {
public:
    glm::vec3 size() const { return size_; }
    void setSize(const glm::vec3 &s);

private:
    glm::vec3 size_{1.0f};
};

/// A capsule along local axis `direction` (0 = x, 1 = y default, 2 = z): total `height` (default 2,
/// end to end, including the caps; at least 2 × radius) and `radius` (default 0.5).
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

/// The static ground: an infinite plane through the object's world position (y of `center` added),
/// normal straight up whatever the object's rotation. Never moves with a body (an attached
/// Rigidbody is ignored for it).
class PlaneCollider : public Collider {};

/// World settings and queries of the current engine's physics (its PhysicsSystem). With no
/// PhysicsSystem installed the queries hit nothing and the setters log once and do nothing.
/// Layers are the layers of the colliders' objects (for a body's pushing: the body's object).
class Physics {
public:
    /// Closest collider hit by `ray` within `maxDistance` metres whose object's layer is in
    /// `layerMask`; triggers only with QueryTriggers::Collide. Returns false (and leaves `out`
    /// untouched) when nothing is hit.
    static bool raycast(const Ray &ray, RaycastHit &out,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = kAllLayers, QueryTriggers q = QueryTriggers::Ignore);
    /// Same, without hit details.
    static bool raycast(const Ray &ray, float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = kAllLayers, QueryTriggers q = QueryTriggers::Ignore);
    /// Every hit along the ray, nearest first.
    static std::vector<RaycastHit> raycastAll(const Ray &ray,
                                              float maxDistance = std::numeric_limits<float>::infinity(),
                                              int layerMask = kAllLayers,
                                              QueryTriggers q = QueryTriggers::Ignore);
    /// Colliders overlapping a sphere (world centre, radius in metres), in creation order.
    static std::vector<Collider *> overlapSphere(const glm::vec3 &center, float radius,
                                                 int layerMask = kAllLayers,
                                                 QueryTriggers q = QueryTriggers::Ignore);

    /// World gravity, m/s^2 (default (0, -9.81, 0)).
    static glm::vec3 gravity();
    static void setGravity(const glm::vec3 &g);
    /// Makes colliders on layers `a` and `b` (0..31) pass through each other: no contacts and no
    /// callbacks. Symmetric; takes effect at the next step. Out-of-range layers log and do nothing.
    static void ignoreLayerCollision(int a, int b, bool ignore = true);
    static bool getIgnoreLayerCollision(int a, int b);
    /// The cap on angular velocity that bodies get unless they set their own (default 7 rad/s).
    static float defaultMaxAngularVelocity();
    static void setDefaultMaxAngularVelocity(float radPerSecond);
};

/// The physics of an engine, on Bullet. Install it once per engine (first among the systems).
/// fixedStep(dt): syncs moved transforms and pending collider changes into the world, steps the
/// world by exactly dt (one sub-step, so the same inputs give the same steps), applies drag and
/// the angular velocity cap, writes body poses to the transforms, then calls the contact hooks
/// (enter/stay/exit, collisions then triggers) in a fixed order: pairs sorted by the creation
/// order of their colliders. Hooks may create, destroy, enable or disable anything; changes to the
/// world take effect at the next step, and callbacks of a collider disabled meanwhile are skipped.
/// Contacts: surfaces within 0.01 m count as touching; impacts slower than 1 m/s do not bounce;
/// friction and bounciness of a pair are the averages of its two colliders.
/// sceneUnloading forgets every contact: a new scene starts with none (no exit callbacks).
class PhysicsSystem : public System {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem &) = delete;
    PhysicsSystem &operator=(const PhysicsSystem &) = delete;

    void fixedStep(float dt) override;
    void sceneUnloading() override;

    /// The system of the current engine, or nullptr.
    static PhysicsSystem *current();

    /// Number of collision objects in the Bullet world (bodies, static colliders, triggers).
    int worldObjectCount() const;
    /// Applies pending collider and body changes to the world now (queries do this themselves).
    void flush();

    struct World;
    World &world() { return *world_; }

private:
    std::unique_ptr<World> world_;
};

} // namespace engine
