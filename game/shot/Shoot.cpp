/*
 * Drives one shot after another, from placing the ball to the end of its flight, and predicts
 * where it will cross the goal plane. A reset places the ball, turns its parent towards the goal,
 * derives the forward speed and announces the turn. Pointer input then passes from readPointer to
 * mouseMove, which launches once and afterwards steers by changing the ball's velocity, while
 * update holds the forward speed. A collision with certain tags or the goal judge's event clears
 * _isShooting, which stops both until the next reset. BallTarget follows the same shot through
 * EventShoot and EventFinishShoot and moves its markers in between.
 */
#include "game/shot/Shoot.h"

#include "engine/anim/Animation.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/Camera.h"
#include "engine/renderdata/Trails.h"
#include "game/shot/CameraManager.h"
#include "game/shot/GoalDetermine.h"
#include "game/shot/GoalKeeper.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
using engine::Trace;

void traceValue(const char* event, float v) { TB_TRACE(event, {"value", Trace::v(v)}); }
} // namespace

void Shoot::raiseShoot() {
    TB_TRACE("EventShoot");
    EventShoot.raise();
}

void Shoot::raiseDidPrepareNewTurn() {
    if (engine::Trace::on()) {
        // The traced point stays at (-1, -1) when there is no controller or no camera to project
        // with. The projection is only worked out while tracing is on.
        glm::vec2 screen(-1.0f);
        if (Shoot* s = share.get())
            screen = s->ballScreenPosition();
        TB_TRACE("EventDidPrepareNewTurn",
                 {"ballScreen", Trace::point(std::round(screen.x), std::round(screen.y))});
    }
    EventDidPrepareNewTurn.raise();
}

glm::vec2 Shoot::ballScreenPosition() const {
    engine::Camera* cam = _mainCam.get();
    if (!cam)
        if (CameraManager* cm = CameraManager::share.get())
            cam = cm->mainCamera();
    if (!cam || !_cachedTrans)
        return glm::vec2(-1.0f);
    const glm::vec3 ball = _cachedTrans->position();
    engine::Transform* camTrans = cam->transform();
    CameraManager* cm = CameraManager::share.get();
    // Only the camera manager's own main camera is moved to the shot pose. Another camera is
    // projected from where it stands.
    if (!cm || cm->_cameraMain.get() != cam->gameObject())
        return glm::vec2(cam->worldToScreenPoint(ball));
    // The camera is put behind the ball right after the turn is prepared: project from there,
    // then put it back so that nothing else sees the move.
    const glm::vec3 oldPos = camTrans->position();
    const glm::quat oldRot = camTrans->rotation();
    const CameraPose p = shotCameraPose(ball, cm->cameraMainDistanceToBall, cm->cameraMainY);
    camTrans->setPosition(p.position);
    camTrans->setEulerAngles(p.eulerDegrees);
    const glm::vec3 screen = cam->worldToScreenPoint(ball);
    camTrans->setPosition(oldPos);
    camTrans->setRotation(oldRot);
    return glm::vec2(screen);
}

// Interpolates linearly and holds the end values outside the range. With speeds 18 to 30 and
// distances 16.5 to 30, a spot at 23.25 gives t = 0.5 and a speed of 24.
float Shoot::speedForDistance(float distance, float speedMin, float speedMax, float distanceMinZ,
                              float distanceMaxZ) {
    const float span = distanceMaxZ - distanceMinZ;
    // A degenerate range behaves like a step at the near distance.
    const float t = span != 0.0f ? std::clamp((distance - distanceMinZ) / span, 0.0f, 1.0f)
                                 : (distance >= distanceMinZ ? 1.0f : 0.0f);
    return speedMin + (speedMax - speedMin) * t;
}

// A spot at (0, -22) gives an angle of 90 degrees and so a yaw of 0. A spot at (10, -10) gives 135
// and a yaw of -45, which turns +z towards -x. At the origin, where no direction exists, the angle
// is taken as 0 and the yaw is 90.
float Shoot::aimYawDegrees(float x, float z) {
    const float d = std::sqrt(x * x + z * z);
    const float a = d > 1e-5f ? std::atan2(-z / d, -x / d) : std::atan2(0.0f, 0.0f);
    return 90.0f - a * 57.29578f;
}

