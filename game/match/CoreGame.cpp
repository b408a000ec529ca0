#include "game/match/CoreGame.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/MeshRenderer.h"
#include "game/match/Ball.h"
#include "game/match/GoalKeeperr.h"
#include "game/match/MatchUtil.h"
#include "game/match/Player.h"
#include "game/match/TeamFile.h"
#include "game/match/MatchHud.h"
#include "game/menus/StaticValues.h"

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
constexpr int kEndMinute = 61;
constexpr int kFinalSoundMinute = 50;

Player* playerOf(const GameObject* go) { return go ? go->getComponent<Player>() : nullptr; }
GoalKeeperr* keeperOf(const GameObject* go) { return go ? go->getComponent<GoalKeeperr>() : nullptr; }

void show(const Ref<GameObject>& go, bool on) {
    if (go)
        go->setActive(on);
}

const char* nameOf(const GameObject* go) { return go ? go->name().c_str() : ""; }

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

const char* CoreGame::stateName(InGameState s) {
    static constexpr std::array<const char*, 20> kNames = {
        "CAMERA_SHOW", "PLAYING", "TRAINING", "TRAINING_FINISH", "PREPARE_TO_KICK_OFF", "KICK_OFF", "PRE_GOAL",
        "GOAL", "SAQUE_BANDA", "SAQUE_BANDA_APUNTANDO", "SAQUE_BANDA_SACANDO", "SAQUE_BANDA_SACADO", "CORNER",
        "CORNER_APUNTANDO", "CORNER_SACANDO", "CORNER_SACANDO_2", "CORNER_SACADO", "SAQUE_PUERTA",
        "SAQUE_PUERTA_CARRERILLA", "SAQUE_PUERTA_SACANDO"};
    const auto i = static_cast<std::size_t>(s);
    return i < kNames.size() ? kNames[i] : "UNKNOWN";
}

const std::vector<std::string>& CoreGame::knownTeams() {
    static const std::vector<std::string> kTeams = {"Argentina", "Brazil", "EEUU", "England",
                                                    "France",    "Germany", "Italy"};
    return kTeams;
}

bool CoreGame::isKnownTeam(std::string_view name) {
    const auto& t = knownTeams();
    return std::find(t.begin(), t.end(), name) != t.end();
}

void CoreGame::awake() {
    engine::AudioListener::setVolume(1.0f);
    engine::Time::setTimeScale(1.0f);
    engine::Prefs::setFloat("MatchPLayed", engine::Prefs::getFloat("MatchPLayed") + 1.0f);
    if (!engine::Prefs::hasKey("LevelOfDifficulty"))
        engine::Prefs::setString("LevelOfDifficulty", "Medium");
    const std::string level = engine::Prefs::getString("LevelOfDifficulty");
    if (level == "Easy")
        difficulty = EASY;
    else if (level == "Medium")
        difficulty = MEDIUM;
    else if (level == "Hard")
        difficulty = HARD;
    goalkeeper = GameObject::findWithTag("GoalKeeper");
    GoalKeeper_Opponent = GameObject::findWithTag("GoalKeeper_Opponent");
    LoadTeams(engine::Prefs::getString("Local"), engine::Prefs::getString("Visit"));
    tracedState_ = state;
}

void CoreGame::start() {
    engine::Time::setFixedDeltaTime(0.02f);
    engine::Time::setMaximumDeltaTime(0.33333f);
    engine::AudioListener::setVolume(1.0f);
    if (engine::Prefs::getString("KindCompetition") == "Friendly") {
        kindCompetition = FRIENDLY;
        engine::Prefs::setString("NeverPlayed", "Yes");
    }
    TB_TRACE("MatchStart", {"state", Trace::v(stateName(state))}, {"difficulty", Trace::v(static_cast<int>(difficulty))});
}

