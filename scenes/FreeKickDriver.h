#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "game/shot/Area.h"

#include <cmath>
#include <deque>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace scenes {

/// A swipe as a player makes it: touch down on the ball, then `frames` moves of (dx, dy) pixels,
/// one per frame, then release.
struct FreeKickSwipe {
    float startDy = -6.0f; ///< touch-down point relative to the ball's centre on screen, pixels
    float dx = 0.0f;
    float dy = 30.0f;
    int frames = 10;
};

/// Plays the "FreeKick" scene headless with generated swipes (soak runs, benchmarks, tests):
/// feeds the pointer frame by frame and records every shot event.
class FreeKickDriver {
public:
    /// Loads "FreeKick" in `engine` (the game must be registered) at `fps` frames per second.
    explicit FreeKickDriver(engine::Engine& engine, float fps = 60.0f);

    /// One frame: feeds the next queued pointer event, then runs the engine.
    void step();
    /// Steps until `pred` holds or `maxSeconds` of real time have passed; false on time-out.
    template <class P> bool stepUntil(P pred, float maxSeconds) {
        const int n = static_cast<int>(std::lround(maxSeconds * fps_));
        for (int i = 0; i < n; ++i) {
            if (pred())
                return true;
            step();
        }
        return pred();
    }

    /// Swipe input may start: touch is on and the turn is live with the ball unkicked.
    bool readyToShoot() const;
    /// Queues a swipe starting at the ball's current position on screen.
    void swipe(const FreeKickSwipe& s);
    bool swipeQueued() const { return !queue_.empty(); }
    /// The ball's centre in screen pixels through the shot camera (zero without a camera).
    glm::vec2 ballOnScreen() const;

    int shots = 0;
    int verdicts = 0;
    int goals = 0;
    int newTurns = 0;
    int keeperTouches = 0;
    game::Area lastArea = game::Area::None;
    bool lastGoal = false;
    std::vector<std::pair<bool, game::Area>> results;

    float fps() const { return fps_; }

private:
    engine::Engine& engine_;
    float fps_;
    std::deque<engine::InputEvent> queue_;
    std::vector<engine::Subscription> subs_;
};

} // namespace scenes
