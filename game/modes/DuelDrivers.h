#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/modes/DuelStage.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
class TouchButton;
} // namespace engine

namespace game {

class SimpleMatchLogic;

/// Starts the computer's shot of a duel turn `shootAfter` seconds after that turn has been
/// prepared (a run-after task owned by its object; a new turn cancels a pending one). Stands in
/// for the penalty mode's animated kicker, which calls `DoShootAI` at its kick.
class DuelComputerKicker : public engine::Component {
public:
    std::shared_ptr<DuelStage> stage;
    engine::Ref<SimpleMatchLogic> logic;
    float shootAfter = 1.5f;

    void start() override;
    void onDestroy() override;
    void onNewTurn();

private:
    engine::Subscription newTurn_;
};

/// The player's side of each turn: on the player's turns the finger flicks the ball; on the
/// computer's turns the flick is off and the on-screen left and right keeper buttons show. A
/// finger pressing one starts the keeper's sidestep; the keeper stops when no finger is down.
/// On the desktop the arrow keys press those buttons as a finger would (a touch at the button's
/// centre while the key is held).
class DuelKeeperControls : public engine::Component {
public:
    std::shared_ptr<DuelStage> stage;
    engine::Ref<SimpleMatchLogic> logic;
    /// Shown on the computer's turns only.
    engine::Ref<engine::GameObject> controls;
    /// The buttons on the left and right of the screen.
    engine::Ref<engine::TouchButton> leftButton;
    engine::Ref<engine::TouchButton> rightButton;
    /// Keys that press the buttons.
    std::string leftKey = "left";
    std::string rightKey = "right";
    /// Finger ids the keys press with (kept clear of the mouse's finger 0).
    static constexpr int kLeftKeyFinger = 7;
    static constexpr int kRightKeyFinger = 8;

    void start() override;
    void update() override;
    void onDestroy() override;

    /// Applies the turn that has just been prepared.
    void applyTurn();
    /// Whether the player keeps goal now.
    bool keeping() const { return keeping_; }

private:
    engine::Routine afterFirstFrame();
    void press(bool screenLeft);
    void keyFinger(const std::string& key, int finger, const engine::Ref<engine::TouchButton>& button,
                   bool& held);

    bool keeping_ = false;
    bool leftKeyHeld_ = false;
    bool rightKeyHeld_ = false;
    engine::Subscription newTurn_, leftPress_, rightPress_;
};

} // namespace game
