#pragma once
// The way out of every shooting scene: a pause button (and Escape or a pad's back or start
// button) opens a pause menu with resume and main menu.
#include <vector>

namespace engine {
class GameObject;
}

namespace scenes {

/// Builds the pause button, the pause menu and its loading overlay on `canvas`. The button sits
/// at the left edge, half-way up, clear of the score board, the banner's corner and the keeper's
/// buttons; it hides while any of `resultPanels` shows (each offers its own way out). While the
/// menu shows, the game stands still, is silent and the swipe is not read. Escape closes any open
/// panel of `closablePanels` (the hurdles' level menu) before it pauses.
void buildSetPiecePause(engine::GameObject* canvas, const std::vector<engine::GameObject*>& resultPanels,
                        const std::vector<engine::GameObject*>& closablePanels = {});

} // namespace scenes
