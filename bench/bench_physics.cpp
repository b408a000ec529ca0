// One physics step of a full match: the ball, 22 kinematic player capsules that move every step,
// 2 keeper capsules, two goal frames of boxes and 6 line triggers on a ground plane. Stepped
// through the engine's physics layer and by bare Bullet code doing the same work (the same
// shapes, kinematic pairs allowed, a scan of the touching contacts), so that the cost the
// wrapper adds (pose sync, drag, contact bookkeeping and callbacks) shows. The aim is <= 20%.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr float kDt = 0.02f;

// Where everything stands, shared by both set-ups.
struct Layout {
    struct Box {
        glm::vec3 centre, size;
        bool trigger;
    };
    std::vector<Box> boxes;
    std::vector<glm::vec3> players; // feet positions; the last two are the keepers
};

Layout matchLayout() {
    Layout l;
    for (float side : {-1.0f, 1.0f}) {
        const float z = 52.5f * side;
        l.boxes.push_back({{-3.66f, 1.22f, z}, {0.12f, 2.44f, 0.12f}, false}); // posts
        l.boxes.push_back({{3.66f, 1.22f, z}, {0.12f, 2.44f, 0.12f}, false});
        l.boxes.push_back({{0.0f, 2.44f, z}, {7.44f, 0.12f, 0.12f}, false});              // crossbar
        l.boxes.push_back({{0.0f, 1.22f, z + 2.0f * side}, {7.4f, 2.44f, 0.05f}, false}); // net back
        l.boxes.push_back({{-3.7f, 1.22f, z + side}, {0.05f, 2.44f, 2.0f}, false});       // net sides
        l.boxes.push_back({{3.7f, 1.22f, z + side}, {0.05f, 2.44f, 2.0f}, false});
        l.boxes.push_back({{0.0f, 2.46f, z + side}, {7.4f, 0.05f, 2.0f}, false});      // net top
        l.boxes.push_back({{0.0f, 1.0f, z + 0.6f * side}, {7.3f, 2.4f, 1.0f}, true});  // goal trigger
        l.boxes.push_back({{0.0f, 1.0f, z + 3.0f * side}, {68.0f, 2.0f, 1.0f}, true}); // goal line
    }
    l.boxes.push_back({{-35.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 110.0f}, true}); // side lines
    l.boxes.push_back({{35.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 110.0f}, true});
    for (int i = 0; i < 22; ++i)
        l.players.push_back({-25.0f + 2.5f * static_cast<float>(i % 11) * 2.0f, 0.0f,
                             (i < 11 ? -1.0f : 1.0f) * (5.0f + 3.0f * static_cast<float>(i % 4))});
    l.players.push_back({0.0f, 0.0f, -51.5f});
    l.players.push_back({0.0f, 0.0f, 51.5f});
    return l;
}

// Every player runs a small circle at about 5 m/s; offset per player so that pairs change.
glm::vec3 playerFeet(const Layout &l, std::size_t i, int stepIndex) {
    const float a = 0.1f * static_cast<float>(stepIndex) + static_cast<float>(i);
    return l.players[i] + glm::vec3(std::cos(a), 0.0f, std::sin(a));
}

constexpr float kEngineBroadphasePrediction = 0.5f;
constexpr float kCapsuleRadius = 0.3f;
constexpr float kCapsuleHeight = 1.8f;
constexpr float kBallRadius = 0.11f;

// ---- engine wrapper ----

struct StayCounter : engine::Component {
    int stays = 0;
    void onCollisionStay(const engine::Collision &) override { ++stays; }
    void onTriggerStay(engine::Collider &) override { ++stays; }
};

struct EngineMatch {
    Layout layout = matchLayout();
    std::unique_ptr<engine::Engine> eng;
    engine::PhysicsSystem *physics = nullptr;
    std::vector<engine::Transform *> players;
    engine::Rigidbody *ball = nullptr;
    int stepIndex = 0;

