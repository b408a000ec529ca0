/*
 * Places the keeper for a shot, times his dive to the ball's arrival and pulls his hands towards
 * the target. The shoot event opens fixedUpdate, which turns the target offset into blend values,
 * sends them to the animators and decides the dive; the finish event closes it again. Meanwhile
 * update reads the current animation state to choose which values may change, and the late and IK
 * callbacks weigh the hands. A touch of the ball sets _isTouchedTheBall to 0, which releases the
 * hands and freezes the height until reset. The small components at the end shift the keeper or
 * the ball directly.
 */
#include "game/shot/GoalKeeper.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/Figure.h"
#include "engine/renderdata/Material.h"
#include "game/shot/GoalDetermine.h"
#include "game/shot/Shoot.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// A target this close to the keeper's line counts as straight at him.
constexpr float kCentreBand = 0.05f;
// Below this reach the keeper saves standing in the middle.
constexpr float kCentreDive = 0.1f;
// Hands are not pulled towards targets this high or higher.
constexpr float kHandReachTop = 2.5f;
const glm::vec3 kDefaultLeftPost(-3.66f, 0.0f, 0.0f);
const glm::vec3 kDefaultRightPost(3.66f, 0.0f, 0.0f);

bool isSaveState(const engine::AnimatorStateTime& s) { return s.isName("save") || s.isName("save center"); }
} // namespace

KeeperBlend keeperBlend(float dx, float targetY, float maxDistance, float minHeight, float maxHeight) {
    KeeperBlend b;
    b.direction = (std::clamp(dx, -kCentreBand, kCentreBand) + kCentreBand) / kCentreBand;
    const float adx = std::abs(dx);
    b.distance =
        adx < kCentreBand ? 0.0f : (std::min(adx, maxDistance) - kCentreBand) / (maxDistance - kCentreBand);
    b.height = (std::clamp(targetY, minHeight, maxHeight) - minHeight) / (maxHeight - minHeight);
    return b;
}

// Stands the keeper on the line that halves the angle between the ball and the two posts. That
// line meets the goal line where it divides it in the ratio of the ball's distances to the posts.
// From a ball at (-3.66, -7.32) the distances are 7.32 and about 10.35, so c is about 1.41 and P
// lies near x = -0.63, on the side of the nearer post.
glm::vec3 keeperStandingPoint(const glm::vec3& ball, const glm::vec3& left, const glm::vec3& right,
                              float keeperZ) {
    const glm::vec2 B(ball.x, ball.z), L(left.x, left.z), R(right.x, right.z);
    const float toLeft = glm::length(L - B);
    // A ball on the left post would divide by zero, so equal distances are assumed.
    const float c = toLeft > 1e-6f ? glm::length(R - B) / toLeft : 1.0f;
    const glm::vec2 P = (R + c * L) / (c + 1.0f);
    const float dz = P.y - B.y;
    // The fraction of the way from ball to P at which z equals keeperZ, clamped so that he stays
    // between the two. With the ball level with P in z there is no such fraction, and P itself is
    // used.
    const float e = std::abs(dz) > 1e-6f ? std::clamp((keeperZ - B.y) / dz, 0.0f, 1.0f) : 1.0f;
    return glm::vec3(B.x + (P.x - B.x) * e, 0.0f, B.y + (P.y - B.y) * e);
}

void GoalKeeper::awake() {
    share = this;
    _animator = getComponent<engine::Animator>();
}

void GoalKeeper::start() {
    shootSub_ = Shoot::EventShoot.subscribe([this] { eventShootBegin(); });
    finishSub_ =
        GoalDetermine::EventFinishShoot.subscribe([this](bool g, Area a) { eventShootFinish(g, a); });
    if (BallTarget* bt = BallTarget::share.get())
        _ballTarget = bt->transform();
    // The twin's animator gets the same blend values as the keeper's, and decideDive reads the
    // clip length from it.
    if (GoalKeeperClone* twin = GoalKeeperClone::share.get())
        _animatorSave = twin->getComponent<engine::Animator>();
    if (Shoot* s = Shoot::share.get())
        _ball = s->transform();
    // Keeps fixedUpdate idle until the first kick.
    _isShootEnd = true;
}

