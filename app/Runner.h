#pragma once
#include "app/Options.h"
#include "engine/core/Engine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace app {

/// Creates an engine with every standard system installed (physics, animation, tweens, audio,
/// UI). Tests, benchmarks and both front ends use this.
std::unique_ptr<engine::Engine> makeEngine(const engine::Engine::Config& cfg);

/// Registers the game's scenes and prefabs (idempotent) and the asset roots.
void registerGame();

/// The saved-data folder: `dir` if given, else $XDG_DATA_HOME/topbins or ~/.local/share/topbins.
std::string dataFolder(const std::string& dir);

/// The scene the game starts in when none is named.
std::string firstScene();

/// The scene a run starts in (the named one or the first), checked against the registry; on an
/// unknown name prints the known scenes and returns false.
bool startScene(const Options& o, std::string& scene);

/// Reads and parses the scripted input file (nothing when `path` is empty); on failure prints
/// the reason (file and line) and returns false.
bool loadScript(const std::string& path, std::optional<engine::ScriptedInput>& out);

/// What a recording's header adds to the options: its seed, scene and platform file unless the
/// command line names them; its screen size is returned in `width`/`height` (0 when absent).
void applyRecording(const engine::ScriptedInput& script, Options& o, int& width, int& height);

/// What a run of either front end starts from, worked out before anything opens.
struct RunStart {
    Options options; ///< the command line, with what a recording's header adds
    std::optional<engine::ScriptedInput> script;
    std::string scene;
    /// The screen: 720 x 1280 for --portrait, else the recording's; 0 x 0 for the default.
    int width = 0;
    int height = 0;
};

/// Registers the game, reads the input script, applies a recording's header and picks the first
/// scene. False (the reason printed) when the script or the scene is bad: the run exits with 2.
bool prepareRun(const Options& given, RunStart& out);

/// A short description of the machine for recordings and reports.
std::string platformName();

/// What a headless run traced (its engine's counters, read before the engine goes).
struct RunTotals {
    std::uint64_t traceHash = 0;
    std::uint64_t traceLines = 0;
};

/// Runs headless on the simulated clock as the options say; returns the exit status and, when
/// asked, the run's trace totals.
int runHeadless(const Options& o, RunTotals* totals = nullptr);

/// Reads `--platform FILE` (the sound desktop without it) and the `--verbose` switch. Call
/// before the first scene loads; `tracePlatform` writes the "Platform" trace line once tracing is on.
void loadPlatform(const Options& o);
void tracePlatform();
/// Shows the player, once, what happened to the saved data at start (a damaged store replaced):
/// on standard error whatever the log settings, and as a toast.
void tellPlayerAboutSavedData();
/// Bounded exit of the backend's threads (the analytics poster gets a short time to deliver).
void stopServices();

/// Opens the store in the data folder (falls back to memory with an error line).
void openPrefs(const std::string& dataDir);

} // namespace app
