#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Transform;
class ParticleSystem;
} // namespace engine

namespace scenes {

/// The crowd of a stadium: blocks of spectators that jump for a few seconds when `cheer` is
/// called, and set-piece goals (GoalDetermine's verdict) call it by themselves. Confetti, when
/// given, bursts with the cheer. Moves nothing but its own blocks; uses no random numbers.
class CrowdCheer : public engine::Component {
public:
    struct Block {
        engine::Ref<engine::Transform> transform;
        glm::vec3 rest{0.0f};
        glm::vec3 up{0.0f, 1.0f, 0.0f};
        float phase = 0.0f;
    };
    std::vector<Block> blocks;
    /// Bursts with the cheer; may be empty.
    std::vector<engine::Ref<engine::ParticleSystem>> confetti;
    /// Highest jump of a block, metres.
    float jump = 0.45f;

    /// The crowd jumps for `seconds` of game time.
    void cheer(float seconds = 4.0f);
    bool cheering() const { return left_ > 0.0f; }

    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void settle();
    float left_ = 0.0f;
    float t_ = 0.0f;
    engine::Subscription goal_;
};

} // namespace scenes
