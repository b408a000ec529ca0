// The set pieces headless on one core, each played from its demo input for 60 s of game time:
// the free kick, the duel and the penalties. "realtime_x" is simulated seconds per CPU second of
// the thread that runs them ("realtime_x_wall" per second of wall time), net of start-up: the
// scene is built and its first frame run before the clocks start.
//   taskset -c 2 build/release/bench/bench_setpieces
#include "ScenePlay.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kFrames = 60 * 60;

void playSetPiece(benchmark::State& state, const char* scene, const char* input) {
    bench::playScene(state, scene, input, [] { return [](int frames) { return frames < kFrames; }; });
}

void BM_FreeKick(benchmark::State& state) { playSetPiece(state, "FreeKick", "demo/freekick-goal.input"); }
void BM_Duel(benchmark::State& state) { playSetPiece(state, "7.SimpleMatchLogic", "demo/duel-win.input"); }
void BM_Penalties(benchmark::State& state) { playSetPiece(state, "Penalty", "demo/penalty-win.input"); }
BENCHMARK(BM_FreeKick)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Duel)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Penalties)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
