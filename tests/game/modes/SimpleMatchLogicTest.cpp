/*
 * Plays whole duels against a recording stage and checks the order of turns, the score, the
 * circles, the result, restarts and the hurdle variant. A test ends a shot by raising finishShoot;
 * the logic counts it, and after a pause of 2 s prepares the next turn or shows the result. Score
 * and shot count are static and survive a scene reload, while the objects in d are built anew by
 * the scene's builder, so d must be read again after a load. Player and computer alternate, the
 * player first, which makes ten shots in a full duel of five turns.
 */
#include "DuelTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/menus/GameData.h"
#include "game/menus/StaticValues.h"

#include <gtest/gtest.h>
#include <optional>

using namespace game;
using duel_test::RecordingStage;

namespace {

class Duel : public ::testing::Test {
protected:
    void SetUp() override {
        stage = std::make_shared<RecordingStage>();
        // The builder assigns d on every load of this scene, including the reloads that the logic
        // asks for itself, so pointers copied out of d go stale after a restart.
        scene_.emplace("DuelTestScene", [this] { d = duel_test::buildDuel(stage); });
        engine::SceneManager::loadScene("DuelTestScene");
        fx.step(); // the load and the duel's first frame
        // Throws away the calls made while starting, so a test sees only what it causes.
        stage->take();
    }

    /// Ends the current shot and lets the 2 s pause to the next turn run out.
    void shot(bool isGoal, Area area = Area::Normal) {
        stage->finishShoot.raise(isGoal, area);
        // The extra 0.1 s makes sure the pause has run out, so on return the next turn is prepared
        // or the result is shown.
        fx.simulate(SimpleMatchLogic::kNextTurnDelaySeconds + 0.1);
    }

