/*
 * Tests the keeper's difficulty levels: the table itself, what setting a level changes, how bad
 * indices are refused, and how control passes between player and computer. Levels 0 to 12 are set
 * for the computer's keeper here, while level 13 is the one that applies when the player takes
 * over. Setting a level has to reach the keeper, its dive, both animators and the subscribers
 * together, so the tests read all of these through the rig.
 */
#include "GoalKeeperLevelRig.h"

#include <gtest/gtest.h>

using game::GoalKeeperLevel;
using game::LevelGK;
using shottest::KeeperLevelRig;

TEST(GoalKeeperLevel, TableHoldsTheFourteenLevels) {
    // The columns are responsiveness, move speed and fly distance. The last row is the player's
    // level and does not continue the rise of the rows before it.
    const float expected[14][3] = {
        {1.2f, 0.2f, 0.5f}, {1.5f, 0.5f, 0.9f}, {1.8f, 0.8f, 1.1f}, {2.1f, 1.1f, 1.2f}, {2.4f, 1.4f, 1.3f},
        {2.7f, 1.7f, 1.4f}, {3.0f, 2.0f, 1.5f}, {3.0f, 2.3f, 1.6f}, {3.2f, 2.6f, 1.7f}, {3.4f, 2.9f, 1.8f},
        {3.6f, 3.0f, 1.9f}, {3.8f, 3.0f, 2.0f}, {4.0f, 3.0f, 2.1f}, {3.0f, 2.6f, 1.1f},
    };
    KeeperLevelRig rig;
    ASSERT_EQ(rig.level->_levels.size(), 14u);
    EXPECT_EQ(rig.level->getMaxLevel(), 13);
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        const auto e = rig.level->getLevelGK(i);
        ASSERT_TRUE(e.has_value());
        EXPECT_FLOAT_EQ(e->_responsive, expected[i][0]);
        EXPECT_FLOAT_EQ(e->_moveSpeed, expected[i][1]);
        EXPECT_FLOAT_EQ(e->_flyDistance, expected[i][2]);
    }
}

