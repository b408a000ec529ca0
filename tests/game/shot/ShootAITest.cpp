#include "ShootAIWorld.h"
#include "engine/core/Random.h"
#include "game/shot/Wall.h"

#include <gtest/gtest.h>

using game::Direction;
using game::ShootAI;
using shottest::ShootAIWorld;

TEST(ShootAIExplore, Numbers) {
    for (Direction dir : {Direction::Left, Direction::Right}) for (float curve : {0.0f, 1.0f}) for (float diff : {0.0f, 1.0f}) for (int seed = 1; seed <= 3; ++seed) {
        ShootAIWorld w(static_cast<std::uint64_t>(seed));
        w.ai->willBeShootByUser = false;
        w.ai->reset(4.0f, -22.0f);
        w.frames(1);
        const glm::vec3 start = w.ball();
        float bulge = 0.0f;
        std::vector<glm::vec3> track;
        w.ai->shoot(dir, curve, diff);
        auto cross = w.flyToGoalLine(3.0f, [&](const glm::vec3& p) { track.push_back(p); });
        ASSERT_TRUE(cross);
        for (auto& p : track) {
            glm::vec2 a(start.x, start.z), b(cross->x, cross->z), q(p.x, p.z);
            glm::vec2 d = glm::normalize(b - a);
            float side = (q - a).x * d.y - (q - a).y * d.x;
            if (std::abs(side) > std::abs(bulge)) bulge = side;
        }
        printf("dir %d curve %.0f diff %.0f seed %d end (%.2f %.2f) cross (%.2f %.2f) xMid %.2f bounds %.2f %.2f bulge %.2f\n", (int)dir, curve, diff, seed, w.ai->_lastEnd.x, w.ai->_lastEnd.y, cross->x, cross->y, w.ai->_lastMiddle.x - (start.x + w.ai->_lastEnd.x)/2, w.ai->_maxLeft, w.ai->_maxRight, bulge);
    }
}
