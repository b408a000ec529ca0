#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/MeshRenderer.h"
#include "game/match/Ball.h"
#include "game/match/CoreGame.h"
#include "game/match/GoalKeeperr.h"
#include "game/match/MatchHud.h"
#include "game/match/MatchTactics.h"
#include "game/match/MatchUtil.h"
#include "game/match/Player.h"
#include "game/match/TeamFile.h"
#include "game/menus/StaticValues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

// The match controller's restarts: the throw-in, the corner and the goal kick.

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

// ---- restarts ----
//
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

GameObject* CoreGame::chooseTaker(const std::vector<Ref<GameObject>>& side, const glm::vec3& near) const {
    if (GameObject* t = SearchPlayerNearBall(side))
        return t;
    return nearestIgnoringSelectable(side, near);
}

void CoreGame::placeTaker(GameObject* taker, const glm::vec3& spot, float turnPerInput) {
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
        GameObject* mate = SearchPlayerNearBall(setup.oponents);
        faceFlat(*tt, mate ? mate->transform()->position() : setup.center);
    } else {
        faceFlat(*tt, setup.center);
    }
    if (setup.Ball)
        turnY(*tt, setup.Ball->fHorizontal * turnPerInput);
}

bool CoreGame::takerReady(int kind) {
    game::Ball* ball = setup.Ball.get();
    if (restartLocal_) {
        // The user's restart waits for his PASS; a user who has left it that long has it taken
        // for him, or the match (whose clock stands still meanwhile) would never end.
        userRestartWait_ += engine::Time::deltaTime();
        return (ball && ball->bPassButton) || userRestartWait_ > kUserRestartPatienceSeconds;
    }
    timeToSaqueOponent -= engine::Time::deltaTime();
    if (timeToSaqueOponent >= 0.9f)
        return false;
    timeToSaqueOponent = kRestarts[static_cast<std::size_t>(kind)].computerReload;
    return true;
}

void CoreGame::kickWhenDue(int kind, GameObject* kicker, engine::Animation* anim) {
    const RestartRule& rule = kRestarts[static_cast<std::size_t>(kind)];
    game::Ball* ball = setup.Ball.get();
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
    lastTouched = kicker;
    TB_TRACE(rule.kickEvent, {"taker", Trace::v(kicker->name())}, {"force", Trace::v(forward)});
}

void CoreGame::backToPlay() {
    // Everybody the restart held still plays on: the taker and the players who waited for him.
    for (auto* list : {&setup.players, &setup.oponents})
        for (auto& r : *list)
            if (Player* p = playerOf(r.get()))
                if (p->state == Player::RESTING || p->state == Player::SAQUE_BANDA ||
                    p->state == Player::SAQUE_CORNER)
                    p->state = Player::MOVE_AUTOMATIC;
    SetState(PLAYING);
}

void CoreGame::dropBallAndPlayOn(const glm::vec3& where, const char* kind) {
    if (game::Ball* ball = setup.Ball.get()) {
        ball->setHeld(false);
        ball->transform()->setPosition(glm::vec3(where.x, ball->radius(), where.z));
    }
    traceRestart(kind);
    backToPlay();
}

// ---- throw-in ----

void CoreGame::stepThrowInSetup() {
    game::Ball* ball = setup.Ball.get();
    whoLastTouched = lastTouched.get();
    setAllOutfield(Player::RESTING);
    if (ball)
        ball->owner = nullptr;
    GameObject* last = whoLastTouched.get();
    restartLocal_ = !(last && last->compareTag("PlayerTeam1"));
    GameObject* taker = chooseTaker(restartLocal_ ? setup.players : setup.oponents, postionBanda);
    candidateTosaqueBanda = taker;
    Player* p = playerOf(taker);
    if (!p || !ball) {
        // Nobody can take it: the ball is dropped a little inside the line and play goes on.
        engine::Log::warning("Throw-in with no player to take it; play goes on from the line");
        dropBallAndPlayOn(glm::vec3(postionBanda.x, 0.0f, postionBanda.z * 0.95f), "throw_in_none");
        return;
    }
    placeTaker(taker, postionBanda, kRestarts[kThrowIn].turnPerInput);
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
    SetState(SAQUE_BANDA_APUNTANDO);
}

