/*
 * Plays free kicks through queued pointer events and tallies what the shot classes report back.
 * The constructor subscribes to the events before it loads the scene, then step() feeds at most
 * one queued event and runs one frame of fixed length. A caller waits for readyToShoot(), queues a
 * swipe and keeps stepping until the counters change.
 */
#include "scenes/FreeKickDriver.h"

#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/Camera.h"
#include "game/shot/CameraManager.h"
#include "game/shot/GoalDetermine.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/Shoot.h"

namespace scenes {

FreeKickDriver::FreeKickDriver(engine::Engine& engine, float fps) : engine_(engine), fps_(fps) {
    subs_.push_back(game::Shoot::EventShoot.subscribe([this] { ++shots; }));
    subs_.push_back(game::Shoot::EventDidPrepareNewTurn.subscribe([this] { ++newTurns; }));
    subs_.push_back(game::GoalKeeper::EventBallHitGK.subscribe([this] { ++keeperTouches; }));
    subs_.push_back(game::GoalDetermine::EventFinishShoot.subscribe([this](bool g, game::Area a) {
        ++verdicts;
        goals += g ? 1 : 0;
        lastGoal = g;
        lastArea = a;
        results.emplace_back(g, a);
    }));
    engine::SceneManager::loadScene("FreeKick");
    step();
}

void FreeKickDriver::step() {
    if (!queue_.empty()) {
        engine_.input().push(queue_.front());
        queue_.pop_front();
    }
    engine_.frame(1.0f / fps_);
}

// The empty queue is part of the condition so that a second swipe is not lined up behind one still
// being fed.
bool FreeKickDriver::readyToShoot() const {
    const game::Shoot* s = game::Shoot::share.get();
    return s && s->_enableTouch && s->_isShooting && !s->_isShoot && queue_.empty();
}

glm::vec2 FreeKickDriver::ballOnScreen() const {
    const game::Shoot* s = game::Shoot::share.get();
    const game::CameraManager* cm = game::CameraManager::share.get();
    if (!s || !cm || !cm->mainCamera() || !s->_cachedTrans)
        return glm::vec2(0.0f);
    const glm::vec3 p = cm->mainCamera()->worldToScreenPoint(s->_cachedTrans->position());
    return glm::vec2(p.x, p.y);
}

// The ball's screen position is read once, at queueing time. With the defaults the touch goes down
// at -6, ten moves of 30 bring it to +294 from the centre, and the 12 events take 12 steps.
void FreeKickDriver::swipe(const FreeKickSwipe& sw) {
    using K = engine::InputEvent::Kind;
    glm::vec2 p = ballOnScreen() + glm::vec2(0.0f, sw.startDy);
    engine::InputEvent down;
    down.kind = K::PointerDown;
    down.pos = p;
    queue_.push_back(down);
    for (int i = 0; i < sw.frames; ++i) {
        p += glm::vec2(sw.dx, sw.dy);
        engine::InputEvent mv;
        mv.kind = K::PointerMove;
        mv.pos = p;
        queue_.push_back(mv);
    }
    engine::InputEvent up;
    up.kind = K::PointerUp;
    up.pos = p;
    queue_.push_back(up);
}

} // namespace scenes
