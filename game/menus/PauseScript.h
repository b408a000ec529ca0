#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>

namespace game {

/// The pause menu of the match: pause/resume with silence, double speed, normal speed, and the
/// buttons that leave for another scene.
class PauseScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> pausemenu;
    engine::Ref<engine::GameObject> loadingads;
    bool paused = false;

    void start() override;
    /// Toggles the pause menu: time scale 0 and audio volume 0 while it shows.
    void pause();
    /// Doubles the global time scale.
    void Increasetime();
    /// Global time scale 1.
    void Normalime();
    /// Global time scale 1, then loads scene `s` (directly, with `loadingads` shown meanwhile).
    void loadScene(const std::string& s);
};

} // namespace game
