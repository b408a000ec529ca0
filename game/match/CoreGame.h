#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/match/MatchEndPanels.h"
#include "game/match/MatchSnapshot.h"

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animation;
}

namespace game {

class Ball;
class Player;
class GoalKeeperr;
class ScorerTimeHUD;
struct TeamFile;

/// The match controller on the main camera's object "InGame": reads the chosen sides and the
/// difficulty when created, fills both sides from their team files and runs the match as a state
/// machine once per frame (open play and the end of the match, the goal pause and kick-off, and
/// the three restarts). Triggers and players talk to it by setting `state`, `timeToChangeState`,
/// the scores and `lastTouched`; `SetState` does the same and reports the change to the trace.
class CoreGame : public engine::Component {
public:
    /// The pitch's measures in metres (centred on the origin, the long axis along x; the local
    /// side defends -x). Scene values: players are kept inside the boards and out of the goals
    /// with them, and the ball is out of play beyond the lines.
    struct MatchField {
        float halfLength = 32.0f;
        float halfWidth = 20.0f;
        /// Inner faces of the boards around the pitch.
        float boardX = 35.75f;
        float boardZ = 23.75f;
        float goalHalfWidth = 3.66f;
        float goalHeight = 2.44f;
        float goalDepth = 2.0f;
        /// The penalty box: its depth from the goal line and half its width.
        float boxDepth = 14.0f;
        float boxHalfWidth = 14.0f;
    };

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
    /// The seven sides of the game, in team-selection order.
    static const std::vector<std::string>& knownTeams();
    /// True when `name` is one of the seven sides (the only names that may become a file path).
    static bool isKnownTeam(std::string_view name);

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
    engine::Ref<engine::GameObject> candidateTosaqueBanda;
    glm::vec3 postionBanda{0.0f};
    glm::vec3 target_saque_banda{0.0f};
    engine::Ref<engine::GameObject> areaCorner;
    engine::Ref<engine::GameObject> cornerTrigger;
    glm::vec3 cornerSource{0.0f};
    /// The goal-kick spot (position and orientation) of the goal line that was crossed.
    engine::Ref<engine::GameObject> saque_porteria;
    engine::Ref<engine::GameObject> goalKeeper;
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

    /// Fills both sides from "Teams/<name>"; a name that is not one of the seven sides, or a file
    /// that cannot be read, leaves that side with the scene's names, roles and speeds.
    void LoadTeams(const std::string& local, const std::string& visit);
    /// Applies team-file entry `i` to local slot i - 1 (entry 0 changes nobody).
    void ChoosePlayerSingle(int i, const std::string& name, const std::string& skin, const std::string& type,
                            engine::GameObject* player);
    void ChooseOponentSingle(int i, const std::string& name, const std::string& skin, const std::string& type,
                             engine::GameObject* player);
    /// Applies a parsed team file to one side: entry 0 is skipped, entry k goes to slot k - 1;
    /// entries beyond the side's slots are left out with one warning naming `what`.
    void applyTeamFile(const TeamFile& file, bool local, std::string_view what);
    InGameState GetState() const { return state; }
    /// Sets the state and reports the change ("MatchState") to the trace.
    void SetState(InGameState s);

    /// The nearest selectable player of the list to the ball (distance in the ball's frame, below
    /// 1000, first on a tie), or nullptr.
    engine::GameObject* SearchPlayerNearBall(const std::vector<engine::Ref<engine::GameObject>>& list) const;
    /// Scatters every player of `type` over the box of `areaCorner`.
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
    /// Which side took the last restart: true when the local side throws/kicks.
    bool restartIsLocal() const { return restartLocal_; }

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
    void setAllOutfield(int playerState);
    void applyTeamEntry(std::vector<engine::Ref<Player>>& side, int i, const std::string& name,
                        const std::string& type, float speed, bool hasSpeed);
    void loadSide(const std::string& key, const std::string& defaultName, bool local);
    void traceRestart(const char* kind);
    engine::GameObject* chooseTaker(const std::vector<engine::Ref<engine::GameObject>>& side,
                                    const glm::vec3& near) const;
    void placeTaker(engine::GameObject* taker, const glm::vec3& spot, float turnPerInput);
    bool takerReady(int kind);
    void kickWhenDue(int kind, engine::GameObject* kicker, engine::Animation* anim);
    void backToPlay();
    void dropBallAndPlayOn(const glm::vec3& where, const char* kind);
    void stepThrowInSetup();
    void stepThrowInAim();
    void stepThrowInTake();
    void stepCornerDecide();
    void stepCornerAim();
    void stepCornerRunUp();
    void stepCornerKick();
    void stepGoalKickSetup();
    void stepGoalKickRunUp();
    /// Where a goal kick of the local (or the visiting) keeper is aimed.
    glm::vec3 goalKickAim(bool localKeeper) const;
    void stepGoalKickKick();
    void traceStateIfChanged();

    float timeToKickOff = 4.0f;
    float timeToSaqueOponent = 3.0f;
    engine::Ref<engine::GameObject> whoLastTouched;
    engine::Ref<engine::GameObject> goalkeeper;
    engine::Ref<engine::GameObject> GoalKeeper_Opponent;
    bool complete = false;
    std::int32_t a = 0;
    bool playedFinalSound = false;

    MatchSnapshot snapshot_;
    bool restartLocal_ = true;
    float goalKickForce_ = 0.0f;   // the push of the goal kick being taken, for where it was aimed
    float userRestartWait_ = 0.0f; // how long the user's throw-in or corner has waited for his PASS
    InGameState tracedState_ = PLAYING;
    int writtenLocal_ = -1;
    int writtenVisit_ = -1;
};

} // namespace game
