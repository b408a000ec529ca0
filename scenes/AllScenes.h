#pragma once
#include <string>

namespace engine {
class Engine;
}

namespace scenes {

/// Registers every scene by its exact name and every prefab.
void registerAll();
/// Installs the engine systems the scenes need (physics, animation, tweens, audio, UI).
void installSystems(engine::Engine& e);
/// The scene the game starts in.
std::string firstScene();

} // namespace scenes