void Shoot::awake() {
    share = this;
    _cachedTrans = transform();
    _isShooting = true;
    _ballParent = transform()->parent();
    // The random spots always come from this box, whatever the scene configured.
    _distanceMaxZ = 30.0f;
    // The near bound _distanceMinZ keeps its configured value. The far bound set above also ends
    // the speed range used in reset, so a spot 30 or more away gets _speedMax.
    _distanceMinX = -15.0f;
    _distanceMaxX = 15.0f;
}

void Shoot::start() {
    _enableTouch = false;
    if (CameraManager* cm = CameraManager::share.get())
        _mainCam = cm->mainCamera();
    calculateFactors();
    traceValue("EventChangeBallLimit", _ballControlLimit);
    EventChangeBallLimit.raise(_ballControlLimit);
    // The call is virtual, so a derived controller prepares the first turn its own way. The camera
    // manager and the keeper are reset after it, when the ball is already on its spot.
    reset();
    if (CameraManager* cm = CameraManager::share.get())
        cm->reset();
    if (GoalKeeper* gk = GoalKeeper::share.get())
        gk->reset();
    goalSub_ = GoalDetermine::EventFinishShoot.subscribe(
        [this](bool isGoal, Area area) { goalEvent(isGoal, area); });
}

// The handler captures this, so the subscription has to end with the component.
void Shoot::onDestroy() { goalSub_.reset(); }

void Shoot::calculateFactors() {
    screenHeight = static_cast<float>(engine::Screen::height());
    screenWidth = static_cast<float>(engine::Screen::width());
    // Dividing by the screen size makes a swipe count by its share of the screen. At a height of
    // 960 the upward factor is 0.017, so 960 pixels of upward movement add 16.32 to the speed, as
    // they would in total on a screen of another height.
    factorUp = factorUpConstant / screenHeight;
    factorDown = factorDownConstant / screenHeight;
    factorLeftRight = factorLeftRightConstant / screenWidth;
}

void Shoot::lateUpdate() {
    if (static_cast<float>(engine::Screen::height()) != screenHeight) {
        calculateFactors();
        if (CameraManager* cm = CameraManager::share.get())
            cm->reset();
    }
}

void Shoot::update() {
    if (!_isShooting)
        return;
    if (_enableTouch && !_isInTutorial)
        readPointer();
    // Only z is overwritten, in the parent's frame. Sideways and vertical speed stay with the
    // physics and with steer.
    if (_isShoot && _ball && _ballParent) {
        glm::vec3 v = _ball->localVelocity(*_ballParent);
        v.z = _zVelocity;
        _ball->setLocalVelocity(*_ballParent, v);
    }
}

void Shoot::readPointer() {
    using engine::Input;
    const glm::vec2 p = Input::mousePosition();
    const glm::vec3 pos(p.x, p.y, 0.0f);
    if (Input::mouseButtonDown(0))
        mouseBegin(pos);
    else if (Input::mouseButton(0))
        mouseMove(pos);
    else if (Input::mouseButtonUp(0))
        mouseEnd();
}

void Shoot::fixedUpdate() {
    if (_ballShadow && _cachedTrans) {
        const glm::vec3 b = _cachedTrans->position();
        _ballShadow->setPosition(glm::vec3(b.x, 0.015f, b.z));
    }
}

void Shoot::mouseBegin(const glm::vec3& pos) {
    // All three points start equal, so the first move is measured from the press and not from an
    // earlier touch.
    _curPos = _prePos = beginPos = pos;
    mouseENd = false;
    touchBegan_ = true;
}

void Shoot::mouseMove(const glm::vec3& pos) {
    if (!touchBegan_)
        return;
    const glm::vec3 d = pos - _curPos;
    // A pointer at rest leaves _prePos and _curPos alone and does not steer, so the last movement
    // is not applied again every frame.
    if (glm::dot(d, d) < 1e-10f)
        return;
    _prePos = _curPos;
    _curPos = pos;
    if (!_isShoot) {
        // A launch needs an upward swipe measured from the press point. From (100, 100), a move to
        // (106, 108) is 10 pixels long and too short, while (106, 110) is about 11.7 and passes.
        const float rise = pos.y - beginPos.y;
        if (rise <= 0.0f)
            return;
        if (glm::length(pos - beginPos) < kMinSwipePixels)
            return;
        engine::Camera* cam = _mainCam.get();
        if (!cam) // a scene without a shot camera cannot launch
            return;
        const engine::Ray ray = cam->screenPointToRay(glm::vec2(_curPos.x, _curPos.y));
        engine::RaycastHit hit;
        // The ray has to hit something other than the ball. A swipe that points at nothing within
        // reach does not launch, and the next move tries again.
        if (!engine::Physics::raycast(ray, hit, kLaunchRayLength))
            return;
        if (hit.gameObject && hit.gameObject->compareTag("Ball"))
            return; // the finger is still over the ball
        _isShoot = true;
        // The kicker is optional: without an object of this name the ball is launched all the
        // same.
        if (engine::GameObject* kicker = engine::GameObject::find("3D_shot")) {
            kicker->transform()->setParent(nullptr, true);
            if (auto* anim = kicker->getComponent<engine::Animation>())
                anim->crossFade("kick finish");
        }
        raiseShoot();
    }
    // The move that launches the ball already steers it as well.
    steer();
}

