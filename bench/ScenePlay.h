#pragma once
// A scene played headless from a demo input, timed net of start-up: the scene is built and its
// first frame run before the clocks start.
#include "ThreadClock.h"
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <string>

namespace bench {

constexpr float kSceneDt = 1.0f / 60.0f;

/// Plays `scene` with the script at `input`, seeded 1, 2, ... one iteration after another. After
/// the first frame, `whilePlaying()` gives the test that keeps the play going (called with the
/// frames run so far, the first one included). Sets "realtime_x" (simulated seconds per CPU second
/// of this thread) and "realtime_x_wall" (per second of wall time); returns the simulated seconds
/// timed in all.
template <class MakeTest>
double playScene(benchmark::State& state, const char* scene, const char* input, MakeTest whilePlaying) {
    engine::Log::setMinLevel(engine::LogLevel::Error);
    app::registerGame();
    const std::string script = engine::Resources::loadText(input);
    double simulated = 0.0, spent = 0.0, cpu = 0.0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::Config cfg;
        cfg.seed = seed++;
        auto e = app::makeEngine(cfg);
        engine::Prefs::setBackend(engine::makeMemoryPrefs());
        std::string err;
        e->setScript(engine::ScriptedInput::parse(script, input, err));
        engine::SceneManager::loadScene(scene);
        e->frame(kSceneDt);
        auto keepGoing = whilePlaying();
        state.ResumeTiming();
        const double c0 = threadCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        int frames = 1;
        while (keepGoing(frames)) {
            e->frame(kSceneDt);
            ++frames;
        }
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += threadCpuSeconds() - c0;
        simulated += (frames - 1) * static_cast<double>(kSceneDt);
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    state.counters["realtime_x"] = cpu > 0.0 ? simulated / cpu : 0.0;
    state.counters["realtime_x_wall"] = spent > 0.0 ? simulated / spent : 0.0;
    return simulated;
}

} // namespace bench
