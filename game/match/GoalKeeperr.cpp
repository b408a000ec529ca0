/*
 * Runs a goalkeeper as a state machine stepped in `update`: he guards, comes out, saves or dives,
 * holds the ball, throws it and walks home. Other callbacks push the machine along: ball contact
 * turns into a save or a dive catch, the dive sensor starts a dive from the shot's predicted path,
 * and the area watcher sends him home when he strays. The ball's owner and held flag, the match's
 * `lastTouched` and the keeper's own `state` are what these parts share. Clips and states go in
 * pairs, because several states end when their clip stops playing. `lateUpdate` then corrects
 * where the frame's movement has left him.
 */
#include "game/match/GoalKeeperr.h"

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/ParticleSystem.h"
#include "game/match/Ball.h"
#include "game/match/CoreGame.h"
#include "game/match/MatchTactics.h"
#include "game/match/MatchUtil.h"
#include "game/match/Player.h"
#include "game/menus/PauseScript.h"

#include <array>
#include <cmath>

namespace game {
namespace {
using engine::GameObject;
using engine::Ref;
using engine::Trace;

constexpr float kCapsuleCentreY = 0.91f;
// The force grows with the distance from the ball to the receiver: a target 10 m away gets 3500,
// one 20 m away 7000.
constexpr float kThrowForcePerMetre = 350.0f;
// How far in front of his goal line a keeper's centre stays: close enough to gather a ball that
// lies on the line. Inside his box's lines he stays by his capsule's radius.
constexpr float kGoalLineMarginMetres = 0.1f;
constexpr float kLineMarginMetres = 0.4f;
// His throw goes to a free team-mate: nobody within this of him, nobody this close to the
// throw's path, and no farther than a throw carries.
constexpr float kThrowFreeMetres = 4.0f;
constexpr float kThrowLaneMetres = 2.0f;
constexpr float kThrowLongestMetres = 30.0f;
// Guarding his goal he stands this far out along the line from the goal's centre to the ball,
// and no wider than this either side of the centre.
constexpr float kAngleOutMetres = 1.5f;
constexpr float kAngleWideMetres = 2.5f;
// Metres per second for the small sideways adjustments while guarding, far below his running
// speed.
constexpr float kGuardStepSpeed = 2.0f;
// What the difficulty changes in a keeper: how fast he comes out at a carrier, how far he
// reaches in a dive, and how often a shot beats his reactions (one in missOneIn passes his
// sensor unanswered).
struct KeeperLevel {
    float comeOutSpeed;
    float diveReachMetres;
    int missOneIn;
};
// Indexed by the numeric value of `LevelOfDifficulty`, so the rows must stay in the order easy,
// medium, hard.
constexpr KeeperLevel kKeeperLevels[3] = {
    {2.0f, 0.8f, 3},
    {3.0f, 0.9f, 4},
    {4.5f, 1.1f, 5},
};

// Falls back to the medium row when there is no match controller or the value lies outside 0 to 2,
// so the index stays inside the table.
const KeeperLevel& keeperLevel(const CoreGame* core) {
    const int level = core ? static_cast<int>(core->setup.difficulty) : 1;
    return kKeeperLevels[level < 0 || level > 2 ? 1 : level];
}

// Must hold the same names that `diveClip` returns: a dive clip left out here would play without
// `isDiving` noticing it and without the landing event that `start` registers.
constexpr std::array<const char*, 4> kDiveClips = {"gk_clear_left_up", "gk_clear_right_up",
                                                   "gk_clear_left_down", "gk_clear_right_down"};

const char* diveClip(GoalKeeperr::GoalKeeper_State s) {
    switch (s) {
    case GoalKeeperr::JUMP_LEFT: return "gk_clear_left_up";
    case GoalKeeperr::JUMP_RIGHT: return "gk_clear_right_up";
    case GoalKeeperr::JUMP_LEFT_RASO: return "gk_clear_left_down";
    case GoalKeeperr::JUMP_RIGHT_RASO: return "gk_clear_right_down";
    default: return "";
    }
}

// Stays silent when the object has no audio source.
void playOne(GameObject* go, const char* clip) {
    if (auto* src = go->getComponent<engine::AudioSource>())
        src->playOneShot(engine::AudioClip::load(clip));
}
} // namespace

// Looked up by numeric value, so the table must follow the enumeration's order. A negative value
// becomes a huge index in the cast and ends as "UNKNOWN" as well.
const char* GoalKeeperr::stateName(GoalKeeper_State s) {
    static constexpr std::array<const char*, 13> kNames = {
        "RESTING",     "GO_ORIGIN_GOALKEEPER", "STOLE_BALL",     "GET_BALL",     "GET_BALL_DOWN",
        "GET_BALL_UP", "UP_WITH_BALL",         "PASS_HAND",      "SAQUE_PUERTA", "JUMP_LEFT",
        "JUMP_RIGHT",  "JUMP_LEFT_RASO",       "JUMP_RIGHT_RASO"};
    const auto i = static_cast<std::size_t>(s);
    return i < kNames.size() ? kNames[i] : "UNKNOWN";
}

// `y` is the ball's height in the keeper's own frame, and RESTING as the result means "no save" to
// `onCollisionStay`. For example 0.2 is a low save, 1.0 a middle one and 1.8 a high one.
GoalKeeperr::GoalKeeper_State GoalKeeperr::saveForHeight(float y) {
    // The three tests run in this order, so 0.34 < y < 0.35 ends as a middle save, and exactly
    // 1.3 is no save at all (the keeper lets it go).
    GoalKeeper_State s = RESTING;
    if (y < 0.35f)
        s = GET_BALL_DOWN;
    if (y > 0.34f && y < 1.3f)
        s = GET_BALL;
    if (y > 1.3f)
        s = GET_BALL_UP;
    return s;
}

bool GoalKeeperr::isLocal() const { return gameObject()->compareTag("GoalKeeper"); }

// Goes by the clip that is playing and not by `state`, so it already turns false when the clip
// ends, before `update` has moved him out of the dive state.
bool GoalKeeperr::isDiving() const {
    for (const char* c : kDiveClips)
        if (animIsPlaying(anim_, c))
            return true;
    return false;
}

void GoalKeeperr::awake() {
    anim_ = getComponent<engine::Animation>();
    smoke = getComponentInChildren<engine::ParticleSystem>(true);
    if (smoke)
        smoke->stop();
    capsuleCollider = getComponent<engine::CapsuleCollider>();
    // The scene search is only a fallback for references that are not already set.
    if (!coreGame)
        coreGame = GameObject::findObjectOfType<CoreGame>();
    if (!Ball)
        Ball = GameObject::findObjectOfType<game::Ball>();
}

void GoalKeeperr::start() {
    altura = transform()->position().y;
    hand_bone = transform()->findDeep("Bip001 R Hand");
    headTransform = transform()->findDeep("Bip001 Head");
    if (capsuleCollider)
        radiusCapsule = capsuleCollider->radius();
    // Home for the walk back, and also the sign that tells which goal is his: `stepOntoTheAngle`
    // and `keepInFrontOfGoal` take the side from its x. It has to be recorded where the scene
    // places him, before he moves.
    initial_Position = transform()->position();
    state = RESTING;
    animSetSpeed(anim_, "running", 1.0f);
    animSetSpeed(anim_, "gk_clear_right_up", 1.0f);
    animSetSpeed(anim_, "gk_clear_left_up", 1.0f);
    // Gives the dive clips an event for the landing, which `onAnimationEvent` turns into the
    // bounce sound. The string must match the one compared there.
    if (anim_)
        for (const char* c : kDiveClips)
            anim_->addEvent(c, 0.6f, "_eventHitGround");
    initialRotation =
        transform()->rotation() * (headTransform ? headTransform->rotation() : glm::quat(1, 0, 0, 0));
    // Both lists are filled by tag whichever side he is on; `isLocal` later decides which of them
    // holds team-mates and which rivals.
    players = gatherTagged("PlayerTeam1");
    oponents = gatherTagged("OponentTeam");
}

void GoalKeeperr::moveForward(float distance) { transform()->translate(transform()->forward() * distance); }

// Undoes what a dive does to the collider, which lies along axis 0 during a dive and, for the low
// ones, has its centre at the origin. States that call this each frame write to the collider only
// when something differs.
void GoalKeeperr::uprightCapsule(bool lowCentre) {
    if (!capsuleCollider)
        return;
    if (capsuleCollider->direction() != 1)
        capsuleCollider->setDirection(1);
    const glm::vec3 c(0.0f, lowCentre ? 0.0f : kCapsuleCentreY, 0.0f);
    if (capsuleCollider->center() != c)
        capsuleCollider->setCenter(c);
}

// Leaves the ball's owner alone: the caller has to set it, or it must already be set, as after a
// save.
void GoalKeeperr::holdBallAt(const glm::vec3& p, const glm::quat& r) {
    if (!Ball)
        return;
    Ball->setHeld(true);
    Ball->transform()->setPosition(p);
    Ball->transform()->setRotation(r);
}

// State and clip have to change together, since the dive step in `update` ends the dive as soon as
// its clip is not playing. The slide speed `distanceToJump` and his facing must be set by the
// caller beforehand.
void GoalKeeperr::dive(GoalKeeper_State s) {
    state = s;
    animPlay(anim_, diveClip(s));
    TB_TRACE("Dive", {"keeper", Trace::v(gameObject()->name())}, {"dive", Trace::v(stateName(s))});
}

void GoalKeeperr::update() {
    const float dt = engine::Time::deltaTime();
    engine::Transform* t = transform();
    // Pace fades by 1 per second and is kept within 0 to 1, while the walking states add
    // `accelerationValue * dt` after moving. He therefore speeds up only if that value is above 1:
    // from 0.5 with a 0.02 s frame the fade gives 0.48, and a value of 3 would then bring it to
    // 0.54.
    currentAcceleration = glm::clamp(currentAcceleration - dt, 0.0f, 1.0f);
    // The running clip plays at 0.7 speed at zero pace and 1.7 at full pace.
    animSetSpeed(anim_, "running", currentAcceleration + 0.7f);
    game::Ball* ball = Ball.get();
    // Without a hand bone the ball is held 1.1 above his position, using the body's rotation and
    // forward direction.
    const glm::vec3 hand = hand_bone ? hand_bone->position() : t->position() + glm::vec3(0, 1.1f, 0);
    const glm::quat handRot = hand_bone ? hand_bone->rotation() : t->rotation();
    const glm::vec3 handFwd = hand_bone ? hand_bone->forward() : t->forward();
    switch (state) {
    case RESTING: {
        if (smoke)
            smoke->stop();
        uprightCapsule(false);
        if (!animIsPlaying(anim_, "gk_guard_rest"))
            animPlay(anim_, "gk_guard_rest");
        if (!ball)
            break;
        stepOntoTheAngle(dt);
        faceFlat(*t, ball->transform()->position());
        if (glm::distance(ball->transform()->position(), t->position()) < 5.0f) {
            GameObject* o = ball->owner.get();
            // Only a carrier tagged for the other side draws him out; a team-mate on the ball
            // leaves him guarding.
            const bool oppCarrier = o && ((o->compareTag("OponentTeam") && isLocal()) ||
                                          (o->compareTag("PlayerTeam1") && !isLocal()));
            if (oppCarrier) {
                animPlay(anim_, "rest");
                state = STOLE_BALL;
                ball->setHeld(true);
            }
            // A loose ball within 5 m also brings him out, except his own fresh throw, which he
            // would otherwise run after.
            if (!ball->owner && !ownThrowInFlight()) {
                animPlay(anim_, "rest");
                state = STOLE_BALL;
            }
        }
        break;
    }
    case GO_ORIGIN_GOALKEEPER: {
        if (ball)
            ball->setHeld(false);
        uprightCapsule(false);
        SelectWalkOrPlay(currentAcceleration);
        // Measured before this frame's step and without height, so he counts as home within 0.5 on
        // the ground, whatever the difference in y.
        const glm::vec3 local = t->inverseTransformPoint(initial_Position);
        if (!isDiving())
            TurnControlPlayer(initial_Position);
        moveForward(currentAcceleration * dt * 5.0f);
        if (smoke)
            if (!smoke->isPlaying())
                smoke->play();
        currentAcceleration += accelerationValue * dt;
        if (glm::length(flat(local)) < 0.5f)
            state = RESTING;
        break;
    }
    // Nothing in this step leaves the state. He gets out of it by touching the ball in
    // `onCollisionStay`, by a dive from the sensor, or by being sent home by `Areaa`.
    case STOLE_BALL: {
        if (!ball)
            break;
        uprightCapsule(false);
        SelectWalkOrPlay(currentAcceleration);
        glm::vec3 target = ball->transform()->position();
        // Aims ahead of a moving carrier by the carrier's own pace: at pace 0.8 he runs for a
        // point 0.8 in front of him.
        if (Player* p = ball->ownerPlayer())
            target += p->transform()->forward() * p->currentAcceleration;
        TurnControlPlayer(target);
        moveForward(currentAcceleration * dt * keeperLevel(coreGame.get()).comeOutSpeed);
        if (smoke)
            if (!smoke->isPlaying())
                smoke->play();
        currentAcceleration += accelerationValue * dt;
        break;
    }
    case GET_BALL:
    // Holds the ball at the hand until the save clip ends, then goes straight to the throw. The
    // time drawn here is not waited for in PASS_HAND; it is UP_WITH_BALL that counts `timeToSacar`
    // down.
    case GET_BALL_UP: {
        holdBallAt(hand + t->forward() * (state == GET_BALL ? 0.3f : 0.1f), handRot);
        const char* clip = state == GET_BALL ? "gk_save" : "gk_save_up";
        if (!animIsPlaying(anim_, clip)) {
            timeToSacar = engine::Random::range(1.0f, 2.0f);
            animPlay(anim_, "gk_throw_up");
            state = PASS_HAND;
            thrown_ = false;
        }
        break;
    }
    // A low save takes one step more than the others: he has to raise the ball in UP_WITH_BALL
    // before he can throw.
    case GET_BALL_DOWN:
        holdBallAt(hand + t->forward() * 0.3f, handRot);
        if (ball)
            ball->owner = gameObject();
        if (!animIsPlaying(anim_, "gk_save_down")) {
            animPlay(anim_, "gk_raise_ball");
            state = UP_WITH_BALL;
        }
        break;
    case UP_WITH_BALL:
        if (!ball)
            break;
        ball->setHeld(true);
        if (smoke)
            smoke->stop();
        if (animIsPlaying(anim_, "gk_raise_ball")) {
            ball->owner = gameObject();
            holdBallAt(hand, handRot);
            faceFlat(*t, centro_campo);
        } else {
            // Once the raising clip is over he stands with the ball until `timeToSacar` runs out.
            // The new value drawn below serves a later wait, not this throw.
            holdBallAt(hand + t->forward() * 0.3f, handRot);
            timeToSacar -= dt;
            if (timeToSacar < 0.0f) {
                timeToSacar = engine::Random::range(2.0f, 3.0f);
                animPlay(anim_, "gk_throw_up");
                state = PASS_HAND;
                thrown_ = false;
            }
        }
        break;
    case PASS_HAND: {
        if (!ball)
            break;
        faceFlat(*t, centro_campo);
        ball->owner = gameObject();
        if (smoke)
            smoke->stop();
        const float nt = animNormalizedTime(anim_, "gk_throw_up");
        // The ball follows the hand for the first 65% of the clip and is let go after that.
        // Letting go clears the held flag, so neither branch runs again and the force is added
        // once per throw.
        if (nt < 0.65f && ball->isHeld()) {
            ball->transform()->setPosition(hand);
        } else if (nt > 0.65f && ball->isHeld()) {
            // The receiver is picked at the moment of release, so the choice rests on where the
            // players stand then and not when the clip began.
            const glm::vec3 p = SetPlayerToPassWithHand();
            ball->setHeld(false);
            const glm::vec3 f = (p - ball->transform()->position()) * kThrowForcePerMetre;
            if (auto* rb = ball->body())
                rb->addForce(f, engine::ForceMode::Force);
            thrown_ = true;
            thrownAt_ = engine::Time::time();
        }
        // He stays the owner until the clip ends, even though the ball has already left his hand.
        // `ownThrowInFlight` needs a ball without an owner, so it starts to hold only from here,
        // with its time counted from the release.
        if (!animIsPlaying(anim_, "gk_throw_up")) {
            ball->owner = nullptr;
            state = GO_ORIGIN_GOALKEEPER;
        }
        break;
    }
    // Nothing moves or ends here: whoever puts him in this state also has to take him out of it.
    case SAQUE_PUERTA: break;
    case JUMP_LEFT:
    case JUMP_RIGHT:
    case JUMP_LEFT_RASO:
    case JUMP_RIGHT_RASO: {
        const char* clip = diveClip(state);
        const bool low = state == JUMP_LEFT_RASO || state == JUMP_RIGHT_RASO;
        const bool left = state == JUMP_LEFT || state == JUMP_LEFT_RASO;
        // Lays the capsule on its side to cover the stretched body, and low dives also bring its
        // centre down. `uprightCapsule` restores both when the clip ends.
        if (capsuleCollider) {
            if (capsuleCollider->direction() != 0)
                capsuleCollider->setDirection(0);
            if (low && capsuleCollider->center() != glm::vec3(0.0f))
                capsuleCollider->setCenter(glm::vec3(0.0f));
        }
        // Despite its name `distanceToJump` works as a speed: with 0.9 he slides 0.018 in a 0.02 s
        // frame, during the first 45% of the clip. The rest of the dive sets the match's time
        // scale to 1.
        if (animNormalizedTime(anim_, clip) < 0.45f)
            t->translate(t->right() * (left ? -distanceToJump : distanceToJump) * dt);
        else
            PauseScript::setMatchTimeScale(1.0f);
        // `despeje` is set by `onCollisionStay` when the ball touches him in mid-dive; from then
        // on the ball is pinned to his hand.
        if (despeje && ball) {
            ball->owner = gameObject();
            holdBallAt(state == JUMP_LEFT ? hand - handFwd * 0.2f : hand + handFwd * 0.2f, handRot);
        }
        if (!animIsPlaying(anim_, clip)) {
            // With the ball caught he goes on to throw it; otherwise he gets up and goes after it.
            // Clearing `despeje` below keeps this catch from counting for the next dive.
            if (despeje) {
                timeToSacar = engine::Random::range(1.0f, 2.0f);
                animPlay(anim_, "gk_throw_up");
                state = PASS_HAND;
                thrown_ = false;
                TB_TRACE("DiveCatch", {"keeper", Trace::v(gameObject()->name())});
            } else {
                animPlay(anim_, "rest");
                state = STOLE_BALL;
            }
            uprightCapsule(false);
            despeje = false;
        }
        break;
    }
    }
}

// True while he was the last to touch the ball, nobody owns it and the release is under 1.5 s old:
// a throw at 10.0 s still counts at 11.4 s but not at 11.5 s. `Ball` must be set, which the
// callers check first.
bool GoalKeeperr::ownThrowInFlight() const {
    constexpr double kLetGoSeconds = 1.5;
    return coreGame && coreGame->lastTouched.get() == gameObject() && !Ball->owner &&
           engine::Time::time() - thrownAt_ < kLetGoSeconds;
}

void GoalKeeperr::TurnControlPlayer(const glm::vec3& target) {
    turnTowards(*transform(), target, currentAcceleration, 25.0f);
}

void GoalKeeperr::SelectWalkOrPlay(float acceleration) {
    animPlay(anim_, acceleration > 0.5f ? "running" : "walk");
}

// The second choice for a throw: the selectable player nearest the ball, with no regard to rivals.
// Players not more than 2 ahead of the keeper are skipped, and the result is nullptr when nobody
// remains within 1000.
GameObject* GoalKeeperr::SearchPlayerNearBall(const std::vector<Ref<GameObject>>& list) const {
    if (!Ball)
        return nullptr;
    GameObject* best = nullptr;
    float bestD = 1000.0f;
    for (auto& r : list) {
        GameObject* go = r.get();
        Player* p = go ? go->getComponent<Player>() : nullptr;
        if (!p || p->temporallyUnselectable)
            continue;
        if (transform()->inverseTransformPoint(go->transform()->position()).z <= 2.0f)
            continue;
        const float d = Ball->distanceInBallFrame(go->transform()->position());
        if (d < bestD) {
            bestD = d;
            best = go;
        }
    }
    return best;
}

// Gives nullptr when no team-mate ahead of him passes the distance, space and lane tests, which
// leaves the choice to the caller's fallbacks.
GameObject* GoalKeeperr::freeTeamMate(const std::vector<Ref<GameObject>>& list) const {
    const auto& rivalList = isLocal() ? oponents : players;
    std::vector<glm::vec2> rivals;
    for (auto& r : rivalList)
        if (GameObject* go = r.get())
            rivals.emplace_back(go->transform()->position().x, go->transform()->position().z);
    const glm::vec3 me = transform()->position();
    GameObject* best = nullptr;
    float bestScore = -1e9f;
    for (auto& r : list) {
        GameObject* go = r.get();
        Player* p = go ? go->getComponent<Player>() : nullptr;
        if (!p || p->temporallyUnselectable)
            continue;
        const glm::vec3 at = go->transform()->position();
        if (transform()->inverseTransformPoint(at).z <= 2.0f)
            continue;
        const float dist = flatDistance(at, me);
        if (dist > kThrowLongestMetres)
            continue;
        // A man with a rival at his back, or one across the throw's path, is not free.
        const glm::vec2 to(at.x, at.z), from(me.x, me.z);
        const float space = tactics::nearestRival(to, rivals);
        if (space < kThrowFreeMetres || tactics::laneClearance(from, to, rivals) < kThrowLaneMetres)
            continue;
        // Space counts up to 10 m and each metre of distance costs 0.1. A man with 8 m of space at
        // 12 m scores 6.8, while one with 15 m at 25 m scores 10 - 2.5 = 7.5 and gets the ball.
        const float score = std::min(space, 10.0f) - 0.1f * dist;
        if (score > bestScore) {
            bestScore = score;
            best = go;
        }
    }
    return best;
}

// Tries a free team-mate, then the one nearest the ball, then the first in the list, and at last
// the centre. It is more than a query: for the visiting keeper it also puts the receiver in
// WAITING_FOR_PASS, so call it only when the ball is really thrown.
glm::vec3 GoalKeeperr::SetPlayerToPassWithHand() {
    const auto& list = isLocal() ? players : oponents;
    GameObject* r = freeTeamMate(list);
    if (!r)
        r = SearchPlayerNearBall(list);
    if (!r && !list.empty())
        r = list.front().get();
    if (!r) {
        // A side with no outfield player: the ball is rolled out towards the centre.
        TB_TRACE("Throw", {"keeper", Trace::v(gameObject()->name())}, {"receiver", Trace::v("")});
        return centro_campo;
    }
    if (!isLocal())
        if (Player* p = r->getComponent<Player>())
            p->SetState(Player::WAITING_FOR_PASS);
    TB_TRACE("Throw", {"keeper", Trace::v(gameObject()->name())}, {"receiver", Trace::v(r->name())});
    return r->transform()->position();
}

// Also called from `onCollisionEnter`, so a first contact is handled at once by the same rules.
// Outside open play the ball passes without a save or a change of `lastTouched`.
void GoalKeeperr::onCollisionStay(const engine::Collision& c) {
    if (!c.gameObject || !c.gameObject->compareTag("Ball") || !coreGame || !Ball)
        return;
    if (coreGame->state != CoreGame::PLAYING)
        return;
    // Another keeper's hold cannot be taken from him.
    GameObject* o = Ball->owner.get();
    if (o && o != gameObject() && o->getComponent<GoalKeeperr>())
        return;
    // His own throw on its way to a team-mate is not caught again (nor touched: it stays his).
    if (ownThrowInFlight())
        return;
    // The touch counts as his even if the height then gives no save.
    coreGame->lastTouched = gameObject();
    if (state == RESTING || state == GO_ORIGIN_GOALKEEPER || state == STOLE_BALL) {
        playOne(gameObject(), "Sound/goalkeeper_catch");
        const float y = transform()->inverseTransformPoint(Ball->transform()->position()).y;
        const GoalKeeper_State s = saveForHeight(y);
        if (s != RESTING) {
            // He gathers the ball facing the pitch: held ahead of him while he faced his own net
            // (a ball reached from behind), it would sit over his goal line.
            faceFlat(*transform(), centro_campo);
            Ball->owner = gameObject();
            Ball->setHeld(true);
            animPlay(anim_, s == GET_BALL_DOWN ? "gk_save_down" : (s == GET_BALL ? "gk_save" : "gk_save_up"));
            // State and clip must name the same save, because `update` drops out of the holding
            // state once that state's clip is not playing.
            state = s;
            TB_TRACE("Save", {"keeper", Trace::v(gameObject()->name())}, {"height", Trace::v(y)},
                     {"save", Trace::v(stateName(s))});
        }
    }
    // In a dive the touch is only noted; the dive step in `update` takes the ball and decides what
    // follows.
    if (isDiving() && !despeje)
        despeje = true;
}

void GoalKeeperr::onCollisionEnter(const engine::Collision& c) {
    GameObject* other = c.gameObject;
    if (!other)
        return;
    if (other->compareTag("PlayerTeam1") || other->compareTag("OponentTeam")) {
        // While he is moving, he shoves a player he runs into out of the way and stops that
        // player's run.
        if (currentAcceleration > 0.0f && !c.contacts.empty()) {
            if (Player* p = other->getComponent<Player>()) {
                const engine::ContactPoint& cp = c.contacts.front();
                const float horiz = glm::length(flat(cp.point - other->transform()->position()));
                glm::vec3 n = flat(-cp.normal);
                // A contact straight from above or below has no horizontal part; normalising it
                // would divide by zero, so the shift stays zero.
                if (glm::length(n) > 0.0f)
                    n = glm::normalize(n);
                float r = 0.3f;
                if (auto* cap = p->capsule())
                    r = cap->radius();
                // Moves the player until the contact point lies just outside his capsule: with
                // radius 0.3 and a contact 0.2 from his centre the shift is 0.3 - 0.2 + 0.05 =
                // 0.15.
                other->transform()->translate(n * (r - horiz + 0.05f));
                p->currentAcceleration = 0.0f;
            }
        }
        return;
    }
    if (other->compareTag("Ball")) {
        if (Ball && !Ball->isHeld() && state != STOLE_BALL && state != UP_WITH_BALL && state != PASS_HAND &&
            glm::length(c.relativeVelocity) > 2.0f)
            playOne(gameObject(), "Sound/kick");
        onCollisionStay(c);
    }
}

void GoalKeeperr::lateUpdate() {
    engine::Transform* t = transform();
    // The head's turn is only for the eye and nothing reads it back: a headless run skips it.
    if (Ball && headTransform && !engine::Application::isHeadless()) {
        const glm::vec3 ballPos = Ball->transform()->position();
        if (t->inverseTransformPoint(ballPos).z > 0.0f)
            lookHeadAt(*headTransform, ballPos, initialRotation);
    }
    // Comes after `update` has walked or slid him, so the limits apply to this frame's final step.
    keepInFrontOfGoal();
    settleFigure(*t, altura);
}

void GoalKeeperr::stepOntoTheAngle(float dt) {
    if (!coreGame || coreGame->state != CoreGame::PLAYING || !Ball)
        return;
    // The goal's centre on the line he guards, and the point a stride and a half out towards
    // the ball: there he covers both posts.
    const float s = initial_Position.x < 0.0f ? -1.0f : 1.0f;
    const glm::vec3 centre(s * coreGame->setup.field.halfLength, 0.0f, 0.0f);
    glm::vec3 toBall = flat(Ball->transform()->position() - centre);
    // A ball right on the goal's centre gives no direction to normalise, so he stays where he is.
    if (glm::length(toBall) < 1e-3f)
        return;
    toBall = glm::normalize(toBall);
    // With `halfLength` 50 and the ball at (40, 10) in x and z, the direction is (-0.71, 0.71) and
    // the spot about (48.9, 1.1).
    glm::vec3 spot = centre + toBall * kAngleOutMetres;
    spot.z = glm::clamp(spot.z, -kAngleWideMetres, kAngleWideMetres);
    engine::Transform* t = transform();
    glm::vec3 p = t->position();
    const glm::vec3 gap = flat(spot - p);
    const float len = glm::length(gap);
    if (len < 0.05f)
        return;
    // Limited to the remaining gap so that he does not overshoot: with 0.5 to go and a 0.02 s
    // frame he moves 0.04.
    const float step = std::min(len, kGuardStepSpeed * dt);
    p += gap * (step / len);
    t->setPosition(p);
}

void GoalKeeperr::keepInFrontOfGoal() {
    if (!coreGame || coreGame->end)
        return;
    // He keeps goal from in front of his line, never from his net; in open play he also keeps
    // to his box.
    const CoreGame::MatchField& f = coreGame->setup.field;
    engine::Transform* t = transform();
    glm::vec3 p = t->position();
    const float s = initial_Position.x < 0.0f ? -1.0f : 1.0f;
    // Multiplying by the side's sign mirrors both goals onto positive x, so one set of limits
    // serves both. At x = -51 with `halfLength` 50 this gives 51, cut to 49.9, and the last step
    // turns it back into -49.9.
    float ax = p.x * s;
    ax = std::min(ax, f.halfLength - kGoalLineMarginMetres);
    // In the other match states just the goal-line limit holds, so he may then stand outside his
    // box.
    if (coreGame->state == CoreGame::PLAYING) {
        ax = std::max(ax, f.halfLength - f.boxDepth + kLineMarginMetres);
        p.z = glm::clamp(p.z, -f.boxHalfWidth + kLineMarginMetres, f.boxHalfWidth - kLineMarginMetres);
    }
    p.x = ax * s;
    if (p != t->position())
        t->setPosition(p);
}

void GoalKeeperr::onAnimationEvent(std::string_view name) {
    if (name == "_eventHitGround")
        _eventHitGround();
}

void GoalKeeperr::_eventHitGround() { playOne(gameObject(), "Sound/bounce"); }

engine::Transform* GoalKeeperr::SearchHierarchyForBone(engine::Transform* root, std::string_view name) {
    return Player::SearchHierarchyForBone(root, name);
}

// ---- dive sensor and area watcher ----

void GoalKeeperJumper::start() {
    // Without a reference set, the sensor looks for the keeper on its parent object.
    if (!goalKeeper)
        if (engine::Transform* p = transform()->parent())
            goalKeeper = p->gameObject()->getComponent<GoalKeeperr>();
    if (!coreGame)
        coreGame = GameObject::findObjectOfType<CoreGame>();
}

// Decides once per entry whether a shot is worth a dive, and prepares the keeper's facing and
// slide speed before starting it.
void GoalKeeperJumper::onTriggerEnter(engine::Collider& other) {
    GoalKeeperr* gk = goalKeeper.get();
    if (!gk || !other.gameObject()->compareTag("Ball"))
        return;
    auto* ball = other.gameObject()->getComponent<game::Ball>();
    if (!ball || !ball->body())
        return;
    const KeeperLevel& lv = keeperLevel(coreGame.get());
    // The miss is drawn before speed and direction are looked at, and no second draw follows until
    // the ball enters the sensor again.
    if (engine::Random::range(0, lv.missOneIn) == 0)
        return;
    const glm::vec3 v = ball->body()->velocity();
    const float speed = glm::length(v);
    if (speed <= 0.0f)
        return;
    const glm::vec3 u = v / speed;
    // The goal's forward direction is the one he faces when diving, so a ball moving within 90
    // degrees of it is heading away from the net.
    if (gk->goal && angleBetween(u, gk->goal->transform()->forward()) < 90.0f)
        return;
    engine::Transform* kt = gk->transform();
    const glm::vec3 bp = ball->transform()->position();
    if (kt->inverseTransformPoint(bp).z < 0.0f || gk->state == GoalKeeperr::GO_ORIGIN_GOALKEEPER)
        return;
    // Extends the ball's path to about 1 m short of his distance and expresses that point in his
    // frame. With the ball 11 m ahead, `d` is 10; a sideways drift of 0.1 per metre puts `q.x` 1.0
    // to one side, enough for a dive.
    const float d = glm::distance(kt->position(), bp) - 1.0f;
    const glm::vec3 q = kt->inverseTransformPoint(bp + u * d);
    gk->distanceToJump = std::min(2.0f * glm::length(q), lv.diveReachMetres);
    // Shots of speed 6 or less are left to ordinary contact, as is a ball somebody owns; a dive
    // under way is not restarted.
    if (speed <= 6.0f || gk->isDiving() || ball->owner)
        return;
    // Within 0.4 to either side the ball comes at his body and he stays on his feet to gather it.
    if (q.x < -0.4f || q.x > 0.4f) {
        // He turns square to the goal so that the slide runs along its line. `q` was measured
        // before this turn and still picks the side.
        if (gk->goal)
            kt->setRotation(gk->goal->transform()->rotation());
        const bool left = q.x < -0.4f;
        const bool low = q.y < 1.0f;
        // For example `q` at x = -0.9 and y = 0.4 gives JUMP_LEFT_RASO, the low dive to the left.
        gk->dive(left ? (low ? GoalKeeperr::JUMP_LEFT_RASO : GoalKeeperr::JUMP_LEFT)
                      : (low ? GoalKeeperr::JUMP_RIGHT_RASO : GoalKeeperr::JUMP_RIGHT));
    }
}

void Areaa::update() {
    GoalKeeperr* gk = goalkeeper.get();
    if (!gk)
        return;
    // Overrides any state he is in, except while a dive clip plays, for as long as he is more than
    // 5 away. His home must therefore lie within 5 of this object, or he could not stay in
    // RESTING.
    if (glm::distance(gk->transform()->position(), transform()->position()) > 5.0f && !gk->isDiving())
        gk->state = GoalKeeperr::GO_ORIGIN_GOALKEEPER;
}

} // namespace game
