// The figure-turning helpers, against their definitions through Euler angles.
#include "game/match/MatchUtil.h"

#include "engine/core/Transform.h"

#include <cmath>
#include <gtest/gtest.h>

namespace game {
namespace {

// Rotations compared as rotations: q and -q are the same turn.
void expectSameTurn(const glm::quat& a, const glm::quat& b, const char* what) {
    EXPECT_GT(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f - 1e-5f)
        << what << ": (" << a.w << " " << a.x << " " << a.y << " " << a.z << ") vs (" << b.w << " " << b.x
        << " " << b.y << " " << b.z << ")";
}

// The look rotation by angles: yaw from atan2 of the flat direction, pitch by minus the elevation.
glm::quat lookByAngles(const glm::vec3& d) {
    const float yaw = std::atan2(d.x, d.z);
    const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    return glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
}

TEST(MatchUtil, LookRotationAndHeadLookMatchTheirEulerDefinitions) {
    struct Case {
        const char* name;
        float figureYaw;   // degrees, the figure's turn about the vertical
        glm::vec3 point;   // the point looked at, world
        glm::vec3 restYpr; // the head's rest rotation as Euler degrees
    };
    const Case cases[] = {
        {"ahead, level", 0.0f, {0.0f, 1.65f, 10.0f}, {0, 0, 0}},
        {"to the right, above", 90.0f, {8.0f, 3.0f, -2.0f}, {0, 0, 0}},
        {"behind and below", -90.0f, {-3.0f, 0.2f, 6.0f}, {10, 20, 0}},
        {"dead behind", 180.0f, {0.0f, 1.65f, 5.0f}, {0, 0, 0}},
        {"steeply down", 30.0f, {0.05f, -20.0f, 0.1f}, {0, 0, 0}},
        {"with a rolled rest pose", 45.0f, {4.0f, 2.5f, 4.0f}, {15, -30, 90}},
    };
    for (const Case& c : cases) {
        engine::Transform figure(nullptr), head(nullptr);
        head.setParent(&figure, false);
        figure.setEulerAngles(glm::vec3(0.0f, c.figureYaw, 0.0f));
        head.setLocalPosition(glm::vec3(0.0f, 1.65f, 0.0f));
        const glm::quat rest = engine::eulerToQuat(c.restYpr);
        const glm::vec3 dir = c.point - head.position();
        expectSameTurn(lookRotation(dir), lookByAngles(dir), c.name);

        // The definition: look, then the local roll set to -90 degrees through Euler angles.
        head.setRotation(lookByAngles(dir) * rest);
        glm::vec3 e = head.localEulerAngles();
        e.z = -90.0f;
        head.setLocalEulerAngles(e);
        const glm::quat expected = head.localRotation();

        head.setLocalRotation(glm::quat(1, 0, 0, 0));
        lookHeadAt(head, c.point, rest);
        expectSameTurn(head.localRotation(), expected, c.name);
        head.setParent(nullptr, false);
    }
}

// keepUpright keeps the heading and drops any tilt; a figure turned about the vertical alone is
// left as it stands, to the bit (its forward axis worked back to a turn would round apart).
TEST(MatchUtil, KeepUprightDropsTiltAndLeavesAnUprightFigureAlone) {
    struct Case {
        const char* name;
        glm::quat rotation;
        bool upright;
    };
    const glm::vec3 up(0, 1, 0), side(1, 0, 0);
    const Case cases[] = {
        {"turned", glm::angleAxis(0.7f, up), true},
        {"turned back", glm::angleAxis(-2.9f, up), true},
        {"the other sign", -glm::angleAxis(1.3f, up), true},
        {"leaning", glm::angleAxis(0.7f, up) * glm::angleAxis(0.3f, side), false},
        {"lying", glm::angleAxis(-1.2f, up) * glm::angleAxis(1.2f, glm::vec3(0, 0, 1)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Transform t(nullptr);
        t.setRotation(c.rotation);
        const glm::quat before = t.rotation();
        const glm::vec3 f = before * glm::vec3(0, 0, 1);
        keepUpright(t);
        const glm::quat after = t.rotation();
        if (c.upright) {
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(after.x, 0.0f);
        EXPECT_EQ(after.z, 0.0f);
        const glm::vec3 g = after * glm::vec3(0, 0, 1);
        EXPECT_NEAR(glm::dot(glm::normalize(glm::vec2(f.x, f.z)), glm::vec2(g.x, g.z)), 1.0f, 1e-5f);
    }
}

} // namespace
} // namespace game
