#pragma once
#include <string>

namespace engine {
class GameObject;
}

namespace scenes {

/// The hurdle level menu: a panel ("LevelMenu") under `parent` (a canvas or a UI object) with ten
/// level buttons ("LevelButton1" ... "LevelButton10"), a lock over every level not yet unlocked
/// (`Lockmanager`: `locks[n]` covers level n + 1, which opens once level n is completed; level 1
/// has no lock) and a
/// close button ("LevelMenuClose"). A level button starts that level: fresh points and shots,
/// "LevelSelected" + n reported, and "soccer hurdles" loaded. The panel starts hidden unless
/// `visible`.
engine::GameObject* buildLevelMenu(engine::GameObject* parent, bool visible = false);

} // namespace scenes
