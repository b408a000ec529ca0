#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "game/shot/Area.h"

namespace game {

/// The turn reset of the scenes without a game mode: puts the ball, keepers, wall, goal judge,
/// slow motion and camera back for the next shot; two on-screen buttons start a turn at once.
class DemoShoot : public engine::Component {
public:
    static inline engine::PerEngine<engine::Ref<DemoShoot>> share;

    bool _isWallKick = false;
    int initialGKLevel = 0;

    void awake() override;
    void start() override;

    bool IsWallKick() const { return _isWallKick; }
    /// Stores the value and switches the wall; a wall switched on is placed for the ball.
    void setIsWallKick(bool value);

    void Reset(bool shouldRandomNewPos);
    void OnClick_NewTurnRandomPosition() { Reset(true); }
    void OnClick_NewTurnSamePosition() { Reset(false); }

private:
    engine::Routine afterFirstFrame();
    void placeWall();
};

/// Prepares the next turn a fixed time after each shot ends; a turn started by other means
/// cancels the pending one.
class AutoResetAfterShootFinish : public engine::Component {
public:
    float resetAfter = 1.5f;
    bool RandomNewPos() const { return randomNewPos_; }
    void setRandomNewPos(bool v) { randomNewPos_ = v; }

    void start() override;
    void onDestroy() override;

private:
    void onFinishShoot(bool isGoal, Area area);
    void onNewTurn();

    bool randomNewPos_ = true;
    engine::Subscription finishSub_, newTurnSub_;
};

} // namespace game
