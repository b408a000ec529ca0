#include "ShootAIWorld.h"
#include "engine/core/Random.h"
#include "game/shot/Wall.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using game::DataShootAI;
using game::Direction;
using game::ShootAI;
using shottest::ShootAIWorld;

namespace {
const char *sideName(Direction d) {
    return d == Direction::Left ? "Left" : d == Direction::Right ? "Right" : "Both";
}

/// Largest sideways distance (signed, +: to the right of the direction of travel seen from above
/// with +z forward) of the flight from the straight line spot -> crossing.
float bulgeOf(const std::vector<glm::vec3> &track, const glm::vec3 &from, const glm::vec3 &to) {
    const glm::vec2 a(from.x, from.z);
    const glm::vec2 d = glm::normalize(glm::vec2(to.x, to.z) - a);
    float best = 0.0f;
    for (const glm::vec3 &p : track) {
        const glm::vec2 q = glm::vec2(p.x, p.z) - a;
        const float side = q.x * d.y - q.y * d.x;
        if (std::abs(side) > std::abs(best))
            best = side;
    }
    return best;
}
} // namespace

TEST(ShootAI, HeightRowsInterpolateByDistance) {
    const std::vector<DataShootAI> rows(game::shootAIHeightTable().begin(), game::shootAIHeightTable().end());
    const DataShootAI first = game::interpolateHeightRow(rows, 16.5f);
    EXPECT_FLOAT_EQ(first._yMid_Min, 2.6f);
    EXPECT_FLOAT_EQ(first._yEnd_Max_When_Mid_Max, 0.76f);
    const DataShootAI nearer = game::interpolateHeightRow(rows, 10.0f);
    EXPECT_FLOAT_EQ(nearer._yEnd_Max_When_Mid_Max, 0.76f);
    const DataShootAI last = game::interpolateHeightRow(rows, 40.0f);
    EXPECT_FLOAT_EQ(last._yMid_Min, 3.2f);
    EXPECT_FLOAT_EQ(last._yEnd_Max_When_Mid_Min, 2.8f);
    const DataShootAI mid = game::interpolateHeightRow(rows, 20.0f);
    EXPECT_FLOAT_EQ(mid._yEnd_Max_When_Mid_Max, 1.65f); // halfway between 1.5 and 1.8
    EXPECT_FLOAT_EQ(mid._yMid_Min, 2.8f);
}

// Every planned computer shot, flown by physics, over side, bend and aim.
struct ShotCase {
    Direction direction;
    float curveLevel;
    float difficulty;
    std::uint64_t seed;
};

class ShootAIFlight : public ::testing::TestWithParam<ShotCase> {};

TEST_P(ShootAIFlight, CrossesTheGoalLineInTheChosenPartWithTheLevelsAimAndBend) {
    const ShotCase c = GetParam();
    ShootAIWorld w(c.seed);
    w.ai->willBeShootByUser = false;
    w.ai->reset(4.0f, -22.0f);
    w.frames(1);
    const glm::vec3 spot = w.ball();
    std::vector<float> announced;
    auto sub = ShootAI::EventChangeCurveRange.subscribe([&](float v) { announced.push_back(v); });
    std::vector<glm::vec3> track;
    w.ai->shoot(c.direction, c.curveLevel, c.difficulty);

    // The plan: the chosen side, an end point no nearer the middle than the aim allows.
    const Direction side = w.ai->_lastSide;
    if (c.direction != Direction::Both) {
        EXPECT_EQ(side, c.direction);
    }
    const glm::vec3 end = w.ai->_lastEnd;
    const float inner = c.difficulty * 3.3f;
    if (side == Direction::Right) {
        EXPECT_GE(end.x, inner - 1e-5f);
        EXPECT_LE(end.x, 3.45f);
    } else {
        EXPECT_LE(end.x, -inner + 1e-5f);
        EXPECT_GE(end.x, -3.45f);
    }
    EXPECT_GE(end.y, 0.145f);
    EXPECT_LE(end.y, 2.8f);

    // The bend: between 95 % x curve level of its bound and the bound, on the drawn side.
    const float bend = w.ai->_lastMiddle.x - (spot.x + end.x) / 2.0f;
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_NEAR(announced[0], bend, 1e-4f);
    const float s = 0.95f * c.curveLevel;
    if (bend >= 0.0f) {
        EXPECT_GE(bend, s * w.ai->_maxRight - 1e-4f);
        EXPECT_LE(bend, w.ai->_maxRight + 1e-4f);
    } else {
        EXPECT_LE(bend, s * w.ai->_maxLeft + 1e-4f);
        EXPECT_GE(bend, w.ai->_maxLeft - 1e-4f);
    }

    // The targets: the point 3 m in front of the goal, then the samples beyond the control limit.
    ASSERT_FALSE(w.ai->_ballPath.empty());
    EXPECT_NEAR(w.ai->_ballPath[0].z, -3.0f, 1e-4f);
    for (std::size_t i = 1; i < w.ai->_ballPath.size(); ++i) {
        EXPECT_LT(w.ai->_ballPath[i].z, -8.0f);
        EXPECT_LT(w.ai->_ballPath[i].z, w.ai->_ballPath[i - 1].z);
        EXPECT_GT(w.ai->_ballPath[i].z, spot.z) << "the ball's own point is not a target";
    }

    // The flight: steered onto the plan, it crosses the line where the plan ends.
    const auto cross = w.flyToGoalLine(3.0f, [&](const glm::vec3 &p) { track.push_back(p); });
    ASSERT_TRUE(cross.has_value());
    EXPECT_NEAR(cross->x, end.x, 0.4f);
    EXPECT_NEAR(cross->y, end.y, 0.2f);
    if (inner > 0.4f) {
        EXPECT_EQ(cross->x > 0.0f, side == Direction::Right) << "crossed on the wrong side";
    }
    EXPECT_FALSE(w.ai->_isShootByAI) << "steering ends once the ball is past its last target";
    EXPECT_EQ(w.ai->_index, -1);

    // The swerve follows the bend: same side, and a good part of it.
    const float bulge = bulgeOf(track, spot, *cross);
    if (std::abs(bend) > 0.5f) {
        EXPECT_EQ(bulge > 0.0f, bend > 0.0f) << "bulge " << bulge << " bend " << bend;
        EXPECT_GT(std::abs(bulge), 0.25f * std::abs(bend)) << "bulge " << bulge << " bend " << bend;
    }
}

