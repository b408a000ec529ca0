#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/shot/Area.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace engine {
class Transform;
class MeshRenderer;
class Material;
class GameObject;
struct Collision;
} // namespace engine

namespace game {

/// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    /// Both faces count as inside.
    bool contains(const glm::vec3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
};

/// World-space axis-aligned bounds of a renderer's box (the unit cube under its transform).
Bounds worldBounds(const engine::Transform& t);

/// The goal mouth as the judge sees it:
///
///        left.x           right.x
///   up.y  +-----------------+        z: line (down.z) .. back (back.z)
///         |                 |        a goal: left.x < x < right.x, 0 < y < up.y,
///         |                 |                down.z <= z <= back.z
///   0 ----+-----------------+----
struct GoalMouth {
    float left = -3.66f;
    float right = 3.66f;
    float up = 2.44f;
    float line = 0.0f;
    float back = 2.0f;
    /// Past the line and inside the frame (posts, bar and ground exclusive, back inclusive).
    bool contains(const glm::vec3& p) const {
        return p.z >= line && p.z <= back && left < p.x && p.x < right && 0.0f < p.y && p.y < up;
    }
};

/// Judges every set-piece shot: from the kick it watches the ball each frame and decides exactly
/// once whether the shot is a goal (and in which scoring area) or over without one, and raises
/// `EventFinishShoot`. On a goal it shows the success icon and lights the high-scoring areas.
class GoalDetermine : public engine::Component {
public:
    static inline engine::PerEngine<engine::Ref<GoalDetermine>> share;
    /// End-of-shot event: (true, area) for a goal, (false, None) otherwise; once per kick.
    static inline engine::PerEngine<engine::Event<bool, Area>> EventFinishShoot;
    /// Reports to the trace and raises `EventFinishShoot`.
    static void raiseFinishShoot(bool isGoal, Area area);

    bool _goalCheck = false;
    engine::Ref<engine::Transform> _ball;
    engine::Ref<engine::Transform> _pointLeft, _pointRight, _pointUp, _pointDown, _pointBack;
    engine::Ref<engine::MeshRenderer> _areaTop, _areaLeft, _areaRight, _areaCornerLeft, _areaCornerRight;
    engine::Ref<engine::MeshRenderer> _effectTop, _effectLeft, _effectRight, _effectCornerLeft,
        _effectCornerRight;
    engine::Ref<engine::GameObject> _successIcon;
    std::shared_ptr<engine::Material> _matCenter;
    std::string _centerNormal;
    std::string _centerCritical;
    Area _poleArea = Area::None;
    glm::vec3 _contactPointWithPole{0.0f};
    glm::vec3 _posPrev{0.0f};
    glm::vec3 _posCur{0.0f};
    float _count1 = 0.0f, _count2 = 0.0f, _count3 = 0.0f;
    float _distance = 0.0f;

    /// Seconds a shot-is-over rule must hold before the verdict.
    static constexpr float kOverAfterSeconds = 1.0f;
    /// Alpha of the lit high-scoring areas (50 of 255).
    static constexpr float kFlashAlpha = 50.0f / 255.0f;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void eventShoot();
    /// Stops judging without a verdict.
    void reset() { _goalCheck = false; }
    void hitPole(Area poleArea, const glm::vec3& contactPoint);
    void setGoalSuccesIcon(Area area, const glm::vec3& position);
    void flashingHighScoreAreas();
    void completeFlashing();
    void animationFinished();

    /// The judge's view of the goal from its five points (defaults where a point is missing).
    GoalMouth mouth() const;
    /// The scoring area of a ball at `p` inside the mouth: the first box containing it, in the
    /// order Top, Left, Right, CornerLeft, CornerRight; Normal when none does.
    Area areaOf(const glm::vec3& p) const;

    /// Speed-dependent sideways allowance of the wide-shot rule.
    static float sideAllowance(float squaredSpeed);

    /// One frame of judging with `dt` seconds of scaled time (what `update` does while judging).
    void judge(float dt);

private:
    void shotOver();
    void showEffects(bool on);
    engine::Routine flashRoutine();

    engine::Subscription shootSub_;
    engine::RoutineHandle flash_;
    engine::TweenHandle iconTween_;
};

/// A post or the crossbar: tells the judge (and the keeper) when the ball touched the frame.
class Pole : public engine::Component {
public:
    Area _myPole = Area::None;
    void onCollisionEnter(const engine::Collision& c) override;
};

} // namespace game
