#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/match/MatchEndPanels.h"
#include "game/match/MatchField.h"
#include "game/match/MatchRestarts.h"
#include "game/match/MatchSnapshot.h"

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace game {

class Ball;
class Player;
class ScorerTimeHUD;

/// The match controller on the main camera's object "InGame": reads the chosen sides and the
/// difficulty when created, fills both sides from their team files and runs the match as a state
/// machine once per frame (open play and the end of the match, the goal pause and kick-off, and
/// the three restarts, whose steps `restarts` takes). Triggers and players talk to it by setting
/// `state`, `timeToChangeState`, the scores and `lastTouched` (and the line triggers where the
/// ball went out, in `restarts`); `SetState` does the same and reports the change to the trace.
class CoreGame : public engine::Component {
public:
    /// The pitch's measures (scene values).
    using MatchField = game::MatchField;

    enum InGameState : std::int32_t {
        CAMERA_SHOW = 0,
        PLAYING = 1,
        TRAINING = 2,
        TRAINING_FINISH = 3,
        PREPARE_TO_KICK_OFF = 4,
        KICK_OFF = 5,
        PRE_GOAL = 6,
        GOAL = 7,
        SAQUE_BANDA = 8,
        SAQUE_BANDA_APUNTANDO = 9,
        SAQUE_BANDA_SACANDO = 10,
        SAQUE_BANDA_SACADO = 11,
        CORNER = 12,
        CORNER_APUNTANDO = 13,
        CORNER_SACANDO = 14,
        CORNER_SACANDO_2 = 15,
        CORNER_SACADO = 16,
        SAQUE_PUERTA = 17,
        SAQUE_PUERTA_CARRERILLA = 18,
        SAQUE_PUERTA_SACANDO = 19,
    };
    enum eKindCompetition : std::int32_t { FRIENDLY = 0, ONLINE = 1 };
    enum LevelOfDifficulty : std::int32_t { EASY = 0, MEDIUM = 1, HARD = 2 };

    /// The state's name as written in the enumeration ("PLAYING", "SAQUE_BANDA", ...).
    static const char* stateName(InGameState s);

    /// What the scene gives the match before its first frame: both sides, the ball and the
    /// centre spot, the clock, the pitch's measures; the competition, the difficulty and the team
    /// names are read from the player's choices when the match is created.
    struct Setup {
        std::vector<engine::Ref<Player>> playersLocal;
        std::vector<engine::Ref<Player>> playersVisit;
        std::vector<engine::Ref<engine::GameObject>> players;
        std::vector<engine::Ref<engine::GameObject>> oponents;
        eKindCompetition kindCompetition = FRIENDLY;
        LevelOfDifficulty difficulty = MEDIUM;
        /// The two sides' team names as the score line shows them.
        std::string nameLocal = "EEUU";
        std::string nameVisit = "Germany";
        engine::Ref<class Ball> Ball;
        glm::vec3 center{0.0f};
        engine::Ref<ScorerTimeHUD> scorerTime;
        MatchField field;
    };
    Setup setup;

    // ---- running match ----
    InGameState state = PLAYING;
    float timeToChangeState = 0.0f;
    std::int32_t score_local = 0;
    std::int32_t score_visiting = 0;
    bool scoredbylocal = false;
    bool scoredbyvisiting = false;
    engine::Ref<engine::GameObject> lastTouched;
    /// The throw-in, corner, goal kick and kick-off: where the ball went out (set by the line
    /// triggers), the taker and the restart's own timing.
    MatchRestarts restarts;
    bool end = false;
    bool Completeflag = true;
    /// End-of-match panels, buttons and celebration effects, the shields and the schedule chart.
    MatchEndPanels panels;

    void awake() override;
    void start() override;
    void update() override;
    /// Keeps the bodies apart; with the trace on, writes a "Snapshot" of the ball and every player
    /// each 0.5 s of game time.
    void lateUpdate() override;

    /// Fills both sides from "Teams/<name>" and names them for the score line; a name that is not
    /// one of the seven sides, or a file that cannot be read, leaves that side with the scene's
    /// names, roles and speeds.
    void LoadTeams(const std::string& local, const std::string& visit);
    /// Applies team-file entry `i` to local slot i - 1 (entry 0 changes nobody).
    void ChoosePlayerSingle(int i, const std::string& name, const std::string& skin, const std::string& type,
                            engine::GameObject* player);
    void ChooseOponentSingle(int i, const std::string& name, const std::string& skin, const std::string& type,
                             engine::GameObject* player);
    InGameState GetState() const { return state; }
    /// Sets the state and reports the change ("MatchState") to the trace.
    void SetState(InGameState s);

    /// The nearest selectable player of the list to the ball (distance in the ball's frame, below
    /// 1000, first on a tie), or nullptr.
    engine::GameObject* SearchPlayerNearBall(const std::vector<engine::Ref<engine::GameObject>>& list) const;
    /// Scatters every player of `type` over the box of the restart's `areaCorner`.
    void PutPlayersInCornerArea(const std::vector<engine::Ref<engine::GameObject>>& list, int type);
    /// Switches the first two materials under `go` to "Specular" (grey, white highlights, no
    /// shine). For binding in the scene.
    void ChangeMaterialMacOX(engine::GameObject* go);
    /// Both shield images back to scale 1. For binding in the scene.
    void finishShieldTween();
    /// Waits 0.1 s, then loads scene `name` in the background. For binding in the scene.
    engine::Routine LoadScene(std::string name);
    /// Waits 12 s, then swaps the completion panel for the schedule chart. For binding.
    engine::Routine ShowShedule();
    /// True while the keeper plays one of his four dives.
    static bool CheckIfGKisFlying(const engine::GameObject* keeper);

    engine::GameObject* localKeeper() const { return goalkeeper.get(); }
    engine::GameObject* visitingKeeper() const { return GoalKeeper_Opponent.get(); }
    /// Minutes of the match clock (0 without a clock).
    int clockMinutes() const;

private:
    void stepPlaying();
    void separateBodies();
    // separateBodies' bodies by x at the last frame, where this frame's sort starts (they move
    // little from frame to frame); a count that changed starts from the list order.
    std::array<std::uint8_t, 32> bodiesByX_{};
    std::size_t bodiesByXCount_ = 0;
    void endMatch();
    engine::Routine wingame1();
    engine::Routine Failgame1();
    engine::Routine endRoutine();
    /// What the restarts work with this frame.
    MatchRestarts::View restartView();
    /// Moves on as a restart's step asks: `next` is the state after the one that stepped.
    void follow(RestartStep step, InGameState next);
    void traceStateIfChanged();

    float timeToKickOff = 4.0f;
    engine::Ref<engine::GameObject> goalkeeper;
    engine::Ref<engine::GameObject> GoalKeeper_Opponent;
    bool complete = false;
    std::int32_t a = 0;
    bool playedFinalSound = false;

    MatchSnapshot snapshot_;
    InGameState tracedState_ = PLAYING;
    int writtenLocal_ = -1;
    int writtenVisit_ = -1;
};

} // namespace game