std::vector<ShotCase> shotCases() {
    std::vector<ShotCase> out;
    std::uint64_t seed = 11;
    for (Direction d : {Direction::Left, Direction::Right, Direction::Both})
        for (float curve : {0.0f, 0.5f, 1.0f})
            for (float diff : {0.0f, 0.5f, 1.0f})
                out.push_back({d, curve, diff, seed++});
    return out;
}

std::string shotCaseName(const ::testing::TestParamInfo<ShotCase> &param) {
    const ShotCase &c = param.param;
    return std::string(sideName(c.direction)) + "Curve" +
           std::to_string(static_cast<int>(c.curveLevel * 10)) + "Difficulty" +
           std::to_string(static_cast<int>(c.difficulty * 10));
}

INSTANTIATE_TEST_SUITE_P(Plans, ShootAIFlight, ::testing::ValuesIn(shotCases()), shotCaseName);

TEST(ShootAI, HigherCurveLevelsBendHarderOnAverage) {
    float sum[2] = {0.0f, 0.0f};
    for (int level = 0; level < 2; ++level)
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            ShootAIWorld w(seed);
            w.ai->reset(0.0f, -25.0f);
            const glm::vec3 spot = w.ball();
            (void)w.ai->createPath(Direction::Right, static_cast<float>(level), 0.5f, spot);
            sum[level] += std::abs(w.ai->_lastMiddle.x - (spot.x + w.ai->_lastEnd.x) / 2.0f);
        }
    EXPECT_GT(sum[1], sum[0] * 1.5f);
}

TEST(ShootAI, BeyondThirtyTwoMetresTheBendIsFree) {
    ShootAIWorld w(5);
    (void)w.ai->createPath(Direction::Right, 0.0f, 1.0f, glm::vec3(1.0f, 0.16f, -33.0f));
    EXPECT_FLOAT_EQ(w.ai->_maxLeft, -3.5f);
    EXPECT_FLOAT_EQ(w.ai->_maxRight, 3.5f);
    (void)w.ai->createPath(Direction::Right, 0.0f, 1.0f, glm::vec3(1.0f, 0.16f, -20.0f));
    EXPECT_LT(w.ai->_maxRight, 3.5f) << "near the goal the bound on the end point's side shrinks";
}

TEST(ShootAI, WithTheWallSwitchedOffHeightsComeFromTheFullRanges) {
    ShootAIWorld w(9);
    auto *wall = engine::GameObject::create("Wall")->addComponent<game::Wall>();
    ASSERT_FALSE(wall->_isWall);
    const glm::vec3 spot(0.0f, 0.16f, -25.0f);
    float highestEnd = 0.0f;
    for (int i = 0; i < 200; ++i) {
        (void)w.ai->createPath(Direction::Both, 0.5f, 0.5f, spot);
        const glm::vec3 end = w.ai->_lastEnd, mid = w.ai->_lastMiddle;
        ASSERT_GE(end.y, 0.145f);
        ASSERT_LE(end.y, 2.8f);
        ASSERT_GE(mid.y, 0.145f);
        ASSERT_LE(mid.y, 4.3f);
        ASSERT_FLOAT_EQ(mid.z, spot.z / 2.0f);
        highestEnd = std::max(highestEnd, end.y);
    }
    // With a wall, an end point above 2.6 cannot be drawn at 25 m.
    EXPECT_GT(highestEnd, 2.6f);
}

TEST(ShootAI, AControlLimitBeyondTheBallLeavesNothingToSteer) {
    ShootAIWorld w(3, 40.0f);
    engine::GameObject::create("Ground")->addComponent<engine::PlaneCollider>();
    w.ai->willBeShootByUser = false;
    w.ai->reset(0.0f, -20.0f);
    w.frames(1);
    const glm::vec3 spot = w.ball();
    w.ai->shoot(Direction::Left, 0.5f, 0.5f);
    EXPECT_TRUE(w.ai->_ballPath.empty());
    w.frames(30);
    EXPECT_NEAR(glm::length(w.ball() - spot), 0.0f, 0.05f) << "the ball stays on its spot";
}

TEST(ShootAI, OnThePlayersTurnsItIsTheFlickController) {
    ShootAIWorld w(4);
    w.ai->reset(0.0f, -20.0f);
    w.frames(1);
    // No steered keeper in this world: the computer keeps goal, so the finger may flick and a
    // computer shot is not steered.
    ASSERT_TRUE(w.ai->willBeShootByUser);
    const glm::vec3 spot = w.ball();
    w.ai->shoot(Direction::Left, 0.5f, 0.5f);
    ASSERT_FALSE(w.ai->_ballPath.empty());
    w.frames(20);
    EXPECT_NEAR(w.ball().z, spot.z, 0.05f);
    EXPECT_TRUE(w.ai->_isShootByAI);
}