    EngineMatch() {
        engine::Engine::Config cfg;
        cfg.fixedDeltaTime = kDt;
        eng = std::make_unique<engine::Engine>(cfg);
        physics = eng->addSystem(std::make_unique<engine::PhysicsSystem>());
        engine::GameObject::create("Ground")->addComponent<engine::PlaneCollider>();
        for (auto &b : layout.boxes) {
            auto *go = engine::GameObject::create(b.trigger ? "Line" : "Frame");
            go->transform()->setPosition(b.centre);
            auto *c = go->addComponent<engine::BoxCollider>();
            c->setSize(b.size);
            c->setIsTrigger(b.trigger);
        }
        for (std::size_t i = 0; i < layout.players.size(); ++i) {
            auto *go = engine::GameObject::create("Player");
            go->transform()->setPosition(playerFeet(layout, i, 0) + glm::vec3(0, kCapsuleHeight / 2, 0));
            auto *c = go->addComponent<engine::CapsuleCollider>();
            c->setRadius(kCapsuleRadius);
            c->setHeight(kCapsuleHeight);
            go->addComponent<engine::Rigidbody>()->setIsKinematic(true);
            go->addComponent<StayCounter>();
            players.push_back(go->transform());
        }
        auto *b = engine::GameObject::create("Ball");
        b->transform()->setPosition({0.0f, kBallRadius, 0.0f});
        b->addComponent<engine::SphereCollider>()->setRadius(kBallRadius);
        ball = b->addComponent<engine::Rigidbody>();
        ball->setMass(0.45f);
        ball->setDrag(0.1f);
        ball->setVelocity({2.0f, 0.0f, 6.0f});
        b->addComponent<StayCounter>();
        for (int i = 0; i < 10; ++i)
            step();
    }

    void step() {
        ++stepIndex;
        for (std::size_t i = 0; i < players.size(); ++i)
            players[i]->setPosition(playerFeet(layout, i, stepIndex) + glm::vec3(0, kCapsuleHeight / 2, 0));
        physics->fixedStep(kDt);
    }
};

// ---- bare Bullet ----

struct BareMatch {
    Layout layout = matchLayout();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody *> players;
    btRigidBody *ball = nullptr;
    int stepIndex = 0;
    int touching = 0;

    static btTransform at(const glm::vec3 &p) {
        btTransform t;
        t.setIdentity();
        t.setOrigin(btVector3(p.x, p.y, p.z));
        return t;
    }

    // `prediction`: how far the broadphase widens moving bounds (Bullet's default 0; the engine's
    // world uses 0.5, see PhysicsSystem.cpp).
    explicit BareMatch(bool kinematicPairs, float prediction = 0.0f) {
        broadphase.m_prediction = prediction;
        world.setGravity(btVector3(0, -9.81f, 0));
        // The same pairs as the wrapper: kinematic bodies meet static colliders and each other
        // (Bullet's default files kinematic bodies with the static ones, which meet nothing static).
        const int staticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
        const int kinematicGroup =
            kinematicPairs ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::StaticFilter;
        const int kinematicMask = kinematicPairs ? btBroadphaseProxy::AllFilter : staticMask;
        shapes.push_back(std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.0f));
        addStatic(shapes.back().get(), at({0, 0, 0}), false, staticMask);
        for (auto &b : layout.boxes) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
            addStatic(shapes.back().get(), at(b.centre), b.trigger, staticMask);
        }
        shapes.push_back(
            std::make_unique<btCapsuleShape>(kCapsuleRadius, kCapsuleHeight - 2 * kCapsuleRadius));
        btCollisionShape *capsule = shapes.back().get();
        for (std::size_t i = 0; i < layout.players.size(); ++i) {
            btRigidBody::btRigidBodyConstructionInfo ci(0.0f, nullptr, capsule);
            ci.m_startWorldTransform = at(playerFeet(layout, i, 0) + glm::vec3(0, kCapsuleHeight / 2, 0));
            auto body = std::make_unique<btRigidBody>(ci);
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get(), kinematicGroup, kinematicMask);
            players.push_back(body.get());
            objects.push_back(std::move(body));
        }
        shapes.push_back(std::make_unique<btSphereShape>(kBallRadius));
        btVector3 inertia;
        shapes.back()->calculateLocalInertia(0.45f, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(0.45f, nullptr, shapes.back().get(), inertia);
        ci.m_startWorldTransform = at({0.0f, kBallRadius, 0.0f});
        auto b = std::make_unique<btRigidBody>(ci);
        b->setDamping(0.1f, 0.05f);
        b->setLinearVelocity(btVector3(2.0f, 0.0f, 6.0f));
        b->setCcdMotionThreshold(kBallRadius);
        b->setCcdSweptSphereRadius(kBallRadius * 0.9f);
        world.addRigidBody(b.get());
        ball = b.get();
        objects.push_back(std::move(b));
        for (int i = 0; i < 10; ++i)
            step();
    }

    void addStatic(btCollisionShape *shape, const btTransform &t, bool trigger, int mask) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(t);
        o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT |
                             (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        o->setActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, mask);
        objects.push_back(std::move(o));
    }

    void step() {
        ++stepIndex;
        for (std::size_t i = 0; i < players.size(); ++i)
            players[i]->setWorldTransform(
                at(playerFeet(layout, i, stepIndex) + glm::vec3(0, kCapsuleHeight / 2, 0)));
        world.stepSimulation(kDt, 0, kDt);
        // What any game needs at least: the touching contacts of the step.
        touching = 0;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold *m = dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j)
                touching += m->getContactPoint(j).getDistance() <= 0.01f ? 1 : 0;
        }
    }
};

