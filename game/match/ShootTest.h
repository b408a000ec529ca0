#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

class Ball;
class GoalKeeperr;

/// Keeper test rig of the full match: shoots the match ball at the keeper again and again.
class ShootTest : public engine::Component {
public:
    engine::Ref<engine::Transform> positionTarget;
    engine::Ref<game::Ball> Ball;
    engine::Ref<GoalKeeperr> goalKeeper;
    glm::vec3 offset{0.0f};
    float scaleTime = 1.0f;
    bool random = true;
    engine::Ref<engine::GameObject> player;
    /// Shots taken so far.
    int shots() const { return shots_; }

    void start() override;
    void update() override;

    static constexpr float kShotSpeed = 20.0f;

private:
    engine::Routine cycle();
    int shots_ = 0;
};

} // namespace game
