#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class TouchButton;
}

namespace game {

/// The player keeps goal against the computer's automatic shots: after every new turn the computer
/// shoots `shootAfter` seconds later with the shooter's own side, bend and aim.
class DemoGoalKeeper : public engine::Component {
public:
    float shootAfter = 1.5f;
    /// The player keeps goal from the start (and the view is the rear one).
    bool forceGKAtInit = true;
    bool _autoShoot = false;

    bool AutoShoot() const { return _autoShoot; }
    void setAutoShoot(bool v) { _autoShoot = v; }

    void awake() override;
    void start() override;
    void onDestroy() override;
    void onNewTurn();

private:
    engine::Routine afterFirstFrame();
    engine::Subscription newTurnSub_;
};

/// The computer shoots against the computer keeper after every new turn.
class DemoShootAI : public engine::Component {
public:
    bool forceShootByAI = true;
    float shootAfter = 1.5f;
    bool _autoShoot = false;

    bool AutoShoot() const { return _autoShoot; }
    void setAutoShoot(bool v) { _autoShoot = v; }

    void awake() override;
    void start() override;
    void onDestroy() override;
    void onNewTurn();

private:
    engine::Routine afterFirstFrame();
    engine::Subscription newTurnSub_;
};

/// Desktop keys that press on-screen touch buttons as a finger would: while the key is held, a
/// finger of its own rests on the button's centre, so everything that watches fingers (a keeper
/// that stops when no finger is down) sees the key as a touch.
class KeyFingers : public engine::Component {
public:
    struct Binding {
        std::string key;
        engine::Ref<engine::TouchButton> button;
        int finger = 0;
        bool held = false;
    };
    /// Finger ids the keys use start here, clear of the mouse's finger 0.
    static constexpr int kFirstKeyFinger = 20;
    std::vector<Binding> bindings;

    /// Binds `key` to `button` with the next free finger id.
    void bind(std::string key, engine::TouchButton *button);
    void update() override;
    void onDisable() override;
};

} // namespace game
