#include "game/shot/GoalKeeperRecord.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/shot/GoalKeeperHorizontalFly.h"
#include "game/shot/Shoot.h"

namespace game {

PositionRotationData::PositionRotationData(const engine::Transform *bone) {
    if (bone) {
        pos = bone->localPosition();
        rot = bone->localRotation();
    }
}

BoneData::BoneData(const ArmSystem &arm)
    : bone1(arm.bone1.get()), bone2(arm.bone2.get()), bone3(arm.bone3.get()) {}

void GoalKeeperRecord::awake() {
    share = this;
    positionGK.clear();
    boneLeftRecord.clear();
    boneRightRecord.clear();
    _deltaTimeRecord.clear();
}

// The keeper on the own object wins over the shared one, and references that are already set are
// kept.
void GoalKeeperRecord::start() {
    GoalKeeper *gk = getComponent<GoalKeeper>();
    if (!gk)
        gk = GoalKeeper::share.get();
    if (gk) {
        if (!_animatorGK)
            _animatorGK = gk->getComponent<engine::Animator>();
        if (!_transGK)
            _transGK = gk->transform();
    }
    shootSub_ = Shoot::EventShoot.subscribe([this] { onShoot(); });
    newTurnSub_ = Shoot::EventDidPrepareNewTurn.subscribe([this] { onNewTurn(); });
}

// Both callbacks capture `this`, so the subscriptions must not outlive the component.
void GoalKeeperRecord::onDestroy() {
    shootSub_.reset();
    newTurnSub_.reset();
}

// All four lists are emptied together, so index 0 in each is the first frame captured after this
// kick.
void GoalKeeperRecord::onShoot() {
    shouldCapture = true;
    positionGK.clear();
    boneLeftRecord.clear();
    boneRightRecord.clear();
    _deltaTimeRecord.clear();
    if (engine::Animator *a = _animatorGK.get()) {
        a->startRecording(0);
        engine::Log::info(engine::str("Start Record time : ", a->recorderStartTime()));
    }
}

// StopReplay runs here even when no replay was active, so each new turn also switches the keeper's
// logic on and restarts its Animator.
void GoalKeeperRecord::onNewTurn() {
    shouldCapture = false;
    if (engine::Animator *a = _animatorGK.get()) {
        a->stopRecording();
        engine::Log::info(engine::str("End Record time : ", a->recorderStopTime()));
    }
    StopReplay();
}

// Each call adds exactly one entry to every list, with a zero position for a missing transform, so
// one index means the same frame in all of them.
void GoalKeeperRecord::capture(float dt) {
    if (engine::Transform *t = _transGK.get())
        positionGK.push_back(t->position());
    else
        positionGK.emplace_back(0.0f);
    boneLeftRecord.emplace_back(armLeft);
    boneRightRecord.emplace_back(armRight);
    _deltaTimeRecord.push_back(dt);
}

void GoalKeeperRecord::lateUpdate() {
    if (shouldCapture)
        capture(engine::Time::deltaTime());
    if (shouldReplay)
        replayStep();
}

void GoalKeeperRecord::setKeeperLogic(bool on) {
    GoalKeeper *gk = GoalKeeper::share.get();
    if (gk)
        gk->setEnabled(on);
    if (GoalKeeperHorizontalFly *fly = GoalKeeperHorizontalFly::share.get())
        fly->setEnabled(on);
    if (GoalKeeperRootMotion *root = GoalKeeperRootMotion::share.get())
        root->_shouldMove = on;
}

void GoalKeeperRecord::Replay() {
    setKeeperLogic(false);
    engine::Animator *a = _animatorGK.get();
    if (a) {
        _currentState = a->getCurrentAnimatorStateInfo(0).shortNameHash;
        a->startPlayback();
    }
    shouldReplay = true;
    // The timer counts recorded seconds and the index captured frames; they must start over
    // together.
    _timer = 0.0f;
    _index = 0;
}

// The playback time is set before the frame's own delta is added: deltas of 0.02 and 0.03 give
// times 0, 0.02 and 0.05. The recorded deltas drive the timer, not the current frame's, which
// keeps the Animator in step with the lists.
void GoalKeeperRecord::replayStep() {
    engine::Animator *a = _animatorGK.get();
    if (a)
        a->setPlaybackTime(_timer);
    const auto i = static_cast<std::size_t>(_index);
    if (i < positionGK.size() && i < boneLeftRecord.size() && i < boneRightRecord.size() &&
        i < _deltaTimeRecord.size()) {
        if (engine::Transform *t = _transGK.get())
            t->setPosition(positionGK[i]);
        ApplyBoneRecordedData(armLeft, boneLeftRecord[i]);
        ApplyBoneRecordedData(armRight, boneRightRecord[i]);
        _timer += _deltaTimeRecord[i];
    }
    _index += 1;
    if (a) {
        const float stop = a->recorderStopTime();
        if (_timer >= stop) {
            _timer = stop;
            StopReplay();
        }
    } else if (static_cast<std::size_t>(_index) >= _deltaTimeRecord.size()) {
        // Without a recorder the lists alone decide the end of the replay.
        StopReplay();
    }
}

// A bone that is not set is skipped; the others still get their rotation.
void GoalKeeperRecord::ApplyBoneRecordedData(const ArmSystem &solver, const BoneData &boneData) {
    if (engine::Transform *b = solver.bone1.get())
        b->setLocalRotation(boneData.bone1.rot);
    if (engine::Transform *b = solver.bone2.get())
        b->setLocalRotation(boneData.bone2.rot);
    if (engine::Transform *b = solver.bone3.get())
        b->setLocalRotation(boneData.bone3.rot);
}

void GoalKeeperRecord::StopReplay() {
    if (engine::Animator *a = _animatorGK.get())
        a->stopPlayback();
    shouldReplay = false;
    setKeeperLogic(true);
    startRoutine(restartController());
}

engine::Routine GoalKeeperRecord::restartController() {
    // The controller restarts from its default state once the keeper's logic runs again.
    co_await engine::wait::frames(1);
    co_await engine::wait::endOfFrame();
    if (engine::Animator *a = _animatorGK.get())
        a->setEnabled(false);
    // The Animator stays off across a frame before it is switched on again. The handle is read
    // anew after the wait, since the Animator may be gone by then.
    co_await engine::wait::frames(1);
    co_await engine::wait::endOfFrame();
    if (engine::Animator *a = _animatorGK.get())
        a->setEnabled(true);
}

} // namespace game
