#include "game/modes/DuelDrivers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Trace.h"
#include "engine/input/TouchButton.h"
#include "engine/renderdata/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/modes/SimpleMatchLogic.h"
#include "game/shot/RunAfter.h"

#include <vector>

namespace game {

namespace {
// The next shot is the computer's and the duel is still on.
bool computersTurn(const SimpleMatchLogic* logic) {
    if (!logic)
        return false;
    return SimpleMatchLogic::_count % 2 == 1 && SimpleMatchLogic::_count / 2 < logic->maxTurn &&
           !logic->finished();
}
} // namespace

// ---- DuelComputerKicker ----

void DuelComputerKicker::start() {
    if (stage)
        newTurn_ = stage->onPrepareNewTurn([this] { onNewTurn(); });
}

void DuelComputerKicker::onDestroy() { newTurn_.reset(); }

void DuelComputerKicker::onNewTurn() {
    RunAfter::removeTasks(gameObject());
    if (!isActiveAndEnabled() || !computersTurn(logic.get()))
        return;
    engine::Ref<SimpleMatchLogic> l = logic;
    RunAfter::runAfter(
        gameObject(),
        [l] {
            if (SimpleMatchLogic* m = l.get())
                m->DoShootAI();
        },
        shootAfter);
}

// ---- DuelKeeperControls ----

void DuelKeeperControls::start() {
    if (stage)
        newTurn_ = stage->onPrepareNewTurn([this] { applyTurn(); });
    if (engine::TouchButton* b = leftButton.get())
        leftPress_ = b->onPress.subscribe([this] { press(true); });
    if (engine::TouchButton* b = rightButton.get())
        rightPress_ = b->onPress.subscribe([this] { press(false); });
    // The flick controller switches touch off in its own first frame and prepares the first
    // turn there; apply the turn once every first frame has run.
    startRoutine(afterFirstFrame());
}

engine::Routine DuelKeeperControls::afterFirstFrame() {
    co_await engine::wait::endOfFrame();
    applyTurn();
}

void DuelKeeperControls::onDestroy() {
    newTurn_.reset();
    leftPress_.reset();
    rightPress_.reset();
}

void DuelKeeperControls::applyTurn() {
    keeping_ = computersTurn(logic.get());
    if (stage)
        stage->enablePlayerFlick(!keeping_ && !(logic && logic->finished()));
    if (engine::GameObject* c = controls.get())
        c->setActive(keeping_);
    if (!keeping_) {
        // A key still held from the keeper's turn lifts its finger.
        auto& in = engine::Input::state();
        for (auto [held, finger] :
             {std::pair<bool*, int>{&leftKeyHeld_, kLeftKeyFinger}, {&rightKeyHeld_, kRightKeyFinger}})
            if (*held) {
                engine::InputEvent up;
                up.kind = engine::InputEvent::Kind::PointerUp;
                up.finger = finger;
                in.push(up);
                *held = false;
            }
    }
}

void DuelKeeperControls::press(bool screenLeft) {
    if (!keeping_ || !stage)
        return;
    // Which way is "left" depends on the camera the player looks through: ask it where +x goes.
    // That is the camera drawn last (the rear view is drawn over the main camera, which stays
    // on), not the main camera.
    bool largerXIsScreenLeft = false;
    const std::vector<engine::Camera*> cams = engine::Camera::allCameras();
    if (engine::Camera* cam = cams.empty() ? nullptr : cams.back()) {
        const glm::vec3 a = cam->worldToScreenPoint(glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::vec3 b = cam->worldToScreenPoint(glm::vec3(1.0f, 1.0f, 0.0f));
        largerXIsScreenLeft = b.x < a.x;
    }
    const bool towardsLargerX = screenLeft == largerXIsScreenLeft;
    TB_TRACE("DuelKeeperMove", {"button", engine::Trace::v(screenLeft ? "left" : "right")});
    stage->moveKeeper(towardsLargerX);
}

void DuelKeeperControls::keyFinger(const std::string& key, int finger,
                                   const engine::Ref<engine::TouchButton>& button, bool& held) {
    auto& in = engine::Input::state();
    if (in.keyDown(key) && !held && keeping_) {
        engine::TouchButton* b = button.get();
        auto* rect = b ? b->getComponent<engine::UIRect>() : nullptr;
        if (rect && b->isActiveAndEnabled()) {
            engine::InputEvent down;
            down.kind = engine::InputEvent::Kind::PointerDown;
            down.finger = finger;
            down.pos = rect->screenRect().center();
            in.push(down);
            held = true;
        }
    } else if (held && !in.key(key)) {
        engine::InputEvent up;
        up.kind = engine::InputEvent::Kind::PointerUp;
        up.finger = finger;
        in.push(up);
        held = false;
    }
}

void DuelKeeperControls::update() {
    // The duel ends on the computer's shot, and no next turn is prepared then: the keeper
    // buttons are put away here once the result is up.
    if (keeping_ && logic && logic->finished())
        applyTurn();
    keyFinger(leftKey, kLeftKeyFinger, leftButton, leftKeyHeld_);
    keyFinger(rightKey, kRightKeyFinger, rightButton, rightKeyHeld_);
}

} // namespace game
