/*
 * Bends a figure's arms so that the hands reach goal positions, by two-bone inverse kinematics.
 * For each arm it takes the joint positions of the current pose, places the elbow by triangle
 * geometry and turns the result into changes of the two arm rotations. The left arm is solved
 * first and the right one starts from the pose that leaves. The hand's own rotation is untouched,
 * so it turns with the forearm.
 */
#include "engine/render/FigureIK.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

glm::quat worldRotation(const glm::mat4& m) {
    glm::mat3 r(m);
    // The axes carry the scale, and quat_cast needs a pure rotation, so each is brought to unit
    // length.
    for (int i = 0; i < 3; ++i)
        r[i] = glm::normalize(r[i]);
    return glm::normalize(glm::quat_cast(r));
}

glm::vec3 jointOf(const glm::mat4& m) { return glm::vec3(m[3]); }

/// Shortest rotation taking direction a to direction b.
glm::quat rotationBetween(glm::vec3 a, glm::vec3 b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f)
        return glm::quat(1, 0, 0, 0);
    a /= la;
    b /= lb;
    const float d = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    if (d > 0.99999f)
        return glm::quat(1, 0, 0, 0);
    glm::vec3 axis = glm::cross(a, b);
    // Nearly equal directions have returned already, so a vanishing cross product means opposite
    // ones. Any perpendicular axis serves for the half turn; the second try covers a lying along
    // x.
    if (glm::length(axis) < 1e-6f) {
        axis = glm::cross(a, glm::vec3(1, 0, 0));
        if (glm::length(axis) < 1e-6f)
            axis = glm::cross(a, glm::vec3(0, 1, 0));
    }
    return glm::angleAxis(std::acos(d), glm::normalize(axis));
}

void solveArm(const Figure& f, Pose& pose, HumanBone upper, HumanBone lower, HumanBone hand,
              const HandGoal& g) {
    if (g.weight <= 0.0f)
        return;
    Figure::BoneMatrices m;
    f.boneTransforms(&pose, m);
    const auto at = [&](HumanBone b) { return m[static_cast<std::size_t>(b)]; };
    const glm::vec3 s = jointOf(at(upper)), e = jointOf(at(lower)), h = jointOf(at(hand));
    // The weight blends positions, not rotations: 0.5 aims halfway between the posed hand and the
    // goal.
    const glm::vec3 target = glm::mix(h, g.position, std::clamp(g.weight, 0.0f, 1.0f));
    const float a = glm::length(e - s), b = glm::length(h - e);
    if (a < 1e-5f || b < 1e-5f)
        return;
    glm::vec3 toT = target - s;
    float d = glm::length(toT);
    if (d < 1e-5f)
        return;
    const glm::vec3 dir = toT / d;
    // Keeps the triangle solvable: bones of 0.3 and 0.25 stretch to 0.5499 at most, and a goal
    // further away is only pointed at.
    d = std::clamp(d, std::abs(a - b) + 1e-4f, a + b - 1e-4f);
    // elbow on the side it bends to now; a straight arm bends backwards and down
    glm::vec3 pole = (e - s) - dir * glm::dot(e - s, dir);
    if (glm::length(pole) < 1e-4f) {
        const glm::vec3 back = -(worldRotation(f.transform()->localToWorld()) * glm::vec3(0, 0, 1));
        pole = back - dir * glm::dot(back, dir);
        if (glm::length(pole) < 1e-4f)
            pole = glm::vec3(0, -1, 0) - dir * dir.y;
    }
    pole = glm::normalize(pole);
    // Law of cosines: x is the elbow's distance along the line to the target, y its distance from
    // that line. Bones of 0.3 with d = 0.48 give x = 0.24 and y = 0.18.
    const float x = (a * a - b * b + d * d) / (2.0f * d);
    const float y = std::sqrt(std::max(0.0f, a * a - x * x));
    const glm::vec3 newElbow = s + dir * x + pole * y;

    const glm::quat d1 = rotationBetween(e - s, newElbow - s);
    // The forearm is first carried along by the upper arm's turn, so d2 holds only the bend still
    // missing.
    const glm::vec3 handAfter = s + d1 * (h - s);
    const glm::quat d2 = rotationBetween(handAfter - newElbow, s + dir * d - newElbow);

    // A bone's pose rotation P sits under its parent's world frame X (world W = X * P). Turning
    // the bone by a world rotation D gives P' = P * (W^-1 * D * W).
    const glm::quat wu = worldRotation(at(upper)), wl = worldRotation(at(lower));
    glm::quat& pu = pose[upper];
    glm::quat& pl = pose[lower];
    pu = glm::normalize(pu * (glm::inverse(wu) * d1 * wu));
    // The parent's frame has already turned by d1, so d2 is expressed within it; the forearm's
    // world rotation then comes out as d2 * d1 * wl.
    const glm::quat el = glm::inverse(d1) * d2 * d1;
    pl = glm::normalize(pl * (glm::inverse(wl) * el * wl));
}

} // namespace

// Works on a copy, so the base pose stays unchanged; without one it starts from a default Pose. A
// goal with zero weight leaves its arm as posed.
Pose poseWithHandGoals(const Figure& figure, const Pose* base, const HandGoal& left, const HandGoal& right) {
    Pose p = base ? *base : Pose();
    solveArm(figure, p, HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand, left);
    solveArm(figure, p, HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand, right);
    return p;
}

} // namespace engine