    testsupport::CoreFixture fx;
    std::shared_ptr<RecordingStage> stage;
    duel_test::DuelObjects d;
    std::optional<engine::ScopedScene> scene_;
};

TEST_F(Duel, StartPutsKeeperAtLevelZeroAndShowsTheStaticScore) {
    // The score is set before the second duel starts, as if a reload had happened in the middle of
    // a game. Four finished shots are two full turns, so the turn label shows 4 / 2 + 1 = 3.
    SimpleMatchLogic::MyGoal = 2;
    SimpleMatchLogic::AiGoal = 1;
    SimpleMatchLogic::_count = 4;
    auto s2 = std::make_shared<RecordingStage>();
    auto d2 = duel_test::buildDuel(s2);
    // A slow-motion factor left over from earlier play must be put back to 1 by the start.
    engine::Time::setTimeScale(0.3f);
    fx.step();
    EXPECT_EQ(s2->take(), (std::vector<std::string>{"keeperLevel(0)"}));
    EXPECT_EQ(d2.goalsMe->text, "2");
    EXPECT_EQ(d2.goalsAI->text, "1");
    EXPECT_EQ(d2.turn->text, "3");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(Duel, TurnsAlternateWithSpotWallKeeperAndCameraByTurn) {
    struct Expect {
        const char* shooter;
        bool sameSpot;
        bool wall;
    };
    // After shot k (1-based) the next shot is prepared: odd k -> computer from the same spot.
    const Expect next[] = {
        {"computer", true, false}, {"player", false, true},   {"computer", true, true},
        {"player", false, false},  {"computer", true, false}, {"player", false, true},
        {"computer", true, true},  {"player", false, false},  {"computer", true, false},
    };
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE("after shot " + std::to_string(k));
        // Every third shot is a goal, so the sequence is shown not to depend on the outcome.
        stage->finishShoot.raise(k % 3 == 0, Area::Normal);
        fx.simulate(1.9);
        EXPECT_TRUE(stage->take().empty()) << "nothing happens before the 2 s pause is over";
        fx.simulate(0.2);
        const Expect& e = next[k - 1];
        const bool computer = std::string(e.shooter) == "computer";
        // The whole list is compared, so the order of these calls matters as well as their
        // presence. The keeper belongs to the side that is not shooting, and the camera stands
        // behind the goal for the computer's shot.
        EXPECT_EQ(stage->take(), (std::vector<std::string>{
                                     "stopBallSpin",
                                     e.sameSpot ? "resetShooter(same)" : "resetShooter(new)",
                                     e.wall ? "wall(on)" : "wall(off)",
                                     "resetDefence",
                                     computer ? "keeper(player)" : "keeper(ai)",
                                     computer ? "camera(back)" : "camera(front)",
                                 }));
        EXPECT_EQ(SimpleMatchLogic::_count, k);
        // Integer division pairs the shots: k = 1 still shows turn 1, k = 2 and 3 show turn 2, and
        // k = 9 shows turn 5.
        EXPECT_EQ(d.turn->text, std::to_string(k / 2 + 1));
    }
}

TEST_F(Duel, CirclesColourTheShootersTurnGreenForAGoalAndRedForAMiss) {
    // Player: goal, miss, goal; computer: miss, goal, goal.
    const bool goals[] = {true, false, false, true, true, true};
    for (bool g : goals)
        shot(g);
    auto colour = [](const engine::RawImage* img) { return img->materialColor; };
    EXPECT_EQ(colour(d.myCircles[0]), SimpleMatchLogic::kGreen);
    EXPECT_EQ(colour(d.myCircles[1]), SimpleMatchLogic::kRed);
    EXPECT_EQ(colour(d.myCircles[2]), SimpleMatchLogic::kGreen);
    EXPECT_EQ(colour(d.enemyCircles[0]), SimpleMatchLogic::kRed);
    EXPECT_EQ(colour(d.enemyCircles[1]), SimpleMatchLogic::kGreen);
    EXPECT_EQ(colour(d.enemyCircles[2]), SimpleMatchLogic::kGreen);
    // Three turns were played, so the fourth and fifth circles of both sides must still be white.
    for (int i = 3; i < 5; ++i) {
        EXPECT_EQ(colour(d.myCircles[static_cast<std::size_t>(i)]), SimpleMatchLogic::kWhite);
        EXPECT_EQ(colour(d.enemyCircles[static_cast<std::size_t>(i)]), SimpleMatchLogic::kWhite);
    }
    EXPECT_EQ(SimpleMatchLogic::MyGoal, 2);
    EXPECT_EQ(SimpleMatchLogic::AiGoal, 2);
    EXPECT_EQ(d.goalsMe->text, "2");
    EXPECT_EQ(d.goalsAI->text, "2");
}

// One outcome to play. The coins are the amount added to the balance, and stage is the team index
// expected afterwards: a win moves it from 1 to 2, and the other results leave it at 1.
struct ResultCase {
    const char* name;
    int playerGoals; // the player scores its first n shots
    int computerGoals;
    const char* text;
    const char* analytics;
    int coins;
    int stage;
};

class DuelResult : public Duel, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(DuelResult, ShownTwoSecondsAfterTheTenthShotAndOnlyAWinPays) {
    const ResultCase& c = GetParam();
    // Starting from 30 shows that a win adds to the balance, giving 80, and does not replace it.
    engine::Prefs::setInt(keys::TotalCOins, 30);
    duel_test::TraceCapture trace;
    for (int k = 0; k < 10; ++k) {
        const bool computer = k % 2 == 1;
        const int turn = k / 2;
        // With 3 and 2 goals the player scores on k = 0, 2 and 4 and the computer on k = 1 and 3.
        stage->finishShoot.raise(computer ? turn < c.computerGoals : turn < c.playerGoals, Area::Normal);
        // The pause after the tenth shot is left out of the loop so that it can be checked in two
        // parts: at 1.9 s there is no result yet, at 2.1 s there is.
        if (k < 9)
            fx.simulate(2.1);
    }
    fx.simulate(1.9);
    EXPECT_FALSE(d.panel->activeSelf()) << "the result waits for the 2 s pause";
    fx.simulate(0.2);
    EXPECT_TRUE(d.panel->activeSelf());
    EXPECT_TRUE(d.result->enabled());
    EXPECT_EQ(d.result->text, c.text);
    EXPECT_EQ(engine::Prefs::getInt(keys::TotalCOins), 30 + c.coins);
    EXPECT_EQ(StaticValues::SelectTeamManager::myIndex, c.stage);
    const auto events = trace.withEvent("AnalyticsEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find(c.analytics), std::string::npos) << events[0];
    const auto results = trace.withEvent("DuelResult");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NE(results[0].find(std::string("\"result\":\"") + c.text + "\""), std::string::npos) << results[0];
    EXPECT_EQ(trace.withEvent("DuelScore").size(), 10u);
    // Nothing follows the stop of the ball: no shooter, wall or keeper is set up for an eleventh
    // shot.
    EXPECT_TRUE(stage->take().back() == "stopBallSpin") << "the last next turn only finalises";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, DuelResult,
                         ::testing::Values(ResultCase{"Win", 3, 2, "You Won", "MatchWin", 50, 2},
                                           ResultCase{"Lose", 1, 4, "You Lose", "MatchLose", 0, 1},
                                           ResultCase{"Draw", 2, 2, "Duel", "MatchDuel", 0, 1},
                                           ResultCase{"GoallessDraw", 0, 0, "Duel", "MatchDuel", 0, 1}),
                         [](const ::testing::TestParamInfo<ResultCase>& p) {
                             // Becomes the last part of the test's name, so it must be unique and
                             // made of letters, digits or underscores.
                             return std::string(p.param.name);
                         });

class DuelRestart : public Duel {
protected:
    // The player scores all five and the computer none. The first win pays 50, the amount the
    // restart tests count from.
    void winDuel() {
        for (int k = 0; k < 10; ++k)
            shot(k % 2 == 0);
        ASSERT_EQ(d.result->text, "You Won");
        ASSERT_EQ(engine::Prefs::getInt(keys::TotalCOins), 50);
    }
};

TEST_F(DuelRestart, ResettingBeforeRestartStartsAFreshDuelThatPaysAgainOnlyWhenWonAgain) {
    winDuel();
    // The counters are cleared before the restart, so the logic finds no finished duel that it
    // could pay for a second time.
    SimpleMatchLogic::ResetValues();
    d.logic->OnClick_RestartGame();
    EXPECT_EQ(SimpleMatchLogic::_count, 0);
    EXPECT_EQ(engine::Prefs::getInt(keys::TotalCOins), 50) << "a restart pays nothing";
    EXPECT_FALSE(d.panel->activeSelf());
    auto calls = stage->take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "resetShooter(new)"), calls.end())
        << "turn 1 is prepared";

