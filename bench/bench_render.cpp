// Frame time of the desktop renderer: the free-kick view, a full pitch with 22 figures, the
// match in play, the keeper's view, the duel and the main menu, drawn at 1280x720 in a window,
// game step included. Meant for Mesa's software renderer under
// Xvfb (the program asks for it with LIBGL_ALWAYS_SOFTWARE=1 unless told otherwise):
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_render
// Each benchmark reports the median frame time in ms ("median_ms"); the budget is 8.3 ms
// (120 Hz) on two cores. Without a display it says so and exits successfully.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#ifdef TOPBINS_HAS_DESKTOP
#include "app/Runner.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderShowcase.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Desk {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
};
Desk* gDesk = nullptr;

constexpr int kWarmupFrames = 30;

// CPU time of the whole process (the software renderer's threads included), in seconds: on a
// busy machine it varies far less than the wall clock, and shows the work a frame asks for.
double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

void renderScene(benchmark::State& state, const char* preferred, const char* fallback,
                 const char* input = nullptr, int warmupFrames = kWarmupFrames) {
    app::registerGame();
    if (!engine::SceneRegistry::has("RenderShowcase"))
        engine::SceneRegistry::add("RenderShowcase", engine::buildRenderShowcase);
    if (!engine::SceneRegistry::has("RenderShowcaseFullPitch"))
        engine::SceneRegistry::add("RenderShowcaseFullPitch", engine::buildRenderShowcaseFullPitch);
    const std::string scene = engine::SceneRegistry::has(preferred) ? preferred : fallback;
    engine::Engine::Config cfg;
    cfg.headless = false;
    auto e = app::makeEngine(cfg);
    engine::Prefs::setBackend(engine::makeMemoryPrefs());
    if (input) {
        std::optional<engine::ScriptedInput> script;
        if (auto path = engine::Resources::resolve(input); path && app::loadScript(*path, script))
            e->setScript(std::move(script));
    }
    engine::SceneManager::loadScene(scene);
    const float dt = 1.0f / 60.0f;
    const glm::ivec2 size = gDesk->window->drawableSize();
    for (int i = 0; i < warmupFrames; ++i) {
        (void)gDesk->window->pumpEvents(*e, false);
        e->frame(dt);
        gDesk->renderer->drawFrame(size, 0.0);
        gDesk->window->present();
    }
    std::vector<double> ms, gameMs, drawMs, cpuMs;
    for (auto _ : state) {
        const double c0 = processCpuSeconds();
        const double t0 = engine::Window::clockSeconds();
        (void)gDesk->window->pumpEvents(*e, false);
        e->frame(dt);
        const double t1 = engine::Window::clockSeconds();
        gDesk->renderer->drawFrame(size, 0.0);
        gDesk->window->finish();
        const double t2 = engine::Window::clockSeconds();
        cpuMs.push_back((processCpuSeconds() - c0) * 1000.0);
        gDesk->window->present();
        ms.push_back((t2 - t0) * 1000.0);
        gameMs.push_back((t1 - t0) * 1000.0);
        drawMs.push_back((t2 - t1) * 1000.0);
        state.SetIterationTime(t2 - t0);
    }
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    // the whole frame, and its two halves: the game's step and the drawing (GPU work included)
    state.counters["median_ms"] = median(ms);
    // the fastest frame: on a shared machine, the frame's cost when nothing else ran meanwhile
    state.counters["min_ms"] = ms.empty() ? 0.0 : *std::min_element(ms.begin(), ms.end());
    state.counters["game_ms"] = median(gameMs);
    state.counters["draw_ms"] = median(drawMs);
    // the CPU time of all the process's threads over the same span
    state.counters["cpu_ms"] = median(cpuMs);
    state.counters["draws"] = gDesk->renderer->stats().drawCalls;
    state.counters["figures"] = gDesk->renderer->stats().figures;
    state.counters["cameras"] = gDesk->renderer->stats().cameras;
    state.SetLabel(scene + " at " + std::to_string(size.x) + "x" + std::to_string(size.y) + ", " +
                   gDesk->window->rendererName());
}

void BM_RenderFreeKick(benchmark::State& state) { renderScene(state, "FreeKick", "RenderShowcase"); }
void BM_RenderFullPitch22(benchmark::State& state) {
    renderScene(state, "Football_Match", "RenderShowcaseFullPitch");
}
// the match in play: the demo input starts it and passes and shoots; measured from 4 s in
void BM_RenderMatchPlay(benchmark::State& state) {
    renderScene(state, "Football_Match", "RenderShowcaseFullPitch", "demo/match.input", 240);
}
// the duel's keeping view: behind the goal, looking out through the net at the shooter
void BM_RenderKeeperView(benchmark::State& state) {
    renderScene(state, "KeeperDemo", "RenderShowcase", nullptr, 90);
}
// the duel: the player's shot at the computer's keeper, from its demo input, measured from 2 s in
void BM_RenderDuel(benchmark::State& state) {
    renderScene(state, "7.SimpleMatchLogic", "RenderShowcase", "demo/duel-win.input", 120);
}
// the main menu, idle: the stadium behind, the panels and buttons over it
void BM_RenderMenu(benchmark::State& state) {
    renderScene(state, "MainMenu", "RenderShowcase", nullptr, 240);
}
BENCHMARK(BM_RenderFreeKick)->UseManualTime()->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFullPitch22)->UseManualTime()->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderMatchPlay)->UseManualTime()->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderKeeperView)->UseManualTime()->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderDuel)->UseManualTime()->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderMenu)->UseManualTime()->Iterations(240)->Unit(benchmark::kMillisecond);

} // namespace
#endif

int main(int argc, char** argv) {
#ifndef TOPBINS_HAS_DESKTOP
    (void)argc;
    (void)argv;
    std::puts("bench_render: skipped: this build has no desktop renderer (TOPBINS_DESKTOP is off)");
    return 0;
#else
    // Google Benchmark reads the command line first: an unknown option stops the run before a window opens.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((!display || !*display) && (!wayland || !*wayland) && (!driver || !*driver)) {
        std::puts(
            "bench_render: skipped: no display (run it under xvfb-run -a -s \"-screen 0 1280x720x24\")");
        return 0;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::WindowConfig wc;
    wc.vsync = false;
    wc.resizable = false;
    std::string err;
    Desk desk;
    desk.window = engine::Window::open(wc, err);
    if (!desk.window) {
        std::printf("bench_render: skipped: %s\n", err.c_str());
        return 0;
    }
    desk.renderer = engine::Renderer::create(err);
    if (!desk.renderer) {
        std::printf("bench_render: skipped: %s\n", err.c_str());
        return 0;
    }
    gDesk = &desk;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    desk.renderer.reset();
    gDesk = nullptr;
    return 0;
#endif
}
