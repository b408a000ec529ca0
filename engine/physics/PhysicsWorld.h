#pragma once
// Bullet-side state of the physics layer. Included only by engine/physics/*.cpp.
#include "engine/physics/Physics.h"
#include "engine/physics/SphereBoxContact.h"

#include <array>
#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

inline btVector3 toBt(const glm::vec3 &v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3 &v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat &q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion &q) { return {q.w(), q.x(), q.y(), q.z()}; }

/// What a Bullet collision object stands for (its user pointer).
struct PhysicsObjectInfo {
    Rigidbody *rb = nullptr;                           // the body it moves with; nullptr: static
    Collider *single = nullptr;                        // its only collider, or nullptr for a compound
    const std::vector<Collider *> *children = nullptr; // compound children, by child index
    GameObject *layerObject = nullptr;                 // whose layer the object-level filter reads
    int layer = 0; // that layer as the broadphase last saw it (see World::checkLayers)
    bool trigger = false;

    Collider *collider(int index) const {
        if (single)
            return single;
        if (children && index >= 0 && static_cast<std::size_t>(index) < children->size())
            return (*children)[static_cast<std::size_t>(index)];
        return nullptr;
    }
};

inline PhysicsObjectInfo *infoOf(const btCollisionObject *o) {
    return o ? static_cast<PhysicsObjectInfo *>(o->getUserPointer()) : nullptr;
}

/// Surfaces closer than this count as touching (Bullet keeps manifold points a little beyond).
inline constexpr float kContactOffset = 0.01f;

struct Rigidbody::Body {
    PhysicsObjectInfo info;
    std::uint64_t key = 0;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<Collider *> children;
    btEmptyShape empty;
    bool dirty = true;
    bool inWorld = false;
    glm::vec3 lastPos{0.0f};
    glm::quat lastRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 lastScale{1.0f};
    glm::vec3 velocityBeforeStep{0.0f}; // what contacts report: the speed of the impact
    bool hasMove = false;
    bool hasMoveRot = false;
    glm::vec3 movePos{0.0f};
    glm::quat moveRot{1.0f, 0.0f, 0.0f, 0.0f};
    btTransform movedPose = btTransform::getIdentity(); // the object's pose of the pending move
    std::uint64_t touchedAt = 0; // the sync that found a kinematic body touching a moving one
    // A kinematic body whose one collider sits off its origin (a player's lifted capsule) is put
    // in the world at the collider's pose with a plain shape: colliding a compound of one child
    // costs several times more. `shapePose` is the collider's pose in the object's frame; the
    // Bullet body's transform is then the object's pose times it.
    bool shapeOffset = false;
    btTransform shapePose = btTransform::getIdentity();
    btVector3 originInShape{0, 0, 0}; // the object's origin in the shape's frame

    /// The Bullet transform for an object pose.
    btTransform bodyPose(const btTransform &objectPose) const {
        return shapeOffset ? objectPose * shapePose : objectPose;
    }
    // A moving kinematic body's velocity, from its pose of the step before to this step's, is
    // worked out only when something reads it: the solver (a contact with a simulated body), game
    // code or a contact notice. Most players touch nothing in most steps. Until then this holds
    // the step's time and Bullet's body still holds the pose before (see
    // DynamicsWorld::saveKinematicState); the sync before the next step gives that pose up.
    mutable float velocityDue = 0.0f;
    /// Works out a due velocity, as Bullet would have at the start of the step.
    void settleVelocity() const {
        if (velocityDue > 0.0f) {
            const float dt = velocityDue;
            velocityDue = 0.0f;
            rb->saveKinematicState(dt);
        }
    }
    /// Gives up a due velocity nobody read: the next step measures from the present pose.
    void dropDueVelocity() {
        if (velocityDue > 0.0f) {
            velocityDue = 0.0f;
            rb->setInterpolationWorldTransform(rb->getWorldTransform());
        }
    }

    /// Linear velocity of the object's origin (Bullet's is that of the shape's centre).
    btVector3 originVelocity() const {
        settleVelocity();
        if (!shapeOffset)
            return rb->getLinearVelocity();
        // From the object's origin to the shape's centre, in world axes.
        const btVector3 arm = -(rb->getWorldTransform().getBasis() * originInShape);
        return rb->getLinearVelocity() - rb->getAngularVelocity().cross(arm);
    }
};

/// The transforms from one up to its root with their versions (Transform::version) when its
/// world pose was last read: while they all match, the pose is the same.
struct PoseStamp {
    static constexpr int kDepth = 4;
    std::array<const Transform *, kDepth> at{};
    std::array<std::uint64_t, kDepth> version{};
    int depth = -1; // -1: nothing recorded (or a chain too deep to record)

    bool matches(const Transform *t) const {
        int i = 0;
        for (; t; t = t->parent(), ++i)
            if (i >= depth || at[static_cast<std::size_t>(i)] != t ||
                version[static_cast<std::size_t>(i)] != t->version())
                return false;
        return i == depth;
    }
    void record(const Transform *t) {
        int i = 0;
        for (; t && i < kDepth; t = t->parent(), ++i) {
            at[static_cast<std::size_t>(i)] = t;
            version[static_cast<std::size_t>(i)] = t->version();
        }
        depth = t ? -1 : i;
    }
};

struct Collider::Proxy {
    PhysicsObjectInfo info;
    PoseStamp stamp; // a static collider's chain as its pose was last read in the sync
    std::unique_ptr<btCollisionObject> obj;
    std::unique_ptr<btCollisionShape> shape;
    glm::vec3 lastPos{0.0f};
    glm::quat lastRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 lastScale{1.0f};
};

struct PhysicsSystem::World {
    explicit World(PhysicsSystem *owner);
    ~World();
    World(const World &) = delete;
    World &operator=(const World &) = delete;

