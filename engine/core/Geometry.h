#pragma once
#include <array>
#include <glm/glm.hpp>
#include <string_view>

namespace engine {

/// RGBA colour, components in [0, 1].
using Color = glm::vec4;

/// A half-line: origin and unit direction.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 point(float distance) const { return origin + direction * distance; }
};

/// A screen or UI rectangle: x, y of the lower-left corner (y up), width, height, in pixels.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

/// The bones of the articulated figures (players, keepers, wall men). Animation pose tracks key
/// these by name; the renderer builds a body of primitives on them; IK goals pull the hands.
enum class HumanBone : int {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    Count
};

inline constexpr std::array<std::string_view, static_cast<int>(HumanBone::Count)> kHumanBoneNames = {
    "Hips",         "Spine",    "Chest",         "Neck",          "Head",      "LeftUpperArm",
    "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg",
    "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};

/// IK goals the animation system keeps for the renderer.
enum class AvatarIKGoal : int { LeftHand, RightHand, LeftFoot, RightFoot };

} // namespace engine
