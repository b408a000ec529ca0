#include "game/shot/GoalKeeperHorizontalFly.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/shot/GoalDetermine.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/Shoot.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// The computer keeper sidesteps once the target is farther than its reach plus this share of the
// fly distance (limit - 0.7 x fly).
constexpr float kSidestepShareOfFly = 0.7f;

bool isWalkState(const engine::AnimatorStateTime &s) {
    return s.isName("idle") || s.isName("move left") || s.isName("move right");
}
} // namespace

// For a keeper at 0, target at 2, reach 1 and fly 0.5, the limit is 1.5 and deltaX = 1.5 - 1 =
// 0.5, so he ends at 0.5, short of the ball. A target at 0.6 gives deltaX = -0.4: he slides away
// from it so the hands do not overshoot.
FlyPlan planFly(float keeperX, float targetX, float reach, float flyDistance, bool aiControl) {
    FlyPlan p;
    p.sign = targetX - keeperX >= 0.0f ? 1.0f : -1.0f;
    const float dist = std::abs(targetX - keeperX);
    const float limit = reach + flyDistance;
    // In that example the threshold is 1.5 - 0.35 = 1.15, so a target at 2 asks for a sidestep.
    // The value is -sign because `GoalKeeperRootMotion` negates "move".
    if (aiControl && dist > limit - kSidestepShareOfFly * flyDistance)
        p.move = static_cast<int>(-p.sign);
    p.deltaX = std::min(dist, limit) - reach;
    p.beginX = keeperX;
    p.endX = keeperX + p.deltaX * p.sign;
    return p;
}

void GoalKeeperHorizontalFly::awake() {
    share = this;
    _isShoot = false;
}

void GoalKeeperHorizontalFly::start() { startRoutine(firstFrame()); }

engine::Routine GoalKeeperHorizontalFly::firstFrame() {
    _goalKeeper = getComponent<GoalKeeper>();
    _animator = getComponent<engine::Animator>();
    setFlyDistance(kInitialFlyDistance);
    shootSub_ = Shoot::EventShoot.subscribe([this] { _isShoot = true; });
    finishSub_ = GoalDetermine::EventFinishShoot.subscribe([this](bool, Area) { _isShoot = false; });
    // The control switch waits for the end of the frame so that listeners subscribing during it
    // still hear the event.
    co_await engine::wait::endOfFrame();
    setIsAIControl(true);
}

void GoalKeeperHorizontalFly::onDestroy() {
    shootSub_.reset();
    finishSub_.reset();
}

// The level is set before the event goes out, so listeners find both already switched. The event
// is raised even if the value did not change.
void GoalKeeperHorizontalFly::setIsAIControl(bool v) {
    _isAIControl = v;
    if (GoalKeeperLevel *level = GoalKeeperLevel::share.get())
        level->setLevel(v ? level->_previousLevel : kHumanKeeperLevel);
    TB_TRACE("EventChangeIsAIControl", {"value", engine::Trace::v(v)});
    EventChangeIsAIControl.raise(v);
}

void GoalKeeperHorizontalFly::reset() {
    _postSaveMoveDurationDeltaTime = 0.0f;
    justFinishSaving = false;
    _isShoot = false;
}

void GoalKeeperHorizontalFly::setMove(int v) {
    if (engine::Animator *a = _animator.get())
        a->setInt("move", v);
}

void GoalKeeperHorizontalFly::MoveGKToLeft() {
    // Steering may be asked for before `firstFrame` has fetched the animator.
    if (!_animator)
        _animator = getComponent<engine::Animator>();
    setMove(kMoveSteerLeft);
}

void GoalKeeperHorizontalFly::MoveGKToRight() {
    if (!_animator)
        _animator = getComponent<engine::Animator>();
    setMove(kMoveSteerRight);
}

void GoalKeeperHorizontalFly::setFlyDistance(float distance) {
    _deltaDistance = distance;
    // Listeners get a quarter of the distance: 0.5 is announced as 0.125.
    const float quarter = distance * 0.25f;
    TB_TRACE("EventChangeFlyDistance", {"value", engine::Trace::v(quarter)});
    EventChangeFlyDistance.raise(quarter);
}

