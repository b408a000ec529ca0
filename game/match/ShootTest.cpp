/*
 * Runs one endless coroutine that repeats a shot at the keeper: it parks the ball at this object's
 * position, aims at positionTarget, plays the kick, puts the keeper back and launches the ball.
 * Each round waits 2.0, 0.3 and 4.0 seconds, 6.3 in all, and the aim is fixed before the first
 * wait. The kicker and the ball are looked up again after a wait, because either may have gone
 * while the coroutine was suspended.
 */
#include "game/match/ShootTest.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/match/Ball.h"
#include "game/match/GoalKeeperr.h"

namespace game {

// ---- ShootTest ----

void ShootTest::start() { startRoutine(cycle()); }

// Written every frame, so scaleTime replaces the 1.0 that cycle() sets by the next update at the
// latest.
void ShootTest::update() { engine::Time::setTimeScale(scaleTime); }

engine::Routine ShootTest::cycle() {
    for (;;) {
        engine::Time::setTimeScale(1.0f);
        engine::GameObject* kicker = player.get();
        if (kicker)
            if (auto* a = kicker->getComponent<engine::Animation>())
                a->play("rest");
        game::Ball* ballComp = Ball.get();
        engine::Rigidbody* rb = ballComp ? ballComp->getComponent<engine::Rigidbody>() : nullptr;
        if (rb) {
            rb->setVelocity(glm::vec3(0.0f));
            rb->setAngularVelocity(glm::vec3(0.0f));
            rb->sleep();
            rb->setPosition(transform()->position());
        }
        if (ballComp) {
            ballComp->transform()->setPosition(transform()->position());
            ballComp->owner = nullptr;
        }
        if (random)
            offset = glm::vec3(engine::Random::range(-0.3f, 0.3f), engine::Random::range(0.0f, 0.4f), 0.0f);
        glm::vec3 direction(0.0f);
        if (engine::Transform* t = positionTarget.get()) {
            const glm::vec3 d = t->position() - transform()->position();
            // Normalising a zero vector would give NaN; with no target, or one at this very spot,
            // the direction stays zero and the offset alone moves the ball.
            if (glm::dot(d, d) > 0.0f)
                direction = glm::normalize(d);
        }
        co_await engine::wait::seconds(2.0);
        if ((kicker = player.get()))
            if (auto* a = kicker->getComponent<engine::Animation>())
                a->play("shoot");
        co_await engine::wait::seconds(0.3);
        if ((kicker = player.get()))
            if (auto* src = kicker->getComponent<engine::AudioSource>())
                src->play();
        if (GoalKeeperr* gk = goalKeeper.get()) {
            gk->transform()->setPosition(gk->initial_Position);
            gk->SetState(GoalKeeperr::RESTING);
        }
        ballComp = Ball.get();
        rb = ballComp ? ballComp->getComponent<engine::Rigidbody>() : nullptr;
        if (rb) {
            // The sum is not normalised again, so the offset also adds speed: direction (0, 0, 1)
            // with offset (0.3, 0.4, 0) has length 1.118 and leaves at about 22.4 units per
            // second.
            rb->setVelocity((direction + offset) * kShotSpeed);
            rb->addTorque(glm::vec3(engine::Random::range(-1000.0f, 1000.0f),
                                    engine::Random::range(-1000.0f, 1000.0f),
                                    engine::Random::range(-1000.0f, 1000.0f)));
        }
        ++shots_;
        TB_TRACE("RigShot", {"shot", engine::Trace::v(shots_)}, {"offsetX", engine::Trace::v(offset.x)},
                 {"offsetY", engine::Trace::v(offset.y)});
        engine::Time::setTimeScale(1.0f);
        co_await engine::wait::seconds(4.0);
        if ((ballComp = Ball.get()))
            if ((rb = ballComp->getComponent<engine::Rigidbody>()))
                rb->setIsKinematic(false);
    }
}

} // namespace game
