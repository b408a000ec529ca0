/*
 * Sets up a small simulated world for physics tests and records what its objects touch. The
 * constructor builds the engine and the physics system, the helper functions then put ready-made
 * objects into that world, and step() moves simulated time forward. Objects come back as plain
 * pointers, so a test can adjust their components before the next step and drop them with
 * GameObject::destroy. A ContactRecorder added to such an object turns the engine's contact
 * callbacks into strings, which a test reads between steps.
 */
#pragma once
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/physics/Physics.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

/// A headless engine with only the physics system, one physics step of 0.02 s per frame.
class PhysicsFixture {
public:
    static constexpr float kDt = 0.02f;

    PhysicsFixture() {
        engine::Engine::Config cfg;
        cfg.fixedDeltaTime = kDt;
        engine_ = std::make_unique<engine::Engine>(cfg);
        engine::Prefs::setBackend(engine::makeMemoryPrefs());
        physics_ = engine_->addSystem(std::make_unique<engine::PhysicsSystem>());
    }
    engine::Engine &engine() { return *engine_; }
    engine::PhysicsSystem &physics() { return *physics_; }
    // Each frame is given the same kDt that was configured as the fixed step, so step(n) advances
    // n * kDt seconds: step(50) is one second.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine_->frame(kDt);
    }

    // Angular drag is set to zero so that spin is not damped behind a test's back. Linear drag is
    // left at the engine's default.
    engine::GameObject *ball(glm::vec3 pos, float radius = 0.11f, std::string tag = "Ball") {
        auto *go = engine::GameObject::create(tag);
        go->setTag(tag);
        go->transform()->setPosition(pos);
        go->addComponent<engine::SphereCollider>()->setRadius(radius);
        auto *rb = go->addComponent<engine::Rigidbody>();
        rb->setMass(0.45f);
        rb->setAngularDrag(0.0f);
        return go;
    }
    // The box gets a collider but no Rigidbody. A test that wants to drive it adds a kinematic one
    // itself.
    engine::GameObject *box(glm::vec3 pos, glm::vec3 size, std::string tag = "Wall", bool trigger = false) {
        auto *go = engine::GameObject::create(tag);
        go->setTag(tag);
        go->transform()->setPosition(pos);
        auto *c = go->addComponent<engine::BoxCollider>();
        c->setSize(size);
        c->setIsTrigger(trigger);
        return go;
    }
    engine::GameObject *ground(std::string tag = "Ground") {
        auto *go = engine::GameObject::create(tag);
        go->setTag(tag);
        go->addComponent<engine::PlaneCollider>();
        return go;
    }
    /// A kinematic capsule of a standing player: 1.8 m tall, feet at `feet`.
    engine::GameObject *player(glm::vec3 feet, std::string tag = "Player") {
        auto *go = engine::GameObject::create(tag);
        go->setTag(tag);
        // The capsule is centred on its object, so the object is raised by half the height, 1.8 /
        // 2 = 0.9, to bring the lowest point to `feet`.
        go->transform()->setPosition(feet + glm::vec3(0, 0.9f, 0));
        auto *c = go->addComponent<engine::CapsuleCollider>();
        c->setRadius(0.3f);
        c->setHeight(1.8f);
        go->addComponent<engine::Rigidbody>()->setIsKinematic(true);
        return go;
    }

private:
    std::unique_ptr<engine::Engine> engine_;
    // Does not own the system: the constructor hands the unique_ptr over to engine_.
    engine::PhysicsSystem *physics_ = nullptr;
};

/// Records every contact hook of its object as "kind:otherTag" plus the collisions seen.
class ContactRecorder : public engine::Component {
public:
    void onCollisionEnter(const engine::Collision &c) override { add("enter", c); }
    void onCollisionStay(const engine::Collision &c) override { add("stay", c); }
    void onCollisionExit(const engine::Collision &c) override { add("exit", c); }
    void onTriggerEnter(engine::Collider &o) override { calls.push_back("tenter:" + o.tag()); }
    void onTriggerStay(engine::Collider &o) override { calls.push_back("tstay:" + o.tag()); }
    void onTriggerExit(engine::Collider &o) override { calls.push_back("texit:" + o.tag()); }

    // Compares whole strings, so "enter:Ball" does not count a "tenter:Ball" from a trigger.
    int count(const std::string &s) const {
        int n = 0;
        for (auto &c : calls)
            n += c == s ? 1 : 0;
        return n;
    }
    /// Calls with the stays left out (enter/exit sequence).
    std::vector<std::string> transitions() const {
        // The search for "stay" drops "stay:" and "tstay:" entries alike. It looks at the tag too,
        // so tags used with this must not contain that word.
        std::vector<std::string> out;
        for (auto &c : calls)
            if (c.find("stay") == std::string::npos)
                out.push_back(c);
        return out;
    }

    std::vector<std::string> calls;
    std::vector<engine::Collision> enters;
    // Grows together with `enters`, so the same index in both describes the same contact.
    std::vector<glm::vec3> positionsAtEnter; // this object's position at each collision enter

private:
    void add(const char *kind, const engine::Collision &c) {
        calls.push_back(std::string(kind) + ":" + c.gameObject->tag());
        if (std::string(kind) == "enter") {
            enters.push_back(c);
            positionsAtEnter.push_back(transform()->position());
        }
    }
};

} // namespace testsupport
