#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "game/shot/Area.h"
#include "game/shot/Country.h"
#include "game/shot/Curve.h"

#include <glm/glm.hpp>
#include <memory>
#include <string_view>

namespace engine {
class Animator;
class Transform;
class GameObject;
class Material;
class Collider;
struct Collision;
} // namespace engine

namespace game {

/// The three blend parameters a keeper feeds to its animation controller for a target.
struct KeeperBlend {
    float direction = 1.0f; ///< 0: target 5 cm or more towards smaller x, 1: straight on, 2: larger x
    float distance = 0.0f;  ///< 0 (within 5 cm) .. 1 (at or beyond the reach)
    float height = 0.0f;    ///< 0 (at or below min height) .. 1 (at or above max height)
};

/// Blend parameters for a target `dx` metres to the side of the keeper and `targetY` high.
KeeperBlend keeperBlend(float dx, float targetY, float maxDistance, float minHeight, float maxHeight);

/// Where the keeper stands for a ball at `ball` with posts at `left` and `right` (y ignored): on
/// the bisector of the angle the posts make at the ball, on the line z = `keeperZ` (never behind
/// the goal line point of the bisector nor in front of the ball).
///
///        L ---------P--------- R      P: bisector meets the goal line
///              \    K    /            K: keeper, at z = keeperZ on B-P
///                \  |  /
///                   B
glm::vec3 keeperStandingPoint(const glm::vec3& ball, const glm::vec3& left, const glm::vec3& right,
                              float keeperZ);

/// The free-kick keeper: stands on the bisector of the posts' angle at the ball, reads the
/// predicted crossing point (the target marker) when the ball is kicked, feeds side, reach and
/// height to its animation controller and dives at the moment that makes the dive meet the ball.
/// During a save its hands are pulled towards the ball.
class GoalKeeper : public engine::Component {
public:
    static inline engine::PerEngine<engine::Ref<GoalKeeper>> share;
    /// The ball touched the keeper during a live shot.
    static inline engine::PerEngine<engine::Event<>> EventBallHitGK;

    engine::Ref<engine::Transform> _ball;
    engine::Ref<engine::Transform> _ballTarget;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Animator> _animatorSave;
    float _weight = 1.0f;
    Curve freeHitWeight;
    Curve distanceWeight;
    float _maxDistance = 2.4f;
    float _minHeight = 0.3f;
    float _maxHeight = 1.8f;
    float _predictFactor = 2.0f;
    float _delayFactor = 1.0f;
    float _goalKeeperZ = -0.5f;
    engine::Ref<engine::GameObject> backCam;
    engine::Ref<engine::GameObject> playerkeeper;
    std::shared_ptr<engine::Material> _matGK;
    bool isEvaluateTarget = true;
    bool updateParams = true;
    bool _updateDirection = false;
    float _distance = 0.0f;
    float _direction = 1.0f;
    float _height = 0.0f;
    float hitWeight = 0.0f;
    bool isShot = false;
    float _jumpDuration = 1.0f;
    float _speedBall = 0.0f;
    float _timeLeftForBallToReachEndPoint = 0.0f;
    float _startTime = 0.0f;
    bool _isJumped = true;
    bool _isShootEnd = true;
    int _isTouchedTheBall = 1;
    /// Length of the save state noted the frame after a dive started (seconds).
    float _saveLength = 0.0f;

    /// Normalised time at which the alert trigger variant starts the save of `playerkeeper`.
    static constexpr float kAlertSaveStart = 0.01352692f;

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void fixedUpdate() override;
    void onAnimatorIK(int layer) override;
    void onCollisionEnter(const engine::Collision& c) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onAnimationEvent(std::string_view name) override;
    void onDestroy() override;

    void reset();
    void placeGK();
    void eventShootBegin();
    void eventShootFinish(bool isGoal, Area area);
    void setUniform(Country country);
    void CalculateJump();
    /// The ball touched the keeper's body (the body's collider forwards its contacts here).
    void ballTouched();
    /// The animation event at the end of the idle clip.
    void onAnimEnd_Idle() { reset(); }

    /// Current hand-pull weight for the keeper's state (0 outside a save or for a high target).
    float computeHitWeight() const;

private:
    void evaluateTarget();
    void sendParams();
    void decideDive();
    void applyIK();

    engine::Subscription shootSub_, finishSub_;
    bool steppedSinceFrame_ = false;
};

/// The keeper's invisible twin: runs the same animation controller so that the dive's length
/// can be read before the dive starts.
class GoalKeeperClone : public engine::Component {
public:
    static inline engine::PerEngine<engine::Ref<GoalKeeperClone>> share;
    engine::Ref<engine::Transform> _pointLeft;
    engine::Ref<engine::Transform> _pointRight;
    float nearDistanceLeft = 0.0f;
    float nearDistanceRight = 0.0f;
    void awake() override { share = this; }
    void fixedUpdate() override;
};

/// A plain record of an arm chain.
struct ArmSystem {
    engine::Ref<engine::Transform> bone1, bone2, bone3;
};

/// Moves its object's x towards 1.2 x the target's x by a fraction per physics step.
class MyKeeperJump : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    glm::vec3 oldPos{0.0f};
    float rate = 0.1f;
    float maxRate = 1.0f;
    float t = 0.0f;
    void fixedUpdate() override;
    void removeComponent();
};

/// Trigger companions of scene variants of the keeper ("alertCube" / "normalcube" triggers).
class AlertCube : public engine::Component {
public:
    engine::Ref<engine::GameObject> playerkeeper;
    void onTriggerEnter(engine::Collider& other) override;
    void Dojump();

private:
    engine::Routine jumpLater();
};

/// Pulls the ball towards a target by a fraction per frame; its trigger removes the keeper's jump.
class KeeperHelper : public engine::Component {
public:
    engine::Ref<engine::Transform> ball;
    engine::Ref<engine::Transform> target;
    glm::vec3 oldPos{0.0f};
    float rate = 0.1f;
    engine::Ref<engine::GameObject> audio;
    engine::Ref<engine::GameObject> keeper;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
};

/// Marks a keeper model of a scene variant; no behaviour.
class NewGoalKeeper : public engine::Component {};

} // namespace game
