#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace game {

/// The pause menu of the match: pause/resume with silence, double speed, normal speed, and the
/// buttons that leave for another scene.
class PauseScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> pausemenu;
    engine::Ref<engine::GameObject> loadingads;
    bool paused = false;
    /// The on-screen button that opens the menu: the desktop shortcuts work only while it shows
    /// (not after the end of the match); unset, they always work.
    engine::Ref<engine::GameObject> pauseButton;
    /// Panels during which the pause button is hidden (a result panel: the game there is over
    /// and offers its own way out; resuming would start a finished game again).
    std::vector<engine::Ref<engine::GameObject>> hideWhile;
    /// Components switched off while the pause menu shows (a set piece's swipe reader, so a
    /// press on the menu never kicks the ball behind it).
    std::vector<engine::Ref<engine::Component>> stopWhilePaused;
    /// Panels that Escape (a pad's back or start button) closes before it opens the pause menu,
    /// the topmost last: the keys close the open panel, as they do on every other screen, and
    /// pause only when none is open.
    std::vector<engine::Ref<engine::GameObject>> closeFirst;

    void start() override;
    /// On the desktop, Escape (a game pad's back button arrives as Escape) and a pad's start
    /// button close the open panel of `closeFirst`, or else toggle the pause menu, as its
    /// on-screen button does.
    void update() override;
    /// Toggles the pause menu: time scale 0 and audio volume 0 while it shows.
    void pause();
    /// Doubles the match pace (at most 8) and, unless paused, the global time scale.
    void Increasetime();
    /// Match pace 1 and, unless paused, global time scale 1.
    void Normalime();
    /// The pace chosen with the speed buttons (1, 2, 4 or 8): the time scale that the match's
    /// normal play runs at. 1 whenever the match scene starts.
    static float pace() { return pace_; }
    /// What the match's own writers (the ball every physics step, a diving keeper) use to put
    /// time back to `factor` x pace: a time scale of 0 is left alone, since whoever stopped time
    /// (the pause menu, the pause toggle, the end of the match) also starts it again.
    static void setMatchTimeScale(float factor);
    static constexpr float kMaxPace = 8.0f;
    /// The menus' ad-gated load of scene `s` with `loadingads` as its overlay. The game behind
    /// keeps its time scale (a paused game stays stopped until the new scene replaces it) and
    /// the pause keys do nothing more. A name with no scene in this build is logged and changes
    /// nothing.
    void loadScene(const std::string& s);

private:
    bool loading_ = false;
    bool padStartHeld_ = false;
    static inline engine::PerEngine<float> pace_{1.0f};
};

} // namespace game