void Shoot::steer() {
    if (!_canControlBall || !_ball || !_ballParent || !_cachedTrans)
        return;
    // With a limit of 6, control ends once the ball's z reaches -6. The cleared flag then keeps
    // steering off until the next reset, even if the ball rolls back.
    if (!(_cachedTrans->position().z < -_ballControlLimit)) {
        _canControlBall = false;
        return;
    }
    const float dx = _curPos.x - _prePos.x;
    const float dy = _curPos.y - _prePos.y;
    glm::vec3 v = _ball->localVelocity(*_ballParent);
    // Upward movement counts more than downward. At a height of 960, 100 pixels up add 1.7 and 100
    // pixels down take off 0.6.
    v.y += dy > 0.0f ? dy * factorUp : dy * factorDown;
    v.x += dx * factorLeftRight * factorLeftRightMultiply;
    _ball->setLocalVelocity(*_ballParent, v);
    glm::vec3 w = _ball->angularVelocity();
    // The spin uses the plain left-right factor, without the multiplier applied to the sideways
    // speed.
    w.y += dx * factorLeftRight;
    _ball->setAngularVelocity(w);
}

void Shoot::mouseEnd() {
    mouseENd = true;
    // Further moves are ignored until a new press. The launch itself is not undone, so a second
    // touch during the flight can steer again.
    touchBegan_ = false;
    const glm::vec2 p = engine::Input::mousePosition();
    currentPos = glm::vec3(p.x, p.y, 0.0f);
}

void Shoot::onCollisionEnter(const engine::Collision& c) {
    if (c.gameObject) {
        const std::string& t = c.gameObject->tag();
        if (t == "Player" || t == "Obstacle" || t == "Net" || t == "Wall") {
            // From here update no longer restores the forward speed, which would otherwise drive
            // the ball on into whatever it has hit.
            _isShooting = false;
            if (t == "Net" && _ball)
                _ball->setVelocity(_ball->velocity() / 3.0f);
        }
    }
    // Listeners get every collision, whatever its tag.
    EventOnCollisionEnter.raise(c);
}

void Shoot::goalEvent(bool, Area) {
    _isShooting = false;
    _canControlBall = false;
}

void Shoot::enableEffect() {
    if (auto* trail = _effect.get())
        trail->time = 1.0f;
}

engine::Routine Shoot::enableEffectLater() {
    co_await engine::wait::seconds(0.1);
    enableEffect();
}

void Shoot::reset() {
    if (fixedSpot_) {
        reset(fixedX_, fixedZ_);
        return;
    }
    const float x = engine::Random::range(_distanceMinX, _distanceMaxX);
    const float z = engine::Random::range(_distanceMinZ, _distanceMaxZ);
    // The box is given in positive distances while spots lie at negative z, so a drawn z of 20
    // becomes -20.
    reset(-x, -z);
}

