#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "game/shot/Area.h"
#include "game/shot/Curve.h"
#include "game/shot/GoalKeeperLevel.h"

#include <optional>

namespace engine {
class Animator;
}

namespace game {

class GoalKeeper;

/// The slide of one dive, from the keeper's x and the target's x.
struct FlyPlan {
    float sign = 1.0f;   ///< +1 when the target is at larger x than the keeper, else -1
    float deltaX = 0.0f; ///< slide length (negative: the animation alone would overshoot)
    float beginX = 0.0f;
    float endX = 0.0f;
    /// "move" for the computer keeper before the dive: 0, or -sign to sidestep towards the ball.
    int move = 0;
};

/// The fly-distance rule: `reach` is the save animation's own lateral hand reach on the target's
/// side, `flyDistance` the level's extra reach.
///
///      keeper        reach        reach + fly
///        K ----------- | ------------- |        a target beyond the last mark stays out of reach
FlyPlan planFly(float keeperX, float targetX, float reach, float flyDistance, bool aiControl);

/// Makes the dive reach: while the keeper's "save" state plays, it slides the keeper along x by
/// `_curve` over the state's normalised time so that the hands meet the predicted ball, up to the
/// level's fly distance beyond the animation, then drifts on for `_postSaveMoveDuration` seconds.
/// `IsAIControl` switches between the computer keeper (sidesteps by itself) and the player's
/// keeper (steered with `MoveGKToLeft` / `MoveGKToRight`, stops when no finger is down).
/// Sits on the keeper, beside `GoalKeeper`.
class GoalKeeperHorizontalFly : public engine::Component {
public:
    static inline engine::PerEngine<engine::Ref<GoalKeeperHorizontalFly>> share;
    /// Raised with a quarter of the new fly distance.
    static inline engine::PerEngine<engine::Event<float>> EventChangeFlyDistance;
    /// Raised after every control switch (true: the computer keeps goal).
    static inline engine::PerEngine<engine::Event<bool>> EventChangeIsAIControl;

    engine::Ref<GoalKeeper> _goalKeeper;
    engine::Ref<engine::Animator> _animator;
    float _deltaDistance = 1.0f;
    /// Share of the slide done over the save state's normalised time (scene-set).
    Curve _curve;
    bool _isAIControl = false;
    bool _isShoot = false;
    float deltaX = 0.0f;
    float beginX = 0.0f;
    float endX = 0.0f;
    float _sign = 1.0f;
    float _postSaveMoveSpeed = 1.0f;
    float _postSaveMoveDuration = 1.0f;
    float _postSaveMoveDurationDeltaTime = 0.0f;
    bool previousIsSaving = false;
    bool isSaving = false;
    bool justFinishSaving = false;

    /// Fly distance the keeper starts with at its first frame.
    static constexpr float kInitialFlyDistance = 0.5f;
    /// "move" values of the keeper's controller: the player's steer and stand.
    static constexpr int kMoveSteerLeft = -2;
    static constexpr int kMoveSteerRight = 2;

    bool IsAIControl() const { return _isAIControl; }
    /// Stores the value, sets the level (the previous one for the computer, 13 for the player)
    /// and raises `EventChangeIsAIControl`.
    void setIsAIControl(bool v);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    /// Clears the drift timer, `justFinishSaving` and `_isShoot` (every new turn).
    void reset();
    /// "move" = -2: the keeper walks towards larger x (its own left as it faces the shooter).
    void MoveGKToLeft();
    /// "move" = 2: towards smaller x.
    void MoveGKToRight();
    void setFlyDistance(float distance);

    /// One frame of the dive logic with `dt` seconds (what `update` does).
    void step(float dt);

private:
    engine::Routine firstFrame();
    void calculateFly();
    void setMove(int v);
    void moveX(float x);

    engine::Subscription shootSub_, finishSub_;
};

/// Moves the keeper sideways while it walks: x += `_moveSpeed` x `baseSpeed` x dt x (-"move"), at
/// the level's speed (kept from `EventChangeLevel`). Sits on the keeper.
class GoalKeeperRootMotion : public engine::Component {
public:
    static inline engine::PerEngine<engine::Ref<GoalKeeperRootMotion>> share;

    engine::Ref<engine::Animator> _animator;
    std::optional<LevelGK> _levelGK;
    float baseSpeed = 0.4f;
    bool _shouldMove = true;

    void awake() override;
    void start() override;
    /// After the animation stage: the walk of this frame.
    void lateUpdate() override;
    void onDestroy() override;

private:
    engine::Subscription levelSub_;
};

} // namespace game