void CoreGame::stepThrowInAim() {
    game::Ball* ball = setup.Ball.get();
    GameObject* taker = candidateTosaqueBanda.get();
    Player* p = playerOf(taker);
    if (!p || !ball) {
        backToPlay();
        return;
    }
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
    if (!takerReady(kThrowIn))
        return;
    if (!restartLocal_)
        animStop(p->animation());
    animPlay(p->animation(), "pass");
    SetState(SAQUE_BANDA_SACANDO);
}

void CoreGame::stepThrowInTake() {
    GameObject* taker = candidateTosaqueBanda.get();
    Player* p = playerOf(taker);
    if (!p || !setup.Ball) {
        backToPlay();
        return;
    }
    animSetSpeed(p->animation(), "pass", 1.0f);
    kickWhenDue(kThrowIn, taker, p->animation());
    if (!animIsPlaying(p->animation(), "pass"))
        SetState(SAQUE_BANDA_SACADO);
}

// ---- corner and goal kick ----

void CoreGame::stepCornerDecide() {
    game::Ball* ball = setup.Ball.get();
    whoLastTouched = lastTouched.get();
    GameObject* last = whoLastTouched.get();
    const bool lastLocal = isLocalSide(last);
    const bool lastVisiting = isVisitingSide(last);
    const bool atVisitorsGoal = cornerTrigger && cornerTrigger->compareTag("Corner_Oponent");
    // Nobody touched the ball yet: the attacking side of that goal gets no corner, so it is a
    // goal kick for the defending side (the sound reading of an untouched ball over the line).
    if ((atVisitorsGoal && (lastLocal || !last)) || (!atVisitorsGoal && (lastVisiting || !last))) {
        SetState(SAQUE_PUERTA);
        return;
    }
    setAllOutfield(Player::RESTING);
    if (ball)
        ball->owner = nullptr;
    const auto& defending = lastLocal ? setup.players : setup.oponents;
    const auto& attacking = lastLocal ? setup.oponents : setup.players;
    restartLocal_ = !lastLocal;
    PutPlayersInCornerArea(defending, Player::DEFENDER);
    PutPlayersInCornerArea(attacking, Player::ATTACKER);
    GameObject* taker = chooseTaker(attacking, cornerSource);
    candidateTosaqueBanda = taker;
    Player* p = playerOf(taker);
    if (!p || !ball) {
        engine::Log::warning("Corner with no player to take it; play goes on from the corner spot");
        dropBallAndPlayOn(cornerSource, "corner_none");
        return;
    }
    placeTaker(taker, cornerSource, kRestarts[kCorner].turnPerInput);
    p->state = Player::SAQUE_CORNER;
    ball->setHeld(true);
    ball->transform()->setPosition(glm::vec3(cornerSource.x, ball->radius(), cornerSource.z));
    animPlay(p->animation(), "rest");
    traceRestart(kRestarts[kCorner].kind);
    SetState(CORNER_APUNTANDO);
}

void CoreGame::stepCornerAim() {
    game::Ball* ball = setup.Ball.get();
    Player* p = playerOf(candidateTosaqueBanda.get());
    if (!p || !ball) {
        backToPlay();
        return;
    }
    p->state = Player::SAQUE_CORNER;
    ball->setHeld(true);
    if (!takerReady(kCorner))
        return;
    // The user's taker steps back for his run-up; the computer's kicks at once.
    if (restartLocal_)
        animPlay(p->animation(), "walk_back");
    SetState(CORNER_SACANDO);
}

void CoreGame::stepCornerRunUp() {
    GameObject* taker = candidateTosaqueBanda.get();
    Player* p = playerOf(taker);
    if (!p) {
        backToPlay();
        return;
    }
    taker->transform()->translate(-taker->transform()->forward() * engine::Time::deltaTime());
    if (animIsPlaying(p->animation(), "walk_back"))
        return;
    animPlay(p->animation(), kRestarts[kCorner].kickClip);
    SetState(CORNER_SACANDO_2);
}

