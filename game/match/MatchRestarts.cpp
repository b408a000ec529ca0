#include "game/match/MatchRestarts.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/physics/Physics.h"
#include "game/match/Ball.h"
#include "game/match/GoalKeeperr.h"
#include "game/match/MatchTactics.h"
#include "game/match/MatchUtil.h"
#include "game/match/Player.h"

#include <algorithm>
#include <array>

namespace game {
namespace {
using engine::GameObject;
using engine::Ref;
using engine::Trace;

constexpr float kThrowInForward = 4000.0f;
constexpr float kThrowInUp = 1300.0f;
constexpr float kCornerForward = 7000.0f;
constexpr float kCornerUp = 3300.0f;
constexpr float kGoalKickForwardMin = 5000.0f;
constexpr float kGoalKickForwardMax = 12000.0f;
constexpr float kGoalKickUp = 3000.0f;
// A goal kick's push per metre of the landing point's distance (a push over one physics step
// gives the 6.5 kg ball F x 0.02 / 6.5 m/s; with 9 m/s up it flies about 1.7 s, drag included).
constexpr float kGoalKickForcePerMetre = 190.0f;
// Where a goal kick is aimed when no team-mate stands free in the other half: this far into it.
constexpr float kGoalKickAimMetres = 8.0f;
constexpr float kUserRestartPatienceSeconds = 8.0f;

Player* playerOf(const GameObject* go) { return go ? go->getComponent<Player>() : nullptr; }
GoalKeeperr* keeperOf(const GameObject* go) { return go ? go->getComponent<GoalKeeperr>() : nullptr; }

const char* nameOf(const GameObject* go) { return go ? go->name().c_str() : ""; }

void setAllOutfield(const MatchRestarts::View& v, Player::Player_State state) {
    for (auto* list : {&v.players, &v.oponents})
        for (auto& r : *list)
            if (Player* p = playerOf(r.get()))
                p->state = state;
}

bool isLocalSide(const GameObject* go) {
    return go && (go->compareTag("PlayerTeam1") || go->compareTag("GoalKeeper"));
}
bool isVisitingSide(const GameObject* go) {
    return go && (go->compareTag("OponentTeam") || go->compareTag("GoalKeeper_Opponent"));
}

// A restart whose side has no selectable player still needs somebody: the nearest player of the
// list whatever his selectability, or nobody when the side has no players at all.
GameObject* nearestIgnoringSelectable(const std::vector<Ref<GameObject>>& list, const glm::vec3& p) {
    GameObject* best = nullptr;
    float bestD = 1e30f;
    for (auto& r : list) {
        GameObject* go = r.get();
        if (!go || !go->activeInHierarchy())
            continue;
        const float d = glm::distance(go->transform()->position(), p);
        if (d < bestD) {
            bestD = d;
            best = go;
        }
    }
    return best;
}
} // namespace

// A throw-in, a corner and a goal kick run the same course: a taker is chosen and placed, the
// ball is held, the taker waits (the user's PASS, or the computer's countdown), plays his kick
// clip, the ball leaves him at a set moment of that clip with a push over one physics step, and
// play resumes when the clip ends. What differs between them lives in this table.

namespace {
struct RestartRule {
    const char* kind;      // the "Restart" trace's kind
    const char* kickEvent; // the trace event of the kick
    const char* kickClip;  // the taker's clip that carries the kick
    float releaseAt;       // normalised time of that clip at which the ball leaves him
    float forwardMin;      // push along the taker's forward direction (a random value in
    float forwardMax;      //   [min, max] when they differ)
    float up;              // upward push
    float turnPerInput;    // degrees the taker turns per unit of the stick at the set-up
    float computerReload;  // the computer's countdown after its restart (< 0: left alone)
};
enum RestartKind { kThrowIn = 0, kCorner = 1, kGoalKick = 2 };
constexpr std::array<RestartRule, 3> kRestarts = {{
    {"throw_in", "ThrowIn", "pass", 0.2f, kThrowInForward, kThrowInForward, kThrowInUp, 1000.0f, 2.0f},
    {"corner", "CornerKick", "shoot", 0.3f, kCornerForward, kCornerForward, kCornerUp, 10.0f, 0.1f},
    {"goal_kick", "GoalKick", "shoot", 0.5f, kGoalKickForwardMin, kGoalKickForwardMax, kGoalKickUp, 0.0f,
     -1.0f},
}};
} // namespace

GameObject* MatchRestarts::nearestSelectable(const Ball* ball, const std::vector<Ref<GameObject>>& list) {
    if (!ball)
        return nullptr;
    GameObject* best = nullptr;
    float bestD = 1000.0f;
    for (auto& r : list) {
        GameObject* go = r.get();
        Player* p = playerOf(go);
        if (!p || p->temporallyUnselectable)
            continue;
        const float d = ball->distanceInBallFrame(go->transform()->position());
        if (d < bestD) {
            bestD = d;
            best = go;
        }
    }
    return best;
}

void MatchRestarts::PutPlayersInCornerArea(const std::vector<Ref<GameObject>>& list, int type) const {
    if (!areaCorner)
        return;
    auto* box = areaCorner->getComponent<engine::BoxCollider>();
    if (!box)
        return;
    engine::Transform* t = areaCorner->transform();
    const glm::vec3 half = box->size() * t->lossyScale() * 0.5f;
    const glm::vec3 c = t->transformPoint(box->center());
    // World bounds of the (axis-aligned in the scene) penalty box.
    const glm::vec3 lo = c - glm::abs(t->rotation() * half);
    const glm::vec3 hi = c + glm::abs(t->rotation() * half);
    for (auto& r : list) {
        Player* p = playerOf(r.get());
        if (!p || p->type != type)
            continue;
        glm::vec3 pos = r->transform()->position();
        pos.x = engine::Random::range(std::min(lo.x, hi.x), std::max(lo.x, hi.x));
        pos.z = engine::Random::range(std::min(lo.z, hi.z), std::max(lo.z, hi.z));
        r->transform()->setPosition(pos);
    }
}

void MatchRestarts::traceRestart(const char* kind) const {
    TB_TRACE("Restart", {"kind", Trace::v(kind)}, {"taker", Trace::v(nameOf(candidateTosaqueBanda.get()))},
             {"side", Trace::v(restartLocal_ ? "local" : "visiting")},
             {"lastTouched", Trace::v(nameOf(whoLastTouched.get()))});
}

GameObject* MatchRestarts::chooseTaker(const View& v, const std::vector<Ref<GameObject>>& side,
                                       const glm::vec3& near) const {
    if (GameObject* t = nearestSelectable(v.ball, side))
        return t;
    return nearestIgnoringSelectable(side, near);
}

void MatchRestarts::placeTaker(const View& v, GameObject* taker, const glm::vec3& spot, float turnPerInput) {
    Player* p = playerOf(taker);
    userRestartWait_ = 0.0f;
    engine::Transform* tt = taker->transform();
    glm::vec3 pos = tt->position();
    pos.x = spot.x;
    pos.z = spot.z;
    tt->setPosition(pos);
    if (!restartLocal_) {
        // The computer's taker faces the team-mate nearest the ball (the search skips him now).
        p->temporallyUnselectable = true;
        p->timeToBeSelectable = 1.0f;
        GameObject* mate = nearestSelectable(v.ball, v.oponents);
        faceFlat(*tt, mate ? mate->transform()->position() : v.center);
    } else {
        faceFlat(*tt, v.center);
    }
    if (v.ball)
        turnY(*tt, v.ball->fHorizontal * turnPerInput);
}

bool MatchRestarts::takerReady(const View& v, int kind) {
    if (restartLocal_) {
        // The user's restart waits for his PASS; a user who has left it that long has it taken
        // for him, or the match (whose clock stands still meanwhile) would never end.
        userRestartWait_ += v.deltaSeconds;
        return (v.ball && v.ball->bPassButton) || userRestartWait_ > kUserRestartPatienceSeconds;
    }
    timeToSaqueOponent -= v.deltaSeconds;
    if (timeToSaqueOponent >= 0.9f)
        return false;
    timeToSaqueOponent = kRestarts[static_cast<std::size_t>(kind)].computerReload;
    return true;
}

void MatchRestarts::kickWhenDue(const View& v, int kind, GameObject* kicker, engine::Animation* anim) {
    const RestartRule& rule = kRestarts[static_cast<std::size_t>(kind)];
    game::Ball* ball = v.ball;
    if (!ball || animNormalizedTime(anim, rule.kickClip) < rule.releaseAt || !ball->isHeld())
        return;
    ball->setHeld(false);
    // A goal kick carries as far as its keeper aimed it, within the kick's range.
    const float forward = kind == kGoalKick && goalKickForce_ > 0.0f ? goalKickForce_
                          : rule.forwardMin == rule.forwardMax
                              ? rule.forwardMin
                              : engine::Random::range(rule.forwardMin, rule.forwardMax);
    const glm::vec3 f = kicker->transform()->forward() * forward + glm::vec3(0, rule.up, 0);
    if (auto* rb = ball->body())
        rb->addForce(f, engine::ForceMode::Force);
    // The taker is the last to touch it: a restart that goes straight out again is the other
    // side's ball.
    v.lastTouched = kicker;
    TB_TRACE(rule.kickEvent, {"taker", Trace::v(kicker->name())}, {"force", Trace::v(forward)});
}

RestartStep MatchRestarts::backToPlay(const View& v) {
    for (auto* list : {&v.players, &v.oponents})
        for (auto& r : *list)
            if (Player* p = playerOf(r.get()))
                if (p->state == Player::RESTING || p->state == Player::SAQUE_BANDA ||
                    p->state == Player::SAQUE_CORNER)
                    p->state = Player::MOVE_AUTOMATIC;
    return RestartStep::PlayOn;
}

RestartStep MatchRestarts::dropBallAndPlayOn(const View& v, const glm::vec3& where, const char* kind) {
    if (game::Ball* ball = v.ball) {
        ball->setHeld(false);
        ball->transform()->setPosition(glm::vec3(where.x, ball->radius(), where.z));
    }
    traceRestart(kind);
    return backToPlay(v);
}

// ---- throw-in ----

RestartStep MatchRestarts::throwInSetup(const View& v) {
    game::Ball* ball = v.ball;
    whoLastTouched = v.lastTouched.get();
    setAllOutfield(v, Player::RESTING);
    if (ball)
        ball->owner = nullptr;
    GameObject* last = whoLastTouched.get();
    restartLocal_ = !(last && last->compareTag("PlayerTeam1"));
    GameObject* taker = chooseTaker(v, restartLocal_ ? v.players : v.oponents, postionBanda);
    candidateTosaqueBanda = taker;
    Player* p = playerOf(taker);
    if (!p || !ball) {
        // Nobody can take it: the ball is dropped a little inside the line and play goes on.
        engine::Log::warning("Throw-in with no player to take it; play goes on from the line");
        return dropBallAndPlayOn(v, glm::vec3(postionBanda.x, 0.0f, postionBanda.z * 0.95f), "throw_in_none");
    }
    placeTaker(v, taker, postionBanda, kRestarts[kThrowIn].turnPerInput);
    engine::Transform* tt = taker->transform();
    p->state = Player::SAQUE_BANDA;
    ball->setHeld(true);
    if (p->hand_bone)
        ball->transform()->setPosition(p->hand_bone->position());
    target_saque_banda = tt->position() + tt->forward();
    animPlay(p->animation(), "pass");
    animSetTime(p->animation(), "pass", 0.1f);
    animSetSpeed(p->animation(), "pass", 0.0f);
    traceRestart(kRestarts[kThrowIn].kind);
    return RestartStep::Next;
}

RestartStep MatchRestarts::throwInAim(const View& v) {
    game::Ball* ball = v.ball;
    GameObject* taker = candidateTosaqueBanda.get();
    Player* p = playerOf(taker);
    if (!p || !ball)
        return backToPlay(v);
    engine::Transform* tt = taker->transform();
    glm::vec3 pos = tt->position();
    pos.x = postionBanda.x;
    pos.z = postionBanda.z;
    tt->setPosition(pos);
    faceFlat(*tt, target_saque_banda);
    p->state = Player::SAQUE_BANDA;
    ball->setHeld(true);
    if (p->hand_bone)
        ball->transform()->setPosition(p->hand_bone->position());
    if (restartLocal_)
        target_saque_banda.z += ball->fHorizontal / 10.0f;
    if (!takerReady(v, kThrowIn))
        return RestartStep::Wait;
    if (!restartLocal_)
        animStop(p->animation());
    animPlay(p->animation(), "pass");
    return RestartStep::Next;
}

RestartStep MatchRestarts::throwInTake(const View& v) {
    GameObject* taker = candidateTosaqueBanda.get();
    Player* p = playerOf(taker);
    if (!p || !v.ball)
        return backToPlay(v);
    animSetSpeed(p->animation(), "pass", 1.0f);
    kickWhenDue(v, kThrowIn, taker, p->animation());
    return animIsPlaying(p->animation(), "pass") ? RestartStep::Wait : RestartStep::Next;
}

// ---- corner and goal kick ----

RestartStep MatchRestarts::cornerDecide(const View& v) {
    game::Ball* ball = v.ball;
    whoLastTouched = v.lastTouched.get();
    GameObject* last = whoLastTouched.get();
    const bool lastLocal = isLocalSide(last);
    const bool lastVisiting = isVisitingSide(last);
    const bool atVisitorsGoal = cornerTrigger && cornerTrigger->compareTag("Corner_Oponent");
    // Nobody touched the ball yet: the attacking side of that goal gets no corner, so it is a
    // goal kick for the defending side (the sound reading of an untouched ball over the line).
    if ((atVisitorsGoal && (lastLocal || !last)) || (!atVisitorsGoal && (lastVisiting || !last)))
        return RestartStep::GoalKick;
    setAllOutfield(v, Player::RESTING);
    if (ball)
        ball->owner = nullptr;
    const auto& defending = lastLocal ? v.players : v.oponents;
    const auto& attacking = lastLocal ? v.oponents : v.players;
    restartLocal_ = !lastLocal;
    PutPlayersInCornerArea(defending, Player::DEFENDER);
    PutPlayersInCornerArea(attacking, Player::ATTACKER);
    GameObject* taker = chooseTaker(v, attacking, cornerSource);
    candidateTosaqueBanda = taker;
    Player* p = playerOf(taker);
    if (!p || !ball) {
        engine::Log::warning("Corner with no player to take it; play goes on from the corner spot");
        return dropBallAndPlayOn(v, cornerSource, "corner_none");
    }
    placeTaker(v, taker, cornerSource, kRestarts[kCorner].turnPerInput);
    p->state = Player::SAQUE_CORNER;
    ball->setHeld(true);
    ball->transform()->setPosition(glm::vec3(cornerSource.x, ball->radius(), cornerSource.z));
    animPlay(p->animation(), "rest");
    traceRestart(kRestarts[kCorner].kind);
    return RestartStep::Next;
}

RestartStep MatchRestarts::cornerAim(const View& v) {
    game::Ball* ball = v.ball;
    Player* p = playerOf(candidateTosaqueBanda.get());
    if (!p || !ball)
        return backToPlay(v);
    p->state = Player::SAQUE_CORNER;
    ball->setHeld(true);
    if (!takerReady(v, kCorner))
        return RestartStep::Wait;
    // The user's taker steps back for his run-up; the computer's kicks at once.
    if (restartLocal_)
        animPlay(p->animation(), "walk_back");
    return RestartStep::Next;
}

RestartStep MatchRestarts::cornerRunUp(const View& v) {
    GameObject* taker = candidateTosaqueBanda.get();
    Player* p = playerOf(taker);
    if (!p)
        return backToPlay(v);
    taker->transform()->translate(-taker->transform()->forward() * v.deltaSeconds);
    if (animIsPlaying(p->animation(), "walk_back"))
        return RestartStep::Wait;
    animPlay(p->animation(), kRestarts[kCorner].kickClip);
    return RestartStep::Next;
}

RestartStep MatchRestarts::cornerKick(const View& v) {
    GameObject* taker = candidateTosaqueBanda.get();
    Player* p = playerOf(taker);
    if (!p || !v.ball)
        return backToPlay(v);
    kickWhenDue(v, kCorner, taker, p->animation());
    return animIsPlaying(p->animation(), kRestarts[kCorner].kickClip) ? RestartStep::Wait : RestartStep::Next;
}

RestartStep MatchRestarts::goalKickSetup(const View& v) {
    game::Ball* ball = v.ball;
    GameObject* keeper = goalKeeper.get();
    GoalKeeperr* gk = keeperOf(keeper);
    GameObject* spot = saque_porteria.get();
    if (!ball || !gk || !spot) {
        // A ball left beyond the goal line would only call the goal kick again, time after time,
        // with the clock stopped: it goes back in play on the spot, or just inside the pitch.
        engine::Log::warning("Goal kick without a keeper or a spot; play goes on from the goal area");
        const glm::vec3 out = ball ? ball->transform()->position() : glm::vec3(0.0f);
        const glm::vec3 at =
            spot ? spot->transform()->position()
                 : glm::vec3(glm::clamp(out.x, -v.field.halfLength + 1.0f, v.field.halfLength - 1.0f), 0.0f,
                             glm::clamp(out.z, -v.field.halfWidth + 1.0f, v.field.halfWidth - 1.0f));
        return dropBallAndPlayOn(v, at, "goal_kick_none");
    }
    ball->owner = nullptr;
    ball->setHeld(true);
    ball->transform()->setPosition(spot->transform()->position());
    engine::Transform* kt = keeper->transform();
    kt->setRotation(spot->transform()->rotation());
    // He aims at a team-mate free in the other half, short of its box (or at the half's middle):
    // a goal kick that flies on to the other keeper only gives the ball away.
    const glm::vec3 from = spot->transform()->position();
    const glm::vec3 aim = goalKickAim(v, keeper->compareTag("GoalKeeper"));
    faceFlat(*kt, aim);
    goalKickForce_ = glm::clamp(flatDistance(aim, from) * kGoalKickForcePerMetre, kGoalKickForwardMin,
                                kGoalKickForwardMax);
    const glm::vec3 f = kt->forward();
    glm::vec3 kp = from - f;
    kp.y = kt->position().y - f.y;
    kt->setPosition(kp);
    gk->state = GoalKeeperr::SAQUE_PUERTA;
    setAllOutfield(v, Player::GO_ORIGIN);
    animPlay(gk->animation(), "walk_back");
    restartLocal_ = keeper->compareTag("GoalKeeper");
    candidateTosaqueBanda = keeper;
    traceRestart(kRestarts[kGoalKick].kind);
    return RestartStep::Next;
}

glm::vec3 MatchRestarts::goalKickAim(const View& v, bool localKeeper) const {
    const float attack = localKeeper ? 1.0f : -1.0f;
    const auto& own = localKeeper ? v.players : v.oponents;
    const auto& other = localKeeper ? v.oponents : v.players;
    std::vector<glm::vec2> rivals;
    for (auto& r : other)
        if (GameObject* go = r.get())
            rivals.emplace_back(go->transform()->position().x, go->transform()->position().z);
    glm::vec3 aim(attack * kGoalKickAimMetres, 0.0f, 0.0f);
    float bestSpace = 0.0f;
    const float farthest = v.field.halfLength - v.field.boxDepth - 2.0f;
    for (auto& r : own) {
        GameObject* go = r.get();
        if (!go)
            continue;
        const glm::vec3 p = go->transform()->position();
        const float ax = p.x * attack;
        if (ax < 2.0f || ax > farthest)
            continue;
        const float space = tactics::nearestRival({p.x, p.z}, rivals);
        if (space > bestSpace) {
            bestSpace = space;
            aim = glm::vec3(p.x, 0.0f, p.z);
        }
    }
    return aim;
}

RestartStep MatchRestarts::goalKickRunUp(const View& v) {
    GameObject* keeper = goalKeeper.get();
    GoalKeeperr* gk = keeperOf(keeper);
    if (!gk)
        return backToPlay(v);
    keeper->transform()->translate(-keeper->transform()->forward() * v.deltaSeconds);
    if (animIsPlaying(gk->animation(), "walk_back"))
        return RestartStep::Wait;
    animPlay(gk->animation(), kRestarts[kGoalKick].kickClip);
    return RestartStep::Next;
}

RestartStep MatchRestarts::goalKickKick(const View& v) {
    GameObject* keeper = goalKeeper.get();
    GoalKeeperr* gk = keeperOf(keeper);
    if (!gk || !v.ball)
        return backToPlay(v);
    keeper->transform()->translate(keeper->transform()->forward() * v.deltaSeconds);
    kickWhenDue(v, kGoalKick, keeper, gk->animation());
    if (animIsPlaying(gk->animation(), kRestarts[kGoalKick].kickClip))
        return RestartStep::Wait;
    gk->state = GoalKeeperr::GO_ORIGIN_GOALKEEPER;
    return backToPlay(v);
}

// ---- kick-off after a goal ----

void MatchRestarts::prepareKickOff(const View& v, bool localScored, bool visitorsScored) {
    game::Ball* ball = v.ball;
    if (ball)
        for (auto* list : {&v.players, &v.oponents})
            for (auto& r : *list)
                if (r)
                    faceFlat(*r->transform(), ball->transform()->position());
    GameObject* keeper = visitorsScored ? v.localKeeper : (localScored ? v.visitingKeeper : nullptr);
    if (GoalKeeperr* gk = keeperOf(keeper); gk && ball) {
        ball->owner = keeper;
        ball->setHeld(true);
        animPlay(gk->animation(), "gk_throw_up");
        gk->state = GoalKeeperr::PASS_HAND;
    }
}

void MatchRestarts::kickOff(const View& v) {
    for (auto* list : {&v.players, &v.oponents})
        for (auto& r : *list)
            if (Player* p = playerOf(r.get())) {
                p->state = Player::MOVE_AUTOMATIC;
                r->transform()->setPosition(p->initialPosition);
            }
}

} // namespace game