    // The click prepares turn 1 at once but only asks for the reload; the scene is loaded in the
    // next step, which is why the count is read in between.
    const int loads = engine::SceneManager::loadCount();
    fx.step(); // the reload
    EXPECT_EQ(engine::SceneManager::loadCount(), loads + 1);
    for (auto* c : d.myCircles)
        EXPECT_EQ(c->materialColor, SimpleMatchLogic::kWhite) << "a fresh duel whitens its circles";
    EXPECT_EQ(d.goalsMe->text, "0");
    for (int k = 0; k < 10; ++k)
        shot(k % 2 == 0);
    EXPECT_EQ(d.result->text, "You Won");
    EXPECT_EQ(engine::Prefs::getInt(keys::TotalCOins), 100);
}

TEST_F(DuelRestart, RestartWithoutResetNeverPaysTwiceNorCountsPastTheLastTurn) {
    winDuel();
    // The count is still 10 here. The restart must recognise the duel as already paid: the balance
    // stays 50 and the team index 2.
    d.logic->OnClick_RestartGame(); // the counters are left as they were
    EXPECT_EQ(engine::Prefs::getInt(keys::TotalCOins), 50);
    EXPECT_EQ(StaticValues::SelectTeamManager::myIndex, 2);
    // A stray end of shot after the duel is over neither counts nor colours a sixth circle.
    stage->finishShoot.raise(true, Area::Top);
    EXPECT_EQ(SimpleMatchLogic::_count, 10);
    EXPECT_EQ(SimpleMatchLogic::MyGoal, 5);

    // The reloaded scene does not resume the finished duel (its next shot could never count):
    // it starts a fresh one, which plays, and pays only when it is won in its turn.
    fx.step();
    EXPECT_EQ(SimpleMatchLogic::_count, 0);
    EXPECT_EQ(SimpleMatchLogic::MyGoal, 0);
    EXPECT_EQ(d.turn->text, "1");
    EXPECT_EQ(d.goalsMe->text, "0");
    for (auto* c : d.myCircles)
        EXPECT_EQ(c->materialColor, SimpleMatchLogic::kWhite);
    shot(true);
    EXPECT_EQ(SimpleMatchLogic::_count, 1);
    EXPECT_EQ(d.myCircles[0]->materialColor, SimpleMatchLogic::kGreen);
    // Starts at 1 because the first shot of this duel was just played. The second win brings the
    // balance to 100 and the index to 3.
    for (int k = 1; k < 10; ++k)
        shot(k % 2 == 0);
    EXPECT_EQ(d.result->text, "You Won");
    EXPECT_EQ(engine::Prefs::getInt(keys::TotalCOins), 100);
    EXPECT_EQ(StaticValues::SelectTeamManager::myIndex, 3);
}