void CoreGame::stepCornerKick() {
    GameObject* taker = candidateTosaqueBanda.get();
    Player* p = playerOf(taker);
    if (!p || !setup.Ball) {
        backToPlay();
        return;
    }
    kickWhenDue(kCorner, taker, p->animation());
    if (!animIsPlaying(p->animation(), kRestarts[kCorner].kickClip))
        SetState(CORNER_SACADO);
}

void CoreGame::stepGoalKickSetup() {
    game::Ball* ball = setup.Ball.get();
    GameObject* keeper = goalKeeper.get();
    GoalKeeperr* gk = keeperOf(keeper);
    GameObject* spot = saque_porteria.get();
    if (!ball || !gk || !spot) {
        engine::Log::warning("Goal kick without a keeper or a spot; play goes on");
        backToPlay();
        return;
    }
    ball->owner = nullptr;
    ball->setHeld(true);
    ball->transform()->setPosition(spot->transform()->position());
    engine::Transform* kt = keeper->transform();
    kt->setRotation(spot->transform()->rotation());
    // He aims at a team-mate free in the other half, short of its box (or at the half's middle):
    // a goal kick that flies on to the other keeper only gives the ball away.
    const glm::vec3 from = spot->transform()->position();
    const glm::vec3 aim = goalKickAim(keeper->compareTag("GoalKeeper"));
    faceFlat(*kt, aim);
    goalKickForce_ = glm::clamp(flatDistance(aim, from) * kGoalKickForcePerMetre, kGoalKickForwardMin,
                                kGoalKickForwardMax);
    const glm::vec3 f = kt->forward();
    glm::vec3 kp = from - f;
    kp.y = kt->position().y - f.y;
    kt->setPosition(kp);
    gk->state = GoalKeeperr::SAQUE_PUERTA;
    setAllOutfield(Player::GO_ORIGIN);
    animPlay(gk->animation(), "walk_back");
    restartLocal_ = keeper->compareTag("GoalKeeper");
    candidateTosaqueBanda = keeper;
    traceRestart(kRestarts[kGoalKick].kind);
    SetState(SAQUE_PUERTA_CARRERILLA);
}

glm::vec3 CoreGame::goalKickAim(bool localKeeper) const {
    const float attack = localKeeper ? 1.0f : -1.0f;
    const auto& own = localKeeper ? setup.players : setup.oponents;
    const auto& other = localKeeper ? setup.oponents : setup.players;
    std::vector<glm::vec2> rivals;
    for (auto& r : other)
        if (GameObject* go = r.get())
            rivals.emplace_back(go->transform()->position().x, go->transform()->position().z);
    glm::vec3 aim(attack * kGoalKickAimMetres, 0.0f, 0.0f);
    float bestSpace = 0.0f;
    const float farthest = setup.field.halfLength - setup.field.boxDepth - 2.0f;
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

void CoreGame::stepGoalKickRunUp() {
    GameObject* keeper = goalKeeper.get();
    GoalKeeperr* gk = keeperOf(keeper);
    if (!gk) {
        backToPlay();
        return;
    }
    keeper->transform()->translate(-keeper->transform()->forward() * engine::Time::deltaTime());
    if (animIsPlaying(gk->animation(), "walk_back"))
        return;
    animPlay(gk->animation(), kRestarts[kGoalKick].kickClip);
    SetState(SAQUE_PUERTA_SACANDO);
}

void CoreGame::stepGoalKickKick() {
    GameObject* keeper = goalKeeper.get();
    GoalKeeperr* gk = keeperOf(keeper);
    if (!gk || !setup.Ball) {
        backToPlay();
        return;
    }
    keeper->transform()->translate(keeper->transform()->forward() * engine::Time::deltaTime());
    kickWhenDue(kGoalKick, keeper, gk->animation());
    if (!animIsPlaying(gk->animation(), kRestarts[kGoalKick].kickClip)) {
        gk->state = GoalKeeperr::GO_ORIGIN_GOALKEEPER;
        backToPlay();
    }
}

} // namespace game
