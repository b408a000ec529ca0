#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// What one engine owns besides its objects: the random generator, the screen size, the count
/// of physics steps, the application's switches (the log's on/off among them) and the trace
/// counters. The static facades
/// (Random, Screen, Application, Trace, the routines' step waits) work on the current engine's
/// state, so a nested or second engine (a test, a tool) starts fresh and leaves the other's
/// alone; with no engine at all they work on a process default. The game's own state that would
/// otherwise sit in statics (`engine::state<T>()`, `engine::PerEngine<T>`) lives in `slots`.
struct EngineState {
    /// xoshiro256** state (Random); an engine seeds it from its Config.
    std::array<std::uint64_t, 4> random{0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                                        1};
    int screenWidth = 1280;
    int screenHeight = 720;
    /// Physics steps run so far (routines waiting for the next step compare against it).
    std::int64_t fixedSteps = 0;
    bool quitRequested = false;
    bool headless = true;
    int targetFrameRate = 60;
    std::string dataDir;
    /// Log output on (Log::setEnabled; the game's logs manager switches its engine's log).
    bool logEnabled = true;
    /// Trace lines written and their running FNV-1a hash.
    std::uint64_t traceLines = 0;
    std::uint64_t traceHash = kTraceHashStart;
    /// Per-engine values by slot number (engine/core/PerEngine.h), each made on first use.
    std::vector<std::shared_ptr<void>> slots;

    static constexpr std::uint64_t kTraceHashStart = 1469598103934665603ull;

    /// The current engine's state, or the process default when no engine exists.
    static EngineState& current();
};

} // namespace engine
