/*
 * Checks the two components that take the computer's part in a duel: one shoots on its turns, the
 * other shows the keeper buttons while the player defends. Both listen to a recording stage shared
 * with the duel logic. Tests raise the stage's events by hand, let simulated time pass, and read
 * back the calls the stage noted; take also empties that record, so each check sees only what came
 * after the last one.
 */
#include "game/modes/DuelDrivers.h"

#include "DuelTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

using namespace game;

namespace {

class DuelDrivers : public ::testing::Test {
protected:
    void SetUp() override {
        stage = std::make_shared<duel_test::RecordingStage>();
        // The builder runs when the scene loads and refills d and the component pointers, so they
        // are valid only after the load and step below.
        scene_.emplace("DuelDriversScene", [this] {
            d = duel_test::buildDuel(stage);
            auto* go = engine::GameObject::create("Drivers");
            kicker = go->addComponent<DuelComputerKicker>();
            kicker->stage = stage;
            kicker->logic = d.logic;
            controls = go->addComponent<DuelKeeperControls>();
            controls->stage = stage;
            controls->logic = d.logic;
            keeperButtons = engine::GameObject::create("KeeperButtons");
            controls->controls = keeperButtons;
        });
        engine::SceneManager::loadScene("DuelDriversScene");
        fx.step();
    }

    int count(const std::vector<std::string>& calls, const std::string& what) {
        return static_cast<int>(std::count(calls.begin(), calls.end(), what));
    }

    testsupport::CoreFixture fx;
    std::shared_ptr<duel_test::RecordingStage> stage;
    duel_test::DuelObjects d;
    DuelComputerKicker* kicker = nullptr;
    DuelKeeperControls* controls = nullptr;
    engine::GameObject* keeperButtons = nullptr;
    // Declared last and so destroyed first, while the members its builder writes to still exist.
    std::optional<engine::ScopedScene> scene_;
};

TEST_F(DuelDrivers, PlayerTurnsFlickAndComputerTurnsKeepGoalWithTheButtons) {
    auto calls = stage->take();
    EXPECT_EQ(count(calls, "flick(on)"), 1) << "the first turn is the player's";
    EXPECT_FALSE(keeperButtons->activeSelf());
    EXPECT_FALSE(controls->keeping());

    stage->finishShoot.raise(true, Area::Normal);
    // The next turn is prepared 2 s after a shot ends; 2.1 s just passes that point.
    fx.simulate(2.1);
    calls = stage->take();
    EXPECT_EQ(count(calls, "flick(off)"), 1);
    EXPECT_TRUE(keeperButtons->activeSelf());
    EXPECT_TRUE(controls->keeping());

    stage->finishShoot.raise(false, Area::None);
    fx.simulate(2.1);
    EXPECT_FALSE(keeperButtons->activeSelf());
    EXPECT_EQ(count(stage->take(), "flick(on)"), 1);
}

TEST_F(DuelDrivers, TheComputerShootsAFixedTimeAfterItsTurnIsPreparedAndOnlyThen) {
    stage->take();
    stage->prepareNewTurn.raise(); // the player's turn: nobody shoots for the player
    fx.simulate(3.0);
    EXPECT_EQ(count(stage->take(), "shootAI(2,0,0)"), 0);

    stage->finishShoot.raise(false, Area::None); // player's shot over; computer's turn in 2 s
    // This is 1.3 s into the computer's turn, still too early. The next 0.4 s reach 1.7 s, by
    // which time the shot must have come.
    fx.simulate(2.0 + 1.3);
    EXPECT_EQ(count(stage->take(), "shootAI(2,0,0)"), 0) << "not before shootAfter";
    fx.simulate(0.4);
    EXPECT_EQ(count(stage->take(), "shootAI(2,0,0)"), 1);

    // A turn prepared again meanwhile (a reset by other means) cancels the pending shot and
    // schedules one for itself.
    stage->prepareNewTurn.raise();
    fx.simulate(1.0);
    stage->prepareNewTurn.raise();
    fx.simulate(1.0);
    EXPECT_EQ(count(stage->take(), "shootAI(2,0,0)"), 0);
    // Now 1.6 s after the second preparation. The first one's shot would have come during the
    // previous second, so its absence there proves the cancelling.
    fx.simulate(0.6);
    EXPECT_EQ(count(stage->take(), "shootAI(2,0,0)"), 1);
}

TEST_F(DuelDrivers, NobodyShootsOrKeepsGoalOnceTheDuelIsOver) {
    for (int k = 0; k < 10; ++k) {
        stage->finishShoot.raise(k % 2 == 0, Area::Normal);
        // Even k is the player's shot, so the computer's turn follows and gets 1.6 s more for its
        // own shot to fire.
        fx.simulate(2.1 + (k % 2 == 0 ? 1.6 : 0.0));
    }
    ASSERT_TRUE(d.logic->finished());
    // The last shot was the computer's: the result comes up with no new turn prepared, and the
    // keeper buttons go away with it.
    EXPECT_FALSE(keeperButtons->activeSelf());
    EXPECT_FALSE(controls->keeping());
    stage->take();
    stage->prepareNewTurn.raise();
    fx.simulate(3.0);
    const auto calls = stage->take();
    EXPECT_EQ(count(calls, "shootAI(2,0,0)"), 0);
    EXPECT_EQ(count(calls, "flick(on)"), 0);
    EXPECT_FALSE(keeperButtons->activeSelf());
}

} // namespace
