#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "game/menus/StaticValues.h"
#include "game/modes/DuelStage.h"
#include "game/shot/Area.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace game {

/// The duel: the player and the computer take turns at free kicks. The player shoots from a new
/// spot, then the computer from the same spot while the player steers the sideways keeper; the
/// wall stands in turns 2 and 4. After `maxTurn` turns the result panel reads "You Won",
/// "You Lose" or "Duel"; a win pays 50 coins and raises the tournament stage.
///
/// The score lives in static counters, so a reload of the scene keeps it; the circles keep their
/// colours across a reload the same way (they stand for the shared circle materials). A scene
/// loaded after a duel has finished starts a fresh duel. In "soccer hurdles" the same component
/// restarts the scene after each shot.
class SimpleMatchLogic : public engine::Component {
public:
    // Scene-set fields.
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::Text> textCountGoalMe;
    engine::Ref<engine::Text> textCountGoalAI;
    engine::Ref<engine::Text> textLevelShootAI;
    engine::Ref<engine::Text> textCountTurn;
    engine::Ref<engine::Text> textResult;
    engine::Ref<engine::GameObject> panelResult;
    engine::Ref<engine::GameObject> FinishLevel;
    /// The ball; its spin component is switched off at each new turn.
    engine::Ref<engine::GameObject> ball;
    /// Turns of the duel (one player shot and one computer shot each).
    int maxTurn = 5;
    float _curveLevel = 0.0f;
    float _difficultyShootLevel = 0.0f;
    /// One result circle per turn for each side (objects with a RawImage); at least `maxTurn`.
    std::vector<engine::Ref<engine::GameObject>> mycircles;
    std::vector<engine::Ref<engine::GameObject>> EnemyCircles;
    std::array<float, 4> _curveLevels{0.0f, 0.4f, 0.8f, 1.0f};
    std::array<float, 4> _difficultyShootLevels{0.0f, 0.4f, 0.8f, 1.0f};
    /// What the duel drives in the scene (the shot engine); without one the turn logic still
    /// counts and shows the score.
    std::shared_ptr<DuelStage> stage;

    // Cross-scene counters of the current duel.
    /// Player's goals.
    static inline engine::PerEngine<int> MyGoal{0};
    /// Computer's goals.
    static inline engine::PerEngine<int> AiGoal{0};
    /// Shots finished: even = the next shot is the player's, odd = the computer's.
    static inline auto& _count = StaticValues::SimpleMatchLogic::_count;

    /// Seconds from the end of a shot to the next turn.
    static constexpr float kNextTurnDelaySeconds = 2.0f;
    /// Coins a won duel pays.
    static constexpr int kWinCoins = 50;

    static constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

    /// Starts a fresh duel: both goal counts and the shot count back to 0. The result panel's
    /// restart button calls this before `OnClick_RestartGame`, so that a finished duel is never
    /// paid twice and no circle past `maxTurn` is ever looked up.
    static void ResetValues();

    /// The colour a circle of this duel has (what its shared material holds); white for a circle
    /// that was never coloured.
    static engine::Color circleColor(bool player, int index);

    int CountGoalMe() const { return _countGoalMe; }
    /// Stores the instance count and shows the static `MyGoal` in its label.
    void setCountGoalMe(int v);
    int CountGoalAi() const { return _countGoalAI; }
    void setCountGoalAi(int v);

    /// Computer level from a 0..1 control: index = whole part of 3 * clamp(val), shown in
    /// `textLevelShootAI`; picks the swerve and accuracy levels.
    void OnChange_ShootAILevel(float val);
    /// Makes the computer shoot now (direction Both, the current levels).
    void DoShootAI();
    /// Bound to the result panel's restart button: hides the result, cancels the pending next
    /// turn, runs one next turn and reloads the active scene. The caller resets the counters
    /// first where a fresh duel is wanted (see `ResetValues`).
    void OnClick_RestartGame();
    /// End of a shot (the goal judge's end-of-shot event).
    void EventShootFinish(bool isGoal, Area area);
    /// Prepares the next turn or, after the last one, shows the result.
    void NextTurn();

    /// Whether the current duel has shown its result.
    bool finished() const;

    void start() override;
    void onDestroy() override;

private:
    void Reset();
    void Finalize();
    void colourCircle(bool player, int index, engine::Color c);
    void applyCircleColour(bool player, int index);
    void refreshLabels();
    void scheduleNextTurn();

    int _countGoalMe = 0;
    int _countGoalAI = 0;
    engine::Subscription finishShoot_;
};

/// Plays the shot sounds of the duel through the scene's sound manager: the keeper's touch, and
/// at the end of a shot the goal (plain or high-scoring area) with the crowd, or the crowd's
/// groan for a miss.
class SimpleSoundLogic : public engine::Component {
public:
    /// What the sound logic follows (the same stage as the duel's).
    std::shared_ptr<DuelStage> stage;

    void start() override;
    void onDestroy() override;

    void ballHitKeeper();
    void shootFinish(bool isGoal, Area area);
    void shootKicked() {}

private:
    // Single subscriptions rather than a bag: the component stays non-copyable, as it must.
    engine::Subscription hitKeeper_, finishShoot_, kicked_;
};

/// Loads the named scene, replacing the current one (bound to buttons).
class LoadScene : public engine::Component {
public:
    void LoadSceneName(const std::string& sceneName);
};

} // namespace game
