/*
 * Turns one signed number into a full-body step, so a swing between opposite signs makes a gait.
 */
#include "scenes/prefabs/FigurePoses.h"

namespace scenes {

engine::Pose stride(float s) {
    using engine::HumanBone;
    // The knees share 40 degrees: at 1 the left bends 40 and the right 0.
    return engine::Pose::fromEuler({{HumanBone::LeftUpperLeg, {-35.0f * s, 0, 0}},
                                    {HumanBone::RightUpperLeg, {35.0f * s, 0, 0}},
                                    {HumanBone::LeftLowerLeg, {20.0f + 20.0f * s, 0, 0}},
                                    {HumanBone::RightLowerLeg, {20.0f - 20.0f * s, 0, 0}},
                                    {HumanBone::LeftUpperArm, {30.0f * s, 0, 8}},
                                    {HumanBone::RightUpperArm, {-30.0f * s, 0, -8}}});
}

} // namespace scenes