void CoreGame::loadSide(const std::string& key, const std::string& defaultName, bool local) {
    const std::string name = engine::Prefs::hasKey(key) ? engine::Prefs::getString(key) : defaultName;
    if (auto file = TeamFile::loadSide(name))
        applyTeamFile(*file, local, "Teams/" + name);
}

void CoreGame::applyTeamFile(const TeamFile& file, bool local, std::string_view what) {
    auto& side = local ? playersLocal : playersVisit;
    const auto slots = static_cast<int>(side.size());
    const auto entries = static_cast<int>(file.players.size());
    if (entries > slots + 1)
        engine::Log::warning(engine::str("Team file ", what, " lists ", entries, " players for ", slots,
                                         " outfield places; the last ", entries - slots - 1, " are left out"));
    for (int k = 1; k < entries && k <= slots; ++k) {
        const TeamFileEntry& e = file.players[static_cast<std::size_t>(k)];
        const Player* p = side[static_cast<std::size_t>(k - 1)].get();
        const std::string name = e.hasName || !p ? e.name : p->Name;
        applyTeamEntry(side, k, name, e.type, e.speed, e.hasSpeed);
    }
}

void CoreGame::LoadTeams(const std::string& local, const std::string& visit) {
    (void)local;
    (void)visit;
    // The keys decide between the stored name and the default side, as the flow writes them.
    loadSide("Local", "EEUU", true);
    loadSide("Visit", "Germany", false);
}

void CoreGame::applyTeamEntry(std::vector<Ref<Player>>& side, int i, const std::string& name,
                              const std::string& type, float speed, bool hasSpeed) {
    if (i <= 0 || i > static_cast<int>(side.size()))
        return;
    Player* p = side[static_cast<std::size_t>(i - 1)].get();
    if (!p)
        return;
    if (type == "Striker")
        p->type = Player::ATTACKER;
    else if (type == "Middler")
        p->type = Player::MIDDLER;
    else if (type == "Defender")
        p->type = Player::DEFENDER;
    p->Name = name;
    if (hasSpeed)
        p->Speed = speed;
}

void CoreGame::ChoosePlayerSingle(int i, const std::string& name, const std::string&, const std::string& type,
                                  GameObject*) {
    applyTeamEntry(playersLocal, i, name, type, 0.0f, false);
}

void CoreGame::ChooseOponentSingle(int i, const std::string& name, const std::string&, const std::string& type,
                                   GameObject*) {
    applyTeamEntry(playersVisit, i, name, type, 0.0f, false);
}

void CoreGame::SetState(InGameState s) {
    state = s;
    traceStateIfChanged();
}

void CoreGame::traceStateIfChanged() {
    if (state == tracedState_)
        return;
    TB_TRACE("MatchState", {"state", Trace::v(stateName(state))}, {"from", Trace::v(stateName(tracedState_))});
    tracedState_ = state;
}

int CoreGame::clockMinutes() const { return scorerTime ? scorerTime->minutes : 0; }

GameObject* CoreGame::SearchPlayerNearBall(const std::vector<Ref<GameObject>>& list) const {
    game::Ball* b = Ball.get();
    if (!b)
        return nullptr;
    GameObject* best = nullptr;
    float bestD = 1000.0f;
    for (auto& r : list) {
        GameObject* go = r.get();
        Player* p = playerOf(go);
        if (!p || p->temporallyUnselectable)
            continue;
        const float d = b->distanceInBallFrame(go->transform()->position());
        if (d < bestD) {
            bestD = d;
            best = go;
        }
    }
    return best;
}

