/*
 * Passes the duel's requests on to the shot engine's shared instances, each looked up at the time
 * of the call and skipped when empty. Events go the other way: handlers are subscribed to the
 * engine's static events, and the caller gets the subscription to keep. Without an AI shooter,
 * shootAI turns the computer's shot into a swipe, which ComputerFlick feeds into Shoot's mouse
 * steps over several frames.
 */
#include "game/modes/ShotEngineStage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/renderdata/Camera.h"
#include "game/scenery/Scenery.h"
#include "game/shot/CameraManager.h"
#include "game/shot/GoalDetermine.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/GoalKeeperHorizontalFly.h"
#include "game/shot/GoalKeeperLevel.h"
#include "game/shot/Shoot.h"
#include "game/shot/ShootAI.h"
#include "game/shot/Wall.h"

#include <algorithm>

namespace game {

engine::Subscription ShotEngineStage::onFinishShoot(std::function<void(bool, Area)> handler) {
    return GoalDetermine::EventFinishShoot.subscribe(std::move(handler));
}
engine::Subscription ShotEngineStage::onPrepareNewTurn(std::function<void()> handler) {
    return Shoot::EventDidPrepareNewTurn.subscribe(std::move(handler));
}
engine::Subscription ShotEngineStage::onShoot(std::function<void()> handler) {
    return Shoot::EventShoot.subscribe(std::move(handler));
}
engine::Subscription ShotEngineStage::onBallHitKeeper(std::function<void()> handler) {
    return GoalKeeper::EventBallHitGK.subscribe(std::move(handler));
}

void ShotEngineStage::stopBallSpin(engine::GameObject* ball) {
    // With no ball given, the shooter's own object is used.
    if (!ball)
        if (Shoot* s = Shoot::share.get())
            ball = s->gameObject();
    if (!ball)
        return;
    if (auto* spin = ball->getComponent<ballRoration>())
        spin->setEnabled(false);
}

void ShotEngineStage::resetShooter(bool sameSpot) {
    Shoot* s = Shoot::share.get();
    if (!s)
        return;
    // The current ball position is passed back in to keep the spot; the call without arguments
    // leaves the choice to Shoot.
    if (sameSpot)
        s->reset(s->BallPositionX(), s->BallPositionZ());
    else
        s->reset();
}

void ShotEngineStage::enablePlayerFlick(bool on) {
    if (Shoot* s = Shoot::share.get()) {
        if (on)
            s->enableTouch();
        else
            s->disableTouch();
    }
}

void ShotEngineStage::setWall(bool on) {
    Wall* w = Wall::share.get();
    if (!w)
        return;
    w->setIsWall(on);
    Shoot* s = Shoot::share.get();
    // The wall is placed from the ball's present position, so the shooter has to be reset before
    // this call, as SimpleMatchLogic::Reset does.
    if (on && s && s->_cachedTrans)
        w->setWall(s->_cachedTrans->position());
}

void ShotEngineStage::resetDefence() {
    if (GoalKeeperHorizontalFly* hf = GoalKeeperHorizontalFly::share.get())
        hf->reset();
    if (GoalKeeper* gk = GoalKeeper::share.get())
        gk->reset();
    if (GoalDetermine* gd = GoalDetermine::share.get())
        gd->reset();
    if (CameraManager* cm = CameraManager::share.get())
        cm->reset();
}

void ShotEngineStage::setKeeperAIControl(bool aiControl) {
    if (GoalKeeperHorizontalFly* hf = GoalKeeperHorizontalFly::share.get())
        hf->setIsAIControl(aiControl);
}

void ShotEngineStage::moveKeeper(bool left) {
    GoalKeeperHorizontalFly* hf = GoalKeeperHorizontalFly::share.get();
    if (!hf)
        return;
    if (left)
        hf->MoveGKToLeft();
    else
        hf->MoveGKToRight();
}

void ShotEngineStage::setCameraFront(bool front) {
    if (SwitchCamera* sc = SwitchCamera::share.get())
        sc->setIsFront(front);
}

void ShotEngineStage::setKeeperLevel(int level) {
    if (GoalKeeperLevel* l = GoalKeeperLevel::share.get())
        l->setLevel(level);
}

void ShotEngineStage::shootAI(Direction direction, float curveLevel, float difficulty) {
    if (ShootAI* ai = ShootAI::shareAI.get()) {
        ai->shoot(direction, curveLevel, difficulty);
        return;
    }
    // A ball without the AI shooter: the computer swipes like a player.
    Shoot* s = Shoot::share.get();
    if (!s)
        return;
    ComputerFlick* f = s->getComponent<ComputerFlick>();
    // Added on the first such shot and found again by getComponent afterwards, so one component
    // serves later shots and its flicking_ flag can hold back a second swipe.
    if (!f)
        f = s->gameObject()->addComponent<ComputerFlick>();
    f->flick(direction, curveLevel, difficulty);
}

void ComputerFlick::flick(Direction direction, float curveLevel, float difficulty) {
    Shoot* s = Shoot::share.get();
    // The start point needs the ball's transform and the camera. A second swipe would mix its
    // moves with those of the running one.
    if (flicking_ || !s || !s->_cachedTrans || !s->_mainCam)
        return;
    const glm::vec3 screen = s->_mainCam->worldToScreenPoint(s->_cachedTrans->position());
    int side = direction == Direction::Left ? -1 : 1;
    if (direction == Direction::Both)
        side = engine::Random::range(0, 2) == 0 ? -1 : 1;
    const float d = std::clamp(difficulty, 0.0f, 1.0f);
    // Difficulty raises only the lower bound: with the default 40 and 300 pixels, 0 draws from 40
    // to 300 and 1 from 170 to 300. Curve level 0 then cuts the drift to 80 %, so 200 becomes 160;
    // level 1 leaves it whole.
    const float sideLo = minSidePixels + (maxSidePixels - minSidePixels) * 0.5f * d;
    const float sidePixels =
        engine::Random::range(sideLo, maxSidePixels) * (0.8f + 0.2f * std::clamp(curveLevel, 0.0f, 1.0f));
    const float rise = engine::Random::range(minRisePixels, maxRisePixels);
    TB_TRACE("ComputerFlick", {"side", engine::Trace::v(side)}, {"sidePixels", engine::Trace::v(sidePixels)},
             {"rise", engine::Trace::v(rise)});
    // Start below the ball so that the first move already leaves it.
    startRoutine(
        swipe(glm::vec2(screen.x, screen.y - 80.0f), glm::vec2(static_cast<float>(side) * sidePixels, rise)));
}

engine::Routine ComputerFlick::swipe(glm::vec2 from, glm::vec2 total) {
    flicking_ = true;
    Shoot* s = Shoot::share.get();
    if (s)
        s->mouseBegin(glm::vec3(from, 0.0f));
    // At least one move, whatever swipeFrames holds, which also keeps the divisor below from being
    // zero.
    const int frames = std::max(1, swipeFrames);
    for (int i = 1; i <= frames; ++i) {
        co_await engine::wait::frames(1);
        // Looked up again after each wait, since the shooter can be gone by then; in that case
        // mouseEnd is skipped too.
        s = Shoot::share.get();
        if (!s)
            break;
        // Each position is worked out from the start, not added up: with 6 frames, i = 3 is half
        // of total and i = 6 lands on from + total.
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        s->mouseMove(glm::vec3(from + total * t, 0.0f));
    }
    if (s)
        s->mouseEnd();
    flicking_ = false;
}

} // namespace game