TEST(GoalKeeperLevel, SettingALevelSetsDiveDelayFlyDistanceControllersAndAnnouncesIt) {
    const struct {
        int level;
        // The delay factor grows over the first levels and is 1.0 from level 2 on in the levels
        // sampled here.
        float delay;
    } cases[] = {{0, 0.3f}, {1, 0.7f}, {2, 1.0f}, {7, 1.0f}, {12, 1.0f}, {13, 1.0f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        // A new rig per case, so each change starts from the computer's level 9 and not from the
        // previous case.
        KeeperLevelRig rig;
        std::vector<std::pair<float, int>> announced;
        std::vector<float> quarters;
        // Subscribed after the rig is built, so level changes made during its first frame don't
        // count as announcements.
        auto s1 = GoalKeeperLevel::EventChangeLevel.subscribe(
            [&](LevelGK e, int l) { announced.emplace_back(e._flyDistance, l); });
        auto s2 = game::GoalKeeperHorizontalFly::EventChangeFlyDistance.subscribe(
            [&](float q) { quarters.push_back(q); });
        rig.level->setLevel(c.level);
        const float fly = game::keeperLevelTable()[static_cast<std::size_t>(c.level)]._flyDistance;
        EXPECT_EQ(rig.level->_level, c.level);
        EXPECT_FLOAT_EQ(rig.gk->_delayFactor, c.delay);
        EXPECT_FLOAT_EQ(rig.fly->_deltaDistance, fly);
        ASSERT_EQ(quarters.size(), 1u);
        // The event carries a quarter of the fly distance: level 0 with 0.5 announces 0.125.
        EXPECT_FLOAT_EQ(quarters[0], fly * 0.25f);
        EXPECT_EQ(rig.anim->controller(), rig.own[static_cast<std::size_t>(c.level)]);
        EXPECT_EQ(rig.twinAnim->controller(), rig.clones[static_cast<std::size_t>(c.level)]);
        ASSERT_EQ(announced.size(), 1u);
        EXPECT_EQ(announced[0].second, c.level);
        EXPECT_FLOAT_EQ(announced[0].first, fly);
    }
}

TEST(GoalKeeperLevel, LevelsOutsideTheTableWarnAndChangeNothing) {
    // 14 is the first index past the table, whose last valid one is 13. The negative values make
    // sure the lower bound is checked too.
    for (int bad : {14, 15, 1000, -1, -14}) {
        SCOPED_TRACE(bad);
        KeeperLevelRig rig;
        // A valid level comes first, so that unchanged means level 4 and not just the starting
        // state.
        rig.level->setLevel(4);
        const int previous = rig.level->_previousLevel;
        const float delay = rig.gk->_delayFactor;
        const float fly = rig.fly->_deltaDistance;
        int events = 0;
        auto sub = GoalKeeperLevel::EventChangeLevel.subscribe([&](LevelGK, int) { ++events; });
        // Installed after the valid setLevel(), so the single line expected below can only come
        // from the bad one.
        shottest::WarningLog log;
        rig.level->setLevel(bad);
        EXPECT_EQ(rig.level->_level, 4);
        EXPECT_EQ(rig.level->_previousLevel, previous);
        EXPECT_FLOAT_EQ(rig.gk->_delayFactor, delay);
        EXPECT_FLOAT_EQ(rig.fly->_deltaDistance, fly);
        EXPECT_EQ(rig.anim->controller(), rig.own[4]);
        EXPECT_EQ(events, 0);
        ASSERT_EQ(log.lines.size(), 1u);
        // The number in the message is the size of the table, 14, not the highest valid index. The
        // spelling must match the message exactly.
        EXPECT_EQ(log.lines[0], "Level " + std::to_string(bad) + " excceed tha max level : 14");
        EXPECT_FALSE(rig.level->getLevelGK(bad).has_value());
    }
}

TEST(GoalKeeperLevel, PlayerControlAndBackRestoresTheLevelEvenAfterTwoSwitchesToThePlayer) {
    KeeperLevelRig rig;
    // The steered keeper hands the keeper to the computer at the end of its first frame.
    ASSERT_TRUE(rig.fly->IsAIControl());
    EXPECT_EQ(rig.level->_level, 9);
    rig.level->setLevel(5);
    rig.fly->setIsAIControl(false);
    EXPECT_EQ(rig.level->_level, 13);
    // The second switch is the risky one: if it stored the current level as the previous one, 13
    // would replace 5 and the computer could not get its level back.
    rig.fly->setIsAIControl(false);
    EXPECT_EQ(rig.level->_level, 13);
    EXPECT_EQ(rig.level->_previousLevel, 5) << "13 never becomes the previous level";
    rig.fly->setIsAIControl(true);
    EXPECT_EQ(rig.level->_level, 5);

    // The same round trip through the level component directly, without the control switch on the
    // dive component.
    rig.level->setGKControlByHuman();
    EXPECT_EQ(rig.level->_level, 13);
    rig.level->setGKPreviousLevel();
    EXPECT_EQ(rig.level->_level, 5);
}

TEST(GoalKeeperLevel, SettlesOnLevelNineAfterASecondThenStillServesSetLevel) {
    KeeperLevelRig rig;
    // The level is already 9 after the first frame, so a different one is set to make the later
    // settling visible.
    rig.level->setLevel(2);
    rig.world.seconds(0.9);
    EXPECT_EQ(rig.level->_level, 2);
    // 0.9 s leaves level 2 in place, and 1.1 s is past the one second after which the component
    // falls back to 9 and detaches.
    rig.world.seconds(0.2);
    EXPECT_EQ(rig.level->_level, 9);
    EXPECT_TRUE(rig.level->detached());
    EXPECT_EQ(GoalKeeperLevel::share.get(), rig.level);
    // A detached component must still be reachable through share and still change the level and
    // the controller.
    GoalKeeperLevel::share->setLevel(3);
    EXPECT_EQ(rig.level->_level, 3);
    EXPECT_EQ(rig.anim->controller(), rig.own[3]);
}
