/*
 * Runs a match as a state machine: update counts a delay down and, once it is below zero, carries
 * out one step of the current state. The throw-in, corner and goal-kick states hand a view of the
 * match to the restarts object, and follow() turns its answer into the next state. Preferences
 * give the difficulty and the sides before play, and receive the score when the clock runs out.
 * After the frame's updates, lateUpdate pushes overlapping bodies apart before the snapshot is
 * written. Ending a match leaves global time and sound switched off, so awake has to restore both.
 */
#include "game/match/CoreGame.h"

#include "engine/audio/Audio.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Physics.h"
#include "game/match/Ball.h"
#include "game/match/GoalKeeperr.h"
#include "game/match/MatchHud.h"
#include "game/match/MatchTeams.h"
#include "game/match/MatchUtil.h"
#include "game/match/Player.h"
#include "game/menus/StaticValues.h"

#include <array>
#include <cmath>

namespace game {
namespace {
using engine::GameObject;
using engine::Ref;
using engine::Trace;

// Tested with >=, so minute 60 is still played and the match ends once the clock shows 61. The
// sound minute below is tested with >, so the crowd loop starts at 51.
constexpr int kEndMinute = 61;
constexpr int kFinalSoundMinute = 50;

// Both lookups accept null and return null for an object without the component, so callers can
// test the result alone.
Player* playerOf(const GameObject* go) { return go ? go->getComponent<Player>() : nullptr; }
GoalKeeperr* keeperOf(const GameObject* go) { return go ? go->getComponent<GoalKeeperr>() : nullptr; }

} // namespace

// The table is indexed by the enum's numeric value, so its order has to match InGameState, and a
// state inserted in the middle needs its name at the same place here.
const char* CoreGame::stateName(InGameState s) {
    static constexpr std::array<const char*, 20> kNames = {"CAMERA_SHOW",
                                                           "PLAYING",
                                                           "TRAINING",
                                                           "TRAINING_FINISH",
                                                           "PREPARE_TO_KICK_OFF",
                                                           "KICK_OFF",
                                                           "PRE_GOAL",
                                                           "GOAL",
                                                           "SAQUE_BANDA",
                                                           "SAQUE_BANDA_APUNTANDO",
                                                           "SAQUE_BANDA_SACANDO",
                                                           "SAQUE_BANDA_SACADO",
                                                           "CORNER",
                                                           "CORNER_APUNTANDO",
                                                           "CORNER_SACANDO",
                                                           "CORNER_SACANDO_2",
                                                           "CORNER_SACADO",
                                                           "SAQUE_PUERTA",
                                                           "SAQUE_PUERTA_CARRERILLA",
                                                           "SAQUE_PUERTA_SACANDO"};
    // The cast to an unsigned type turns a negative value into a huge one, so the single
    // upper-bound check below covers both ends.
    const auto i = static_cast<std::size_t>(s);
    return i < kNames.size() ? kNames[i] : "UNKNOWN";
}

void CoreGame::awake() {
    // Volume and time scale are global and outlive the scene. A finished match leaves the time
    // scale at 0, and after a win or loss the volume too, so without these two lines the next
    // match would start frozen or silent.
    engine::AudioListener::setVolume(1.0f);
    engine::Time::setTimeScale(1.0f);
    engine::Prefs::setFloat("MatchPLayed", engine::Prefs::getFloat("MatchPLayed") + 1.0f);
    if (!engine::Prefs::hasKey("LevelOfDifficulty"))
        engine::Prefs::setString("LevelOfDifficulty", "Medium");
    // A stored text other than the three known levels matches no branch and leaves
    // setup.difficulty as it was.
    const std::string level = engine::Prefs::getString("LevelOfDifficulty");
    if (level == "Easy")
        setup.difficulty = EASY;
    else if (level == "Medium")
        setup.difficulty = MEDIUM;
    else if (level == "Hard")
        setup.difficulty = HARD;
    goalkeeper = GameObject::findWithTag("GoalKeeper");
    GoalKeeper_Opponent = GameObject::findWithTag("GoalKeeper_Opponent");
    LoadTeams(engine::Prefs::getString("Local"), engine::Prefs::getString("Visit"));
    // Starting with the two equal means the opening state is not logged as a change; start()
    // reports it in its own trace.
    tracedState_ = state;
}

void CoreGame::start() {
    // A step of 0.02 s gives 50 physics steps a second, and the 0.33333 s limit on a frame's time
    // leaves room for about 16 of them after a long stall.
    engine::Time::setFixedDeltaTime(0.02f);
    engine::Time::setMaximumDeltaTime(0.33333f);
    engine::AudioListener::setVolume(1.0f);
    if (engine::Prefs::getString("KindCompetition") == "Friendly") {
        setup.kindCompetition = FRIENDLY;
        engine::Prefs::setString("NeverPlayed", "Yes");
    }
    TB_TRACE("MatchStart", {"state", Trace::v(stateName(state))},
             {"difficulty", Trace::v(static_cast<int>(setup.difficulty))});
}

void CoreGame::LoadTeams(const std::string& local, const std::string& visit) {
    (void)local;
    (void)visit;
    // The keys decide between the stored name and the default side, as the flow writes them.
    setup.nameLocal = loadTeamSide("Local", "EEUU", setup.playersLocal);
    setup.nameVisit = loadTeamSide("Visit", "Germany", setup.playersVisit);
}

void CoreGame::ChoosePlayerSingle(int i, const std::string& name, const std::string&, const std::string& type,
                                  GameObject*) {
    applyTeamEntry(setup.playersLocal, i, name, type, 0.0f, false);
}

void CoreGame::ChooseOponentSingle(int i, const std::string& name, const std::string&,
                                   const std::string& type, GameObject*) {
    applyTeamEntry(setup.playersVisit, i, name, type, 0.0f, false);
}

// The delay in timeToChangeState is not touched here, so a caller who wants a pause before the new
// state's step must set it separately.
void CoreGame::SetState(InGameState s) {
    state = s;
    traceStateIfChanged();
}

// Comparing with the last logged state makes repeated calls harmless and also catches a write to
// state that bypassed SetState. If the state changes twice between calls, only the last one is
// logged.
void CoreGame::traceStateIfChanged() {
    if (state == tracedState_)
        return;
    TB_TRACE("MatchState", {"state", Trace::v(stateName(state))},
             {"from", Trace::v(stateName(tracedState_))});
    tracedState_ = state;
}

// Without a scorer clock the minute stays 0, so neither the final sound nor the end of the match
// is reached.
int CoreGame::clockMinutes() const { return setup.scorerTime ? setup.scorerTime->minutes : 0; }

GameObject* CoreGame::SearchPlayerNearBall(const std::vector<Ref<GameObject>>& list) const {
    return MatchRestarts::nearestSelectable(setup.Ball.get(), list);
}

void CoreGame::PutPlayersInCornerArea(const std::vector<Ref<GameObject>>& list, int type) {
    restarts.PutPlayersInCornerArea(list, type);
}

void CoreGame::ChangeMaterialMacOX(GameObject* go) { makeKitSpecular(go); }

void CoreGame::finishShieldTween() { panels.finishShieldTween(); }

// The name is taken by value because the coroutine still needs it after the wait, when the
// caller's string may be gone.
engine::Routine CoreGame::LoadScene(std::string name) {
    co_await engine::wait::seconds(0.1);
    engine::SceneManager::loadSceneAsync(name);
}

engine::Routine CoreGame::ShowShedule() {
    co_await engine::wait::seconds(12.0);
    panels.showSchedule();
}

bool CoreGame::CheckIfGKisFlying(const GameObject* keeper) {
    if (!keeper)
        return false;
    auto* k = keeper->getComponent<GoalKeeperr>();
    return k && k->isDiving();
}

// Built afresh for each step, so the last touch and the frame time are current. The pointers come
// out of Refs and should not be kept beyond the step.
MatchRestarts::View CoreGame::restartView() {
    return {setup.Ball.get(),          setup.players, setup.oponents, goalkeeper.get(),
            GoalKeeper_Opponent.get(), setup.center,  setup.field,    lastTouched,
            engine::Time::deltaTime()};
}

// Wait leaves the state alone, so the same step runs again on the next eligible frame. GoalKick
// and PlayOn override the caller's next: a GoalKick answer in CORNER leads to SAQUE_PUERTA, not to
// CORNER_APUNTANDO.
void CoreGame::follow(RestartStep step, InGameState next) {
    switch (step) {
    case RestartStep::Wait: break;
    case RestartStep::Next: SetState(next); break;
    case RestartStep::GoalKick: SetState(SAQUE_PUERTA); break;
    case RestartStep::PlayOn: SetState(PLAYING); break;
    }
}

void CoreGame::separateBodies() {
    // Nobody stands inside anybody else: overlapping outfield players each give way by half the
    // overlap, and by all of it to a keeper (who is not pushed by them). One pass a frame.
    constexpr float kRadius = 0.3f;
    // Two centres must be at least 0.6 apart on the ground plane; height plays no part.
    constexpr float kGap = 2.0f * kRadius;
    struct Body {
        engine::Transform* t;
        glm::vec2 p;
        bool keeper;
        bool moved;
    };
    std::array<Body, 32> bodies; // the first n are filled in below
    std::size_t n = 0;
    auto add = [&](GameObject* go, bool keeper) {
        // Inactive objects take no part, and objects beyond the array's 32 places are left out.
        // Keepers are added last, so they would be the first to be dropped.
        if (go && n < bodies.size() && go->activeInHierarchy()) {
            const glm::vec3 p = go->transform()->position();
            // The ground plane is x and z, so p.y in the rest of this method means the world z.
            bodies[n++] = Body{go->transform(), glm::vec2(p.x, p.z), keeper, false};
        }
    };
    for (auto* list : {&setup.players, &setup.oponents})
        for (auto& r : *list)
            add(r.get(), false);
    add(goalkeeper.get(), true);
    add(GoalKeeper_Opponent.get(), true);
    // On most frames nobody stands too close to anybody: a sweep along x over the bodies sorted
    // by x tells so without testing every pair (a pair whose x lie kGap or more apart cannot be
    // closer, rounding included, as the squared distance is no smaller than its x part squared).
    // Only then are the pairs worked through, in their order. A position that is not a number
    // goes straight to the pairs.
    const auto anyTooClose = [&] {
        // The order is kept from the previous frame. Bodies move little between frames, so the
        // insertion sort below usually has few entries to shift. When the count changes, the old
        // indices may be out of range or incomplete, and the order restarts as 0, 1, 2 and so on.
        std::array<std::uint8_t, bodies.size()>& order = bodiesByX_;
        if (bodiesByXCount_ != n)
            for (std::size_t i = 0; i < n; ++i)
                order[i] = static_cast<std::uint8_t>(i);
        bodiesByXCount_ = n;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t b = order[i];
            if (!std::isfinite(bodies[b].p.x) || !std::isfinite(bodies[b].p.y)) {
                // A zero count forces a fresh order on the next call.
                bodiesByXCount_ = 0;
                return true;
            }
            std::size_t k = i;
            for (; k > 0 && bodies[order[k - 1]].p.x > bodies[b].p.x; --k)
                order[k] = order[k - 1];
            order[k] = b;
        }
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j) {
                const Body& u = bodies[order[i]];
                const Body& w = bodies[order[j]];
                // The bodies are sorted by x, so the later ones are at least as far away. With x
                // at 1.0, 1.3 and 1.7, the first body is tested against the second and the scan
                // stops at the third, 0.7 away.
                if (w.p.x - u.p.x >= kGap)
                    break;
                const glm::vec2 d = u.p - w.p;
                // This must accept the same pairs as the loop further down, which also skips
                // keeper against keeper; otherwise an overlap could go unnoticed.
                if (!(u.keeper && w.keeper) && glm::dot(d, d) < kGap * kGap)
                    return true;
            }
        return false;
    };
    if (!anyTooClose())
        return;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            Body& u = bodies[i];
            Body& w = bodies[j];
            if (u.keeper && w.keeper)
                continue;
            glm::vec2 d = u.p - w.p;
            const float len2 = glm::dot(d, d);
            if (len2 >= kGap * kGap)
                continue;
            const float len = std::sqrt(len2);
            // Centres that practically coincide give no direction and would divide by almost zero.
            // They are split along z instead, the first body towards z = 0 and the second the
            // opposite way.
            d = len > 1e-4f ? d / len : glm::vec2(0.0f, u.p.y >= 0.0f ? -1.0f : 1.0f);
            const float push = kGap - len;
            // Two outfield players 0.4 apart overlap by 0.2 and move 0.1 each; against a keeper
            // the player moves the whole 0.2. Positions change at once, so later pairs see the
            // moved bodies, and an overlap created by a push may remain until the next frame.
            const float shareA = u.keeper ? 0.0f : (w.keeper ? 1.0f : 0.5f);
            u.p += d * (push * shareA);
            w.p -= d * (push * (1.0f - shareA));
            u.moved = u.moved || shareA > 0.0f;
            w.moved = w.moved || shareA < 1.0f;
        }
    for (std::size_t i = 0; i < n; ++i)
        if (bodies[i].moved) {
            // The position is read again so that the height survives; only x and z were worked on.
            glm::vec3 p = bodies[i].t->position();
            p.x = bodies[i].p.x;
            p.z = bodies[i].p.y;
            bodies[i].t->setPosition(p);
        }
}

