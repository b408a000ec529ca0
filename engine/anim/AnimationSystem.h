#pragma once
#include "engine/core/Engine.h"

namespace engine {

/// Drives every Animator, legacy Animation and recording AnimationRecorder in the frame's
/// animation stage, in creation order, for components that are active and enabled. Install one
/// per engine (`engine.addSystem(std::make_unique<AnimationSystem>())`); without it nothing
/// animates.
class AnimationSystem : public System {
public:
    void animate(float dt) override;
};

} // namespace engine