void BM_MatchStepEngine(benchmark::State &state) {
    EngineMatch m;
    for (auto _ : state)
        m.step();
    benchmark::DoNotOptimize(m.ball->velocity());
}
BENCHMARK(BM_MatchStepEngine);

void BM_MatchStepBareBullet(benchmark::State &state) {
    BareMatch m(true);
    for (auto _ : state)
        m.step();
    state.counters["touching"] = m.touching;
}
BENCHMARK(BM_MatchStepBareBullet);

// Bullet's defaults skip kinematic-static pairs (no player/post contacts): shown for reference.
void BM_MatchStepBareBulletDefaultFilter(benchmark::State &state) {
    BareMatch m(false);
    for (auto _ : state)
        m.step();
    state.counters["touching"] = m.touching;
}
BENCHMARK(BM_MatchStepBareBulletDefaultFilter);

// Bare Bullet with the broadphase setting the engine's world uses, so that the wrapper's own share
// shows apart from what the setting saves: shown for reference.
void BM_MatchStepBareBulletEngineBroadphase(benchmark::State &state) {
    BareMatch m(true, kEngineBroadphasePrediction);
    for (auto _ : state)
        m.step();
    state.counters["touching"] = m.touching;
}
BENCHMARK(BM_MatchStepBareBulletEngineBroadphase);

template <class F> double secondsPerStep(F &&step, int steps) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i)
        step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / steps;
}

// The best of a few rounds of each, interleaved, so that noise hits both alike.
void printOverhead() {
    EngineMatch e;
    BareMatch b(true);
    BareMatch tuned(true, kEngineBroadphasePrediction);
    double best[3] = {1e9, 1e9, 1e9};
    for (int round = 0; round < 7; ++round) {
        best[0] = std::min(best[0], secondsPerStep([&] { e.step(); }, 2000));
        best[1] = std::min(best[1], secondsPerStep([&] { b.step(); }, 2000));
        best[2] = std::min(best[2], secondsPerStep([&] { tuned.step(); }, 2000));
    }
    std::printf("match step: engine %.2f us, bare Bullet %.2f us, wrapper adds %.1f%% (aim <= 20%%)\n",
                best[0] * 1e6, best[1] * 1e6, (best[0] / best[1] - 1.0) * 100.0);
    std::printf("  against bare Bullet with the engine's broadphase setting (%.2f us): %+.1f%%\n",
                best[2] * 1e6, (best[0] / best[2] - 1.0) * 100.0);
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printOverhead();
    return 0;
}
