#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {
class Animation;
class CapsuleCollider;
class ParticleSystem;
} // namespace engine

namespace game {

class Ball;
class CoreGame;
class Goal;

/// A match keeper ("GoalKeeper" local, "GoalKeeper_Opponent" visiting): stands guard, comes out
/// for a loose or carried ball, saves at three heights, raises and throws the ball to a team-mate,
/// walks back to his line and dives when his dive sensor predicts a shot beside him.
class GoalKeeperr : public engine::Component {
public:
    enum GoalKeeper_State : std::int32_t {
        RESTING = 0,
        GO_ORIGIN_GOALKEEPER = 1,
        STOLE_BALL = 2,
        GET_BALL = 3,
        GET_BALL_DOWN = 4,
        GET_BALL_UP = 5,
        UP_WITH_BALL = 6,
        PASS_HAND = 7,
        SAQUE_PUERTA = 8,
        JUMP_LEFT = 9,
        JUMP_RIGHT = 10,
        JUMP_LEFT_RASO = 11,
        JUMP_RIGHT_RASO = 12,
    };
    static const char* stateName(GoalKeeper_State s);

    float accelerationValue = 3.0f;
    GoalKeeper_State state = RESTING;
    bool despeje = false;
    engine::Ref<Goal> goal;
    glm::vec3 centro_campo{0.0f};
    engine::Ref<class Ball> Ball;
    glm::vec3 initial_Position{0.0f};
    engine::Ref<engine::Transform> hand_bone;
    engine::Ref<engine::Transform> headTransform;
    engine::Ref<CoreGame> coreGame;
    float distanceToJump = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> players;
    std::vector<engine::Ref<engine::GameObject>> oponents;

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onAnimationEvent(std::string_view name) override;
    void onCollisionStay(const engine::Collision& c) override;
    void onCollisionEnter(const engine::Collision& c) override;

    GoalKeeper_State GetState() const { return state; }
    void SetState(GoalKeeper_State s) { state = s; }
    void TurnControlPlayer(const glm::vec3& target);
    void SelectWalkOrPlay(float acceleration);
    /// Picks the receiver of a throw and returns his position.
    glm::vec3 SetPlayerToPassWithHand();
    engine::GameObject* SearchPlayerNearBall(const std::vector<engine::Ref<engine::GameObject>>& list) const;
    /// The landing of a dive (an event at 0.6 s of each dive clip): plays the landing sound.
    void _eventHitGround();
    /// Depth-first search below `root` (itself excluded) for an object named `name`.
    static engine::Transform* SearchHierarchyForBone(engine::Transform* root, std::string_view name);

    /// The save a ball at `heightAboveFeet` (y in the keeper's frame) gives: GET_BALL_DOWN,
    /// GET_BALL or GET_BALL_UP.
    static GoalKeeper_State saveForHeight(float heightAboveFeet);
    bool isLocal() const;
    bool isDiving() const;
    engine::Animation* animation() const { return anim_; }
    /// Starts a dive (used by the dive sensor): state, clip and facing.
    void dive(GoalKeeper_State diveState);
    float timeToThrow() const { return timeToSacar; }

private:
    void holdBallAt(const glm::vec3& p, const glm::quat& r);
    void uprightCapsule(bool lowCentre);
    void moveForward(float distance);
    /// Keeps him in front of his goal line, and inside his box in open play.
    void keepInFrontOfGoal();
    /// Guarding in open play, he steps along his line onto the ball's angle.
    void stepOntoTheAngle(float dt);
    /// The freest team-mate ahead of him within a throw, with a clear path, or none.
    engine::GameObject* freeTeamMate(const std::vector<engine::Ref<engine::GameObject>>& list) const;

    float timeToSacar = 1.0f;
    engine::CapsuleCollider* capsuleCollider = nullptr;
    float radiusCapsule = 0.35f;
    float currentAcceleration = 0.0f;
    engine::ParticleSystem* smoke = nullptr;
    glm::quat initialRotation{1, 0, 0, 0};
    float altura = 0.0f;
    engine::Animation* anim_ = nullptr;
    bool thrown_ = false;
    double thrownAt_ = -1e9;
    /// True while the ball he has just thrown is still his own last touch (he lets it go to
    /// the receiver instead of gathering it again).
    bool ownThrowInFlight() const;
};

/// The dive sensor: a trigger in front of the keeper that predicts where a shot passes him.
class GoalKeeperJumper : public engine::Component {
public:
    engine::Ref<GoalKeeperr> goalKeeper;
    engine::Ref<CoreGame> coreGame;
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
};

/// The keeper-area watcher: sends its keeper back when he strays more than 5 from it.
class Areaa : public engine::Component {
public:
    engine::Ref<GoalKeeperr> goalkeeper;
    engine::Ref<CoreGame> coreGame;
    void update() override;
};

} // namespace game
