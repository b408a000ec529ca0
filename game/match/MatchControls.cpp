#include "game/match/MatchControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/TouchButton.h"
#include "game/match/Ball.h"
#include "game/match/CoreGame.h"

namespace game {
namespace {
// The match waits, practically frozen, for the first touch of a match button.
constexpr float kFrozenTimeScale = 0.000001f;
// How far from the ball the user's player may be for the view to lean his way, and how far it leans.
constexpr float kShareScreenMetres = 25.0f;
constexpr float kLeanTowardsUser = 0.4f;

void unfreeze() {
    // The exact comparison lifts only the starting freeze: a pause at scale 0 stays a pause.
    if (engine::Time::timeScale() == kFrozenTimeScale) {
        engine::Time::setTimeScale(1.0f);
        TB_TRACE("FirstTouch");
    }
}
} // namespace

void Pass::start() {
    engine::Time::setTimeScale(kFrozenTimeScale);
    if (!Ball)
        Ball = engine::GameObject::findObjectOfType<game::Ball>();
}

void Pass::lateUpdate() {
    auto* kit = getComponent<engine::TouchButton>();
    if (kit && kit->held() && kit->fingerId() != finger_)
        _press = true; // a fresh touch of the on-screen button
    // Remembers the touch already counted, so holding the button gives one pass; -1 after release
    // lets the same finger id count again.
    finger_ = kit && kit->held() ? kit->fingerId() : -1;
    if (_press) {
        _press = false;
        unfreeze();
        if (Ball)
            Ball->pressiPhonePassButton = true;
    }
    // Keys and a game pad have no touch: their first press starts the match too.
    if (engine::Input::buttonDown("Fire1") || engine::Input::buttonDown("Fire2") ||
        engine::Input::keyDown("z") || engine::Input::keyDown("x"))
        unfreeze();
}

void Shoott::lateUpdate() {
    auto* kit = getComponent<engine::TouchButton>();
    const bool held = kit && kit->held();
    if (held) {
        _shoot = false;
        if (Ball)
            Ball->pressiPhoneShootButton = true;
        unfreeze();
    } else if (held_ || released_ || _shoot) {
        _shoot = false;
        released_ = false;
        if (Ball) {
            Ball->pressiPhoneShootButtonEnded = true;
            Ball->pressiPhoneShootButton = false;
        }
    }
    // Must come last: the branch above needs the previous frame's value to notice that the touch
    // has just ended.
    held_ = held;
}

void MyCamera::start() {
    if (!coreGame)
        coreGame = getComponent<CoreGame>();
    if (!Ball)
        Ball = engine::GameObject::findObjectOfType<game::Ball>();
    oldPos = transform()->position();
    if (Ball)
        oldTarget = Ball->transform()->position();
}

void MyCamera::lateUpdate() {
    CoreGame* core = coreGame.get();
    game::Ball* ball = Ball.get();
    if (!core || !ball)
        return;
    const bool follow = core->state == CoreGame::PLAYING || core->state == CoreGame::PREPARE_TO_KICK_OFF;
    if (!follow)
        return;
    engine::Transform* t = transform();
    glm::vec3 p = t->position();
    p.x = std::min(p.x, 10.0f);
    p.z = glm::clamp(p.z, -15.0f, 15.0f);
    engine::GameObject* o = ball->owner.get();
    hasOwner = o != nullptr;
    target = hasOwner ? o->transform() : ball->transform();
    glm::vec3 tp = target->position();
    // The user's player stays in the picture with the ball: the view leans his way when he is
    // off the ball but near enough to share the screen with it.
    if (engine::GameObject* user = ball->inputPlayer.get();
        user && user != o && user->compareTag("PlayerTeam1")) {
        const glm::vec3 toUser = user->transform()->position() - tp;
        if (glm::length(glm::vec2(toUser.x, toUser.z)) < kShareScreenMetres)
            tp += glm::vec3(toUser.x, 0.0f, toUser.z) * kLeanTowardsUser;
    }
    p += (tp + targetOffsetPos - p) * 0.1f;
    t->setPosition(p);
    oldPos = p;
    oldTarget += (tp - oldTarget) * (hasOwner ? 0.03f : 0.06f);
    t->lookAt(oldTarget);
}

} // namespace game
