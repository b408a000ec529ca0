/*
 * Small scene components around a match: a flat shadow, a scrolling texture, bounce and sound when
 * the ball strikes something, triggers that change possession or send figures home, and a figure
 * that runs after a target. They don't call one another; the triggers act by writing straight into
 * the ball's `owner` or the `state` of a player or keeper. The follower splits its work: update
 * measures `distance` each frame, and a routine turns it into `run` once a second.
 */
#include "game/match/MatchCompanions.h"

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/Material.h"
#include "game/match/Ball.h"
#include "game/match/GoalKeeperr.h"
#include "game/match/MatchUtil.h"
#include "game/match/Player.h"
#include "game/scenery/Scenery.h"

#include <algorithm>

namespace game {
namespace {
using engine::GameObject;

bool isOutfield(const GameObject* go) {
    return go && (go->compareTag("PlayerTeam1") || go->compareTag("OponentTeam"));
}
} // namespace

void Shadow::lateUpdate() { transform()->setEulerAngles(glm::vec3(-90.0f, 0.0f, 0.0f)); }

void Scroll::update() {
    if (_mat)
        _mat->textureOffset = glm::vec2(scroll, 0.0f);
    // The offset above is set before this step, so the first frame shows the starting value; with
    // a positive `speed` it runs on below zero without wrapping.
    scroll -= engine::Time::deltaTime() * speed;
}

void SpringCollider::onCollisionEnter(const engine::Collision& c) {
    if (!c.gameObject || !c.gameObject->compareTag("Ball"))
        return;
    if (auto* rb = c.gameObject->getComponent<engine::Rigidbody>())
        rb->addForce(transform()->forward() * -25.0f, engine::ForceMode::Impulse);
}

void MaterialSound::onCollisionEnter(const engine::Collision& c) {
    if (!c.gameObject || !c.gameObject->compareTag("Ball") || glm::length(c.relativeVelocity) <= 2.0f)
        return;
    if (source && clip)
        source->playOneShot(clip);
}

void mypas::onTriggerEnter(engine::Collider& other) {
    GameObject* go = other.gameObject();
    if (!go || !go->compareTag("PlayerTeam1") || !ball)
        return;
    auto* b = ball->getComponent<Ball>();
    if (!b)
        return;
    // A ball without an owner is left alone: possession changes only when the present owner lacks
    // the local tag.
    GameObject* owner = b->owner.get();
    if (owner && !owner->compareTag("PlayerTeam1"))
        b->owner = go;
}

void SmoothFollow::start() { startRoutine(decide()); }

engine::Routine SmoothFollow::decide() {
    for (;;) {
        // Reads the distance last measured by update, so the figure may keep running for up to a
        // second after it has come within 11.
        run = distance > 11.0f;
        co_await engine::wait::seconds(1.0);
    }
}

void SmoothFollow::update() {
    engine::Transform* goal = target.get();
    if (!goal)
        return;
    engine::Transform* t = transform();
    distance = glm::distance(t->position(), goal->position());
    faceFlat(*t, goal->position());
    // At 15 or less neither case applies and `rate` keeps its last value: 0.1 at first, 0.2 after
    // a longer chase.
    if (distance > 40.0f)
        rate = 4.0f;
    else if (distance > 15.0f)
        rate = 0.2f;
    auto* anim = getComponent<engine::Animation>();
    if (run) {
        animCrossFade(anim, "running");
        // At most `rate` a frame, whatever the frame time (as the scene tuned it).
        const glm::vec3 d = goal->position() - t->position();
        const float len = glm::length(d);
        if (len > 0.0f)
            t->setPosition(t->position() + d * (std::min(rate, len) / len));
    } else {
        animCrossFade(anim, "rest");
    }
}

void campositionsetting::start() { my_camera_follow::corner = false; }

void campositionsetting::onTriggerEnter(engine::Collider& other) {
    GameObject* go = other.gameObject();
    if (!go)
        return;
    if (gameObject()->compareTag("boundry") && isOutfield(go)) {
        if (auto* p = go->getComponent<Player>())
            p->state = Player::GO_ORIGIN;
        return;
    }
    if (gameObject()->compareTag("rit") && go->compareTag("Ball") && keeper)
        if (auto* k = keeper->getComponent<GoalKeeperr>())
            k->state = GoalKeeperr::GO_ORIGIN_GOALKEEPER;
}

} // namespace game
