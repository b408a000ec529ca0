// One whole free-kick turn headless: the swipe, the flight, the verdict and the automatic reset
// 1.5 s later. The "x_realtime" counter is game seconds simulated per second of wall time.
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "scenes/FreeKickDriver.h"

#include <benchmark/benchmark.h>

static void BM_FreeKickTurn(benchmark::State& state) {
    engine::Log::setMinLevel(engine::LogLevel::Error);
    app::registerGame();
    engine::Engine::Config cfg;
    cfg.seed = 5;
    auto e = app::makeEngine(cfg);
    engine::Prefs::setBackend(engine::makeMemoryPrefs());
    scenes::FreeKickDriver d(*e);
    d.stepUntil([&] { return d.readyToShoot(); }, 5.0f);
    double gameSeconds = 0.0;
    int i = 0;
    for (auto _ : state) {
        const double t0 = engine::Time::unscaledTime();
        const int turns = d.newTurns;
        scenes::FreeKickSwipe s;
        s.dx = static_cast<float>((i++ % 7) - 3) * 6.0f;
        s.dy = 35.0f;
        d.swipe(s);
        d.stepUntil([&] { return d.newTurns > turns && d.readyToShoot(); }, 30.0f);
        gameSeconds += engine::Time::unscaledTime() - t0;
    }
    state.counters["x_realtime"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["goals"] = static_cast<double>(d.goals);
}
BENCHMARK(BM_FreeKickTurn)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
