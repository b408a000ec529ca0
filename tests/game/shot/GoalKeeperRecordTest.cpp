#include "game/shot/GoalKeeperRecord.h"

#include "GoalKeeperLevelRig.h"
#include "engine/anim/AnimationSystem.h"
#include "game/shot/Shoot.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using game::GoalKeeperRecord;

namespace {
/// The keeper rig with its recorder and the animation stage running.
struct RecordRig : shottest::KeeperLevelRig {
    GoalKeeperRecord *rec = nullptr;
    RecordRig() {
        world.engine->addSystem(std::make_unique<engine::AnimationSystem>());
        rec = keeper->addComponent<GoalKeeperRecord>();
        world.frames(1);
    }
    /// A kick, `n` frames with the keeper walking 5 cm per frame, then the next turn.
    std::vector<glm::vec3> recordWalk(int n) {
        std::vector<glm::vec3> walked;
        game::Shoot::EventShoot.raise();
        for (int i = 0; i < n; ++i) {
            keeper->transform()->setPosition(glm::vec3(0.05f * static_cast<float>(i), 0.0f, -0.5f));
            walked.push_back(keeper->transform()->position());
            world.frames(1);
        }
        game::Shoot::EventDidPrepareNewTurn.raise();
        return walked;
    }
};
} // namespace

TEST(GoalKeeperRecord, RecordsOneEntryPerFrameInEveryListFromKickToNewTurn) {
    RecordRig rig;
    const auto walked = rig.recordWalk(20);
    EXPECT_FALSE(rig.rec->shouldCapture);
    ASSERT_EQ(rig.rec->positionGK.size(), walked.size());
    EXPECT_EQ(rig.rec->boneLeftRecord.size(), walked.size());
    EXPECT_EQ(rig.rec->boneRightRecord.size(), walked.size());
    EXPECT_EQ(rig.rec->_deltaTimeRecord.size(), walked.size());
    for (std::size_t i = 0; i < walked.size(); ++i)
        EXPECT_NEAR(rig.rec->positionGK[i].x, walked[i].x, 1e-6f) << i;
    // A second kick without a new turn drops the first recording.
    game::Shoot::EventShoot.raise();
    rig.world.frames(3);
    EXPECT_EQ(rig.rec->positionGK.size(), 3u);
}

TEST(GoalKeeperRecord, ReplayPutsTheKeeperBackFrameByFrameWithItsLogicOff) {
    RecordRig rig;
    (void)rig.recordWalk(30);
    // What the keeper did (its own walk included) is what comes back.
    const std::vector<glm::vec3> walked = rig.rec->positionGK;
    rig.world.frames(3); // the new turn's controller restart is over
    rig.keeper->transform()->setPosition(glm::vec3(-2.0f, 0.0f, -0.5f));
    rig.rec->Replay();
    EXPECT_FALSE(rig.gk->enabled());
    EXPECT_FALSE(rig.fly->enabled());
    EXPECT_FALSE(rig.root->_shouldMove);
    EXPECT_TRUE(rig.anim->inPlayback());
    std::size_t frame = 0;
    while (rig.rec->shouldReplay && frame < walked.size() + 5) {
        rig.world.frames(1);
        ASSERT_LT(frame, walked.size());
        EXPECT_NEAR(rig.keeper->transform()->position().x, walked[frame].x, 1e-5f) << frame;
        ++frame;
    }
    EXPECT_FALSE(rig.rec->shouldReplay);
    EXPECT_GE(frame + 1, walked.size()) << "the replay ran to the recorder's end";
    EXPECT_TRUE(rig.gk->enabled());
    EXPECT_TRUE(rig.fly->enabled());
    EXPECT_TRUE(rig.root->_shouldMove);
    EXPECT_FALSE(rig.anim->inPlayback());
    // The controller restarts: off at the end of the next frame, on again one frame later.
    rig.world.frames(1);
    EXPECT_FALSE(rig.anim->enabled());
    rig.world.frames(1);
    EXPECT_TRUE(rig.anim->enabled());
}

TEST(GoalKeeperRecord, AReplayWithNothingRecordedEndsAtOnce) {
    RecordRig rig;
    const glm::vec3 before = rig.keeper->transform()->position();
    rig.rec->Replay();
    rig.world.frames(1);
    EXPECT_FALSE(rig.rec->shouldReplay);
    EXPECT_EQ(rig.keeper->transform()->position(), before);
    EXPECT_TRUE(rig.gk->enabled());
}