void Shoot::reset(float x, float z) {
    if (auto* trail = _effect.get())
        trail->time = 0.0f;
    // A switch-on still waiting from an earlier reset would end the new turn's trail pause too
    // soon. The trail length is 0 during the pause, so the jump to the spot draws no streak.
    stopRoutine(effectRoutine_);
    effectRoutine_ = startRoutine(enableEffectLater());

    _ballPostitionX = x;
    traceValue("EventChangeBallX", x);
    EventChangeBallX.raise(x);
    _ballPostitionZ = z;
    traceValue("EventChangeBallZ", z);
    EventChangeBallZ.raise(z);

    _isShoot = false;
    _isShooting = true;
    _canControlBall = true;
    touchBegan_ = false;

    if (_ball) {
        _ball->setVelocity(glm::vec3(0.0f));
        _ball->setAngularVelocity(glm::vec3(0.0f));
    }
    if (_cachedTrans)
        _cachedTrans->setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Turning the parent carries the ball along, so the ball's world position is set only
    // afterwards. Its local rotation was cleared before, which leaves it facing along the aiming
    // frame.
    if (_ballParent)
        _ballParent->setLocalEulerAngles(glm::vec3(0.0f, aimYawDegrees(x, z), 0.0f));
    if (_cachedTrans)
        _cachedTrans->setPosition(glm::vec3(x, kBallSpotY, z));
    // The body gets the same pose as the transform, so the two agree when the turn starts.
    if (_ball) {
        _ball->setPosition(glm::vec3(x, kBallSpotY, z));
        _ball->setRotation(_cachedTrans ? _cachedTrans->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    if (auto* target = _ballTarget.get()) {
        const glm::vec3 p = target->position();
        target->setPosition(glm::vec3(0.0f, p.y, p.z));
    }

    // The aiming parent sits at the goal centre, so the ball's local z is its distance to goal.
    float s = std::abs(z);
    // For a spot at (15, -20) and an unscaled parent at the origin this gives 25, where the plain
    // z would give 20.
    if (_ballParent && _cachedTrans)
        s = std::abs(_ballParent->inverseTransformPoint(_cachedTrans->position()).z);
    _zVelocity = speedForDistance(s, _speedMin, _speedMax, _distanceMinZ, _distanceMaxZ);
    traceValue("EventChangeSpeedZ", _zVelocity);
    EventChangeSpeedZ.raise(_zVelocity);
    // Raised last, so that listeners find the ball, the frame and the speed ready.
    raiseDidPrepareNewTurn();
}

// ---- BallTarget ----

bool linePlaneIntersection(const glm::vec3& p, const glm::vec3& dir, const glm::vec3& planePoint,
                           const glm::vec3& n, glm::vec3& out) {
    const float denom = glm::dot(dir, n);
    if (denom == 0.0f)
        return false;
    const float t = glm::dot(planePoint - p, n) / denom;
    out = p + t * dir;
    return true;
}

glm::vec3 BallTarget::predictTarget(const glm::vec3& p, const glm::vec3& v, const glm::vec3& planePoint,
                                    const glm::vec3& planeNormal) {
    // A ball slower than about 0.03 has no usable direction, and the marker goes to the origin.
    if (glm::dot(v, v) <= 0.001f)
        return glm::vec3(0.0f);
    glm::vec3 hit;
    // The hit is clamped to 5 either side and to heights from 0 to 3. With the plane at z = 0, a
    // ball at (2, 1, -10) moving with (6, 0, 10) crosses at x = 8, which becomes 5. A path
    // parallel to the plane keeps the ball's x and y instead.
    if (linePlaneIntersection(p, glm::normalize(v), planePoint, planeNormal, hit))
        return glm::vec3(std::clamp(hit.x, -5.0f, 5.0f), std::clamp(hit.y, 0.0f, 3.0f), hit.z);
    return glm::vec3(p.x, p.y, planePoint.z);
}

void BallTarget::awake() { share = this; }

void BallTarget::start() {
    if (_ball)
        _ballRigidBody = _ball->gameObject()->getComponent<engine::Rigidbody>();
    shootSub_ = Shoot::EventShoot.subscribe([this] { event_shoot(); });
    finishSub_ = GoalDetermine::EventFinishShoot.subscribe([this](bool g, Area a) { shootFinish(g, a); });
}

void BallTarget::onDestroy() {
    shootSub_.reset();
    finishSub_.reset();
}

void BallTarget::shootFinish(bool, Area) { _isShoot = false; }

void BallTarget::fixedUpdate() {
    if (!_isShoot || !_ball || !_ballRigidBody || !_ballTarget || !_endPoint)
        return;
    const glm::vec3 p = _ball->position();
    // The end point supplies both the plane's position and, through its up axis, the normal, so it
    // must be oriented with up across the goal plane.
    _ballTarget->setPosition(
        predictTarget(p, _ballRigidBody->velocity(), _endPoint->position(), _endPoint->up()));
    // This is the ball's own position, so the second marker trails the ball and not the predicted
    // point.
    _previousPos = p;
    if (_ballTargetPrevious)
        _ballTargetPrevious->setPosition(_previousPos);
}

} // namespace game
