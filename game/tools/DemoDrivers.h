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

/// What both demo drivers share: while `_autoShoot` is on, the computer shoots `shootAfter`
/// seconds after every new turn with the shooter's own side, bend and aim; once the scene's first
/// frame is done the driver sets the scene up for its demo.
class DemoAutoShooter : public engine::Component {
public:
    float shootAfter = 1.5f;
    bool _autoShoot = false;

    bool AutoShoot() const { return _autoShoot; }
    void setAutoShoot(bool v) { _autoShoot = v; }

    void start() override;
    void onDestroy() override;
    virtual void onNewTurn();

protected:
    /// Called from awake: the switch's first value, and new turns heard from now on.
    void listenForTurns(bool autoShootAtStart);
    /// The demo's own set-up after the first frame.
    virtual void setUpAfterFirstFrame() = 0;

private:
    engine::Routine afterFirstFrame();
    engine::Subscription newTurnSub_;
};

/// The player keeps goal against the computer's automatic shots.
class DemoGoalKeeper : public DemoAutoShooter {
public:
    /// The player keeps goal from the start (and the view is the rear one).
    bool forceGKAtInit = true;

    void awake() override { listenForTurns(forceGKAtInit); }

protected:
    void setUpAfterFirstFrame() override;
};

/// The computer shoots against the computer keeper after every new turn; a new turn started by
/// other means cancels the shot still pending.
class DemoShootAI : public DemoAutoShooter {
public:
    bool forceShootByAI = true;

    void awake() override { listenForTurns(forceShootByAI); }

protected:
    void setUpAfterFirstFrame() override;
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
