#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/match/MatchField.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Animation;
}

namespace game {

class Ball;

/// What the match's state machine does after one frame of a restart's step.
enum class RestartStep {
    Wait,     ///< stays in the step's state
    Next,     ///< goes on to the restart's next state
    GoalKick, ///< the goal line was crossed off the attacking side: a goal kick, not a corner
    PlayOn,   ///< the restart is over, or cannot be taken: open play again
};

/// The match's restarts: the throw-in, the corner, the goal kick and the kick-off after a goal.
/// The match controller owns one, keeps the states the restarts run through and calls the step of
/// the state it is in; the line triggers note here where the ball went out. Each step works only
/// on what the controller lends it for that frame (`View`).
class MatchRestarts {
public:
    /// What a restart works with: the ball, both sides, the centre spot, the pitch, the match's
    /// last toucher and the frame's time.
    struct View {
        Ball* ball;
        /// The local and the visiting outfield players.
        const std::vector<engine::Ref<engine::GameObject>>& players;
        const std::vector<engine::Ref<engine::GameObject>>& oponents;
        engine::GameObject* localKeeper;
        engine::GameObject* visitingKeeper;
        glm::vec3 center;
        const MatchField& field;
        /// Read when a restart begins; the taker once he has played the ball.
        engine::Ref<engine::GameObject>& lastTouched;
        /// This frame's game time, seconds.
        float deltaSeconds;
    };

    // ---- where the ball went out (the line triggers set these before the restart begins) ----
    /// Where the ball crossed the side line (on the line).
    glm::vec3 postionBanda{0.0f};
    /// The penalty box (a box collider) behind the goal line that was crossed.
    engine::Ref<engine::GameObject> areaCorner;
    /// The goal-line trigger that was crossed; the one at the visitors' goal is tagged "Corner_Oponent".
    engine::Ref<engine::GameObject> cornerTrigger;
    /// The corner spot on the side of the crossing.
    glm::vec3 cornerSource{0.0f};
    /// The goal-kick spot (position and orientation) of the goal line that was crossed.
    engine::Ref<engine::GameObject> saque_porteria;
    /// The keeper who takes a goal kick at that goal.
    engine::Ref<engine::GameObject> goalKeeper;

    // ---- the restart under way ----
    /// The player who takes the throw-in or corner (the keeper for a goal kick).
    engine::Ref<engine::GameObject> candidateTosaqueBanda;
    /// Where the throw-in is aimed.
    glm::vec3 target_saque_banda{0.0f};

    /// True when the local side takes the restart under way (or took the last one).
    bool isLocal() const { return restartLocal_; }

    /// Throw-in: chooses and places the taker with the ball in his hands (a side without players
    /// drops the ball inside the line and plays on).
    RestartStep throwInSetup(const View& v);
    /// Throw-in: aims until the user's PASS (taken for him after 8 s) or the computer's countdown.
    RestartStep throwInAim(const View& v);
    /// Throw-in: the throw; the ball leaves the hands at a set moment of the clip.
    RestartStep throwInTake(const View& v);
    /// Goal line: a goal kick (`GoalKick`) or the corner's set-up, the box filled from both sides.
    RestartStep cornerDecide(const View& v);
    /// Corner: waits as the throw-in's aim does.
    RestartStep cornerAim(const View& v);
    /// Corner: the user's taker walks back for his run-up; the computer's kicks at once.
    RestartStep cornerRunUp(const View& v);
    /// Corner: the kick.
    RestartStep cornerKick(const View& v);
    /// Goal kick: the ball on its spot, the keeper behind it aiming at a free team-mate.
    RestartStep goalKickSetup(const View& v);
    /// Goal kick: the keeper's run-up.
    RestartStep goalKickRunUp(const View& v);
    /// Goal kick: the kick; the keeper walks back to his line afterwards.
    RestartStep goalKickKick(const View& v);
    /// Everybody the restart held still plays on (the taker and the players who waited for him).
    RestartStep backToPlay(const View& v);
    /// After a goal: everybody faces the ball and the conceding side's keeper holds it, to throw
    /// it out when play starts again.
    void prepareKickOff(const View& v, bool localScored, bool visitorsScored);
    /// After a goal: every outfield player back at his home point, positioning himself.
    void kickOff(const View& v);

    /// Scatters every player of `type` in `list` over the box of `areaCorner` (height kept).
    void PutPlayersInCornerArea(const std::vector<engine::Ref<engine::GameObject>>& list, int type) const;
    /// The nearest selectable player of the list to the ball (distance in the ball's frame, below
    /// 1000, first on a tie), or nullptr (also without a ball).
    static engine::GameObject* nearestSelectable(const Ball* ball,
                                                 const std::vector<engine::Ref<engine::GameObject>>& list);

private:
    engine::GameObject* chooseTaker(const View& v, const std::vector<engine::Ref<engine::GameObject>>& side,
                                    const glm::vec3& near) const;
    void placeTaker(const View& v, engine::GameObject* taker, const glm::vec3& spot, float turnPerInput);
    bool takerReady(const View& v, int kind);
    void kickWhenDue(const View& v, int kind, engine::GameObject* kicker, engine::Animation* anim);
    RestartStep dropBallAndPlayOn(const View& v, const glm::vec3& where, const char* kind);
    /// Where a goal kick of the local (or the visiting) keeper is aimed.
    glm::vec3 goalKickAim(const View& v, bool localKeeper) const;
    void traceRestart(const char* kind) const;

    /// The computer's wait before a throw-in or corner, shared by both and carried over from the
    /// last one.
    float timeToSaqueOponent = 3.0f;
    engine::Ref<engine::GameObject> whoLastTouched;
    bool restartLocal_ = true;
    float goalKickForce_ = 0.0f;   // the push of the goal kick being taken, for where it was aimed
    float userRestartWait_ = 0.0f; // how long the user's throw-in or corner has waited for his PASS
};

} // namespace game
