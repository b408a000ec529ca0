/*
 * Tests the keeper's sideways movement: planning a dive, sliding during it, drifting afterwards,
 * and walking under the player's control. planFly is checked on its own with plain numbers. The
 * other tests use KeeperLevelRig, where a shot event arms the dive, animation states are played by
 * hand, and step(dt) turns the current state into a position.
 */
#include "GoalKeeperLevelRig.h"
#include "engine/core/Input.h"
#include "game/shot/Shoot.h"

#include <gtest/gtest.h>

using game::FlyPlan;
using game::planFly;
using shottest::KeeperLevelRig;

// Keeper at x = 0, reach 0.6 on the target's side, fly distance 1.0:
//
//   0 ---- 0.6 (reach) ---- 0.9 (sidestep mark) ---- 1.6 (reach + fly)
TEST(GoalKeeperHorizontalFly, FlyPlanSlidesUpToTheFlyDistanceAndSidestepsBeyondThirtyPercent) {
    // The slide is the distance to the target minus the reach, capped at the fly distance: a
    // target at 1.0 gives 0.4, while one at 3.0 gives 2.4 and is cut to 1.0. The sidestep mark is
    // 0.6 + 0.3 x 1.0 = 0.9, and the target must lie beyond it.
    const struct {
        const char *name;
        float target;
        bool ai;
        float deltaX;
        float sign;
        int move;
    } cases[] = {
        {"inside the animation's reach slides away", 0.4f, true, -0.2f, 1.0f, 0},
        {"at the reach no slide", 0.6f, true, 0.0f, 1.0f, 0},
        {"at the sidestep mark no sidestep", 0.9f, true, 0.3f, 1.0f, 0},
        {"past the mark the computer sidesteps", 1.0f, true, 0.4f, 1.0f, -1},
        {"beyond reach plus fly the slide stops at the fly distance", 3.0f, true, 1.0f, 1.0f, -1},
        {"towards smaller x", -3.0f, true, 1.0f, -1.0f, 1},
        {"the player's keeper never sidesteps by itself", 3.0f, false, 1.0f, 1.0f, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FlyPlan p = planFly(0.0f, c.target, 0.6f, 1.0f, c.ai);
        EXPECT_NEAR(p.deltaX, c.deltaX, 1e-5f);
        EXPECT_EQ(p.sign, c.sign);
        EXPECT_EQ(p.move, c.move);
        // deltaX is measured along the dive and endX is the signed offset: for the target at -3.0
        // they are 1.0 and -1.0. A negative deltaX pulls the keeper away from the target.
        EXPECT_NEAR(p.endX, p.deltaX * p.sign, 1e-5f);
    }
}

TEST(GoalKeeperHorizontalFly, SaveSlidesAlongTheCurveThenDriftsForItsDuration) {
    KeeperLevelRig rig;
    rig.fly->setFlyDistance(1.0f);
    // The target lies beyond the rig's hand offset of 0.6 plus the fly distance of 1.0, so the
    // planned slide is the full 1.0.
    rig.target->transform()->setPosition(glm::vec3(2.0f, 1.0f, 0.0f));
    rig.gk->_direction = 2.0f; // target on the keeper's left-hand side: the left hand's reach
    game::Shoot::EventShoot.raise();
    ASSERT_TRUE(rig.fly->_isShoot);

    // A step of zero seconds evaluates the state without any time passing. It must run before the
    // save state, which uses the end position planned here.
    rig.fly->step(0.0f); // idle: the plan for the dive
    EXPECT_NEAR(rig.fly->deltaX, 1.0f, 1e-5f);
    EXPECT_NEAR(rig.fly->endX, 1.0f, 1e-5f);
    EXPECT_EQ(rig.anim->getInt("move"), -1) << "the computer keeper walks towards larger x";

    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        // The third argument is the progress of the save. With dt at zero the position comes from
        // the curve alone, so t = 0.25 puts the keeper at 0.25.
        rig.anim->play("save", 0, t);
        rig.fly->step(0.0f);
        EXPECT_NEAR(rig.keeper->transform()->position().x, t * 1.0f, 1e-5f); // linear test curve
        EXPECT_TRUE(rig.fly->isSaving);
    }
    // Leaving the save state is what starts the drift.
    rig.anim->play("save center");
    rig.fly->step(0.5f);
    EXPECT_TRUE(rig.fly->justFinishSaving);
    // Drift at 2 x deltaX in the dive's direction, for one second.
    EXPECT_NEAR(rig.keeper->transform()->position().x, 1.0f + 0.5f * 2.0f, 1e-5f);
    // The second half second completes the drift at 2.0 + 0.5 x 2 = 3.0 and also clears the shot.
    rig.fly->step(0.5f);
    EXPECT_NEAR(rig.keeper->transform()->position().x, 3.0f, 1e-5f);
    EXPECT_FALSE(rig.fly->justFinishSaving);
    EXPECT_FALSE(rig.fly->_isShoot);
    rig.fly->step(0.5f);
    EXPECT_NEAR(rig.keeper->transform()->position().x, 3.0f, 1e-5f) << "no drift after its duration";
}