    // Pair filters shared by the broadphase, the narrowphase and the contact scan.
    bool objectsMayCollide(const PhysicsObjectInfo *a, const PhysicsObjectInfo *b) const;
    bool collidersMayCollide(const Collider *a, const Collider *b) const;
    bool layersIgnored(int a, int b) const;

    void addBody(Rigidbody *r);
    void removeBody(Rigidbody *r);
    void markBodyDirty(Rigidbody *r);
    void addCollider(Collider *c);
    void removeCollider(Collider *c);
    void markColliderDirty(Collider *c);
    void flush();
    void step(float dt);
    void detachAll();

    struct Dispatcher : btCollisionDispatcher {
        Dispatcher(btCollisionConfiguration *cfg, World *w) : btCollisionDispatcher(cfg), world(w) {}
        bool needsCollision(const btCollisionObject *a, const btCollisionObject *b) override;
        World *world;
        btManifoldArray manifolds; // scratch of the ground-pair test of the near callback
    };
    // Predictive contacts of the continuous sweep would brake a fast ball before it touches and
    // eat its bounce; the sweep still stops it at the surface and the next step bounces it.
    struct DynamicsWorld : btDiscreteDynamicsWorld {
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
        void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }
        /// Refreshes the bounds of awake objects and, in the same turn, of kinematic bodies asleep
        /// (World::restKinematic), so that the broadphase keeps them among the moving objects and
        /// finds and drops their pairs in the order it would if they were awake.
        void updateAabbs() override;
        /// Wakes a kinematic body asleep that this step's narrowphase found touching a simulated
        /// body, before the islands are built: an awake one wakes what it touches.
        void calculateSimulationIslands() override;
        /// Marks the moving kinematic bodies' velocities due instead of working them out
        /// (Rigidbody::Body::velocityDue); the islands' contacts settle those the solver reads.
        void saveKinematicState(btScalar timeStep) override;
    };
    struct BroadphaseFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy *a, btBroadphaseProxy *b) const override;
        const World *world = nullptr;
    };

    PhysicsSystem *owner;
    struct Configuration : btDefaultCollisionConfiguration {
        Configuration();
    };
    Configuration config;
    // The ball against boxes in closed form (see SphereBoxContact.h), both orders of the pair.
    SphereBoxAlgorithm::CreateFunc sphereBox;
    SphereBoxAlgorithm::CreateFunc boxSphere;
    Dispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld dyn;
    BroadphaseFilter filter;

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, 32> ignore{};
    float defaultMaxAngularVelocity = 7.0f;

    std::vector<Rigidbody *> bodies;   // registered, by key
    std::vector<Collider *> colliders; // registered, by key
    std::vector<Rigidbody *> dirtyBodies;
    std::vector<Collider *> dirtyColliders;
    /// A ground plane as the near callback sees it (see PhysicsContacts.cpp).
    struct Ground {
        const btBroadphaseProxy *proxy;
        btScalar y; // height of the plane
        bool level; // normal straight up
    };
    std::vector<Ground> grounds;
    bool flushing = false;
    std::uint32_t keyCounter = 0;
    // Set when a pair switch changed (layers, detectCollisions): old manifolds of pairs that are off
    // now must not push for one more step. Layer changes of objects are caught by the contact scan.
    bool filterChanged = false;
    std::uint64_t syncCount = 0; // steps synced so far; stamps the bodies that must stay awake
    // Set when two layers stop ignoring each other: pairs the broadphase turned away must be found.
    bool layersUnblocked = false;
    std::uint64_t layerChangesSeen = ~std::uint64_t{0}; // GameObject::layerChanges at the last look
    /// Pairs of layers that ignore each other never enter the broadphase's pair list; when an
    /// object's layer changes (or two layers stop ignoring each other) the pairs it now may have
    /// are looked up again. Runs before each step.
    void checkLayers();

    // Contacts.
    struct RawPoint {
        Collider *a;
        Collider *b;
        std::uint64_t ka, kb;
        int seq;
        glm::vec3 onA, onB, normalOnB; // normalOnB points from b towards a
        float distance;
    };
    struct Pair {
        Collider *a;
        Collider *b;
        std::uint64_t ka, kb;
        bool trigger;
        int first, count; // range in `raw`
    };
    enum class EventKind { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        Pair pair;
    };
    std::vector<RawPoint> raw;
    std::vector<Pair> prev, cur;
    std::vector<Event> events;
    Collision scratch;

private:
    void resolveCollider(Collider *c);
    void rebuildBody(Rigidbody *r);
    void createProxy(Collider *c, Rigidbody *rb);
    void destroyProxy(Collider *c);
    void syncIn(float dt);
    void markKinematicsInTouch();
    static void restKinematic(btRigidBody &body, bool stayAwake, float dt);
    void syncOut(float dt);
    void installContactHandling();
    void clearBlockedManifolds();
    void scanContacts();
    void dispatchEvents();
    void deliver(const Event &e, bool toA, const glm::vec3 &velocityOfBMinusA);
    void purgePairs(const Collider *c);
    void restorePairs(btCollisionObject *o);
};

/// The body a collider moves with (nullptr: static).
inline Rigidbody *bodyOf(const Collider *c) {
    return c->owner_ ? c->owner_ : (c->proxy_ ? c->proxy_->info.rb : nullptr);
}

/// Whether a collider is (still) in this system's world.
inline bool registered(const Collider *c, const PhysicsSystem *sys) { return c && c->system_ == sys; }

/// Builds the Bullet shape of a collider at a world scale (nullptr for an unknown collider type).
std::unique_ptr<btCollisionShape> makeColliderShape(const Collider &c, const glm::vec3 &scale);

} // namespace engine
