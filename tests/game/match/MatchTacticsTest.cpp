#include "game/match/MatchTactics.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
using game::tactics::choosePass;
using game::tactics::laneClearance;
using game::tactics::Phase;
using game::tactics::Pitch;
using game::tactics::shapeTarget;

struct PassCase {
    const char* what;
    glm::vec2 carrier;
    std::vector<glm::vec2> mates;
    std::vector<glm::vec2> rivals;
    bool pressed;
    int expected; // index into mates, or -1
};

class PassChoice : public ::testing::TestWithParam<PassCase> {};

// The carrier attacks +x in every case.
TEST_P(PassChoice, WeighsTheReceiversSpaceAndTheLane) {
    const PassCase& c = GetParam();
    EXPECT_EQ(choosePass(c.carrier, 1.0f, c.mates, c.rivals, c.pressed), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Situations, PassChoice,
    ::testing::Values(PassCase{"FreeManAhead", {0, 0}, {{10, 3}}, {{2, -6}}, false, 0},
                      // The straight ball to the first man runs through a rival; the second man is free.
                      PassCase{"LaneCutOut", {0, 0}, {{10, 0}, {8, 8}}, {{5, 0.3f}}, false, 1},
                      // A rival at his back: not free, however far ahead.
                      PassCase{"ReceiverMarked", {0, 0}, {{12, 0}}, {{13, 0.5f}, {-8, 8}}, false, -1},
                      // Unpressed he keeps the ball rather than pass it back; pressed he plays it safe.
                      PassCase{"BackPassOnlyUnderPressure", {0, 0}, {{-8, 2}}, {{2, 0}}, false, -1},
                      PassCase{"BackPassWhenPressed", {0, 0}, {{-8, 2}}, {{1.5f, 0}}, true, 0},
                      // Of two free men the one farther upfield with more room wins.
                      PassCase{"BetterOfTwo", {0, 0}, {{6, -4}, {14, 4}}, {{5, -6}, {20, -10}}, false, 1},
                      PassCase{"TooFar", {0, 0}, {{40, 0}}, {}, true, -1},
                      PassCase{"TooClose", {0, 0}, {{2, 1}}, {}, true, -1}),
    [](const ::testing::TestParamInfo<PassCase>& i) { return std::string(i.param.what); });

TEST(PassLane, OnlyRivalsLevelWithTheLaneCount) {
    const std::vector<glm::vec2> behind{{-1.0f, 0.0f}}, beyond{{11.0f, 0.0f}}, beside{{5.0f, 2.0f}};
    EXPECT_GT(laneClearance({0, 0}, {10, 0}, behind), 100.0f);
    EXPECT_GT(laneClearance({0, 0}, {10, 0}, beyond), 100.0f);
    EXPECT_FLOAT_EQ(laneClearance({0, 0}, {10, 0}, beside), 2.0f);
}

// Both sides: +1 attacks +x, -1 attacks -x; the homes are those of the scene (back four 10 m
// from their goal line, midfield 20 m, forwards near the centre).
class Shape : public ::testing::TestWithParam<float> {};

TEST_P(Shape, DefendersDropGoalSideOfTheBallAndForwardsOfferAhead) {
    const float a = GetParam();
    const Pitch pitch;
    const glm::vec2 backHome(-22.0f * a, -6.0f), frontHome(-2.0f * a, 4.0f);
    // A rival attack deep in his half: the back line is between the ball and its goal, out of
    // the goal area, and narrowed towards the ball.
    const glm::vec2 ball(-15.0f * a, 8.0f);
    const glm::vec2 back = shapeTarget(backHome, ball, a, Phase::Defending, pitch);
    EXPECT_LT(back.x * a, ball.x * a);
    EXPECT_GE(back.x * a, -pitch.halfLength + 7.0f - 1e-4f);
    EXPECT_GT(back.y, backHome.y);
    // A ball behind the back line: it still holds 7 m out, clear of the keeper's goal area.
    const glm::vec2 deep = shapeTarget(backHome, {-31.0f * a, 0.0f}, a, Phase::Defending, pitch);
    EXPECT_NEAR(deep.x * a, -pitch.halfLength + 7.0f, 1e-4f);
    // His own side on the ball in midfield: the forward runs on ahead of it, inside the pitch.
    const glm::vec2 mid(5.0f * a, -3.0f);
    const glm::vec2 front = shapeTarget(frontHome, mid, a, Phase::Attacking, pitch);
    EXPECT_GT(front.x * a, mid.x * a + 5.0f);
    EXPECT_LT(std::abs(front.x), pitch.halfLength - 1.0f);
    EXPECT_LT(std::abs(front.y), pitch.halfWidth - 1.0f);
}

INSTANTIATE_TEST_SUITE_P(BothSides, Shape, ::testing::Values(1.0f, -1.0f));

} // namespace
