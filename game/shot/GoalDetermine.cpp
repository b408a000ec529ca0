/*
 * Follows the ball after a kick until the shot counts as a goal or as over. The shoot event arms
 * the check, update feeds judge, and judge compares the ball with the mouth and with three timers.
 * Pole contacts arrive through hitPole and change the area and icon position of a later goal. The
 * flag drops before the finish event goes out, so handlers find the judging already closed.
 */
#include "game/shot/GoalDetermine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/MeshRenderer.h"
#include "game/menus/SoundManager.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/Shoot.h"

#include <algorithm>
#include <cmath>

namespace game {

// The three low bits of i pick the sign on x, y and z, so i = 5 is the corner (0.5, -0.5, 0.5).
// The box starts inverted for the first corner to set both ends. A rotated cube gets the larger
// box around it: a unit cube turned 45 degrees about y spans about 1.41 in x and z.
Bounds worldBounds(const engine::Transform& t) {
    const glm::mat4 m = t.localToWorld();
    Bounds b{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        const glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
        b.min = glm::min(b.min, w);
        b.max = glm::max(b.max, w);
    }
    return b;
}

void GoalDetermine::raiseFinishShoot(bool isGoal, Area area) {
    TB_TRACE("EventFinishShoot", {"isGoal", engine::Trace::v(isGoal)},
             {"area", engine::Trace::v(areaName(area))});
    EventFinishShoot.raise(isGoal, area);
}

void GoalDetermine::awake() {
    share = this;
    if (auto* icon = _successIcon.get())
        icon->setActive(false);
}

void GoalDetermine::start() {
    if (Shoot* s = Shoot::share.get())
        if (s->_ball)
            _ball = s->_ball->transform();
    shootSub_ = Shoot::EventShoot.subscribe([this] { eventShoot(); });
}

void GoalDetermine::onDestroy() {
    shootSub_.reset();
    // The tween's completion callback captures this, so it must not outlive the component.
    engine::Tween::cancel(iconTween_);
}

void GoalDetermine::eventShoot() {
    _count1 = _count2 = _count3 = 0.0f;
    _goalCheck = true;
    // Both positions start at the ball, so the first judged frame measures its movement from the
    // kick.
    if (_ball)
        _posCur = _posPrev = _ball->position();
    _poleArea = Area::None;
}

void GoalDetermine::hitPole(Area poleArea, const glm::vec3& contactPoint) {
    // Contacts outside a judged shot are dropped; during one, the latest contact replaces the
    // earlier.
    if (!_goalCheck)
        return;
    _contactPointWithPole = contactPoint;
    _poleArea = poleArea;
}

GoalMouth GoalDetermine::mouth() const {
    GoalMouth m;
    if (_pointLeft)
        m.left = _pointLeft->position().x;
    if (_pointRight)
        m.right = _pointRight->position().x;
    if (_pointUp)
        m.up = _pointUp->position().y;
    if (_pointDown)
        m.line = _pointDown->position().z;
    if (_pointBack)
        m.back = _pointBack->position().z;
    return m;
}

Area GoalDetermine::areaOf(const glm::vec3& p) const {
    const std::pair<const engine::Ref<engine::MeshRenderer>*, Area> order[] = {
        {&_areaTop, Area::Top},
        {&_areaLeft, Area::Left},
        {&_areaRight, Area::Right},
        {&_areaCornerLeft, Area::CornerLeft},
        {&_areaCornerRight, Area::CornerRight}};
    for (const auto& [box, area] : order)
        if (engine::MeshRenderer* r = box->get())
            if (worldBounds(*r->transform()).contains(p))
                return area;
    return Area::Normal;
}

// The argument is squared, so the steps lie at speeds of about 0.55 and 1.41. A ball at speed 1
// gets 4 units, one at speed 20 (squared 400) gets 10.
float GoalDetermine::sideAllowance(float s) { return s < 0.3f ? 0.0f : (s < 2.0f ? 4.0f : 10.0f); }

void GoalDetermine::update() {
    if (_goalCheck)
        judge(engine::Time::deltaTime());
}

void GoalDetermine::judge(float dt) {
    if (!_ball)
        return;
    _posPrev = _posCur;
    _posCur = _ball->position();
    const GoalMouth m = mouth();
    if (_posCur.z >= m.line) {
        if (m.contains(_posCur)) {
            _count1 = 0.0f;
            _goalCheck = false;
            Area area;
            glm::vec3 iconAt;
            if (_poleArea != Area::None) {
                // A touch of the frame on the way in always scores as a corner.
                area = Area::CornerLeft;
                iconAt = _contactPointWithPole;
            } else {
                area = areaOf(_posCur);
                iconAt = _posCur;
            }
            setGoalSuccesIcon(area, iconAt);
            raiseFinishShoot(true, area);
            return;
        }
        // The ball is past the line but outside the mouth. It has until the timer passes one
        // second to come inside and still score.
        _count1 += dt;
        if (_count1 > kOverAfterSeconds)
            shotOver();
        return;
    }
    // In front of the line, a ball that stands still or rolls back runs this timer; a single frame
    // of forward movement clears it. The wide timer is left as it is meanwhile.
    if (_posCur.z <= _posPrev.z) {
        _count2 += dt;
        if (_count2 > kOverAfterSeconds)
            shotOver();
        return;
    }
    _count2 = 0.0f;
    // Without a ball body the speed stays 0, which gives no allowance and applies the slow-ball
    // rule below.
    float s = 0.0f;
    if (Shoot* sh = Shoot::share.get())
        if (engine::Rigidbody* rb = sh->_ball.get()) {
            const glm::vec3 v = rb->velocity();
            s = glm::dot(v, v);
        }
    _distance = sideAllowance(s);
    const float ax = std::abs(_posCur.x);
    // A fast ball must be beyond the allowance and still moving outwards: going from x = 11.8 to
    // 12 with allowance 10 counts, going from 12 back to 11.8 clears the timer. A nearly stopped
    // ball counts without moving outwards.
    if (ax > _distance && (ax > std::abs(_posPrev.x) || s < 0.3f)) {
        _count3 += dt;
        if (_count3 > kOverAfterSeconds)
            shotOver();
    } else {
        _count3 = 0.0f;
    }
}

void GoalDetermine::shotOver() {
    _goalCheck = false;
    raiseFinishShoot(false, Area::None);
}

void GoalDetermine::setGoalSuccesIcon(Area area, const glm::vec3& position) {
    if (engine::GameObject* icon = _successIcon.get()) {
        icon->setActive(true);
        icon->transform()->setPosition(position);
        if (_matCenter)
            _matCenter->mainTexture = isCriticalArea(area) ? _centerCritical : _centerNormal;
        icon->transform()->setLocalScale(glm::vec3(0.6f, 0.6f, 1.0f));
        // A pulse left from an earlier goal would hide the icon when it completed, so it is
        // cancelled before the new one starts.
        engine::Tween::cancel(iconTween_);
        iconTween_ = engine::Tween::scaleTo(icon, glm::vec3(0.9f, 0.9f, 1.0f), 1.0f)
                         .ease(engine::Ease::Linear)
                         .onComplete([this] { animationFinished(); });
    }
    flashingHighScoreAreas();
}

void GoalDetermine::animationFinished() {
    if (engine::GameObject* icon = _successIcon.get())
        icon->setActive(false);
}

void GoalDetermine::showEffects(bool on) {
    for (auto* r : {&_effectTop, &_effectLeft, &_effectRight, &_effectCornerLeft, &_effectCornerRight})
        if (engine::MeshRenderer* mr = r->get())
            mr->visible = on;
}

void GoalDetermine::flashingHighScoreAreas() {
    showEffects(true);
    for (auto* r : {&_effectTop, &_effectCornerLeft})
        if (engine::MeshRenderer* mr = r->get())
            if (const auto& mat = mr->sharedMaterial()) {
                engine::Color c = mat->getColor("_TintColor");
                c.a = kFlashAlpha;
                mat->setColor("_TintColor", c);
            }
    // With goals at 0 and 1.5 seconds, the first routine would switch the lights off at 2.0, half
    // a second into the second display.
    stopRoutine(flash_);
    flash_ = startRoutine(flashRoutine());
}

engine::Routine GoalDetermine::flashRoutine() {
    co_await engine::wait::seconds(0.5);
    co_await engine::wait::seconds(1.5);
    // The handle is cleared before the routine ends, so a later flash does not try to stop a
    // finished one.
    flash_ = {};
    completeFlashing();
}

void GoalDetermine::completeFlashing() { showEffects(false); }

void Pole::onCollisionEnter(const engine::Collision& c) {
    if (!c.gameObject || !c.gameObject->compareTag("Ball"))
        return;
    // A collision without contact points falls back to the position of the collision's transform.
    const glm::vec3 point = c.contacts.empty() ? c.transform->position() : c.contacts.front().point;
    if (GoalDetermine* gd = GoalDetermine::share.get())
        gd->hitPole(_myPole, point);
    if (SoundManager* sm = SoundManager::share.get())
        sm->playSoundSFX(SOUND_NAME::Ball_Hit_Bar);
    // Zero removes the pull on the keeper's hands, since computeHitWeight multiplies by this
    // value. Writing the field instead of calling ballTouched avoids raising EventBallHitGK for a
    // touch of the frame.
    if (GoalKeeper* gk = GoalKeeper::share.get())
        gk->_isTouchedTheBall = 0;
}

} // namespace game
