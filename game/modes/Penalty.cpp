/*
 * Runs the kickers and the change of view in the penalty scene. A flick starts the player's strike
 * clip, whose event calls `Mykick`; the computer's kicker waits after being enabled, plays its
 * run-up and reaches `Aikick`, which asks the duel logic for the AI shot. When a new turn is
 * prepared with an odd shot count, the cue opens the second view, and `Second_cam` hands ball,
 * keeper and kickers over once its object is enabled. Scene objects are read through checked
 * references, so one that is absent or destroyed is skipped.
 */
#include "game/modes/Penalty.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/menus/SoundManager.h"
#include "game/modes/SimpleMatchLogic.h"
#include "game/scenery/Scenery.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/GoalKeeperHorizontalFly.h"
#include "game/shot/Shoot.h"

#include <cmath>

namespace game {

namespace {
void playShootSound() {
    if (SoundManager* sm = SoundManager::share.get())
        sm->playSoundSFX(SOUND_NAME::Shoot);
}
} // namespace

// ---- Panelty_kick ----

void Panelty_kick::start() {
    // Only a kicker marked for it follows the flick. Without an Animation component no clip event
    // would arrive, so the strike is called directly.
    if (strikeOnFlick)
        shootSub_ = Shoot::EventShoot.subscribe([this] {
            if (auto* a = getComponent<engine::Animation>())
                a->crossFade("shoot", 0.1f);
            else
                Mykick();
        });
}

// The handler captures `this`, so the subscription must end with the component.
void Panelty_kick::onDestroy() { shootSub_.reset(); }

void Panelty_kick::onEnable() {
    if (name() == "AI_shot")
        startRoutine(runUpLater());
}

// The upper bound is passed as 3 + 1 because the integer draw leaves out its top end.
engine::Routine Panelty_kick::runUpLater() {
    // Two or three whole seconds, so the player cannot time the kick.
    const int wait = engine::Random::range(kRunUpWaitMinSeconds, kRunUpWaitMaxSeconds + 1);
    waited_ = static_cast<double>(wait);
    TB_TRACE("AIKickerWaits", {"seconds", engine::Trace::v(wait)});
    co_await engine::wait::seconds(static_cast<double>(wait));
    transform()->setParent(nullptr, true);
    if (auto* a = getComponent<engine::Animation>())
        a->crossFade("Aikick", 0.2f);
    else
        Aikick();
}

void Panelty_kick::update() { lean(); }

// Only the sign of the crossing point's x counts: -1.2 and exactly 0 lean left, 0.3 does not. The
// parameter is checked first because `Second_cam` may give the keeper another controller.
void Panelty_kick::lean() {
    engine::GameObject* i = intersection.get();
    engine::GameObject* gk = goalKeeper.get();
    if (!i || !gk)
        return;
    if (auto* a = gk->getComponent<engine::Animator>())
        if (a->hasParameter("left"))
            a->setBool("left", i->transform()->position().x <= 0.0f);
}

void Panelty_kick::onAnimationEvent(std::string_view n) {
    if (n == "Mykick")
        Mykick();
    else if (n == "Aikick")
        Aikick();
}

// The key is read after the wait, so it names the scene active by then. Only a stored 0 becomes 1;
// other values stay.
engine::Routine Panelty_kick::tutorialLater() {
    co_await engine::wait::seconds(kTutorialSeconds);
    const std::string& key = engine::SceneManager::activeSceneName();
    if (engine::Prefs::getInt(key) == 0)
        engine::Prefs::setInt(key, 1);
}

void Panelty_kick::Mykick() {
    startRoutine(tutorialLater());
    StaticValues::My_ballkick::kick = true;
    playShootSound();
    if (engine::GameObject* t = Trail.get())
        t->setActive(true);
    if (engine::GameObject* b = ball.get())
        if (auto* spin = b->getComponent<ballRoration>())
            spin->setEnabled(true);
    if (engine::GameObject* p = pause.get())
        p->setActive(false);
    // Destroyed rather than hidden, so a later strike finds the reference empty and skips it.
    if (engine::GameObject* l = line.get())
        engine::GameObject::destroy(l);
    // Settles the side at the moment of the strike instead of waiting for the next `update`.
    lean();
    TB_TRACE("PlayerKickerStrikes");
}

// The duel is looked up by object name at each strike; if it is not found, the sound plays but no
// shot is fired.
void Panelty_kick::Aikick() {
    playShootSound();
    TB_TRACE("AIKickerStrikes");
    if (engine::GameObject* go = engine::GameObject::find("SimpleMatchLogic"))
        if (auto* logic = go->getComponent<SimpleMatchLogic>())
            logic->DoShootAI();
}

// ---- KickerRunUp ----

void KickerRunUp::update() {
    auto* a = getComponent<engine::Animation>();
    engine::Transform* b = ball.get();
    if (!a || !b)
        return;
    const engine::AnimationState* s = a->state(clipName);
    // A stopped or fully faded clip ends the run, so the next play takes a new start and target.
    if (!s || !s->enabled || s->weight <= 0.0f) {
        running_ = false;
        return;
    }
    if (!running_) {
        running_ = true;
        from_ = transform()->position();
        // Where the ball lies when the run begins: a flick kicks it before the kicker arrives,
        // and he must not chase it up the pitch.
        to_ = b->position() + strikeOffset;
        // Keeps the kicker at his own height, whatever the ball's height is.
        to_.y = from_.y;
    }
    // With `arriveAt` 0.8, clip time 0.4 gives 0.5, halfway; from 0.8 on it stays 1 and he stands
    // at the target. The lower bound avoids a division by zero.
    const float t = std::min(s->normalizedTime() / std::max(arriveAt, 1e-3f), 1.0f);
    const glm::vec3 to = to_;
    transform()->setPosition(glm::mix(from_, to, t));
    const glm::vec3 d = to - from_;
    // Under 1 cm there is no usable direction, so the old heading stays. Otherwise the yaw is
    // measured from +z: a path of (1, 0, 1) gives 45 degrees.
    if (glm::dot(d, d) > 1e-4f)
        transform()->setEulerAngles(glm::vec3(0.0f, glm::degrees(std::atan2(d.x, d.z)), 0.0f));
}

// ---- Enable_2ndcam / Second_cam ----

void Enable_2ndcam::enable2nd() {
    TB_TRACE("SecondCamera");
    if (engine::GameObject* s = secondplayerss.get())
        s->setActive(true);
    if (engine::GameObject* f = firstplayers.get())
        f->setActive(false);
    if (engine::GameObject* c = Secondcam.get())
        c->setActive(true);
    gameObject()->setActive(false);
}

void Enable_2ndcam::startMatch() { engine::SceneManager::loadSceneAsync("Football_Match"); }

void Second_cam::onEnable() {
    if (engine::GameObject* p = pause.get())
        p->setActive(true);
    if (engine::GameObject* k = keeper.get()) {
        if (auto* root = k->getComponent<GoalKeeperRootMotion>())
            root->_shouldMove = true;
        if (anim)
            if (auto* a = k->getComponent<engine::Animator>())
                a->setController(anim);
        if (auto* jump = k->getComponent<MyKeeperJump>())
            engine::GameObject::destroy(jump);
    }
    if (engine::Rigidbody* rb = Realbal.get())
        rb->setConstraints(engine::RigidbodyConstraints::None);
    Secondcam = true;
    if (engine::GameObject* k = KIckplayer.get())
        k->setActive(true);
    if (engine::GameObject* u = Userplayer.get())
        u->setActive(false);
    // The main camera goes for the rest of the scene; every later use of it finds it empty.
    if (engine::GameObject* m = Maincam.get())
        engine::GameObject::destroy(m);
}

void Second_cam::update() {
    // Checked every frame, so the ball returns to physics even if something makes it kinematic
    // again during the turn.
    if (engine::Rigidbody* rb = Realbal.get())
        if (rb->isKinematic())
            rb->setIsKinematic(false);
    if (engine::GameObject* l = line.get())
        if (l->activeSelf())
            l->setActive(false);
}

void PenaltyTurnCue::start() {
    newTurn_ = Shoot::EventDidPrepareNewTurn.subscribe([this] {
        // The finished shot is already counted when the next one is prepared, so after the
        // player's first shot the count is 1 and the computer is next.
        if (SimpleMatchLogic::_count % 2 == 1)
            if (Enable_2ndcam* v = view.get())
                v->enable2nd();
    });
}

// Ends the subscription because its handler uses this component.
void PenaltyTurnCue::onDestroy() { newTurn_.reset(); }

void SinglePlayerPanelties::start() {
    Instance = this;
    isFromSingleMatch = true;
}

} // namespace game
