/*
 * Puts the shared shot objects back to their state before a kick and, in the second component,
 * repeats that after a finished shot. The finish event queues a delayed task, the task calls Reset
 * through the shared DemoShoot, and the new-turn event removes queued tasks. The other objects are
 * reached through their shares and tested first, so a scene may lack some of them.
 */
#include "game/shot/DemoShoot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/shot/CameraManager.h"
#include "game/shot/GoalDetermine.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/GoalKeeperHorizontalFly.h"
#include "game/shot/GoalKeeperLevel.h"
#include "game/shot/RunAfter.h"
#include "game/shot/Shoot.h"
#include "game/shot/Wall.h"

namespace game {

void DemoShoot::awake() {
    // With no Wall registered yet this leaves just the flag, which afterFirstFrame and Reset read
    // later.
    setIsWallKick(true);
    share = this;
}

void DemoShoot::start() { startRoutine(afterFirstFrame()); }

engine::Routine DemoShoot::afterFirstFrame() {
    co_await engine::wait::endOfFrame();
    if (GoalKeeperLevel* level = GoalKeeperLevel::share.get())
        level->setLevel(initialGKLevel);
    // The flick controller picked the first spot in its first frame, after the wall was placed
    // for the ball's starting point: stand the wall for the spot actually played.
    if (_isWallKick)
        placeWall();
}

void DemoShoot::placeWall() {
    Wall* w = Wall::share.get();
    Shoot* s = Shoot::share.get();
    if (w && s && s->_cachedTrans)
        w->setWall(s->_cachedTrans->position());
}

void DemoShoot::setIsWallKick(bool value) {
    _isWallKick = value;
    if (Wall* w = Wall::share.get()) {
        w->setIsWall(value);
        if (value)
            placeWall();
    }
}

void DemoShoot::Reset(bool shouldRandomNewPos) {
    // The ball goes first because placeWall below reads the position of Shoot's transform.
    if (Shoot* s = Shoot::share.get()) {
        if (shouldRandomNewPos)
            s->reset();
        else
            s->reset(s->BallPositionX(), s->BallPositionZ());
    }
    if (SlowMotion* sm = SlowMotion::share.get()) {
        sm->_slowMotionActive = false;
        sm->setEnabled(true);
    }
    engine::Time::setTimeScale(1.0f);
    if (GoalKeeperHorizontalFly* fly = GoalKeeperHorizontalFly::share.get())
        fly->reset();
    if (GoalKeeper* gk = GoalKeeper::share.get())
        gk->reset();
    // Lowering the flag directly ends the judging without a finish event, which would queue
    // another reset.
    if (GoalDetermine* gd = GoalDetermine::share.get())
        gd->_goalCheck = false;
    if (Wall* w = Wall::share.get()) {
        w->setIsWall(_isWallKick);
        if (_isWallKick)
            placeWall();
    }
    if (CameraManager* cm = CameraManager::share.get())
        cm->reset();
}

void AutoResetAfterShootFinish::start() {
    randomNewPos_ = true;
    finishSub_ = GoalDetermine::EventFinishShoot.subscribe([this](bool g, Area a) { onFinishShoot(g, a); });
    newTurnSub_ = Shoot::EventDidPrepareNewTurn.subscribe([this] { onNewTurn(); });
}

void AutoResetAfterShootFinish::onDestroy() {
    finishSub_.reset();
    newTurnSub_.reset();
}

void AutoResetAfterShootFinish::onFinishShoot(bool, Area) {
    // The task can outlive this component, so it holds a Ref and tests it. RandomNewPos is read
    // when the task runs, so a change during the delay still counts.
    engine::Ref<AutoResetAfterShootFinish> self(this);
    RunAfter::runAfter(
        gameObject(),
        [self] {
            DemoShoot* d = DemoShoot::share.get();
            if (d && self)
                d->Reset(self->RandomNewPos());
        },
        resetAfter);
}

// Without this, a turn started 1 second after a shot would be reset again half a second later,
// when the 1.5 second task fell due.
void AutoResetAfterShootFinish::onNewTurn() { RunAfter::removeTasks(gameObject()); }

} // namespace game