void CoreGame::lateUpdate() {
    // Separation comes first so that the snapshot sees the corrected positions.
    separateBodies();
    snapshot_.writeIfDue(*this);
}

void CoreGame::update() {
    traceStateIfChanged();
    timeToChangeState -= engine::Time::deltaTime();
    // A delay of exactly zero still waits one more frame. The trace above runs regardless, so a
    // state change is logged even during the delay.
    if (timeToChangeState >= 0.0f)
        return;
    switch (state) {
    case CAMERA_SHOW:
    case TRAINING:
    case TRAINING_FINISH: break;
    case PLAYING: stepPlaying(); break;
    case PRE_GOAL: {
        // The flag is only read here. It has to last until PREPARE_TO_KICK_OFF, which passes it on
        // and then clears it.
        const bool localScored = scoredbylocal;
        for (auto& r : setup.players)
            if (Player* p = playerOf(r.get())) {
                animPlay(p->animation(), "rest");
                p->state = localScored ? Player::CELEBRATION : Player::SAD;
            }
        for (auto& r : setup.oponents)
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
            // Rearmed for the next goal, since the countdown runs only in this state and would
            // otherwise already be below zero.
            timeToKickOff = 4.0f;
            SetState(PREPARE_TO_KICK_OFF);
        }
        break;
    case PREPARE_TO_KICK_OFF:
        // The score flags must be handed over before they are cleared below, or the kick-off could
        // not tell who scored.
        restarts.prepareKickOff(restartView(), scoredbylocal, scoredbyvisiting);
        scoredbylocal = false;
        scoredbyvisiting = false;
        SetState(KICK_OFF);
        break;
    case KICK_OFF:
        restarts.kickOff(restartView());
        SetState(PLAYING);
        break;
    case SAQUE_BANDA: follow(restarts.throwInSetup(restartView()), SAQUE_BANDA_APUNTANDO); break;
    case SAQUE_BANDA_APUNTANDO: follow(restarts.throwInAim(restartView()), SAQUE_BANDA_SACANDO); break;
    case SAQUE_BANDA_SACANDO: follow(restarts.throwInTake(restartView()), SAQUE_BANDA_SACADO); break;
    // Throw-ins and corners share their last step, so a change to backToPlay affects both.
    case SAQUE_BANDA_SACADO:
    case CORNER_SACADO: follow(restarts.backToPlay(restartView()), PLAYING); break;
    case CORNER: follow(restarts.cornerDecide(restartView()), CORNER_APUNTANDO); break;
    case CORNER_APUNTANDO: follow(restarts.cornerAim(restartView()), CORNER_SACANDO); break;
    case CORNER_SACANDO: follow(restarts.cornerRunUp(restartView()), CORNER_SACANDO_2); break;
    case CORNER_SACANDO_2: follow(restarts.cornerKick(restartView()), CORNER_SACADO); break;
    case SAQUE_PUERTA: follow(restarts.goalKickSetup(restartView()), SAQUE_PUERTA_CARRERILLA); break;
    case SAQUE_PUERTA_CARRERILLA: follow(restarts.goalKickRunUp(restartView()), SAQUE_PUERTA_SACANDO); break;
    case SAQUE_PUERTA_SACANDO: follow(restarts.goalKickKick(restartView()), PLAYING); break;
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
    // Checked only while PLAYING, so when the clock reaches the end during a corner or a goal
    // celebration, the match ends after play has resumed.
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
    // Clearing the loop lets the crowd clip run out instead of cutting it off.
    if (auto* src = getComponent<engine::AudioSource>())
        src->loop = false;
    end = true;
    panels.hidePlay();
    // The state stays PLAYING, so everything above repeats on later steps, while the flag lets the
    // result below be handled once.
    if (!Completeflag)
        return;
    Completeflag = false;
    // The result is seen from the local side: 2-1 is a win, 1-2 a loss.
    const char* result =
        score_local > score_visiting ? "win" : (score_local < score_visiting ? "loss" : "draw");
    TB_TRACE("MatchEnd", {"local", Trace::v(score_local)}, {"visiting", Trace::v(score_visiting)},
             {"result", Trace::v(result)}, {"minutes", Trace::v(clockMinutes())});
    if (score_local > score_visiting) {
        startRoutine(wingame1());
        complete = true;
        panels.showWin(StaticValues::Tournament_Manager::Tournament,
                       StaticValues::SelectTeamManager::myIndex > 3);
    } else if (score_visiting > score_local) {
        startRoutine(Failgame1());
        complete = true;
        panels.showLoss();
    } else if (!complete) {
        // A draw has no celebration, so its panel appears and time stops at once instead of after
        // the routine's four seconds.
        panels.showDraw();
        engine::Time::setTimeScale(0.0f);
        TB_TRACE("ResultPanel", {"panel", Trace::v("DrawPanel")});
    }
}

engine::Routine CoreGame::wingame1() { return endRoutine(); }
engine::Routine CoreGame::Failgame1() { return endRoutine(); }

// Shared by win and loss: one second of pause, three of celebration, then the result panel. The
// score is compared again here to tell the two apart.
engine::Routine CoreGame::endRoutine() {
    co_await engine::wait::seconds(1.0);
    panels.celebrate(score_local > score_visiting);
    co_await engine::wait::seconds(3.0);
    panels.endCelebration();
    // Time is frozen only after the last wait, so nothing left in this routine depends on time
    // passing.
    engine::Time::setTimeScale(0.0f);
    panels.muteAmbience();
    if (a == 0) {
        a = 1;
        panels.showResult();
        TB_TRACE("ResultPanel", {"panel", Trace::v(score_local > score_visiting ? "Youwin" : "Youlose")});
    }
    engine::AudioListener::setVolume(0.0f);
}

} // namespace game
