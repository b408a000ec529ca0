#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Rigidbody;
}

namespace game {

/// Two 3-vectors of one recorded ball frame: (position, Euler degrees) in the position list,
/// (velocity, angular velocity) in the speed list.
struct BallDataRecord {
    glm::vec3 speed{0.0f};
    glm::vec3 angularSpeed{0.0f};
};

/// Records the first part of every shot's ball flight, frame by frame, and replays it: the ball is
/// put back on its recorded positions one rendered frame after another and, at the end, released
/// with the velocity and spin it had then, so that physics finishes the flight. A replay raises
/// no shot event.
class ShootRecord : public engine::Component {
public:
    static inline engine::PerEngine<engine::Ref<ShootRecord>> share;

    bool shouldCapture = false;
    bool shouldReplay = false;
    /// Record the whole flight instead of stopping near the goal.
    bool fullRecord = false;
    /// World z at which recording stops (minus half the control limit, set every new turn).
    float ballNearLimit = 1.0f;
    std::vector<BallDataRecord> ballRecordPosRot;
    std::vector<BallDataRecord> ballRecordSpeed;
    /// Where the ball was kicked from.
    glm::vec3 posBallReplay{0.0f};
    int _index = 0;
    /// The ball (scene-set; else the flick controller's ball at the first frame).
    engine::Ref<engine::Rigidbody> _ball;

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

    void onShoot();
    void onNewTurn();
    /// One replay step (what update does while replaying).
    void replayStep();

private:
    engine::Subscription shootSub_, newTurnSub_;
};

} // namespace game