TEST_F(Duel, TooFewCirclesAreSkippedNotOverrun) {
    auto s2 = std::make_shared<RecordingStage>();
    // Asks for two circles a side, fewer than the five turns. The second duel has its own stage,
    // so the fixture's duel does not count these shots.
    auto d2 = duel_test::buildDuel(s2, 2);
    fx.step();
    for (int k = 0; k < 10; ++k) {
        s2->finishShoot.raise(true, Area::Normal);
        fx.simulate(2.1);
    }
    // Every shot scores, so it ends 5 to 5. Turns 3 to 5 have no circle to colour, yet they still
    // count towards the result.
    EXPECT_EQ(d2.result->text, "Duel");
    EXPECT_EQ(d2.myCircles[1]->materialColor, SimpleMatchLogic::kGreen);
}

TEST_F(Duel, StaticScoreAndCircleColoursSurviveASceneReload) {
    shot(true);  // player scores
    shot(false); // computer misses
    shot(false); // player misses
    // The circles seen below are new objects, so their colours must be painted again from the kept
    // results; three shots in, the label shows turn 3 / 2 + 1 = 2.
    engine::SceneManager::loadScene("DuelTestScene");
    fx.step(2);
    EXPECT_EQ(SimpleMatchLogic::_count, 3);
    EXPECT_EQ(SimpleMatchLogic::MyGoal, 1);
    EXPECT_EQ(d.goalsMe->text, "1");
    EXPECT_EQ(d.turn->text, "2");
    EXPECT_EQ(d.myCircles[0]->materialColor, SimpleMatchLogic::kGreen);
    EXPECT_EQ(d.enemyCircles[0]->materialColor, SimpleMatchLogic::kRed);
    EXPECT_EQ(d.myCircles[1]->materialColor, SimpleMatchLogic::kRed);
    EXPECT_EQ(d.enemyCircles[1]->materialColor, SimpleMatchLogic::kWhite);
    // The duel goes on from where it was: the computer's shot of turn 2.
    shot(true);
    EXPECT_EQ(SimpleMatchLogic::AiGoal, 1);
    EXPECT_EQ(d.enemyCircles[1]->materialColor, SimpleMatchLogic::kGreen);
}

