#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

namespace engine {
class Rigidbody;
class SphereCollider;
} // namespace engine

namespace game {

class CoreGame;
class GoalKeeperr;
class Player;
class RotateSelector;

/// The match ball: who owns it, which local player the user controls, the state of the controls,
/// the per-frame choice of the user's player and the computer's presser, dribbling at the owner's
/// feet and the pull of a pass in flight towards its receiver.
class Ball : public engine::Component {
public:
    engine::Ref<engine::GameObject> owner;
    engine::Ref<engine::GameObject> inputPlayer;
    engine::Ref<engine::GameObject> lastInputPlayer;
    engine::Ref<engine::Transform> shadowBall;
    engine::Ref<engine::Transform> blobPlayerSelected;
    float timeToSelectAgain = 0.0f;
    engine::Ref<engine::GameObject> lastCandidatePlayer;
    float fHorizontal = 0.0f;
    float fVertical = 0.0f;
    bool bPassButton = false;
    bool bShootButton = false;
    bool pressiPhoneShootButton = false;
    bool pressiPhonePassButton = false;
    bool pressiPhoneShootButtonEnded = false;
    engine::Ref<CoreGame> coreGame;
    float timeShootButtonPressed = 0.0f;
    bool isPassing = false;
    engine::Ref<engine::GameObject> passingDest;

    engine::GameObject* playerPressing() const { return playerPressing_.get(); }
    void setPlayerPressing(engine::GameObject* p) { playerPressing_ = p; }

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onCollisionEnter(const engine::Collision& c) override;

    void ActivateNearestPlayer();
    void ActivateNearestOponent();
    void SetAllPlayersBall();

    /// Reads the joystick axes and the pass and shoot buttons into the input fields.
    void readControls();
    engine::Rigidbody* body() const { return body_; }
    /// Holds (kinematic) or releases the ball's body; null-safe.
    void setHeld(bool held);
    bool isHeld() const;
    /// The owner's Player, or nullptr when the ball is loose or a keeper has it.
    Player* ownerPlayer() const;
    /// Distance from the ball to a point, measured in the ball's own frame (its scale divides it).
    float distanceInBallFrame(const glm::vec3& p) const;
    float radius() const;

    /// Where the ball was before the last physics step (a trigger it entered tells from where).
    const glm::vec3& previousPosition() const { return prevPosition_; }
    /// True when `taker` may take the ball now: it is loose, already his, or has stayed with its
    /// owner for a short hold since it last changed hands.
    bool mayBeTakenBy(const engine::GameObject* taker) const;
    /// Ends a pass in flight (its slow motion and its pull towards the receiver).
    void endPass();
    /// Seconds the pass in flight has lasted.
    float passSeconds() const { return passSeconds_; }

private:
    /// Stops a ball that has gone over the boards at their foot.
    void keepInsideBoards();
    void trackOwner();
    void placeMarker();
    engine::Ref<engine::GameObject> playerPressing_;
    engine::Rigidbody* body_ = nullptr;
    engine::SphereCollider* sphere_ = nullptr;
    glm::vec3 prevPosition_{0.0f};
    engine::Ref<engine::GameObject> trackedOwner_;
    double ownerSince_ = -1e9;
    float passSeconds_ = 0.0f;
};

/// A goal's trigger volume: a ball that enters it scores for the other side (unless the match is
/// in its goal pause) and starts the goal sequence.
class Goal : public engine::Component {
public:
    engine::Ref<class Ball> Ball;
    engine::Ref<GoalKeeperr> goalKeeper;
    engine::Ref<CoreGame> ingame;
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    /// True when the ball that entered the goal's volume came in through its mouth: from the
    /// pitch side of the front face, between the posts and under the bar.
    bool cameThroughMouth(const class Ball& ball) const;
};

/// A line of the pitch as a trigger: the ball anywhere in the volume beyond it (on the ground,
/// in the air, over the boards) is out of play, not only when it first enters; an outfield
/// player over it runs home. What restart follows is the line's own.
class OutOfPlayLine : public engine::Component {
public:
    engine::Ref<class Ball> sphere;
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;

protected:
    /// Sets up the restart for a ball that left the pitch at `bp` (the ball is loose by now).
    virtual void restartFrom(CoreGame& core, const glm::vec3& bp) = 0;

private:
    void ballOut();
};

/// A side-line trigger: the ball over it starts a throw-in.
class Banda_Script : public OutOfPlayLine {
protected:
    void restartFrom(CoreGame& core, const glm::vec3& bp) override;
};

/// A goal-line trigger: the ball over it starts a corner or a goal kick.
class Corner_Script : public OutOfPlayLine {
public:
    glm::vec3 downPosition{0.0f};
    glm::vec3 upPosition{0.0f};
    engine::Ref<engine::GameObject> area;
    engine::Ref<engine::GameObject> punto_saque_puerta;
    engine::Ref<engine::GameObject> goalKeeper;

protected:
    void restartFrom(CoreGame& core, const glm::vec3& bp) override;
};

/// Sends an outfield player who runs over a line back home (shared by both line triggers).
void sendPlayerHomeFromLine(engine::GameObject* go, const Ball* ball);

} // namespace game
