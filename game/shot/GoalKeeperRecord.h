#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "game/shot/GoalKeeper.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {
class Animator;
class Transform;
} // namespace engine

namespace game {

/// A bone's local position and rotation at the moment of capture.
struct PositionRotationData {
    glm::vec3 pos{0.0f};
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    PositionRotationData() = default;
    /// Captures `bone` (identity for a missing bone).
    explicit PositionRotationData(const engine::Transform *bone);
};

/// The three bones of an arm chain, in the order of `ArmSystem`.
struct BoneData {
    PositionRotationData bone1, bone2, bone3;
    BoneData() = default;
    explicit BoneData(const ArmSystem &arm);
};

/// Records what the free-kick keeper does during a shot, frame by frame (position, both arm
/// chains, frame times, and the animation through the Animator's recorder), and replays it with
/// the keeper's own logic switched off. Recording runs from the kick to the next new turn; the
/// recording is kept in memory until the next kick.
class GoalKeeperRecord : public engine::Component {
public:
    static inline engine::PerEngine<engine::Ref<GoalKeeperRecord>> share;

    bool shouldCapture = false;
    bool shouldReplay = false;
    engine::Ref<engine::Animator> _animatorGK;
    engine::Ref<engine::Transform> _transGK;
    /// The keeper's arm chains (scene-set; bones that are not set are recorded as identity).
    ArmSystem armLeft, armRight;
    std::vector<glm::vec3> positionGK;
    std::vector<BoneData> boneLeftRecord, boneRightRecord;
    std::vector<float> _deltaTimeRecord;
    int _currentState = 0;
    float _timer = 0.0f;
    int _index = 0;

    void awake() override;
    void start() override;
    /// After every frame's updates: capture, or one replay step.
    void lateUpdate() override;
    void onDestroy() override;

    void onShoot();
    void onNewTurn();
    /// Starts the replay of the held recording (the tool's Replay button).
    void Replay();
    /// Ends a replay and gives the keeper its logic back.
    void StopReplay();
    /// Puts the three recorded local rotations back on an arm chain.
    static void ApplyBoneRecordedData(const ArmSystem &solver, const BoneData &boneData);

    /// One replay step (what lateUpdate does while replaying).
    void replayStep();

private:
    engine::Routine restartController();
    void capture(float dt);
    void setKeeperLogic(bool on);

    engine::Subscription shootSub_, newTurnSub_;
};

} // namespace game
