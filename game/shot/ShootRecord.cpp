/*
 * Captures the ball's pose and velocities once per late update after a kick and plays them back
 * one entry per update. The shot event empties both lists and opens capture; the new-turn event
 * closes capture, stops playback, rewinds the index and sets the z where the next capture ends.
 * Both lists grow in the same call, so one index serves both.
 */
#include "game/shot/ShootRecord.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/shot/Shoot.h"

#include <algorithm>

namespace game {

void ShootRecord::awake() { share = this; }

void ShootRecord::start() {
    if (!_ball)
        if (Shoot *s = Shoot::share.get())
            _ball = s->_ball;
    shootSub_ = Shoot::EventShoot.subscribe([this] { onShoot(); });
    newTurnSub_ = Shoot::EventDidPrepareNewTurn.subscribe([this] { onNewTurn(); });
}

void ShootRecord::onDestroy() {
    shootSub_.reset();
    newTurnSub_.reset();
}

void ShootRecord::onShoot() {
    if (engine::Rigidbody *b = _ball.get())
        posBallReplay = b->position();
    // The old flight is dropped only at the next kick, so it outlives the new turn.
    ballRecordPosRot.clear();
    ballRecordSpeed.clear();
    shouldCapture = true;
}

void ShootRecord::onNewTurn() {
    shouldCapture = false;
    shouldReplay = false;
    _index = 0;
    if (Shoot *s = Shoot::share.get())
        ballNearLimit = -0.5f * s->_ballControlLimit;
}

void ShootRecord::lateUpdate() {
    engine::Rigidbody *b = _ball.get();
    if (!shouldCapture || !b)
        return;
    ballRecordPosRot.push_back({b->position(), b->transform()->eulerAngles()});
    ballRecordSpeed.push_back({b->velocity(), b->angularVelocity()});
    // The frame that crosses the limit is still recorded.
    if (b->position().z >= ballNearLimit && !fullRecord)
        shouldCapture = false;
}

void ShootRecord::update() {
    if (shouldReplay)
        replayStep();
}

void ShootRecord::replayStep() {
    engine::Rigidbody *b = _ball.get();
    if (!b || static_cast<std::size_t>(_index) >= ballRecordPosRot.size())
        return;
    const BallDataRecord &frame = ballRecordPosRot[static_cast<std::size_t>(_index)];
    // Advancing first makes _index the count of frames shown: with three frames, the third call
    // reaches 3 and takes the release branch below.
    _index += 1;
    b->transform()->setPosition(frame.speed);
    b->transform()->setEulerAngles(frame.angularSpeed);
    b->setPosition(frame.speed);
    // The body's rotation is read back from the transform, so the Euler angles must be set before
    // this.
    b->setRotation(b->transform()->rotation());
    // Between replay frames the ball moves as it did, so physics does not pull it off its line.
    const std::size_t speedIndex = std::min(static_cast<std::size_t>(_index) - 1, ballRecordSpeed.size() - 1);
    // For an empty list, size() - 1 wraps around, so speedIndex may be used only behind this test.
    if (!ballRecordSpeed.empty()) {
        b->setVelocity(ballRecordSpeed[speedIndex].speed);
        b->setAngularVelocity(ballRecordSpeed[speedIndex].angularSpeed);
    }
    if (static_cast<std::size_t>(_index) == ballRecordPosRot.size()) {
        if (!ballRecordSpeed.empty()) {
            b->setVelocity(ballRecordSpeed.back().speed);
            b->setAngularVelocity(ballRecordSpeed.back().angularSpeed);
        }
        shouldReplay = false;
        _index = 0;
    }
}

} // namespace game
