// A whole full match headless on one core, against the cost of stepping the same bodies with
// bare physics. The match counter "realtime_x" is simulated seconds per CPU second of the
// thread that runs it (what a busy machine disturbs least); "realtime_x_wall" per second of wall time.
#include "ScenePlay.h"
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/physics/Physics.h"
#include "game/match/CoreGame.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

constexpr float kDt = 1.0f / 60.0f;

void BM_WholeMatch(benchmark::State& state) {
    const double simulated = bench::playScene(state, "Football_Match", "demo/match.input", [] {
        auto* core = engine::GameObject::findObjectOfType<game::CoreGame>();
        // Up to the end of the match (time stops at the result panel), at most 180 s.
        return [core](int frames) {
            return frames < 180 * 60 && !(core && core->end && engine::Time::timeScale() == 0.0f);
        };
    });
    state.counters["sim_s_per_match"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeMatch)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same bodies as the match (22 outfield capsules and 2 keepers moved by code, their dive
// sensors, the ball, the pitch, goals and line triggers) stepped by the physics alone.
void BM_BarePhysicsOfAMatch(benchmark::State& state) {
    engine::Log::setMinLevel(engine::LogLevel::Error);
    app::registerGame();
    engine::Engine::Config cfg;
    auto e = app::makeEngine(cfg);
    engine::Prefs::setBackend(engine::makeMemoryPrefs());
    engine::SceneManager::loadScene("Football_Match");
    e->frame(kDt);
    // Strip everything but the physics: the game components stop, the bodies stay.
    std::vector<engine::Transform*> movers;
    for (auto& go : engine::allGameObjects()) {
        for (auto& c : go->components())
            if (!dynamic_cast<engine::Collider*>(c.get()) && !dynamic_cast<engine::Rigidbody*>(c.get()))
                c->detachFromCallbacks();
        if (go->compareTag("PlayerTeam1") || go->compareTag("OponentTeam") || go->compareTag("GoalKeeper") ||
            go->compareTag("GoalKeeper_Opponent"))
            movers.push_back(go->transform());
    }
    auto* physics = engine::PhysicsSystem::current();
    const float step = 0.02f;
    double t = 0.0;
    int steps = 0;
    for (auto _ : state) {
        // One match frame's worth: every mover shifts as the players do, then a step.
        for (std::size_t i = 0; i < movers.size(); ++i) {
            glm::vec3 p = movers[i]->position();
            p.x += 0.08f * static_cast<float>(std::sin(t + static_cast<double>(i)));
            movers[i]->setPosition(p);
        }
        physics->fixedStep(step);
        t += step;
        ++steps;
    }
    // Matches run 50 steps per simulated second.
    state.counters["steps"] = steps;
    state.SetItemsProcessed(steps);
}
BENCHMARK(BM_BarePhysicsOfAMatch)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