void GoalKeeper::onDestroy() {
    shootSub_.reset();
    finishSub_.reset();
}

void GoalKeeper::reset() {
    engine::Log::info("reset GoalKeeper");
    _isTouchedTheBall = 1;
    // Counts the dive as already made, so none can start before eventShootBegin clears the flag.
    _isJumped = true;
    if (engine::Animator* a = _animator.get())
        a->play("idle");
    placeGK();
}

void GoalKeeper::placeGK() {
    // The flick controller resets the keeper in its own first frame, which may come before
    // ours: take the ball then rather than leave the keeper where the scene put him.
    if (!_ball)
        if (Shoot* s = Shoot::share.get())
            _ball = s->transform();
    if (!_ball)
        return;
    glm::vec3 left = kDefaultLeftPost, right = kDefaultRightPost;
    if (GoalDetermine* gd = GoalDetermine::share.get()) {
        if (gd->_pointLeft)
            left = gd->_pointLeft->position();
        if (gd->_pointRight)
            right = gd->_pointRight->position();
    }
    transform()->setPosition(keeperStandingPoint(_ball->position(), left, right, _goalKeeperZ));
}

void GoalKeeper::eventShootBegin() {
    _isJumped = false;
    _isShootEnd = false;
}

void GoalKeeper::eventShootFinish(bool, Area) { _isShootEnd = true; }

void GoalKeeper::setUniform(Country country) {
    if (_matGK)
        _matGK->mainTexture = uniformTexture(country);
    if (auto* fig = getComponent<engine::Figure>())
        fig->kitTexture = uniformTexture(country);
}

void GoalKeeper::CalculateJump() {
    if (auto* jump = getComponent<MyKeeperJump>())
        jump->target = _ballTarget;
}

void GoalKeeper::evaluateTarget() {
    if (!_ballTarget)
        return;
    const glm::vec3 target = _ballTarget->position();
    // The offset is taken from where the keeper is now, so the values follow him when something
    // moves him during the shot.
    const KeeperBlend b =
        keeperBlend(target.x - transform()->position().x, target.y, _maxDistance, _minHeight, _maxHeight);
    _direction = b.direction;
    _distance = b.distance;
    _height = b.height;
}

// A missing or disabled animator on the keeper stops the values for the twin as well. Direction is
// held back during a dive, and height once the ball has been touched.
void GoalKeeper::sendParams() {
    engine::Animator* own = _animator.get();
    if (!own || !own->isActiveAndEnabled())
        return;
    for (engine::Animator* a : {own, _animatorSave.get()}) {
        if (!a)
            continue;
        if (_updateDirection)
            a->setFloat("direction", _direction);
        a->setFloat("distance", _distance);
        if (_isTouchedTheBall == 1)
            a->setFloat("height", _height);
    }
}

// Waits until the ball's remaining flight fits into the save, then starts the clip part way in to
// make up the difference. With a duration of 0.8, a ball 12 units short at speed 10 needs 1.2 s
// and is left for a later step. At 6 units it needs 0.6 s, so the dive starts with an offset of
// 0.2 times _predictFactor.
void GoalKeeper::decideDive() {
    if (engine::Animator* twin = _animatorSave.get())
        _jumpDuration = twin->getCurrentAnimatorStateInfo(0).length * _delayFactor;
    if (!_ball || !_ballTarget)
        return;
    auto* body = _ball->gameObject()->getComponent<engine::Rigidbody>();
    if (!body)
        return;
    _speedBall = body->velocity().z;
    // Written as a negation so that a NaN speed is turned away too.
    if (!(_speedBall > 0.0f))
        return; // the ball is not coming
    const float t = (_ballTarget->position().z - _ball->position().z) / _speedBall;
    _timeLeftForBallToReachEndPoint = t;
    if (t < 0.0f || t > _jumpDuration)
        return; // too early, or already past
    // Set before a clip is chosen, so the decision falls once per kick even when no clip is
    // played.
    _isJumped = true;
    _startTime = (_jumpDuration - t) * _predictFactor;
    engine::Animator* a = _animator.get();
    if (!a)
        return;
    // This is the blend value, not a length: with _maxDistance 3.05, values below 0.1 mean a
    // target less than 0.35 units to the side.
    if (_distance < kCentreDive) {
        a->play("save center", 0, _startTime);
        isShot = true;
    } else if (backCam && backCam->activeInHierarchy()) {
        a->play("save", 0, _startTime);
        isShot = true;
    }
}

