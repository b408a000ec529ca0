#include "game/tools/DebugPanels.h"

#include "engine/ui/Widgets.h"
#include "game/shot/GoalKeeperLevelRig.h"
#include "game/shot/ShootAIWorld.h"
#include "game/shot/ShootRecord.h"
#include "game/tools/DemoDrivers.h"
#include "game/tools/ReplayTool.h"

#include <gtest/gtest.h>
#include <type_traits>

using namespace game;

// The first format pads to two digits before the point, so 5.5 becomes 05.50. The second rounds
// rather than cuts: -1.23456 becomes -1.2346.
TEST(DebugPanels, NumbersAreShownInThePanelsFormats) {
    EXPECT_EQ(formatTwoTwo(24.0f), "24.00");
    EXPECT_EQ(formatTwoTwo(5.5f), "05.50");
    EXPECT_EQ(formatTwoTwo(16.5f), "16.50");
    EXPECT_EQ(formatFourDecimals(-1.23456f), "-1.2346");
    EXPECT_EQ(formatFourDecimals(0.5f), "0.5000");
}

// Walks through all 14 levels, since a fraction such as level / 13 need not multiply back to an
// exact whole number and a level could slip by one.
TEST(GKDebug, TheLevelSliderGivesTheLevelItShowsForEveryStep) {
    shottest::KeeperLevelRig rig;
    auto *panel = engine::GameObject::create("GKDebug")->addComponent<GKDebug>();
    for (int level = 0; level <= 13; ++level) {
        SCOPED_TRACE(level);
        panel->onValueChanged_LevelGK(static_cast<float>(level) / 13.0f);
        EXPECT_EQ(rig.level->_level, level);
    }
    panel->onValueChanged_LevelGK(1.7f); // clamped to the last step
    EXPECT_EQ(rig.level->_level, 13);
    panel->onValueChange_PredictFactor(0.0f);
    EXPECT_FLOAT_EQ(rig.gk->_predictFactor, 1.0f);
    panel->onValueChange_PredictFactor(1.0f);
    EXPECT_FLOAT_EQ(rig.gk->_predictFactor, 20.0f);
}

// Handing the goal to the player turns the keeper's AI off, shows the arrows and hides the shoot
// button; handing it back restores the AI and hides the arrows.
TEST(GKHorizontalFlyDebug, ThePlayersArrowsShowOnlyWhileThePlayerKeepsGoal) {
    shottest::KeeperLevelRig rig;
    auto *left = engine::GameObject::create("Left");
    auto *right = engine::GameObject::create("Right");
    auto *shoot = engine::GameObject::create("Shoot");
    GKHorizontalFlyDebug *panel = engine::GameObject::create("Panel")->addComponentWith<GKHorizontalFlyDebug>(
        [&](GKHorizontalFlyDebug &p) {
            p._buttonGKLeft = left;
            p._buttonGKRight = right;
            p._buttonShoot = shoot;
        });
    panel->OnToggle_BeGoalKeeper(true);
    EXPECT_FALSE(rig.fly->IsAIControl());
    EXPECT_TRUE(left->activeSelf());
    EXPECT_TRUE(right->activeSelf());
    EXPECT_FALSE(shoot->activeSelf());
    panel->OnToggle_BeGoalKeeper(false);
    EXPECT_TRUE(rig.fly->IsAIControl());
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    panel->onValueChange_GKDeltaDistance(0.5f);
    EXPECT_FLOAT_EQ(rig.fly->_deltaDistance, 2.0f);
}

TEST(ShootDebug, SlidersWriteTheFlickTuning) {
    shottest::ShootAIWorld w(2);
    auto *panel = engine::GameObject::create("ShootDebug")->addComponent<ShootDebug>();
    ShootAI *s = w.ai;
    // The near end gives -16.5, while the far end is 16 plus the allowed distance range; both are
    // negative because the ball lies on the negative z side.
    panel->OnChange_SliderBallZ(0.0f);
    EXPECT_FLOAT_EQ(s->_ballPostitionZ, -16.5f);
    panel->OnChange_SliderBallZ(1.0f);
    EXPECT_FLOAT_EQ(s->_ballPostitionZ, -(16.0f + (s->_distanceMaxZ - s->_distanceMinZ)));
    panel->OnChange_SliderBallX(0.5f);
    EXPECT_FLOAT_EQ(s->_ballPostitionX, -15.0f + 0.5f * 30.0f);
    // A value past the end of the slider gives the maximum speed, not twice the range.
    panel->OnChange_SlideSpeedZ(2.0f);
    EXPECT_FLOAT_EQ(s->_zVelocity, s->_speedMax);
    panel->OnChange_SliderBallControlLimit(0.55f);
    EXPECT_FLOAT_EQ(s->_ballControlLimit, 5.0f);
}

// The computer's shot comes more than 1 s after a turn starts, so a reset at 1 s always finds it
// pending. By 2 s the first turn's shot would have been fired, yet no kick may have happened; 40
// frames later the second turn's own shot must be the only one.
template <class Demo> void newTurnCancelsThePendingShot() {
    shottest::ShootAIWorld w(6);
    auto *demo = engine::GameObject::create("Demo")->addComponent<Demo>();
    demo->setAutoShoot(true);
    w.frames(2);
    // Checked at compile time, so the expectation exists just for the demo in which the computer
    // takes the shot.
    if constexpr (std::is_same_v<Demo, DemoShootAI>) {
        EXPECT_FALSE(w.ai->willBeShootByUser) << "the computer shoots in this demo";
    }
    int kicks = 0;
    auto sub = Shoot::EventShoot.subscribe([&] { ++kicks; });
    w.ai->reset(0.0f, -20.0f);
    w.frames(60); // 1 s: the shot is still pending
    w.ai->reset(0.0f, -20.0f);
    w.frames(60);
    EXPECT_EQ(kicks, 0);
    w.frames(40);
    EXPECT_EQ(kicks, 1);
    // With automatic shooting off, 2 s pass after a new turn and the count stays at 1.
    demo->setAutoShoot(false);
    w.ai->reset(0.0f, -20.0f);
    w.frames(120);
    EXPECT_EQ(kicks, 1);
}

// A turn started by button while the last turn's shot was pending gets one computer shot, not two.
TEST(DemoShootAI, ANewTurnCancelsThePendingShotAndSchedulesItsOwn) {
    newTurnCancelsThePendingShot<DemoShootAI>();
}
TEST(DemoGoalKeeper, ANewTurnCancelsThePendingShotAndSchedulesItsOwn) {
    newTurnCancelsThePendingShot<DemoGoalKeeper>();
}

// A recorder exists but holds no shot. The click must neither start a turn nor leave the replay
// flag set, and the 1.5 s of frames would reveal a delayed start.
TEST(ReplayTool, WithNothingRecordedItDoesNothing) {
    shottest::ShootAIWorld w(6);
    engine::GameObject::create("ShootRecord")->addComponent<ShootRecord>();
    auto *tool = engine::GameObject::create("Replay")->addComponent<ReplayTool>();
    w.frames(1);
    int turns = 0;
    auto sub = Shoot::EventDidPrepareNewTurn.subscribe([&] { ++turns; });
    tool->OnClick_Replay();
    w.frames(90);
    EXPECT_EQ(turns, 0);
    EXPECT_FALSE(ShootRecord::share->shouldReplay);
}
