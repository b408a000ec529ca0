#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "game/shot/Area.h"

#include <glm/glm.hpp>

namespace engine {
class Rigidbody;
class Transform;
class TrailRenderer;
class Camera;
struct Collision;
} // namespace engine

namespace game {

/// The flick controller on the ball of a set piece: puts the ball on its spot, reads the swipe,
/// launches the ball once the swipe has left it, holds the forward speed during the flight and lets
/// the still-moving finger lift and bend the ball until it passes the control limit.
///
/// World frame: y up, goal mouth centred on x = 0 with its line at z = 0, spots at negative z.
/// The ball's parent (`_ballParent`, the aiming frame) sits at the goal centre; every new turn
/// turns it so that its +z points from the ball to the goal. Velocity changes of the flick are
/// made in that frame.
class Shoot : public engine::Component {
public:
    /// The scene's flick controller (its last created one), empty once destroyed.
    static inline engine::PerEngine<engine::Ref<Shoot>> share;

    static inline engine::PerEngine<engine::Event<>> EventShoot;
    static inline engine::PerEngine<engine::Event<float>> EventChangeSpeedZ;
    static inline engine::PerEngine<engine::Event<float>> EventChangeBallZ;
    static inline engine::PerEngine<engine::Event<float>> EventChangeBallX;
    static inline engine::PerEngine<engine::Event<float>> EventChangeBallLimit;
    static inline engine::PerEngine<engine::Event<const engine::Collision&>> EventOnCollisionEnter;
    static inline engine::PerEngine<engine::Event<>> EventDidPrepareNewTurn;

    /// Raise helpers: report to the trace, then raise. The computer shooter raises `EventShoot`
    /// through `raiseShoot` too.
    static void raiseShoot();
    static void raiseDidPrepareNewTurn();

    // Scene-set configuration.
    engine::Ref<engine::Rigidbody> _ball;
    engine::Ref<engine::Transform> _ballTarget;
    engine::Ref<engine::Transform> _ballShadow;
    engine::Ref<engine::TrailRenderer> _effect;
    float _ballControlLimit = 0.0f;
    float _speedMin = 18.0f;
    float _speedMax = 30.0f;
    float _distanceMinZ = 16.5f;
    float _distanceMaxZ = 35.0f;
    float _distanceMinX = -25.0f;
    float _distanceMaxX = 25.0f;
    float factorLeftRightMultiply = 0.8f;
    bool _isInTutorial = false;
    float _zVelocity = 24.0f;
    float factorUp = 0.012f;
    float factorDown = 0.003f;
    float factorLeftRight = 0.025f;
    static constexpr float factorUpConstant = 16.32f;
    static constexpr float factorDownConstant = 5.76f;
    static constexpr float factorLeftRightConstant = 15.04f;

    /// A swipe must travel at least this far (pixels, whatever the screen) before it can launch.
    static constexpr float kMinSwipePixels = 11.0f;
    /// Reach of the launch ray through the swipe point, metres.
    static constexpr float kLaunchRayLength = 100.0f;
    /// Height of the ball's centre on its spot.
    static constexpr float kBallSpotY = 0.16f;

    // Run-time state.
    glm::vec3 beginPos{0.0f};
    glm::vec3 _prePos{0.0f};
    glm::vec3 _curPos{0.0f};
    glm::vec3 currentPos{0.0f};
    bool mouseENd = false;
    bool _isShoot = false;
    bool _isShooting = false;
    bool _canControlBall = false;
    bool _enableTouch = false;
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    float _ballPostitionX = 0.0f;
    float _ballPostitionZ = -22.0f;
    engine::Ref<engine::Transform> _ballParent;
    engine::Ref<engine::Transform> _cachedTrans;
    engine::Ref<engine::Camera> _mainCam;

    float BallPositionX() const { return _ballPostitionX; }
    void setBallPositionX(float v) { _ballPostitionX = v; }
    float BallPositionZ() const { return _ballPostitionZ; }
    void setBallPositionZ(float v) { _ballPostitionZ = v; }

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& c) override;
    void onDestroy() override;

    /// Prepares a turn on a random spot (x, then z, drawn in that order) and calls `reset(-x, -z)`.
    virtual void reset();
    /// Prepares a turn with the ball at world (x, 0.16, z).
    virtual void reset(float x, float z);
    /// Handler of the goal judge's end-of-shot event: the turn's input ends.
    virtual void goalEvent(bool isGoal, Area area);

    /// Every later `reset()` puts the ball on (x, z) instead of drawing a spot (a level's spot).
    void setFixedSpot(float x, float z) {
        fixedSpot_ = true;
        fixedX_ = x;
        fixedZ_ = z;
    }
    void enableTouch() { _enableTouch = true; }
    void disableTouch() { _enableTouch = false; }
    void mouseBegin(const glm::vec3& pos);
    void mouseMove(const glm::vec3& pos);
    void mouseEnd();
    void calculateFactors();
    /// Switches the trail on.
    void enableEffect();
    /// Whether the finger now down went down during this turn (only such a touch can launch).
    bool touchBegan() const { return touchBegan_; }
    /// Where the ball of the prepared turn shows on the screen once the shot camera stands behind
    /// it (pixels, y up); the camera's current place when the scene has no camera manager.
    glm::vec2 ballScreenPosition() const;

    /// Forward speed for a spot at `distance` metres from the goal with these tuning values.
    static float speedForDistance(float distance, float speedMin, float speedMax, float distanceMinZ,
                                  float distanceMaxZ);
    /// Yaw in degrees of the aiming frame for a spot at (x, z): +z then points to the world origin.
    static float aimYawDegrees(float x, float z);

protected:
    void readPointer();
    void steer();
    engine::Routine enableEffectLater();

    engine::Subscription goalSub_;
    engine::RoutineHandle effectRoutine_;
    // A touch that began before the turn was prepared (a finger held over the reset, or one that
    // pressed the keeper buttons) must not launch the new turn's ball.
    bool touchBegan_ = false;
    bool fixedSpot_ = false;
    float fixedX_ = 0.0f, fixedZ_ = 0.0f;
};

/// Predicts where the ball's straight-line path crosses the goal plane and moves the target
/// marker there (the keeper reads the marker).
class BallTarget : public engine::Component {
public:
    static inline engine::PerEngine<engine::Ref<BallTarget>> share;

    engine::Ref<engine::Transform> _ball;
    engine::Ref<engine::Transform> _ballTarget;
    engine::Ref<engine::Transform> _ballTargetPrevious;
    engine::Ref<engine::Transform> _endPoint;
    engine::Ref<engine::Rigidbody> _ballRigidBody;
    glm::vec3 _previousPos{0.0f};
    bool _isShoot = false;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;

    void event_shoot() { _isShoot = true; }
    void shootFinish(bool isGoal, Area area);

    /// Where the marker goes for a ball at `p` moving with `v`, given the goal plane through
    /// `planePoint` with normal `planeNormal`.
    static glm::vec3 predictTarget(const glm::vec3& p, const glm::vec3& v, const glm::vec3& planePoint,
                                   const glm::vec3& planeNormal);

private:
    engine::Subscription shootSub_, finishSub_;
};

/// Line-plane intersection: the point where the line through `p` along `dir` meets the plane
/// through `planePoint` with normal `n` (possibly behind `p`); false when they are parallel.
bool linePlaneIntersection(const glm::vec3& p, const glm::vec3& dir, const glm::vec3& planePoint,
                           const glm::vec3& n, glm::vec3& out);

} // namespace game
