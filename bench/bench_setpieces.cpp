// The set pieces headless on one core, each played from its demo input for 60 s of game time:
// the free kick, the duel and the penalties. "realtime_x" is simulated seconds per CPU second of
// the thread that runs them ("realtime_x_wall" per second of wall time), net of start-up: the
// scene is built and its first frame run before the clocks start.
//   taskset -c 2 build/release/bench/bench_setpieces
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
#include <string>

namespace {

constexpr float kDt = 1.0f / 60.0f;

using bench::threadCpuSeconds;
constexpr int kFrames = 60 * 60;

void playSetPiece(benchmark::State& state, const char* scene, const char* input) {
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
        e->frame(kDt);
        state.ResumeTiming();
        const double c0 = threadCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 1; i < kFrames; ++i)
            e->frame(kDt);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += threadCpuSeconds() - c0;
        simulated += (kFrames - 1) * static_cast<double>(kDt);
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    state.counters["realtime_x"] = cpu > 0.0 ? simulated / cpu : 0.0;
    state.counters["realtime_x_wall"] = spent > 0.0 ? simulated / spent : 0.0;
}

void BM_FreeKick(benchmark::State& state) { playSetPiece(state, "FreeKick", "demo/freekick-goal.input"); }
void BM_Duel(benchmark::State& state) { playSetPiece(state, "7.SimpleMatchLogic", "demo/duel-win.input"); }
void BM_Penalties(benchmark::State& state) { playSetPiece(state, "Penalty", "demo/penalty-win.input"); }
BENCHMARK(BM_FreeKick)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Duel)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Penalties)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
