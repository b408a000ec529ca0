// Frame-loop overhead: how much one component update costs the engine with 1,000 objects.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <benchmark/benchmark.h>

namespace {

struct Ticker : engine::Component {
    int ticks = 0;
    void update() override { ++ticks; }
};

struct Idle : engine::Component {}; // implements no hook: must cost nothing per frame

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    engine::Engine e;
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* go = engine::GameObject::create("obj");
        go->addComponent<Ticker>();
        go->addComponent<Idle>();
    }
    e.frame(1.0f / 60.0f);
    for (auto _ : state)
        e.frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
    // Seconds per component call (shown as ns); the aim is under 50 ns on one core.
    state.counters["per_component"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
