#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/shot/Area.h"

#include <glm/glm.hpp>
#include <string>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace scenes {

/// What a player is told after a set-piece shot.
struct ShotVerdictText {
    std::string headline; ///< "GOAL!", "SAVED", "WALL", "POST", "WIDE", "OVER"
    std::string detail;   ///< the scoring area of a goal ("TOP CORNER!"), else empty
};

/// What happened during one shot, as the feedback saw it.
struct ShotHistory {
    bool keeperTouched = false;
    bool wallTouched = false;
    bool frameTouched = false;
    /// The ball's position where it first reached the goal line (if it did).
    bool reachedLine = false;
    glm::vec3 atLine{0.0f};
    /// The ball's last position seen.
    glm::vec3 last{0.0f};
};

/// The words for a verdict: a goal names its area; a miss says what stopped it, the keeper first,
/// then the wall, the frame, and otherwise where it passed the goal (over the bar or wide).
ShotVerdictText verdictText(bool isGoal, game::Area area, const ShotHistory& shot, float goalHalfWidth,
                            float goalHeight);

/// Set-piece feedback: a banner after every shot ("GOAL!" with its area, "SAVED", "WALL", "POST",
/// "WIDE", "OVER"), the shot counter and score line when `score` is set, and the sounds of the
/// kick, the net, the wall and the background crowd through the scene's SoundManager.
/// Follows the shot engine's events; changes nothing in play.
class ShotFeedback : public engine::Component {
public:
    engine::Ref<engine::GameObject> banner;
    engine::Ref<engine::Text> headline;
    engine::Ref<engine::Text> detail;
    /// "SHOTS 3   GOALS 1"; may be empty.
    engine::Ref<engine::Text> score;
    /// Seconds (real time, slow motion included) the banner stays up.
    float bannerSeconds = 1.8f;
    /// Play the net and wall sounds (off where a tuning panel plays them already).
    bool hitSounds = true;
    /// Start the background crowd.
    bool crowdLoop = true;

    int shots() const { return shots_; }
    int goals() const { return goals_; }
    const ShotHistory& history() const { return shot_; }

    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void refreshScore();
    engine::Subscription kick_, finish_, collide_, keeper_;
    ShotHistory shot_;
    bool live_ = false;
    bool netHeard_ = false;
    int shots_ = 0;
    int goals_ = 0;
    float bannerLeft_ = 0.0f;
};

/// Puts the feedback's banner (and with `withScore` the score line) on `canvasParent` and the
/// feedback component on its own object. Returns the component.
ShotFeedback* buildShotFeedback(engine::GameObject* canvasParent, bool withScore);

} // namespace scenes