void CoreGame::PutPlayersInCornerArea(const std::vector<Ref<GameObject>>& list, int type) {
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

void CoreGame::ChangeMaterialMacOX(GameObject* go) {
    if (!go)
        return;
    int changed = 0;
    std::vector<engine::Transform*> open{go->transform()};
    while (!open.empty() && changed < 2) {
        engine::Transform* t = open.back();
        open.pop_back();
        if (auto* mr = t->gameObject()->getComponent<engine::MeshRenderer>()) {
            const auto& m = mr->material();
            m->shader = "Specular";
            m->setColor("_Color", engine::Color(0.8f, 0.8f, 0.8f, 1.0f));
            m->setColor("_SpecColor", engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
            m->setFloat("_Shininess", 0.0f);
            ++changed;
        }
        open.insert(open.end(), t->children().rbegin(), t->children().rend());
    }
}

void CoreGame::finishShieldTween() {
    for (auto* s : {spriteShieldLocal.get(), spriteShieldVisit.get()})
        if (s)
            s->transform()->setLocalScale(glm::vec3(1.0f));
}

engine::Routine CoreGame::LoadScene(std::string name) {
    co_await engine::wait::seconds(0.1);
    engine::SceneManager::loadSceneAsync(name);
}

engine::Routine CoreGame::ShowShedule() {
    co_await engine::wait::seconds(12.0);
    show(completepanel, false);
    show(sheduleChart, true);
}

bool CoreGame::CheckIfGKisFlying(const GameObject* keeper) {
    if (!keeper)
        return false;
    auto* k = keeper->getComponent<GoalKeeperr>();
    return k && k->isDiving();
}

void CoreGame::setAllOutfield(int playerState) {
    for (auto* list : {&players, &oponents})
        for (auto& r : *list)
            if (Player* p = playerOf(r.get()))
                p->state = static_cast<Player::Player_State>(playerState);
}

void CoreGame::traceRestart(const char* kind) {
    TB_TRACE("Restart", {"kind", Trace::v(kind)}, {"taker", Trace::v(nameOf(candidateTosaqueBanda.get()))},
             {"side", Trace::v(restartLocal_ ? "local" : "visiting")},
             {"lastTouched", Trace::v(nameOf(whoLastTouched.get()))});
}

void CoreGame::update() {
    traceStateIfChanged();
    timeToChangeState -= engine::Time::deltaTime();
    if (timeToChangeState >= 0.0f)
        return;
    game::Ball* ball = Ball.get();
    switch (state) {
    case CAMERA_SHOW:
    case TRAINING:
    case TRAINING_FINISH:
        break;
    case PLAYING:
        stepPlaying();
        break;
    case PRE_GOAL: {
        const bool localScored = scoredbylocal;
        for (auto& r : players)
            if (Player* p = playerOf(r.get())) {
                animPlay(p->animation(), "rest");
                p->state = localScored ? Player::CELEBRATION : Player::SAD;
            }
        for (auto& r : oponents)
            if (Player* p = playerOf(r.get())) {
                animPlay(p->animation(), "rest");
                p->state = localScored ? Player::SAD : Player::CELEBRATION;
            }
        SetState(GOAL);
        break;
    }
    case GOAL:
        for (GameObject* k : {goalkeeper.get(), GoalKeeper_Opponent.get()})
            if (GoalKeeperr* gk = keeperOf(k); gk && !CheckIfGKisFlying(k))
                gk->state = GoalKeeperr::RESTING;
        timeToKickOff -= engine::Time::deltaTime();
        if (timeToKickOff < 0.0f) {
            timeToKickOff = 4.0f;
            SetState(PREPARE_TO_KICK_OFF);
        }
        break;
    case PREPARE_TO_KICK_OFF: {
        if (ball)
            for (auto* list : {&players, &oponents})
                for (auto& r : *list)
                    if (r)
                        faceFlat(*r->transform(), ball->transform()->position());
        GameObject* keeper = scoredbyvisiting ? goalkeeper.get() : (scoredbylocal ? GoalKeeper_Opponent.get() : nullptr);
        if (GoalKeeperr* gk = keeperOf(keeper); gk && ball) {
            ball->owner = keeper;
            ball->setHeld(true);
            animPlay(gk->animation(), "gk_throw_up");
            gk->state = GoalKeeperr::PASS_HAND;
        }
        scoredbylocal = false;
        scoredbyvisiting = false;
        SetState(KICK_OFF);
        break;
    }
    case KICK_OFF:
        for (auto* list : {&players, &oponents})
            for (auto& r : *list)
                if (Player* p = playerOf(r.get())) {
                    p->state = Player::MOVE_AUTOMATIC;
                    r->transform()->setPosition(p->initialPosition);
                }
        SetState(PLAYING);
        break;
    case SAQUE_BANDA:
        stepThrowInSetup();
        break;
    case SAQUE_BANDA_APUNTANDO:
        stepThrowInAim();
        break;
    case SAQUE_BANDA_SACANDO:
        stepThrowInTake();
        break;
    case SAQUE_BANDA_SACADO:
        if (Player* p = playerOf(candidateTosaqueBanda.get()))
            p->state = Player::MOVE_AUTOMATIC;
        SetState(PLAYING);
        break;
    case CORNER:
        stepCornerDecide();
        break;
    case CORNER_APUNTANDO:
        stepCornerAim();
        break;
    case CORNER_SACANDO:
        stepCornerRunUp();
        break;
    case CORNER_SACANDO_2:
        stepCornerKick();
        break;
    case CORNER_SACADO:
        if (Player* p = playerOf(candidateTosaqueBanda.get()))
            p->state = Player::MOVE_AUTOMATIC;
        SetState(PLAYING);
        break;
    case SAQUE_PUERTA:
        stepGoalKickSetup();
        break;
    case SAQUE_PUERTA_CARRERILLA:
        stepGoalKickRunUp();
        break;
    case SAQUE_PUERTA_SACANDO:
        stepGoalKickKick();
        break;
    }
    traceStateIfChanged();
}

void CoreGame::stepPlaying() {
    const int minutes = clockMinutes();
    if (minutes > kFinalSoundMinute && !playedFinalSound) {
        playedFinalSound = true;
        if (auto* src = getComponent<engine::AudioSource>()) {
            src->clip = engine::AudioClip::load("Sound/crowd_loop");
            src->loop = true;
            src->play();
        }
    }
    if (minutes >= kEndMinute)
        endMatch();
}

void CoreGame::endMatch() {
    // Every frame past the end repeats this step; the store is written only when a score differs
    // from what was last written, not sixty times a second.
    if (score_local != writtenLocal_ || score_visiting != writtenVisit_) {
        engine::Prefs::setInt("ScoreLocal", score_local);
        engine::Prefs::setInt("ScoreVisit", score_visiting);
        writtenLocal_ = score_local;
        writtenVisit_ = score_visiting;
    }
    if (auto* src = getComponent<engine::AudioSource>())
        src->loop = false;
    end = true;
    show(scorerPanel, false);
    if (!DualJoystick)
        DualJoystick = GameObject::find("DualJoysticks");
    show(DualJoystick, false);
    if (!Completeflag)
        return;
    Completeflag = false;
    const char* result = score_local > score_visiting ? "win" : (score_local < score_visiting ? "loss" : "draw");
    TB_TRACE("MatchEnd", {"local", Trace::v(score_local)}, {"visiting", Trace::v(score_visiting)},
             {"result", Trace::v(result)}, {"minutes", Trace::v(clockMinutes())});
    if (score_local > score_visiting) {
        startRoutine(wingame1());
        complete = true;
        show(winaudio, true);
        show(Youwin, true);
        if (StaticValues::Tournament_Manager::Tournament)
            show(normalButtons, false);
        else
            show(nextButton, false);
        if (StaticValues::SelectTeamManager::myIndex > 3) {
            show(againButton, false);
            show(nextButton, false);
            show(congratsMessage, true);
        }
    } else if (score_visiting > score_local) {
        startRoutine(Failgame1());
        complete = true;
        show(Youlose, true);
        show(nextButton, false);
    } else if (!complete) {
        show(completepanel, true);
        show(DrawPanel, true);
        engine::Time::setTimeScale(0.0f);
        TB_TRACE("ResultPanel", {"panel", Trace::v("DrawPanel")});
    }
}

engine::Routine CoreGame::wingame1() { return endRoutine(); }
engine::Routine CoreGame::Failgame1() { return endRoutine(); }

engine::Routine CoreGame::endRoutine() {
    co_await engine::wait::seconds(1.0);
    if (score_local > score_visiting)
        show(celebratingMY, true);
    else
        show(celebratingEnemy, true);
    co_await engine::wait::seconds(3.0);
    if (celebratingMY)
        GameObject::destroy(celebratingMY.get());
    if (celebratingEnemy)
        GameObject::destroy(celebratingEnemy.get());
    engine::Time::setTimeScale(0.0f);
    if (!fifaaudio)
        fifaaudio = GameObject::find("fifaaudio");
    show(fifaaudio, false);
    if (a == 0) {
        a = 1;
        show(completepanel, true);
        TB_TRACE("ResultPanel", {"panel", Trace::v(score_local > score_visiting ? "Youwin" : "Youlose")});
    }
    engine::AudioListener::setVolume(0.0f);
}

// ---- throw-in ----

void CoreGame::stepThrowInSetup() {
    game::Ball* ball = Ball.get();
    whoLastTouched = lastTouched.get();
    setAllOutfield(Player::RESTING);
    if (ball)
        ball->owner = nullptr;
    GameObject* last = whoLastTouched.get();
    restartLocal_ = !(last && last->compareTag("PlayerTeam1"));
    const auto& side = restartLocal_ ? players : oponents;
    GameObject* taker = SearchPlayerNearBall(side);
    if (!taker && ball)
        taker = nearestIgnoringSelectable(side, ball->transform()->position());
    candidateTosaqueBanda = taker;
    Player* p = playerOf(taker);
    if (!p || !ball) {
        // Nobody can take it: the ball is dropped a little inside the line and play goes on.
        engine::Log::warning("Throw-in with no player to take it; play goes on from the line");
        if (ball) {
            ball->setHeld(false);
            glm::vec3 pos = postionBanda;
            pos.z *= 0.95f;
            pos.y = ball->radius();
            ball->transform()->setPosition(pos);
        }
        traceRestart("throw_in_none");
        SetState(PLAYING);
        return;
    }
    engine::Transform* tt = taker->transform();
    glm::vec3 pos = tt->position();
    pos.x = postionBanda.x;
    pos.z = postionBanda.z;
    tt->setPosition(pos);
    if (!restartLocal_) {
        p->temporallyUnselectable = true;
        p->timeToBeSelectable = 1.0f;
        if (GameObject* mate = SearchPlayerNearBall(oponents))
            faceFlat(*tt, mate->transform()->position());
        else
            faceFlat(*tt, center);
    } else {
        faceFlat(*tt, center);
    }
    turnY(*tt, ball->fHorizontal * 1000.0f);
    p->state = Player::SAQUE_BANDA;
    ball->setHeld(true);
    if (p->hand_bone)
        ball->transform()->setPosition(p->hand_bone->position());
    target_saque_banda = tt->position() + tt->forward();
    animPlay(p->animation(), "pass");
    animSetTime(p->animation(), "pass", 0.1f);
    animSetSpeed(p->animation(), "pass", 0.0f);
    traceRestart("throw_in");
    SetState(SAQUE_BANDA_APUNTANDO);
}

void CoreGame::stepThrowInAim() {
    game::Ball* ball = Ball.get();
    GameObject* taker = candidateTosaqueBanda.get();
    Player* p = playerOf(taker);
    if (!p || !ball) {
        SetState(PLAYING);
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
    if (restartLocal_) {
        target_saque_banda.z += ball->fHorizontal / 10.0f;
        if (!ball->bPassButton)
            return;
    } else {
        timeToSaqueOponent -= engine::Time::deltaTime();
        if (timeToSaqueOponent >= 0.9f)
            return;
        timeToSaqueOponent = 2.0f;
        animStop(p->animation());
        ball->setHeld(true);
    }
    animPlay(p->animation(), "pass");
    SetState(SAQUE_BANDA_SACANDO);
}

void CoreGame::stepThrowInTake() {
    game::Ball* ball = Ball.get();
    GameObject* taker = candidateTosaqueBanda.get();
    Player* p = playerOf(taker);
    if (!p || !ball) {
        SetState(PLAYING);
        return;
    }
    animSetSpeed(p->animation(), "pass", 1.0f);
    if (animNormalizedTime(p->animation(), "pass") >= 0.2f && ball->isHeld()) {
        ball->setHeld(false);
        const glm::vec3 f = taker->transform()->forward() * kThrowInForward + glm::vec3(0, kThrowInUp, 0);
        if (auto* rb = ball->body())
            rb->addForce(f, engine::ForceMode::Force);
        TB_TRACE("ThrowIn", {"taker", Trace::v(taker->name())});
    }
    if (!animIsPlaying(p->animation(), "pass"))
        SetState(SAQUE_BANDA_SACADO);
}

// ---- corner and goal kick ----

void CoreGame::stepCornerDecide() {
    game::Ball* ball = Ball.get();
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
    const auto& defending = lastLocal ? players : oponents;
    const auto& attacking = lastLocal ? oponents : players;
    restartLocal_ = !lastLocal;
    PutPlayersInCornerArea(defending, Player::DEFENDER);
    PutPlayersInCornerArea(attacking, Player::ATTACKER);
    GameObject* taker = SearchPlayerNearBall(attacking);
    if (!taker)
        taker = nearestIgnoringSelectable(attacking, cornerSource);
    candidateTosaqueBanda = taker;
    Player* p = playerOf(taker);
    if (!p || !ball) {
        engine::Log::warning("Corner with no player to take it; play goes on from the corner spot");
        if (ball) {
            ball->setHeld(false);
            ball->transform()->setPosition(glm::vec3(cornerSource.x, ball->radius(), cornerSource.z));
        }
        traceRestart("corner_none");
        SetState(PLAYING);
        return;
    }
    engine::Transform* tt = taker->transform();
    glm::vec3 pos = tt->position();
    pos.x = cornerSource.x;
    pos.z = cornerSource.z;
    tt->setPosition(pos);
    if (!restartLocal_) {
        p->temporallyUnselectable = true;
        p->timeToBeSelectable = 1.0f;
        if (GameObject* mate = SearchPlayerNearBall(oponents))
            faceFlat(*tt, mate->transform()->position());
        else
            faceFlat(*tt, center);
    } else {
        faceFlat(*tt, center);
    }
    turnY(*tt, ball->fHorizontal * 10.0f);
    p->state = Player::SAQUE_CORNER;
    ball->setHeld(true);
    ball->transform()->setPosition(glm::vec3(cornerSource.x, ball->radius(), cornerSource.z));
    animPlay(p->animation(), "rest");
    traceRestart("corner");
    SetState(CORNER_APUNTANDO);
}

void CoreGame::stepCornerAim() {
    game::Ball* ball = Ball.get();
    Player* p = playerOf(candidateTosaqueBanda.get());
    if (!p || !ball) {
        SetState(PLAYING);
        return;
    }
    p->state = Player::SAQUE_CORNER;
    ball->setHeld(true);
    if (restartLocal_) {
        if (!ball->bPassButton)
            return;
        animPlay(p->animation(), "walk_back");
    } else {
        timeToSaqueOponent -= engine::Time::deltaTime();
        if (timeToSaqueOponent >= 0.9f)
            return;
        timeToSaqueOponent = 0.1f;
        ball->setHeld(true);
    }
    SetState(CORNER_SACANDO);
}

void CoreGame::stepCornerRunUp() {
    GameObject* taker = candidateTosaqueBanda.get();
    Player* p = playerOf(taker);
    if (!p) {
        SetState(PLAYING);
        return;
    }
    taker->transform()->translate(-taker->transform()->forward() * engine::Time::deltaTime());
    if (animIsPlaying(p->animation(), "walk_back"))
        return;
    animPlay(p->animation(), "shoot");
    SetState(CORNER_SACANDO_2);
}

void CoreGame::stepCornerKick() {
    game::Ball* ball = Ball.get();
    GameObject* taker = candidateTosaqueBanda.get();
    Player* p = playerOf(taker);
    if (!p || !ball) {
        SetState(PLAYING);
        return;
    }
    if (animNormalizedTime(p->animation(), "shoot") >= 0.3f && ball->isHeld()) {
        ball->setHeld(false);
        const glm::vec3 f = taker->transform()->forward() * kCornerForward + glm::vec3(0, kCornerUp, 0);
        if (auto* rb = ball->body())
            rb->addForce(f, engine::ForceMode::Force);
        TB_TRACE("CornerKick", {"taker", Trace::v(taker->name())});
    }
    if (!animIsPlaying(p->animation(), "shoot"))
        SetState(CORNER_SACADO);
}

void CoreGame::stepGoalKickSetup() {
    game::Ball* ball = Ball.get();
    GameObject* keeper = goalKeeper.get();
    GoalKeeperr* gk = keeperOf(keeper);
    GameObject* spot = saque_porteria.get();
    if (!ball || !gk || !spot) {
        engine::Log::warning("Goal kick without a keeper or a spot; play goes on");
        SetState(PLAYING);
        return;
    }
    ball->owner = nullptr;
    ball->setHeld(true);
    ball->transform()->setPosition(spot->transform()->position());
    engine::Transform* kt = keeper->transform();
    kt->setRotation(spot->transform()->rotation());
    const glm::vec3 f = spot->transform()->forward();
    glm::vec3 kp = spot->transform()->position() - f;
    kp.y = kt->position().y - f.y;
    kt->setPosition(kp);
    gk->state = GoalKeeperr::SAQUE_PUERTA;
    setAllOutfield(Player::GO_ORIGIN);
    animPlay(gk->animation(), "walk_back");
    restartLocal_ = keeper->compareTag("GoalKeeper");
    candidateTosaqueBanda = keeper;
    traceRestart("goal_kick");
    SetState(SAQUE_PUERTA_CARRERILLA);
}

void CoreGame::stepGoalKickRunUp() {
    GameObject* keeper = goalKeeper.get();
    GoalKeeperr* gk = keeperOf(keeper);
    if (!gk) {
        SetState(PLAYING);
        return;
    }
    keeper->transform()->translate(-keeper->transform()->forward() * engine::Time::deltaTime());
    if (animIsPlaying(gk->animation(), "walk_back"))
        return;
    animPlay(gk->animation(), "shoot");
    SetState(SAQUE_PUERTA_SACANDO);
}

void CoreGame::stepGoalKickKick() {
    game::Ball* ball = Ball.get();
    GameObject* keeper = goalKeeper.get();
    GoalKeeperr* gk = keeperOf(keeper);
    if (!gk || !ball) {
        SetState(PLAYING);
        return;
    }
    keeper->transform()->translate(keeper->transform()->forward() * engine::Time::deltaTime());
    if (animNormalizedTime(gk->animation(), "shoot") >= 0.5f && ball->isHeld()) {
        ball->setHeld(false);
        const float forward = engine::Random::range(kGoalKickForwardMin, kGoalKickForwardMax);
        const glm::vec3 f = keeper->transform()->forward() * forward + glm::vec3(0, kGoalKickUp, 0);
        if (auto* rb = ball->body())
            rb->addForce(f, engine::ForceMode::Force);
        TB_TRACE("GoalKick", {"keeper", Trace::v(keeper->name())}, {"force", Trace::v(forward)});
    }
    if (!animIsPlaying(gk->animation(), "shoot")) {
        gk->state = GoalKeeperr::GO_ORIGIN_GOALKEEPER;
        SetState(PLAYING);
    }
}

} // namespace game
