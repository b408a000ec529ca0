#pragma once

namespace engine {
class GameObject;
}

namespace scenes::menu {
class Wiring;
}

namespace scenes {

/// Builds the hurdle levels' level menu as a hidden panel under `parent` and returns it: one
/// button per level; a button stores the chosen level and loads "soccer hurdles".
engine::GameObject* buildLevelMenuPanel(engine::GameObject* parent, menu::Wiring& wiring);

} // namespace scenes
