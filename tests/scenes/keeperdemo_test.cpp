/*
 * Checks two keeper scenes without a window. One test runs a recorded input file twice and reads
 * the events in its trace; the other two step a SceneWorld frame by frame, feed it keys or widget
 * values, and read the result from the game's shared objects. Steps inside a test build on each
 * other, so level, direction and recorded shot carry over from one check to the next.
 */
#include "app/Options.h"
#include "app/Runner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/ui/Widgets.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/GoalKeeperHorizontalFly.h"
#include "game/shot/GoalKeeperLevel.h"
#include "game/shot/RunAfter.h"
#include "game/shot/ShootAI.h"
#include "game/shot/ShootRecord.h"
#include "game/tools/DemoDrivers.h"
#include "scenes/KeeperDemo.h"
#include "scenes/ShotTuning.h"
#include "support/HeadlessRun.h"
#include "support/SceneWorld.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
using testsupport::SceneWorld;
} // namespace

TEST(KeeperDemo, ASeededMinuteOfComputerShotsEndsEveryShotInExactlyOneVerdict) {
    std::uint64_t hashA = 0, hashB = 0;
    const auto lines =
        testsupport::runTracedScene(scenes::kKeeperDemoSceneName, "keeper-demo.input", 7, 60.0, &hashA);
    int shots = 0, verdicts = 0;
    bool live = false;
    bool playerKeeps = false;
    for (const auto &l : lines) {
        const std::string ev = l.value("event", "");
        // live is true between a kick and its verdict, so two kicks in a row or two verdicts in a
        // row fail here, with the time taken from the trace.
        if (ev == "EventShoot") {
            EXPECT_FALSE(live) << "a kick before the last one was judged, at t=" << l["t"];
            live = true;
            ++shots;
        } else if (ev == "EventFinishShoot") {
            EXPECT_TRUE(live) << "a verdict without a kick, at t=" << l["t"];
            live = false;
            ++verdicts;
        } else if (ev == "EventChangeIsAIControl" && !l["value"].get<bool>()) {
            playerKeeps = true;
        }
    }
    // Without this, a run where the computer kept goal throughout could still pass the counts
    // below.
    EXPECT_TRUE(playerKeeps);
    EXPECT_GE(shots, 8);
    // The minute may run out with a ball still in play: with 9 kicks and live still true, 8
    // verdicts are right; with live false, 9.
    EXPECT_EQ(verdicts, live ? shots - 1 : shots);
    // Same seed, input and length in the same process, so state left over from the first run would
    // show up as a different hash.
    testsupport::runTracedScene(scenes::kKeeperDemoSceneName, "keeper-demo.input", 7, 60.0, &hashB);
    EXPECT_EQ(hashA, hashB) << "trace hash " << hashA << " then " << hashB;
}

TEST(KeeperDemo, TheArrowKeysWalkThePlayersKeeperWhoStopsWhenTheyAreLifted) {
    SceneWorld w(scenes::kKeeperDemoSceneName);
    // No computer shot in this test: the keeper only walks.
    auto *demo = engine::GameObject::findObjectOfType<game::DemoGoalKeeper>();
    ASSERT_NE(demo, nullptr);
    demo->setAutoShoot(false);
    game::RunAfter::removeTasks(demo->gameObject());
    auto *fly = game::GoalKeeperHorizontalFly::share.get();
    ASSERT_NE(fly, nullptr);
    EXPECT_FALSE(fly->IsAIControl());
    EXPECT_EQ(game::GoalKeeperLevel::share->_level, 13);
    w.frames(70); // past the keeper level's settling second
    engine::Transform *keeper = fly->transform();
    float x0 = keeper->position().x;
    w.key("left", true);
    w.frames(20);
    const float walkedLeft = keeper->position().x - x0;
    w.key("left", false);
    // A few frames pass after the key is lifted before the resting place is read; the ten after
    // that must not move him.
    w.frames(3);
    const float stopped = keeper->position().x;
    w.frames(10);
    EXPECT_FLOAT_EQ(keeper->position().x, stopped) << "no finger, no walk";
    x0 = keeper->position().x;
    w.key("right", true);
    w.frames(20);
    const float walkedRight = keeper->position().x - x0;
    w.key("right", false);
    EXPECT_GT(std::abs(walkedLeft), 0.3f);
    EXPECT_GT(std::abs(walkedRight), 0.3f);
    // The product is negative only when the signs differ, so the test does not fix which way along
    // x is left.
    EXPECT_LT(walkedLeft * walkedRight, 0.0f) << "the two arrows walk opposite ways";
}

TEST(ShotTuning, ThePanelsControlsReachTheShotEngine) {
    SceneWorld w(scenes::kShotTuningSceneName, 4);
    w.frames(30);
    auto *level = SceneWorld::widget<engine::Slider>("SliderLevelGK");
    ASSERT_NE(level, nullptr);
    // The slider holds a fraction of 13 levels: 5/13 is about 0.385 and must come back as level 5
    // despite float rounding.
    level->setValue(5.0f / 13.0f);
    EXPECT_EQ(game::GoalKeeperLevel::share->_level, 5);

    auto *keep = SceneWorld::widget<engine::Toggle>("ToggleBeGoalKeeper");
    ASSERT_NE(keep, nullptr);
    keep->setIsOn(true);
    EXPECT_FALSE(game::GoalKeeperHorizontalFly::share->IsAIControl());
    EXPECT_EQ(game::GoalKeeperLevel::share->_level, 13);
    // Keeping goal forced level 13; letting go must bring back the 5 set by the slider earlier.
    keep->setIsOn(false);
    EXPECT_EQ(game::GoalKeeperLevel::share->_level, 5);

    auto *curve = SceneWorld::widget<engine::Slider>("SliderCurveLevel");
    ASSERT_NE(curve, nullptr);
    curve->setValue(0.8f);
    EXPECT_FLOAT_EQ(game::ShootAI::shareAI->_curveLevel, 0.8f);
    auto *side = SceneWorld::widget<engine::Slider>("SliderShootDirection");
    side->setValue(1.0f);
    EXPECT_EQ(game::ShootAI::shareAI->_shootDirection, game::Direction::Right);

    int kicks = 0;
    // sub is declared after kicks and so destroyed first, which keeps the captured reference
    // valid.
    auto sub = game::Shoot::EventShoot.subscribe([&] { ++kicks; });
    auto *shoot = SceneWorld::widget<engine::Button>("ButtonShoot");
    ASSERT_NE(shoot, nullptr);
    shoot->click();
    EXPECT_EQ(kicks, 1);
    EXPECT_GT(game::ShootAI::shareAI->_lastEnd.x, 0.0f) << "aimed at the right-hand part";
    w.frames(200);
    ASSERT_FALSE(game::ShootRecord::share->ballRecordPosRot.empty());

    auto *replay = SceneWorld::widget<engine::Button>("ButtonReplay");
    ASSERT_NE(replay, nullptr);
    replay->click();
    // Still replaying after 61 frames and done 200 later: a replay that never starts fails, and so
    // does one that never ends.
    w.frames(61);
    EXPECT_TRUE(game::ShootRecord::share->shouldReplay);
    w.frames(200);
    EXPECT_FALSE(game::ShootRecord::share->shouldReplay);
    EXPECT_EQ(kicks, 1) << "a replay is not a kick";
}