void GoalKeeper::fixedUpdate() {
    if (_isShootEnd)
        return;
    steppedSinceFrame_ = true;
    // The target comes first because both sendParams and decideDive use the values it stores.
    if (isEvaluateTarget)
        evaluateTarget();
    // Once the ball reaches z = 0 the animators keep the last values they were sent.
    if (updateParams && _ball && _ball->position().z < 0.0f)
        sendParams();
    if (!_isJumped)
        decideDive();
}

void GoalKeeper::update() {
    engine::Animator* a = _animator.get();
    if (!a)
        return;
    const engine::AnimatorStateTime s = a->currentStateTime(0);
    if (s.isName("idle") || s.isName("move left") || s.isName("move right")) {
        updateParams = true;
        _updateDirection = true;
    } else if (isSaveState(s)) {
        updateParams = true;
        _updateDirection = false; // the side is frozen during the dive
        // decideDive raises isShot when it plays a clip. The length is read here, once the save
        // state is current, and the flag makes that happen once per dive.
        if (isShot) {
            isShot = false;
            _saveLength = a->getCurrentAnimatorStateInfo(0).length;
        }
    } else {
        updateParams = false;
        _updateDirection = false;
    }
}

// Multiplies a curve over the clip's progress, the touch flag and a curve over the ball's z
// distance to the target. Outside a save, or for a target at 2.5 or higher, the result is 0 and
// the hands follow the animation.
float GoalKeeper::computeHitWeight() const {
    engine::Animator* a = _animator.get();
    if (!a || !_ballTarget || !_ball)
        return 0.0f;
    const engine::AnimatorStateTime s = a->currentStateTime(0);
    const glm::vec3 target = _ballTarget->position();
    if (!isSaveState(s) || !(target.y < kHandReachTop))
        return 0.0f;
    return freeHitWeight.evaluate(s.normalizedTime) * static_cast<float>(_isTouchedTheBall) *
           distanceWeight.evaluate(std::abs(target.z - _ball->position().z));
}

void GoalKeeper::lateUpdate() {
    // Recomputes only when a physics step of a running shot came before this frame; otherwise the
    // last weight stands.
    if (steppedSinceFrame_) {
        steppedSinceFrame_ = false;
        hitWeight = computeHitWeight();
    }
}

void GoalKeeper::onAnimatorIK(int) {
    // Computed afresh here so that the hands use the animation state of this pass, not the weight
    // left by lateUpdate.
    hitWeight = computeHitWeight();
    applyIK();
}

void GoalKeeper::applyIK() {
    engine::Animator* a = _animator.get();
    if (!a || !_ballTarget)
        return;
    const glm::vec3 target = _ballTarget->position();
    // Both hands aim at the same point; hitWeight scales their pull, so at 0 neither is moved.
    a->setIKPosition(engine::AvatarIKGoal::LeftHand, target);
    a->setIKPosition(engine::AvatarIKGoal::RightHand, target);
    a->setIKPositionWeight(engine::AvatarIKGoal::LeftHand, _direction * 2.0f * hitWeight * _weight);
    a->setIKPositionWeight(engine::AvatarIKGoal::RightHand, (1.0f - _direction) * 2.0f * hitWeight * _weight);
}

void GoalKeeper::ballTouched() {
    _isTouchedTheBall = 0;
    // After the shot has ended a contact still releases the hands but raises no event. During the
    // shot, each new contact raises it again.
    if (!_isShootEnd) {
        TB_TRACE("EventBallHitGK");
        EventBallHitGK.raise();
    }
}

