/*
 * Tests that a shot is captured frame by frame and can be played back without a new kick. A
 * computer shot fills two parallel lists, one of positions and one of speeds, until the ball nears
 * the goal; the replay then walks through them and hands the ball back to physics with the last
 * speed.
 */
#include "game/shot/ShootRecord.h"

#include "ShootAIWorld.h"

#include <gtest/gtest.h>
#include <vector>

using game::ShootRecord;
using shottest::ShootAIWorld;

namespace {
/// The computer shooter's world with the ball recorder and a ground.
struct RecordWorld : ShootAIWorld {
    ShootRecord *rec = nullptr;
    explicit RecordWorld(float controlLimit) : ShootAIWorld(21, controlLimit) {
        engine::GameObject::create("Ground")->addComponent<engine::PlaneCollider>();
        rec = engine::GameObject::create("ShootRecord")->addComponent<ShootRecord>();
        frames(1);
        // Set before the reset, because a computer shot is not steered while the turn belongs to
        // the player.
        ai->willBeShootByUser = false;
        ai->reset(-3.0f, -21.0f);
        frames(1);
    }
};
} // namespace

TEST(ShootRecord, RecordingStopsInTheFirstFrameAtHalfTheControlLimit) {
    RecordWorld w(10.0f);
    EXPECT_FLOAT_EQ(w.rec->ballNearLimit, -5.0f);
    const glm::vec3 spot = w.ball();
    w.ai->shoot(game::Direction::Right, 0.5f, 0.5f);
    EXPECT_TRUE(w.rec->shouldCapture);
    EXPECT_EQ(w.rec->posBallReplay, spot);
    // 90 frames are 1.5 s, enough for the ball to pass z = -5.
    w.frames(90);
    EXPECT_FALSE(w.rec->shouldCapture);
    const auto &frames = w.rec->ballRecordPosRot;
    ASSERT_GE(frames.size(), 2u);
    ASSERT_EQ(w.rec->ballRecordSpeed.size(), frames.size());
    // In this list the field named speed holds the ball's position, so its z is compared with the
    // limit.
    EXPECT_GE(frames.back().speed.z, -5.0f) << "the crossing frame is still recorded";
    EXPECT_LT(frames[frames.size() - 2].speed.z, -5.0f);
}

TEST(ShootRecord, ARecordedShotReplaysToTheSamePositionsThenFliesOn) {
    RecordWorld w(8.0f);
    w.ai->shoot(game::Direction::Left, 1.0f, 0.8f);
    w.frames(90);
    const std::vector<game::BallDataRecord> positions = w.rec->ballRecordPosRot;
    const std::vector<game::BallDataRecord> speeds = w.rec->ballRecordSpeed;
    ASSERT_GT(positions.size(), 10u);

    int kicks = 0;
    // Subscribed after the real shot, so it counts only kicks raised during the replay.
    auto sub = game::Shoot::EventShoot.subscribe([&] { ++kicks; });
    w.ai->reset(w.rec->posBallReplay.x, w.rec->posBallReplay.z);
    w.frames(1);
    w.rec->shouldReplay = true;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        w.frames(1);
        EXPECT_NEAR(glm::length(w.ball() - positions[i].speed), 0.0f, 1e-4f) << "frame " << i;
    }
    EXPECT_FALSE(w.rec->shouldReplay);
    EXPECT_NEAR(glm::length(w.body->velocity() - speeds.back().speed), 0.0f, 1e-3f);
    EXPECT_EQ(kicks, 0) << "a replay is not a kick";
    // Released with its recorded speed, the ball flies on towards the goal.
    w.frames(10);
    EXPECT_GT(w.ball().z, positions.back().speed.z);
}

TEST(ShootRecord, AReplayWithNothingRecordedDoesNothing) {
    RecordWorld w(8.0f);
    w.frames(120); // the ball settles on the grass
    const glm::vec3 before = w.ball();
    w.rec->shouldReplay = true;
    w.frames(10);
    EXPECT_NEAR(glm::length(w.ball() - before), 0.0f, 1e-3f);
    // The index stays at 0 because there is no entry to advance over.
    EXPECT_EQ(w.rec->_index, 0);
}
