#pragma once
#include "engine/core/Component.h"
#include "game/modes/DuelStage.h"

#include <glm/glm.hpp>

namespace game {

/// The duel's view of the shooting scene's shot engine: every call goes to the scene's single
/// instances (`Shoot::share`, `Wall::share`, `GoalKeeper::share`, `GoalDetermine::share`,
/// `CameraManager::share`, `SwitchCamera::share`, ...), skipping any the scene lacks.
///
/// The computer's shot is the AI shooter's (`ShootAI::shareAI`); on a ball without one it is
/// taken by `ComputerFlick`, which plays a swipe into the flick controller. Without the steered
/// keeper the free-kick keeper keeps goal on the computer's turns by itself.
class ShotEngineStage : public DuelStage {
public:
    engine::Subscription onFinishShoot(std::function<void(bool isGoal, Area area)> handler) override;
    engine::Subscription onPrepareNewTurn(std::function<void()> handler) override;
    engine::Subscription onShoot(std::function<void()> handler) override;
    engine::Subscription onBallHitKeeper(std::function<void()> handler) override;
    void stopBallSpin(engine::GameObject* ball) override;
    void resetShooter(bool sameSpot) override;
    void enablePlayerFlick(bool on) override;
    void setWall(bool on) override;
    void resetDefence() override;
    void setKeeperAIControl(bool aiControl) override;
    void moveKeeper(bool left) override;
    void setCameraFront(bool front) override;
    void setKeeperLevel(int level) override;
    void shootAI(Direction direction, float curveLevel, float difficulty) override;
};

/// The computer's shot as a swipe: a finger goes down under the ball on the screen and rises
/// over a few frames, drifting sideways, through the flick controller's own input steps. Side
/// and bend are drawn from the seeded random source; a higher difficulty aims nearer a post.
class ComputerFlick : public engine::Component {
public:
    /// Frames over which the swipe rises.
    int swipeFrames = 6;
    /// Total rise of the swipe in pixels (lifts the ball), drawn in this range.
    float minRisePixels = 190.0f;
    float maxRisePixels = 260.0f;
    /// Total sideways drift in pixels at difficulty 0 and the most it can reach.
    float minSidePixels = 40.0f;
    float maxSidePixels = 300.0f;

    /// Starts the swipe; ignored while one is under way.
    void flick(Direction direction, float curveLevel, float difficulty);
    bool flicking() const { return flicking_; }

private:
    engine::Routine swipe(glm::vec2 from, glm::vec2 total);
    bool flicking_ = false;
};

} // namespace game
