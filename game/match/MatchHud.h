#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

class CoreGame;
class Player;

/// The score line of the full match: "<local>    <visiting>" after every frame.
class ScoreHUD : public engine::Component {
public:
    engine::Ref<CoreGame> coreGame;
    /// The label it writes (the Text on its own object when not set).
    engine::Ref<engine::Text> label;
    void start() override;
    void lateUpdate() override;
    /// The score line for two scores (four blanks between them).
    static std::string scoreLine(int local, int visiting);
};

/// The match clock, which is also what ends a match (the controller reads `minutes`). Runs in
/// open play only, at 450 / "TimeMatch" game seconds per second of game time.
class ScorerTimeHUD : public engine::Component {
public:
    float timeMatch = 0.0f;
    int minutes = 0;
    int seconds = 0;
    engine::Ref<CoreGame> coreGame;
    int timeMatchOptions = 5;
    engine::Ref<engine::Text> label;

    void start() override;
    void fixedUpdate() override;

    /// "TimeMatch" from the store: a positive whole number, else 5 (with a warning when a stored
    /// value was refused).
    static int readTimeMatchOption();
    /// Minutes and seconds shown for `timeMatch` game seconds.
    static void split(double timeMatchSeconds, int& minutesOut, int& secondsOut);
    /// "{0:00}:{1:00}" (minutes may have more than two digits).
    static std::string format(int minutes, int seconds);

private:
    double exact_ = 0.0;
    int tracedMinute_ = -1;
};

/// The pause toggle: stops time (audio goes on) and shows the opposite action on its image.
class PauseResumeHUD : public engine::Component {
public:
    std::string pauseSprite = "Textures/hud_pause";
    std::string continueSprite = "Textures/hud_continue";
    bool bPaused = false;
    engine::Ref<engine::Image> sprite;
    void start() override;
    void OnClick();
};

/// The home button: loads the main menu in the background, at normal speed.
class HomeButtonHUD : public engine::Component {
public:
    void OnClick();
};

/// The play button of a friendly: stores the kind of competition, shows `loading` and loads the
/// match intro ("matchstart") in the background.
class PlayMatchHUD : public engine::Component {
public:
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::GameObject> lit;
    void OnClick();
};

/// Gathers the transforms below it on its first frame (kept for platforms without a pad).
class PlatformsWithoutDPad : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> gos;
    void start() override;
};

/// Shells that scenes may hold: every operation is empty.
class GoalHUD : public engine::Component {
public:
    void GoalFixed() {}
    void GoalRestart() {}
};
class JoystickDisabler : public engine::Component {};
class SetSizeResolution : public engine::Component {
public:
    void ResizeGUI() {}
};
class LevelOfDifficulty : public engine::Component {
public:
    void OnClick() {}
    void OnChange(const std::string&) {}
};

/// The direction marker under the user's player: turns with the joystick.
class RotateSelector : public engine::Component {
public:
    float speedRotation = 90.0f;
    engine::Ref<Player> player;
    engine::Ref<CoreGame> coreGame;
    void start() override;
    void update() override;
};

/// A side's name on the score line (the chosen side's team name, read when the match starts).
class TeamNameHUD : public engine::Component {
public:
    engine::Ref<CoreGame> coreGame;
    bool local = true;
    void start() override;
};

/// Says what a wait is for: shown while the kick-off, a throw-in or a corner waits for the
/// user's PASS, hidden otherwise (its object's Text carries the words).
class MatchPrompt : public engine::Component {
public:
    engine::Ref<CoreGame> coreGame;
    engine::Ref<engine::GameObject> label;
    void lateUpdate() override;
    /// True while the match waits for the user's PASS.
    static bool waitingForPass(const CoreGame& core);
};

/// Says where the user's player is while the match camera cannot show him: in open play it puts
/// `marker` (a small widget on the canvas) at the edge of the screen on his side, and hides it
/// while he is on screen.
class UserMarkerHUD : public engine::Component {
public:
    engine::Ref<CoreGame> coreGame;
    engine::Ref<class Ball> ball;
    engine::Ref<engine::GameObject> marker;
    void lateUpdate() override;
    /// Where the marker goes for a player at `viewport` (x, y in 0..1 over the screen, z metres in
    /// front of the camera), or nothing while he is on screen.
    static std::optional<glm::vec2> edgePoint(const glm::vec3& viewport);
};

} // namespace game