void GoalKeeper::onCollisionEnter(const engine::Collision& c) {
    if (c.gameObject && c.gameObject->compareTag("Ball"))
        ballTouched();
}

void GoalKeeper::onTriggerEnter(engine::Collider& other) {
    // Scene variant: a keeper component on the alert trigger starts the model's save early.
    if (name() != "alertCube" || !other.gameObject() || !other.gameObject()->compareTag("Ball"))
        return;
    if (engine::GameObject* model = playerkeeper.get())
        if (auto* a = model->getComponent<engine::Animator>())
            a->play("save", 0, kAlertSaveStart);
}

void GoalKeeper::onAnimationEvent(std::string_view name) {
    if (name == "onAnimEnd_Idle")
        onAnimEnd_Idle();
}

// ---- companions ----

void GoalKeeperClone::fixedUpdate() {
    const float x = transform()->position().x;
    if (_pointLeft)
        nearDistanceLeft = std::abs(_pointLeft->position().x - x);
    if (_pointRight)
        nearDistanceRight = std::abs(_pointRight->position().x - x);
}

// Closes a fixed share of the sideways gap in each physics step, aiming 20 percent beyond the
// target's x. With rate 0.1, target x = 2 and a start at 0, the aim is 2.4 and the steps reach
// 0.24, then 0.456. The clamp on the rate prevents overshooting that aim.
void MyKeeperJump::fixedUpdate() {
    if (!target)
        return;
    const float f = std::clamp(rate, 0.0f, 1.0f);
    glm::vec3 p = transform()->position();
    const float goalX = 1.2f * target->position().x;
    p.x += (goalX - p.x) * f;
    transform()->setPosition(p);
    t = glm::length(target->position() - p);
}

// Passes the component rather than its game object, so the keeper himself stays.
void MyKeeperJump::removeComponent() { engine::GameObject::destroy(this); }

// The object's name selects the role: alertCube starts the delayed jump and sets the animator
// flag, normalcube ends the jump. Under another name the trigger does nothing.
void AlertCube::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject() || !other.gameObject()->compareTag("Ball"))
        return;
    if (name() == "alertCube") {
        startRoutine(jumpLater());
        // The alert triggers drive the keeper model they were given; the free-kick keeper's
        // own controller stands in when none was.
        engine::Animator* a = nullptr;
        if (engine::GameObject* model = playerkeeper.get())
            a = model->getComponent<engine::Animator>();
        if (!a)
            if (GoalKeeper* gk = GoalKeeper::share.get())
                a = gk->_animator.get();
        if (a)
            a->setBool("newJump", true);
    } else if (name() == "normalcube") {
        if (GoalKeeper* gk = GoalKeeper::share.get())
            if (auto* jump = gk->getComponent<MyKeeperJump>())
                jump->removeComponent();
    }
}

// The keeper is looked up after the wait, so one that disappears during the delay is simply
// skipped.
engine::Routine AlertCube::jumpLater() {
    co_await engine::wait::seconds(0.2);
    Dojump();
}

void AlertCube::Dojump() {
    if (GoalKeeper* gk = GoalKeeper::share.get())
        gk->CalculateJump();
}

void KeeperHelper::update() {
    if (!ball || !target)
        return;
    const float f = std::clamp(rate, 0.0f, 1.0f);
    const glm::vec3 p = ball->position();
    // Moves the ball by a share of the remaining gap: at rate 0.5 a gap of 4 becomes 2, then 1. A
    // rate of 1 or more puts it on the target at once.
    ball->setPosition(p + (target->position() - p) * f);
}

void KeeperHelper::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject() || !other.gameObject()->compareTag("Ball"))
        return;
    // Ends the sideways pull on the assigned keeper; a second entry finds no component and changes
    // nothing.
    if (engine::GameObject* k = keeper.get())
        if (auto* jump = k->getComponent<MyKeeperJump>())
            jump->removeComponent();
}

} // namespace game