void GoalKeeperHorizontalFly::moveX(float x) {
    glm::vec3 p = transform()->position();
    p.x = x;
    transform()->setPosition(p);
}

void GoalKeeperHorizontalFly::calculateFly() {
    GoalKeeper *gk = _goalKeeper.get();
    if (!gk || !gk->_ballTarget)
        return;
    float reach = 0.0f;
    // The side comes from `GoalKeeper::_direction`, which is exactly 0 for a target 5 cm or more
    // towards smaller x. Without a twin the reach is 0 and the slide covers the whole distance, up
    // to the fly distance.
    if (GoalKeeperClone *twin = GoalKeeperClone::share.get())
        reach = gk->_direction == 0.0f ? twin->nearDistanceRight : twin->nearDistanceLeft;
    const FlyPlan p = planFly(transform()->position().x, gk->_ballTarget->position().x, reach, _deltaDistance,
                              _isAIControl);
    _sign = p.sign;
    if (_isAIControl)
        setMove(p.move);
    deltaX = p.deltaX;
    beginX = p.beginX;
    endX = p.endX;
    // Keeps the sign of deltaX, so a backward slide is followed by a backward drift.
    _postSaveMoveSpeed = 2.0f * deltaX;
}

void GoalKeeperHorizontalFly::update() { step(engine::Time::deltaTime()); }

void GoalKeeperHorizontalFly::step(float dt) {
    engine::Animator *a = _animator.get();
    const engine::AnimatorStateTime s = a ? a->currentStateTime(0) : engine::AnimatorStateTime{};
    const bool controllerOn = a && a->isActiveAndEnabled();

    if (_isShoot) {
        if (isWalkState(s)) {
            calculateFly();
        } else if (s.isName("save")) {
            const float share01 = std::clamp(_curve.evaluate(s.normalizedTime), 0.0f, 1.0f);
            moveX(beginX + (endX - beginX) * share01);
            isSaving = true;
            justFinishSaving = false;
        } else {
            isSaving = false;
        }
        if (previousIsSaving && !isSaving)
            justFinishSaving = true;
        previousIsSaving = isSaving;
    } else if (_isAIControl && controllerOn) {
        setMove(0);
    }

    if (justFinishSaving) {
        _postSaveMoveDurationDeltaTime += dt;
        if (_postSaveMoveDurationDeltaTime >= _postSaveMoveDuration) {
            _postSaveMoveDurationDeltaTime = 0.0f;
            justFinishSaving = false;
            _isShoot = false;
        }
        moveX(transform()->position().x + dt * _postSaveMoveSpeed * _sign);
    }

    // The player's keeper stands still as soon as no finger is on the screen.
    if (!_isAIControl && isWalkState(s) && engine::Input::touchCount() == 0 && controllerOn)
        setMove(0);
}

// ---- GoalKeeperRootMotion ----

void GoalKeeperRootMotion::awake() {
    share = this;
    // Subscribing in `awake` comes ahead of the level set at the end of the first frame. Until an
    // entry arrives, `lateUpdate` moves nothing.
    levelSub_ = GoalKeeperLevel::EventChangeLevel.subscribe([this](LevelGK entry, int) { _levelGK = entry; });
}

void GoalKeeperRootMotion::start() { _animator = getComponent<engine::Animator>(); }

void GoalKeeperRootMotion::onDestroy() { levelSub_.reset(); }

void GoalKeeperRootMotion::lateUpdate() {
    engine::Animator *a = _animator.get();
    if (!a || !_levelGK || !_shouldMove)
        return;
    const float move = static_cast<float>(a->getInt("move"));
    if (move == 0.0f)
        return;
    glm::vec3 p = transform()->position();
    // The minus makes negative "move" values walk towards larger x. With `_moveSpeed` 1,
    // `baseSpeed` 0.4, a 0.02 s frame and "move" = -2, x grows by 0.016; the computer's -1 gives
    // half of that.
    p.x += _levelGK->_moveSpeed * baseSpeed * engine::Time::deltaTime() * -move;
    transform()->setPosition(p);
}

} // namespace game
