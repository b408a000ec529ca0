#pragma once
#include "app/Options.h"
#include "engine/core/Engine.h"

#include <memory>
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

/// Runs headless on the simulated clock as the options say; returns the exit status.
int runHeadless(const Options& o);

/// Opens the store in the data folder (falls back to memory with an error line).
void openPrefs(const std::string& dataDir);

} // namespace app
