#pragma once
// Poses the footballers' clips share, whichever scene builds them.
#include "engine/anim/AnimationClip.h"

namespace scenes {

/// One step of a run: `s` 1 has the left leg forward, -1 the right, smaller values a shorter step
/// (0.4 for a walk); the arms swing against the legs.
engine::Pose stride(float s);

} // namespace scenes
