#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animation;
class AudioClip;
class CapsuleCollider;
} // namespace engine

namespace game {

class Ball;
class CoreGame;
class GoalKeeperr;

/// An outfield player of either side ("PlayerTeam1" local, "OponentTeam" visiting): a state
/// machine over `Player_State` stepped every frame. It moves the player by setting his position,
/// turns him, picks his clip, positions and presses for the computer, and plays the ball: the
/// kick-off pass, the user's control, the computer's attack, and the pass, shot and tackle kicks
/// that the clips' events fire.
class Player : public engine::Component {
public:
    enum Player_State : std::int32_t {
        PREPARE_TO_KICK_OFF = 0,
        KICK_OFFER = 1,
        RESTING = 2,
        GO_ORIGIN = 3,
        CONTROLLING = 4,
        PASSING = 5,
        SHOOTING = 6,
        MOVE_AUTOMATIC = 7,
        ONE_STEP_BACK = 8,
        STOLE_BALL = 9,
        OPONENT_ATTACK = 10,
        PICK_BALL = 11,
        CHANGE_DIRECTION = 12,
        SAQUE_BANDA = 13,
        SAQUE_CORNER = 14,
        TACKLE = 15,
        WAITING_FOR_PASS = 16,
        CELEBRATION = 17,
        SAD = 18,
    };
    enum TypePlayer : std::int32_t { DEFENDER = 0, MIDDLER = 1, ATTACKER = 2 };

    static const char* stateName(Player_State s);

    engine::Ref<engine::GameObject> core;
    float accelerationValue = 3.0f;
    std::string Name;
    TypePlayer type = DEFENDER;
    float Speed = 1.0f;
    engine::Ref<class Ball> Ball;
    glm::vec3 initialPosition{0.0f};
    /// The goal this player attacks: a marker on the goal line facing into the pitch.
    engine::Ref<engine::Transform> goalPosition;
    engine::Ref<engine::Transform> headTransform;
    bool temporallyUnselectable = false;
    float timeToBeSelectable = 1.0f;
    float maxDistanceFromPosition = 20.0f;
    float originalCapsuleHeight = 1.8f;
    Player_State state = PREPARE_TO_KICK_OFF;
    Player_State prevState = PREPARE_TO_KICK_OFF;
    engine::Ref<engine::Transform> hand_bone;
    /// Clips of the kicks and the tackle, played on the player's audio source (may be empty).
    std::shared_ptr<engine::AudioClip> skid, Appriciate, pass_sound;
    engine::Ref<CoreGame> coreGame;
    float stamina = 1.0f;
    float currentAcceleration = 0.0f;

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onAnimationEvent(std::string_view name) override;
    void onCollisionStay(const engine::Collision& c) override;
    void onCollisionEnter(const engine::Collision& c) override;

    Player_State GetState() const { return state; }
    void SetState(Player_State s);

    void TurnControlPlayer(const glm::vec3& target);
    void SelectWalkOrPlay(float acceleration);
    void Reposo();
    bool SomeoneInFront(const std::vector<engine::Ref<engine::GameObject>>& list) const;
    void SetRandomDistanceToShoot();
    /// Depth-first search below `root` (itself excluded) for an object named `name`.
    static engine::Transform* SearchHierarchyForBone(engine::Transform* root, std::string_view name);
    /// Runs back towards the home point (for binding in the scene).
    void PlayerComeBack();
    /// The positioning step of MOVE_AUTOMATIC with the ball `distanceToBall` away (for binding).
    void MoveInsideLimits(float distanceToBall);
    /// Probes `distance` ahead for the pitch's fixed objects; on a hit he is pushed back by what
    /// was left of the distance (when moving) and stops (for binding).
    void CheckRayCollision(float distance);

    void _eventPass();
    void _eventShoot();
    void _eventTackle();
    void Case_Controlling();
    void Case_Oponent_Attack();

    bool isLocal() const;
    bool isVisiting() const;
    engine::Animation* animation() const { return anim_; }
    engine::CapsuleCollider* capsule() const { return capsuleCollider; }
    void restoreCapsule();
    void setCapsuleHeight(float h);
    float randomShootDistance() const { return randomDistanceToShoot; }
    float passTimer() const { return timeToPass; }
    void setPassTimer(float t) { timeToPass = t; }
    float waitStoleTime() const { return timeToWaitStole; }
    float waitForPassTime() const { return timeToFinishWaitForPass; }
    /// His own place in the shape before it shifts with the ball: his home point, a little off.
    glm::vec2 shapeHome() const { return glm::vec2(originalPosition.x, originalPosition.z) + placeOffset_; }

private:
    void stepState();
    /// `ballDistance` below 0: measured from the ball.
    void stepMoveAutomatic(float ballDistance = -1.0f);
    void stepStoleBall();
    /// Turns towards a point by the positioning's steering (20 degrees per frame at most).
    void steerTowards(const glm::vec3& target);
    /// Keeps him inside the boards and out of the goals.
    void keepInPlace();
    /// True while waiting for a ball that is no longer coming (another player has it, or it lies still).
    bool passIsOver() const;
    void moveForward(float distance);
    void touchBall();
    void playClip(const std::shared_ptr<engine::AudioClip>& c);
    bool ballOwnedByLocalOutfield() const;
    bool ownsBall() const;
    /// +1 when his side attacks +x, -1 otherwise.
    float attackSign() const;
    /// Where his team-mates (himself left out) and his rivals stand: their outfield players
    /// first, then their keeper; returns how many rivals are outfield players.
    std::size_t gatherPositions(std::vector<glm::vec2>& mates, std::vector<engine::GameObject*>& mateObjects,
                                std::vector<glm::vec2>& rivals) const;
    /// The computer carrier's choice: a free team-mate worth the pass, or none.
    engine::GameObject* pickPassReceiver(bool pressed) const;
    /// True while his own side has the ball (an outfield player or the keeper holds it).
    bool ownSideHasBall() const;
    int levelIndex() const;

    glm::vec3 actualVelocityPlayer{0.0f};
    glm::vec3 oldVelocityPlayer{0.0f};
    std::vector<engine::Ref<engine::GameObject>> players;
    std::vector<engine::Ref<engine::GameObject>> oponents;
    glm::vec3 originalPosition{0.0f};
    float inputSteer = 0.0f;
    float randomDistanceToShoot = 8.0f;
    float timeToRemove = 3.0f;
    float timeToPass = 1.0f;
    glm::quat initialRotation{1, 0, 0, 0};
    engine::Ray ray;
    float radiusCapsule = 0.3f;
    engine::CapsuleCollider* capsuleCollider = nullptr;
    float periodTimeToFinishWaitForPass = 10.0f;
    float timeToFinishWaitForPass = 1.5f;
    float altura = 0.0f;
    float speedOfOponentAttack = 5.0f;
    float speedOfOponent = 4.5f;
    glm::vec3 dirGeneral{0.0f};
    float periodTimeToWaitStole = 3.0f;
    float timeToWaitStole = 0.0f;
    engine::Ref<GoalKeeperr> goalKeeperOponent;
    /// The receiver the computer carrier chose for the pass he is playing (none: the kick's
    /// own pick, the team-mate most in line ahead).
    engine::Ref<engine::GameObject> passTarget_;
    glm::vec2 placeOffset_{0.0f}; ///< his own place in the shape, off the drawn one
    float pressPatience_ = 1.0f;  ///< times his level's jockeying time

    engine::Animation* anim_ = nullptr;
};

} // namespace game
