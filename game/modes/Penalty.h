#pragma once
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "game/menus/StaticValues.h"

#include <glm/glm.hpp>
#include <string>

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
} // namespace engine

namespace game {

/// A kicker of the penalty scene. On the player's kicker the flick sets off the strike ("shoot"),
/// whose event calls `Mykick`; on the computer's kicker ("AI_shot") each enabling waits 2 or 3 s,
/// then the run-up "Aikick" plays and its strike event calls `Aikick`, which fires the duel's AI
/// shot. Every frame the keeper leans ("left") to the side where the shot will cross the line.
class Panelty_kick : public engine::Component {
public:
    engine::Ref<engine::GameObject> Trail;
    engine::Ref<engine::GameObject> line;
    engine::Ref<engine::GameObject> ball;
    engine::Ref<engine::GameObject> intersection;
    engine::Ref<engine::GameObject> goalKeeper;
    engine::Ref<engine::GameObject> pause;
    /// The player's kicker strikes when the flick launches the ball.
    bool strikeOnFlick = false;
    /// Seconds the flick hint waits before it is retired.
    static constexpr double kTutorialSeconds = 0.45;
    /// Whole seconds the computer's kicker waits before its run-up, drawn from this range.
    static constexpr int kRunUpWaitMinSeconds = 2;
    static constexpr int kRunUpWaitMaxSeconds = 3;

    void onEnable() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onAnimationEvent(std::string_view name) override;

    /// The player's kicker strikes.
    void Mykick();
    /// The computer's kicker strikes.
    void Aikick();
    /// Seconds the computer's kicker waited before its run-up (0 before it has).
    double waitedSeconds() const { return waited_; }

private:
    void lean();
    engine::Routine tutorialLater();
    engine::Routine runUpLater();
    engine::Subscription shootSub_;
    double waited_ = 0.0;
};

/// Moves a kicker over the ground while its run-up or strike clip plays: from where it stood when
/// the clip began to `strikeOffset` behind the ball, reached at `arriveAt` of the clip.
class KickerRunUp : public engine::Component {
public:
    engine::Ref<engine::Transform> ball;
    std::string clipName = "Aikick";
    /// Normalised clip time at which the kicker reaches the ball.
    float arriveAt = 0.8f;
    /// Where the standing foot ends up relative to the ball (metres, world axes).
    glm::vec3 strikeOffset{-0.25f, 0.0f, -0.45f};
    void update() override;

private:
    bool running_ = false;
    glm::vec3 from_{0.0f};
    glm::vec3 to_{0.0f};
};

/// Opens the computer's turn view: the second camera and the computer's kicker take over.
class Enable_2ndcam : public engine::Component {
public:
    engine::Ref<engine::GameObject> Secondcam;
    engine::Ref<engine::GameObject> secondplayerss;
    engine::Ref<engine::GameObject> firstplayers;
    void enable2nd();
    /// Loads the full match in the background.
    void startMatch();
};

/// The computer's turn camera: when its object is enabled it frees the ball, hands the keeper to
/// the player, swaps the kickers and destroys the main camera; afterwards it keeps the ball
/// physical and the aiming line hidden. Everything that used the main camera reads it through a
/// checked reference and skips it once it is gone.
class Second_cam : public engine::Component {
public:
    static inline auto& Secondcam = StaticValues::Second_cam::Secondcam;
    engine::Ref<engine::Rigidbody> Realbal;
    engine::Ref<engine::GameObject> Refball;
    engine::Ref<engine::GameObject> KIckplayer;
    engine::Ref<engine::GameObject> Userplayer;
    engine::Ref<engine::GameObject> Maincam;
    engine::Ref<engine::GameObject> line;
    engine::Ref<engine::GameObject> keeper;
    engine::Ref<engine::GameObject> pause;
    engine::AnimatorControllerPtr anim;

    void onEnable() override;
    void update() override;
};

/// Opens the computer's turn view whenever the duel prepares a computer shot (the scene's cue for
/// `Enable_2ndcam.enable2nd`).
class PenaltyTurnCue : public engine::Component {
public:
    engine::Ref<Enable_2ndcam> view;
    void start() override;
    void onDestroy() override;

private:
    engine::Subscription newTurn_;
};

/// Marks that the penalty scene was entered from a full match.
class SinglePlayerPanelties : public engine::Component {
public:
    static inline engine::PerEngine<engine::Ref<SinglePlayerPanelties>> Instance;
    static inline auto& isFromSingleMatch = StaticValues::SinglePlayerPanelties::isFromSingleMatch;
    void start() override;
};

} // namespace game
