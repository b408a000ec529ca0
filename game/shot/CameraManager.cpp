/*
 * Drives the shot's cameras and the global time scale around a kick. `CameraManager` poses the
 * main camera at `reset` and can then glide it once until the next `reset`. `SlowMotion` decides
 * at the kick whether the shot is slowed, applies that in `fixedUpdate` once the ball is close,
 * and is armed again by its own `reset`. The ball is found through the `share` references, and a
 * missing one is tolerated.
 */
#include "game/shot/CameraManager.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/renderdata/Camera.h"
#include "engine/renderdata/Material.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/Shoot.h"
#include "game/shot/Wall.h"

#include <cmath>

namespace game {

// Yaw points from the ball to the origin, and a negative distance backs away along that line. A
// ball at (0, 0, -20) with distance -5 gives yaw 0 and z = -20 - 5 = -25; a ball at (10, 0, -10)
// gives yaw -45 and a camera near (13.5, -13.5) in x and z.
CameraPose shotCameraPose(const glm::vec3& b, float distance, float height) {
    const float theta = std::atan2(-b.x, -b.z);
    CameraPose p;
    p.position = glm::vec3(b.x + std::sin(theta) * distance, height, b.z + std::cos(theta) * distance);
    p.eulerDegrees = glm::vec3(CameraManager::kPitchDownDegrees, glm::degrees(theta), 0.0f);
    return p;
}

void CameraManager::awake() {
    share = this;
    if (engine::GameObject* cam = _cameraMain.get())
        _cameraMainComponent = cam->getComponent<engine::Camera>();
}

void CameraManager::start() { applyFieldOfView(); }

void CameraManager::onDestroy() {
    engine::Tween::cancel(_tweenCamera);
    engine::Tween::cancel(lookTween_);
}

void CameraManager::applyFieldOfView() {
    // Orientation is read only when this is called; a square screen counts as landscape.
    const bool portrait = engine::Screen::width() < engine::Screen::height();
    for (auto& c : _camerasMain)
        if (engine::Camera* cam = c.get())
            if (!cam->orthographic)
                cam->fieldOfView = static_cast<float>(portrait ? _FOVportrait : _FOVlandscape);
}

engine::Camera* CameraManager::mainCamera() const { return _cameraMainComponent.get(); }

void CameraManager::reset() {
    // Both tweens must end first, or a running glide would pull the camera off the new pose.
    engine::Tween::cancel(_tweenCamera);
    engine::Tween::cancel(lookTween_);
    _isCameraMoving = false;
    engine::Transform* ball = nullptr;
    if (Shoot* s = Shoot::share.get())
        ball = s->_cachedTrans.get();
    if (!ball)
        ball = Visibleball.get();
    if (engine::GameObject* cam = _cameraMain.get(); cam && ball) {
        const CameraPose p = shotCameraPose(ball->position(), cameraMainDistanceToBall, cameraMainY);
        cam->transform()->setPosition(p.position);
        cam->transform()->setEulerAngles(p.eulerDegrees);
    }
    TB_TRACE("EventReset");
    // Raised last so listeners see the new pose, and raised even when no camera or ball was found.
    EventReset.raise();
}

void CameraManager::MoveCameraWhenShoot() {
    if (_isCameraMoving)
        return;
    engine::GameObject* cam = _cameraMain.get();
    if (!cam)
        return;
    // Stays set after the glide ends; only `reset` clears it, which limits the camera to one glide
    // per shot.
    _isCameraMoving = true;
    glm::vec3 end(0.0f, testY, 0.0f);
    // With `testXZ` 0.8 and `testY` 5, a ball at (5, 0, -20) sends the camera to (4, 5, -16).
    if (engine::Transform* vb = Visibleball.get())
        end = glm::vec3(vb->position().x * testXZ, testY, vb->position().z * testXZ);
    if (engine::Transform* vb = Visibleball.get())
        lookTween_ = engine::Tween::lookAt(cam, vb->gameObject(), kGlideSeconds);
    _tweenCamera = engine::Tween::moveTo(cam, end, kGlideSeconds).ease(engine::Ease::Linear);
}

void CameraManager::turnOn() {
    if (engine::GameObject* cam = _cameraMain.get())
        cam->setActive(true);
    if (engine::GameObject* back = _cameraBack.get())
        back->setActive(false);
}

// ---- SlowMotion ----

void SlowMotion::awake() {
    share = this;
    _mode = "Sometimes";
    transform()->setPosition(glm::vec3(0.0f));
}

void SlowMotion::start() {
    shootSub_ = Shoot::EventShoot.subscribe([this] { onShoot(); });
}

void SlowMotion::onDestroy() { shootSub_.reset(); }

void SlowMotion::onShoot() {
    _count += 1;
    // Zero slows every shot and must leave here, before the division and remainder below.
    if (_slowMotionAfterCount == 0) {
        _count = 0;
        _slowMotion = true;
        return;
    }
    // With 4, counts 1 to 3 divide to 0; the fourth gives 1, and the remainder restarts the count
    // at 0.
    if (_mode == "Sometimes")
        _slowMotion = (_count / _slowMotionAfterCount) == 1;
    else
        _slowMotion = _mode == "Always";
    _count = _count % _slowMotionAfterCount;
}

void SlowMotion::fixedUpdate() {
    engine::Time::setTimeScale(1.0f);
    if (!_slowMotion)
        return;
    if (!_slowMotionActive) {
        engine::Transform* ball = nullptr;
        if (GoalKeeper* gk = GoalKeeper::share.get())
            ball = gk->_ball.get();
        if (!ball)
            if (Shoot* s = Shoot::share.get())
                ball = s->_cachedTrans.get();
        // `awake` put this object at the origin, so the range is measured from there.
        if (!ball || !(glm::distance(ball->position(), transform()->position()) < _slowMotionRange))
            return;
        _slowMotionTimeCount = 0.0f;
        _slowMotionActive = true;
    }
    // Dividing by the scale counts slowed time: a 0.02 step at scale 0.1 adds 0.2, so 6 lasts
    // about 30 steps. `_slowMotionActive` stays set afterwards, so the same shot isn't slowed
    // again before `reset`.
    if (_slowMotionTimeCount < _slowMotionTime) {
        _slowMotionTimeCount += engine::Time::fixedDeltaTime() / _slowMotionTimeScale;
        engine::Time::setTimeScale(_slowMotionTimeScale);
    }
}

void SlowMotion::reset() {
    _slowMotionActive = false;
    setEnabled(true);
    engine::Time::setTimeScale(1.0f);
}

void SlowMotion::pause() {
    _currentTimeScale = engine::Time::timeScale();
    // Disabled because `fixedUpdate` writes the time scale itself and would overwrite the 0.
    setEnabled(false);
    engine::Time::setTimeScale(0.0f);
}

void SlowMotion::unPause() {
    setEnabled(true);
    engine::Time::setTimeScale(_currentTimeScale);
}

// ---- SwitchCamera ----

void setViewAlpha(engine::Material& m, bool isFront, bool switchShader) {
    if (switchShader)
        m.shader = isFront ? "Diffuse" : "Transparent/Diffuse";
    m.color.a = isFront ? 1.0f : 0.4f;
    m.setTransparent(!isFront);
}

void SwitchCamera::setIsFront(bool front) {
    _isFront = front;
    if (engine::GameObject* back = _cameraBack.get())
        back->setActive(!front);
    if (_matGK3)
        setViewAlpha(*_matGK3, front, true);
    // These keep their shader and change only alpha and transparency; unset materials are skipped.
    for (auto* m : {&_matGK1, &_matGK2, &_matNetGoal})
        if (*m)
            setViewAlpha(**m, front, false);
    if (Wall* w = Wall::share.get())
        w->setWallAlpha(front);
}

} // namespace game
