#pragma once
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/physics/Physics.h"
#include "game/shot/ShootAI.h"

#include <cmath>
#include <memory>
#include <optional>

namespace shottest {

/// A ball with the computer shooter under its aiming parent, on a headless engine with every
/// system (physics included) and nothing else in the scene: no keeper, goal or wall.
struct ShootAIWorld {
    std::unique_ptr<engine::Engine> engine;
    engine::GameObject *parent = nullptr;
    engine::GameObject *ballGo = nullptr;
    engine::Rigidbody *body = nullptr;
    game::ShootAI *ai = nullptr;
    static constexpr float kDt = 1.0f / 60.0f;

    explicit ShootAIWorld(std::uint64_t seed = 1, float controlLimit = 8.0f) {
        app::registerGame();
        engine::Engine::Config c;
        c.seed = seed;
        engine = app::makeEngine(c);
        engine::Prefs::setBackend(engine::makeMemoryPrefs());
        {
            engine::AwakeBatch batch;
            parent = engine::GameObject::create("BallParent");
            ballGo = engine::GameObject::create("Ball", parent);
            ballGo->setTag("Ball");
            body = ballGo->addComponent<engine::Rigidbody>();
            body->setMass(0.43f);
            ballGo->addComponent<engine::SphereCollider>()->setRadius(0.11f);
            ai = ballGo->addComponentWith<game::ShootAI>([&](game::ShootAI &s) {
                s._ball = body;
                s._ballControlLimit = controlLimit;
                s._animationCurve = game::Curve{{0.0f, 0.35f}, {1.0f, 1.0f}};
            });
        }
        frames(1);
    }
    ~ShootAIWorld() {
        engine.reset();
        engine::Prefs::setBackend(nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->frame(kDt);
    }
    glm::vec3 ball() const { return ai->_cachedTrans->position(); }

    /// Steps until the ball crosses the goal line (z = 0) and returns where, or nothing within
    /// `maxSeconds`. `track` gets every frame's ball position.
    template <class F> std::optional<glm::vec3> flyToGoalLine(float maxSeconds, F &&track) {
        glm::vec3 prev = ball();
        for (int i = 0; i < static_cast<int>(maxSeconds / kDt); ++i) {
            frames(1);
            const glm::vec3 cur = ball();
            track(cur);
            if (prev.z < 0.0f && cur.z >= 0.0f) {
                const float t = (0.0f - prev.z) / (cur.z - prev.z);
                return prev + (cur - prev) * t;
            }
            prev = cur;
        }
        return std::nullopt;
    }
};

} // namespace shottest