TEST_F(Duel, ShooterLevelControlPicksOneOfFourLevels) {
    // The control runs from 0 to 1 and values outside are limited to it. The expected levels agree
    // with three times the value, rounded down: 0.34 gives 1.02 and level 1, 0.99 gives 2.97 and
    // level 2, and only a full 1 reaches level 3.
    const std::pair<float, int> cases[] = {{-1.0f, 0}, {0.0f, 0},  {0.33f, 0}, {0.34f, 1},
                                           {0.67f, 2}, {0.99f, 2}, {1.0f, 3},  {7.0f, 3}};
    auto* label = engine::GameObject::create("LevelLabel")->addComponent<engine::Text>();
    d.logic->textLevelShootAI = label;
    // Both tables rise by 0.1 per level, which lets the loop work out the expected numbers from
    // the index.
    d.logic->_curveLevels = {0.0f, 0.1f, 0.2f, 0.3f};
    d.logic->_difficultyShootLevels = {0.5f, 0.6f, 0.7f, 0.8f};
    for (auto [val, index] : cases) {
        SCOPED_TRACE(val);
        d.logic->OnChange_ShootAILevel(val);
        EXPECT_EQ(label->text, std::to_string(index));
        EXPECT_FLOAT_EQ(d.logic->_curveLevel, 0.1f * static_cast<float>(index));
        EXPECT_FLOAT_EQ(d.logic->_difficultyShootLevel, 0.5f + 0.1f * static_cast<float>(index));
    }
    // The last case left the control at level 3, so the shot carries that level's curve and
    // difficulty, 0.3 and 0.8.
    d.logic->DoShootAI();
    EXPECT_EQ(stage->take(), (std::vector<std::string>{"shootAI(2,0.3,0.8)"}));
}

TEST_F(Duel, HurdleSceneReloadsAfterEachOfTheFirstShotsWithTheGoalsCleared) {
    struct Case {
        int maxTurn;
        int reloads;         // shots after which the scene is loaded again
        bool finishAndPause; // after the last shot: the finish panel, the game stopped
        bool result;         // after the last shot: the duel's result instead
    };
    // With five turns the level finishes on the fifth shot, after four reloads. With two turns the
    // duel is over after 2 * 2 = 4 shots, so there are three reloads and the normal result appears
    // instead.
    for (const Case& c : {Case{5, 4, true, false}, Case{2, 3, false, true}}) {
        SCOPED_TRACE("maxTurn " + std::to_string(c.maxTurn));
        engine::GameObject* finish = nullptr;
        // the game's hurdle scene comes back when the case ends
        const engine::ScopedScene hurdles("soccer hurdles", [&, this] {
            d = duel_test::buildDuel(stage);
            // Set inside the builder because each reload creates a new logic object, which would
            // otherwise fall back to its own value. The finish pointer is renewed there for the
            // same reason.
            d.logic->maxTurn = c.maxTurn;
            finish = engine::GameObject::create("FinishLevel");
            finish->setActive(false);
            d.logic->FinishLevel = finish;
        });
        engine::SceneManager::loadScene("soccer hurdles");
        fx.step(2);
        for (int k = 1; k <= c.reloads + 1; ++k) {
            SCOPED_TRACE("after shot " + std::to_string(k));
            // Set by hand before each shot, so that finding it false afterwards proves the reload
            // cleared it.
            StaticValues::My_ballkick::kick = true;
            const int loadsBefore = engine::SceneManager::loadCount();
            shot(true);
            EXPECT_EQ(SimpleMatchLogic::_count, k);
            if (k <= c.reloads) {
                EXPECT_EQ(engine::SceneManager::loadCount(), loadsBefore + 1);
                // The shot did score, but goals are cleared on the reload while the shot count
                // carries on to k.
                EXPECT_EQ(SimpleMatchLogic::MyGoal, 0);
                EXPECT_FALSE(StaticValues::My_ballkick::kick);
                EXPECT_EQ(engine::Time::timeScale(), 1.0f);
                continue;
            }
            EXPECT_EQ(engine::SceneManager::loadCount(), loadsBefore);
            EXPECT_EQ(finish->activeSelf(), c.finishAndPause);
            EXPECT_EQ(engine::Time::timeScale(), c.finishAndPause ? 0.0f : 1.0f);
            EXPECT_EQ(d.panel->activeSelf(), c.result);
        }
        // The finish panel stops the game by setting the time scale to 0; it is put back here so
        // the stop does not carry over into the next case or test.
        engine::Time::setTimeScale(1.0f);
    }
}

} // namespace
