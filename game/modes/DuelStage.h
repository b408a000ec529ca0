#pragma once
#include "engine/core/Event.h"
#include "game/shot/Area.h"
#include "game/shot/Direction.h"

#include <functional>

namespace engine {
class GameObject;
}

namespace game {

/// The pieces of the shooting scene a game mode drives between shots: the flick controller and
/// AI shooter on the ball, the wall, the two keepers, the goal judge and the shot cameras.
/// `SimpleMatchLogic` talks to them only through this, so that the duel's turn logic runs
/// against the real shot engine in a scene and against a recorder in a test. Every call is a
/// safe no-op for a piece the scene lacks.
class DuelStage {
public:
    virtual ~DuelStage() = default;

    /// Follows the goal judge's end-of-shot event; the subscription ends the following.
    [[nodiscard]] virtual engine::Subscription
    onFinishShoot(std::function<void(bool isGoal, Area area)> handler) = 0;
    /// Follows the flick controller's "ball ready for the next shot" event.
    [[nodiscard]] virtual engine::Subscription onPrepareNewTurn(std::function<void()> handler) = 0;
    /// Follows the kick (the player's flick or the computer's shot).
    [[nodiscard]] virtual engine::Subscription onShoot(std::function<void()> handler) = 0;
    /// Follows the free-kick keeper's touches of the ball.
    [[nodiscard]] virtual engine::Subscription onBallHitKeeper(std::function<void()> handler) = 0;

    /// Switches off the ball-spin component on `ball` (nullptr: the ball of the flick controller).
    virtual void stopBallSpin(engine::GameObject* ball) = 0;
    /// Prepares the ball: `sameSpot` puts it back where the last shot was taken from, otherwise a
    /// new random spot is drawn.
    virtual void resetShooter(bool sameSpot) = 0;
    /// Lets the player's finger flick the ball (the player's turns) or not (the computer's).
    virtual void enablePlayerFlick(bool on) = 0;
    /// Stands the wall (placed for the ball's current position) or takes it away.
    virtual void setWall(bool on) = 0;
    /// Resets the steered keeper, the free-kick keeper, the goal judge and the shot camera, in
    /// that order.
    virtual void resetDefence() = 0;
    /// Hands the sideways-diving keeper to the computer (true) or to the player (false).
    virtual void setKeeperAIControl(bool aiControl) = 0;
    /// The player's on-screen keeper controls: starts a sidestep to the keeper's left as seen by
    /// the shooter, towards larger x (true), or to its right (false); the keeper stops by itself
    /// once no finger is down.
    virtual void moveKeeper(bool left) = 0;
    /// Front (shooter's) or rear (keeper's) camera, when the scene has a camera switcher.
    virtual void setCameraFront(bool front) = 0;
    /// The free-kick keeper's skill level.
    virtual void setKeeperLevel(int level) = 0;
    /// The computer takes its shot now.
    virtual void shootAI(Direction direction, float curveLevel, float difficulty) = 0;
};

} // namespace game
