/*
 * Drives the demo scenes without a player's shot and lets keys stand in for fingers. A driver
 * subscribes to new turns in awake, and each turn cancels its pending shot and, if automatic
 * shooting is on, schedules another. The scene's keeper and camera are set only after the first
 * frame. KeyFingers is independent of the drivers and feeds pointer events into the shared input
 * state.
 */
#include "game/tools/DemoDrivers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/input/TouchButton.h"
#include "engine/ui/Canvas.h"
#include "game/shot/CameraManager.h"
#include "game/shot/GoalKeeperHorizontalFly.h"
#include "game/shot/RunAfter.h"
#include "game/shot/Shoot.h"
#include "game/shot/ShootAI.h"
#include "game/tools/DebugPanels.h"

namespace game {

namespace {
// Side, bend and aim are read when the delay has run out, so changes made while waiting still
// count. The owner is what onNewTurn later passes to removeTasks to cancel the shot.
void shootLater(engine::GameObject *owner, float seconds) {
    RunAfter::runAfter(
        owner,
        [] {
            if (ShootAI *s = ShootAI::shareAI.get())
                s->shoot(s->_shootDirection, s->_curveLevel, s->_difficulty);
        },
        seconds);
}

void pushPointer(engine::InputEvent::Kind kind, int finger, glm::vec2 pos) {
    engine::InputEvent e;
    e.kind = kind;
    e.finger = finger;
    e.pos = pos;
    engine::Input::state().push(e);
}
} // namespace

// ---- the demo drivers ----

void DemoAutoShooter::listenForTurns(bool autoShootAtStart) {
    _autoShoot = autoShootAtStart;
    newTurnSub_ = Shoot::EventDidPrepareNewTurn.subscribe([this] { onNewTurn(); });
}

void DemoAutoShooter::start() { startRoutine(afterFirstFrame()); }

void DemoAutoShooter::onDestroy() { newTurnSub_.reset(); }

engine::Routine DemoAutoShooter::afterFirstFrame() {
    co_await engine::wait::endOfFrame();
    setUpAfterFirstFrame();
}

// Cancelling comes before the switch is tested, so a pending shot is dropped even if automatic
// shooting has been turned off since.
void DemoAutoShooter::onNewTurn() {
    // A turn started by button while the last turn's shot was still pending would otherwise get
    // two computer shots.
    RunAfter::removeTasks(gameObject());
    if (_autoShoot)
        shootLater(gameObject(), shootAfter);
}

void DemoGoalKeeper::setUpAfterFirstFrame() {
    // With forceGKAtInit true the player takes the keeper and the front view is switched off; with
    // false both are reversed.
    if (GKHorizontalFlyDebug *panel = GKHorizontalFlyDebug::share.get())
        panel->OnToggle_BeGoalKeeper(forceGKAtInit);
    if (SwitchCamera *sc = SwitchCamera::share.get())
        sc->setIsFront(!forceGKAtInit);
}

void DemoShootAI::setUpAfterFirstFrame() {
    if (GoalKeeperHorizontalFly *f = GoalKeeperHorizontalFly::share.get())
        f->setIsAIControl(true);
    if (ShootAI *s = ShootAI::shareAI.get())
        s->willBeShootByUser = false;
    if (SwitchCamera *sc = SwitchCamera::share.get())
        sc->setIsFront(true);
}

// ---- KeyFingers ----

void KeyFingers::bind(std::string key, engine::TouchButton *button) {
    Binding b;
    b.key = std::move(key);
    b.button = button;
    // Ids follow the list's size, so the third binding gets 22. Removing an entry could hand out
    // an id already in use.
    b.finger = kFirstKeyFinger + static_cast<int>(bindings.size());
    bindings.push_back(std::move(b));
}

// held is set only once a press has been sent, so every release sent here has a press before it.
// Releasing does not look at the button, so a finger is lifted even if its button has been
// disabled or destroyed meanwhile.
void KeyFingers::update() {
    auto &in = engine::Input::state();
    for (Binding &b : bindings) {
        engine::TouchButton *button = b.button.get();
        if (!b.held && in.keyDown(b.key) && button && button->isActiveAndEnabled()) {
            if (auto *rect = button->getComponent<engine::UIRect>()) {
                pushPointer(engine::InputEvent::Kind::PointerDown, b.finger, rect->screenRect().center());
                b.held = true;
            }
        } else if (b.held && !in.key(b.key)) {
            pushPointer(engine::InputEvent::Kind::PointerUp, b.finger, glm::vec2(0.0f));
            b.held = false;
        }
    }
}

// A disabled component no longer sees its keys released, so the fingers still down are lifted
// here.
void KeyFingers::onDisable() {
    for (Binding &b : bindings)
        if (b.held) {
            pushPointer(engine::InputEvent::Kind::PointerUp, b.finger, glm::vec2(0.0f));
            b.held = false;
        }
}

} // namespace game