TEST(GoalKeeperHorizontalFly, PlayersKeeperWalksWhileAFingerIsDownAndStopsWhenLifted) {
    KeeperLevelRig rig;
    rig.fly->setIsAIControl(false);
    // The expected speed rests on level 13, whose move speed is 2.6.
    ASSERT_EQ(rig.level->_level, 13);
    engine::InputEvent down;
    down.kind = engine::InputEvent::Kind::PointerDown;
    down.finger = 3;
    down.pos = glm::vec2(100.0f, 100.0f);
    engine::Input::state().push(down);
    rig.fly->MoveGKToRight();
    const float x0 = rig.keeper->transform()->position().x;
    rig.world.frames(30);
    EXPECT_EQ(rig.anim->getInt("move"), 2);
    // Level 13: 2.6 x 0.4 x 2 = 2.08 units per second towards smaller x.
    EXPECT_NEAR(rig.keeper->transform()->position().x - x0, -2.08f * 30.0f / 60.0f, 1e-3f);

    // Copied from the press, so the finger number matches the one that went down.
    engine::InputEvent up = down;
    up.kind = engine::InputEvent::Kind::PointerUp;
    engine::Input::state().push(up);
    rig.world.frames(2);
    EXPECT_EQ(rig.anim->getInt("move"), 0);
    const float stopped = rig.keeper->transform()->position().x;
    rig.world.frames(10);
    EXPECT_FLOAT_EQ(rig.keeper->transform()->position().x, stopped);

    // The name and the sign run opposite ways: left sets move to -2, right to 2.
    rig.fly->MoveGKToLeft();
    EXPECT_EQ(rig.anim->getInt("move"), -2);
}

TEST(GoalKeeperHorizontalFly, ControlSwitchAnnouncesAndResetClearsTheShot) {
    KeeperLevelRig rig;
    std::vector<bool> seen;
    auto sub =
        game::GoalKeeperHorizontalFly::EventChangeIsAIControl.subscribe([&](bool b) { seen.push_back(b); });
    rig.fly->setIsAIControl(false);
    rig.fly->setIsAIControl(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    game::Shoot::EventShoot.raise();
    // These fields are set by hand to imitate a drift that is partly done, so that reset() has
    // something to clear.
    rig.fly->justFinishSaving = true;
    rig.fly->_postSaveMoveDurationDeltaTime = 0.4f;
    rig.fly->reset();
    EXPECT_FALSE(rig.fly->_isShoot);
    EXPECT_FALSE(rig.fly->justFinishSaving);
    EXPECT_EQ(rig.fly->_postSaveMoveDurationDeltaTime, 0.0f);
}
