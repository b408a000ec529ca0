/*
 * Keeps the score of a shooting duel and leads it from shot to shot. The shot count tells whose
 * shot it is: even for the player, odd for the computer, and half of it is the turn index. A
 * finished shot reported by the stage enters `EventShootFinish`, which scores it, colours a circle
 * and schedules `NextTurn`; that prepares the next shot or calls `Finalize`. Score, count, colours
 * and the shown-result flag outlive a scene load, so a new duel needs `ResetValues` first.
 */
#include "game/modes/SimpleMatchLogic.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/Widgets.h"
#include "game/menus/Competition.h"
#include "game/menus/GameData.h"
#include "game/menus/StaticValues.h"
#include "game/services/PushAnalytics.h"
#include "game/shot/RunAfter.h"

#include <algorithm>

namespace game {

namespace {

constexpr std::string_view kHurdleScene = "soccer hurdles";

// The circles' materials outlive the scene, so a reload shows the colours of the duel so far.
const engine::PerEngine<std::vector<engine::Color>> gMyCircleColours, gEnemyCircleColours;
// The result of the current duel has been shown (and a win paid): a second Finalize of the same
// duel shows the panel again but pays nothing.
engine::PerEngine<bool> gResultShown{false};

std::vector<engine::Color>& circleColours(bool player) {
    return player ? gMyCircleColours : gEnemyCircleColours;
}

// Evaluated during static initialisation for its side effect: it installs the reset function as a
// hook, so `FriendlyMatch` can clear the duel through a plain pointer.
[[maybe_unused]] const bool kRegistered = [] {
    FriendlyMatch::resetDuelCounters = &SimpleMatchLogic::ResetValues;
    return true;
}();

void setLabel(const engine::Ref<engine::Text>& label, int value) {
    if (engine::Text* t = label.get())
        t->text = std::to_string(value);
}

const char* shooterName(bool computer) { return computer ? "Computer" : "Player"; }

} // namespace

// The stored circle colours are not touched here; `start` whitens them when it finds the count and
// a side's goals at 0.
void SimpleMatchLogic::ResetValues() {
    MyGoal = 0;
    AiGoal = 0;
    _count = 0;
    gResultShown = false;
}

// The colour list grows only as circles are coloured, so an index past its end means a circle
// without a result yet and reads as white.
engine::Color SimpleMatchLogic::circleColor(bool player, int index) {
    const auto& colours = circleColours(player);
    if (index < 0 || static_cast<std::size_t>(index) >= colours.size())
        return kWhite;
    return colours[static_cast<std::size_t>(index)];
}

// True from the first `Finalize` until `ResetValues`.
bool SimpleMatchLogic::finished() const { return gResultShown; }

void SimpleMatchLogic::setCountGoalMe(int v) {
    _countGoalMe = v;
    setLabel(textCountGoalMe, MyGoal);
}

void SimpleMatchLogic::setCountGoalAi(int v) {
    _countGoalAI = v;
    setLabel(textCountGoalAI, AiGoal);
}

void SimpleMatchLogic::refreshLabels() {
    setLabel(textCountGoalAI, AiGoal);
    setLabel(textCountGoalMe, MyGoal);
}

void SimpleMatchLogic::start() {
    // A finished duel is not carried into a new load of the scene: its result panel goes with the
    // old scene, and resuming it would leave a duel whose next shot cannot count and whose
    // circles would be looked up past the last turn. Whoever loads the scene gets a fresh duel.
    if (_count / 2 >= maxTurn) {
        engine::Log::info(engine::str("SimpleMatchLogic: the last duel was over (", MyGoal, " - ", AiGoal,
                                      "); a new one starts"));
        ResetValues();
    }
    engine::AudioListener::setVolume(1.0f);
    // `NextTurn` can stop the clock in the hurdle scene, and the time scale is not tied to a
    // scene, so each load sets it running again.
    engine::Time::setTimeScale(1.0f);
    _curveLevel = _curveLevels[0];
    _difficultyShootLevel = _difficultyShootLevels[0];
    if (stage) {
        // The handler captures `this`; keeping the subscription in a member lets `onDestroy` end
        // it before the component goes.
        finishShoot_ =
            stage->onFinishShoot([this](bool isGoal, Area area) { EventShootFinish(isGoal, area); });
        stage->setKeeperLevel(0);
    } else {
        engine::Log::warning("SimpleMatchLogic: no shot engine in this scene; the duel only keeps the score");
    }
    OnChange_ShootAILevel(0.0f);
    refreshLabels();
    if (engine::Text* t = textCountTurn.get())
        t->text = std::to_string(_count / 2 + 1);

    // The circles are new objects after a load, so the remembered colours are painted onto them
    // first.
    for (bool player : {true, false}) {
        const auto& circles = player ? mycircles : EnemyCircles;
        for (std::size_t i = 0; i < circles.size(); ++i)
            applyCircleColour(player, static_cast<int>(i));
    }
    // No shot taken yet means a fresh duel: colours left from the previous one are overwritten
    // with white, in the store as well as on screen.
    if (_count == 0) {
        if (MyGoal == 0)
            for (std::size_t i = 0; i < mycircles.size(); ++i)
                colourCircle(true, static_cast<int>(i), kWhite);
        if (AiGoal == 0)
            for (std::size_t i = 0; i < EnemyCircles.size(); ++i)
                colourCircle(false, static_cast<int>(i), kWhite);
    }
    // The hurdle variant has no circles at all; only a row that is too short is a fault.
    const bool anyCircles = !mycircles.empty() || !EnemyCircles.empty();
    if (anyCircles &&
        (static_cast<int>(mycircles.size()) < maxTurn || static_cast<int>(EnemyCircles.size()) < maxTurn))
        engine::Log::warning(engine::str("SimpleMatchLogic: ", mycircles.size(), " and ", EnemyCircles.size(),
                                         " result circles for ", maxTurn,
                                         " turns; the missing ones are not shown"));
}

void SimpleMatchLogic::onDestroy() { finishShoot_.reset(); }

void SimpleMatchLogic::OnChange_ShootAILevel(float val) {
    const float v = std::clamp(val, 0.0f, 1.0f);
    const int index = std::min(static_cast<int>(3.0f * v), 3);
    if (engine::Text* t = textLevelShootAI.get())
        t->text = std::to_string(index);
    _curveLevel = _curveLevels[static_cast<std::size_t>(index)];
    _difficultyShootLevel = _difficultyShootLevels[static_cast<std::size_t>(index)];
}

// Fires with the curve and difficulty last chosen by `OnChange_ShootAILevel`. Without a stage
// there is nothing to shoot with, so the call does nothing.
void SimpleMatchLogic::DoShootAI() {
    if (!stage)
        return;
    TB_TRACE("DuelShootAI", {"curveLevel", engine::Trace::v(_curveLevel)},
             {"difficulty", engine::Trace::v(_difficultyShootLevel)});
    stage->shootAI(Direction::Both, _curveLevel, _difficultyShootLevel);
}

void SimpleMatchLogic::OnClick_RestartGame() {
    setCountGoalMe(0);
    setCountGoalAi(0);
    if (engine::GameObject* p = panelResult.get())
        p->setActive(false);
    // Drops a `NextTurn` still waiting from the last shot, so that it does not run in addition to
    // the direct call below.
    RunAfter::removeTasks(gameObject());
    NextTurn();
    engine::SceneManager::loadScene(engine::SceneManager::activeSceneName());
}

void SimpleMatchLogic::EventShootFinish(bool isGoal, Area area) {
    // A shot that ends after the last turn (the result is up, or a restart forgot to reset the
    // counters) would colour a circle that does not exist and count beyond the duel.
    if (_count / 2 >= maxTurn) {
        engine::Log::warning(engine::str("SimpleMatchLogic: a shot ended after the last turn (shot ",
                                         _count + 1, " of ", 2 * maxTurn, "); it does not count"));
        return;
    }
    // Index and shooter must be read before the count is raised. Count 3, for example, is the
    // computer's shot in turn index 1, shown to the user as turn 2.
    const int i = _count / 2;
    const bool computer = _count % 2 == 1;
    if (isGoal) {
        if (computer) {
            setCountGoalAi(_countGoalAI + 1);
            ++AiGoal;
        } else {
            setCountGoalMe(_countGoalMe + 1);
            ++MyGoal;
        }
        colourCircle(!computer, i, kGreen);
        // The setters above write the labels before the goals are raised: when `MyGoal` goes from
        // 1 to 2, its label still reads 1 until this call.
        refreshLabels();
    } else {
        colourCircle(!computer, i, kRed);
    }
    // Misses count as well, since the count drives the turns and not the score. From here on it
    // describes the shot to come.
    ++_count;
    TB_TRACE("DuelScore", {"shooter", engine::Trace::v(shooterName(computer))},
             {"turn", engine::Trace::v(i + 1)}, {"isGoal", engine::Trace::v(isGoal)},
             {"area", engine::Trace::v(areaName(area))}, {"myGoal", engine::Trace::v(MyGoal)},
             {"aiGoal", engine::Trace::v(AiGoal)}, {"count", engine::Trace::v(_count)});
    scheduleNextTurn();
}

// The delayed task holds a checked reference instead of `this`, because the component may be
// destroyed before the delay ends; the task then does nothing.
void SimpleMatchLogic::scheduleNextTurn() {
    engine::Ref<SimpleMatchLogic> self(this);
    RunAfter::runAfter(
        gameObject(),
        [self] {
            if (SimpleMatchLogic* logic = self.get())
                logic->NextTurn();
        },
        kNextTurnDelaySeconds);
}

// Runs after the count was raised, so `_count` stands for the next shot throughout. The ball's
// spin is stopped first, even when the duel is over.
void SimpleMatchLogic::NextTurn() {
    if (stage)
        stage->stopBallSpin(ball.get());
    const bool hurdles = engine::SceneManager::activeSceneName() == kHurdleScene;
    // In the hurdle scene the finish object appears from the fifth counted shot on.
    if (hurdles && _count > 4)
        if (engine::GameObject* f = FinishLevel.get())
            f->setActive(true);
    // Returns before anything is prepared, so no further shot is set up behind the result. With
    // `maxTurn` 5 this happens at count 10, after five shots each.
    if (_count / 2 >= maxTurn) {
        Finalize();
        return;
    }
    if (hurdles) {
        // Up to four counted shots, the hurdle scene is loaded again with goals and kick cleared.
        // The count is kept, so it adds up the attempts over the reloads; from the fifth on the
        // clock is stopped instead.
        if (_count < 5) {
            MyGoal = 0;
            AiGoal = 0;
            StaticValues::My_ballkick::kick = false;
            engine::SceneManager::loadScene(kHurdleScene);
        } else {
            engine::Time::setTimeScale(0.0f);
        }
    }
    if (engine::Text* t = textCountTurn.get())
        t->text = std::to_string(_count / 2 + 1);
    Reset();
    const bool computerNext = _count % 2 == 1;
    TB_TRACE("DuelTurn", {"turn", engine::Trace::v(_count / 2 + 1)},
             {"shooter", engine::Trace::v(shooterName(computerNext))},
             {"wall", engine::Trace::v((_count / 2) % 2 == 1)});
    // Before a player's shot the AI controls the keeper and the camera is in front; before a
    // computer's shot both are switched off.
    if (stage) {
        stage->setKeeperAIControl(!computerNext);
        stage->setCameraFront(!computerNext);
    }
}

// Expects the count of the shot to come. The wall depends on the turn and not the shooter, so both
// sides face the same defence: counts 2 and 3 give turn index 1, with the wall, and counts 4 and 5
// give index 2, without it.
void SimpleMatchLogic::Reset() {
    if (!stage)
        return;
    // The computer shoots from where the player just shot; the player gets a new spot.
    stage->resetShooter(_count % 2 == 1);
    // Turns 2 and 4 (indices 1 and 3) are played with the wall.
    stage->setWall((_count / 2) % 2 == 1);
    stage->resetDefence();
}

// Compares the goals of the whole duel; equal scores end as "Duel". Whether this is the first
// showing is read before the flag is set below, and it decides both the payment and the analytics
// event.
void SimpleMatchLogic::Finalize() {
    std::string text;
    std::string eventName;
    const bool firstTime = !gResultShown;
    bool paid = false;
    if (MyGoal < AiGoal) {
        text = "You Lose";
        eventName = "MatchLose";
    } else if (MyGoal > AiGoal) {
        text = "You Won";
        eventName = "MatchWin";
        if (firstTime) {
            GameData::addCoins(kWinCoins);
            // Raised together with the coins, so showing the result again does not advance the
            // stage a second time.
            ++StaticValues::SelectTeamManager::myIndex;
            paid = true;
        } else {
            engine::Log::warning(
                "SimpleMatchLogic: this duel's win was already paid; the result is only shown again");
        }
    } else {
        text = "Duel";
        eventName = "MatchDuel";
    }
    // Set for losses and draws too, which makes `finished` true and keeps a repeated call from
    // reporting the result again.
    gResultShown = true;
    if (engine::Text* t = textResult.get()) {
        t->text = text;
        t->setEnabled(true);
        t->gameObject()->setActive(true);
    }
    if (engine::GameObject* p = panelResult.get())
        p->setActive(true);
    TB_TRACE("DuelResult", {"result", engine::Trace::v(text)}, {"myGoal", engine::Trace::v(MyGoal)},
             {"aiGoal", engine::Trace::v(AiGoal)}, {"paid", engine::Trace::v(paid ? kWinCoins : 0)},
             {"stage", engine::Trace::v(StaticValues::SelectTeamManager::myIndex)});
    // Once per duel: showing the panel again after a restart without a reset is not a new result.
    if (firstTime)
        sendAnalyticsEvent(eventName, {{"result", engine::Trace::v(text)}});
}

// Stores the colour in the list that survives scene loads, then paints the circle from it.
void SimpleMatchLogic::colourCircle(bool player, int index, engine::Color c) {
    auto& colours = circleColours(player);
    const auto& circles = player ? mycircles : EnemyCircles;
    if (index < 0 || static_cast<std::size_t>(index) >= circles.size()) {
        // A side without circles is a valid setup and stays silent; only an index outside an
        // existing row is logged.
        if (circles.empty())
            return;
        engine::Log::warning(engine::str("SimpleMatchLogic: no result circle ", index, " for the ",
                                         player ? "player" : "computer"));
        return;
    }
    // Fills gaps with white: colouring index 3 in an empty list makes four entries, the first
    // three white.
    if (colours.size() <= static_cast<std::size_t>(index))
        colours.resize(static_cast<std::size_t>(index) + 1, kWhite);
    colours[static_cast<std::size_t>(index)] = c;
    applyCircleColour(player, index);
}

// Only copies the stored colour to the screen. A missing circle, or one without a RawImage, is
// skipped and the stored colour stays as it is.
void SimpleMatchLogic::applyCircleColour(bool player, int index) {
    const auto& circles = player ? mycircles : EnemyCircles;
    if (index < 0 || static_cast<std::size_t>(index) >= circles.size())
        return;
    if (engine::GameObject* go = circles[static_cast<std::size_t>(index)].get())
        if (auto* img = go->getComponent<engine::RawImage>())
            img->materialColor = circleColor(player, index);
}

// ---- LoadScene ----

void LoadScene::LoadSceneName(const std::string& sceneName) { engine::SceneManager::loadScene(sceneName); }

} // namespace game
