#pragma once
#include "engine/anim/AnimationClip.h"
#include "engine/renderdata/Figure.h"

#include <glm/glm.hpp>

namespace engine {

/// A hand goal for the figure drawing: world position and how far (0..1) the hand is pulled.
struct HandGoal {
    glm::vec3 position{0.0f};
    float weight = 0.0f;
};

/// The figure's pose with each arm bent (two-bone IK: upper arm and forearm, the elbow kept on
/// the side it already bends to) so that the hand joint moves `weight` of the way to its goal.
/// A goal out of reach straightens the arm towards it. `base` null means the rest pose.
Pose poseWithHandGoals(const Figure& figure, const Pose* base, const HandGoal& left, const HandGoal& right);

} // namespace engine
