#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/shot/Curve.h"
#include "game/shot/Direction.h"
#include "game/shot/Shoot.h"

#include <array>
#include <glm/glm.hpp>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

/// One row of the computer shot's height table.
struct DataShootAI {
    float _distance = 0.0f; ///< distance of the ball from the goal centre
    float _yMid_Min = 0.0f;
    float _yEnd_Min_When_Mid_Min = 0.0f;
    float _yEnd_Max_When_Mid_Min = 0.0f;
    float _yMid_Max = 0.0f;
    float _yEnd_Min_When_Mid_Max = 0.0f;
    float _yEnd_Max_When_Mid_Max = 0.0f;
};

/// The six rows, nearest first.
const std::array<DataShootAI, 6> &shootAIHeightTable();

/// Row of the height table for a ball `distance` from the goal centre: rows interpolated
/// linearly, the first row for anything nearer, the last one beyond.
DataShootAI interpolateHeightRow(const std::vector<DataShootAI> &rows, float distance);

/// Point of the quadratic Bezier over p0, p1, p2 at parameter `w` (de Casteljau).
glm::vec3 bezier(const glm::vec3 &p0, const glm::vec3 &p1, const glm::vec3 &p2, float w);

/// The `slices` + 2 samples of the Bezier over `points` (three control points), taken at the eased
/// parameters e(k / (slices + 1)), from the first control point (k = 0) to the last.
std::vector<glm::vec3> samplePath(engine::Ease ease, const std::vector<glm::vec3> &points, int slices);

/// Keeps the markers of the computer's planned shot (one empty scene object per target).
class MyMultiSelection : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> _gos;
    int count = 0;
};

/// The ball controller of the set-piece scenes: the flick controller, plus the computer's shot.
/// On the player's turns it reads the finger like `Shoot`; `shoot(...)` plans a curved path from
/// the ball into the chosen part of the goal (a quadratic Bezier through a goal-line point chosen
/// by side and difficulty, a middle point whose height comes from the height table by distance
/// and whose sideways offset makes the bend, and the ball) and steers the ball along its samples
/// until the ball passes a point three metres in front of the goal line.
class ShootAI : public Shoot {
public:
    /// The scene's computer shooter (it is also `Shoot::share`).
    static inline engine::PerEngine<engine::Ref<ShootAI>> shareAI;
    /// The bend offset chosen for each planned shot.
    static inline engine::PerEngine<engine::Event<float>> EventChangeCurveRange;

    float _curveLevel = 0.0f;
    float _difficulty = 0.5f;
    Direction _shootDirection = Direction::Both;
    bool willBeShootByUser = true;
    engine::Ease easeType = engine::Ease::InOutCubic;
    /// Bend limit over the normalised distance 16.5 .. 32 (scene-set).
    Curve _animationCurve;
    /// The hurdle mode's keeper, reset by `reset()`.
    engine::Ref<engine::GameObject> goalkeeper;
    /// The loading panel, shown before a scene reload.
    engine::Ref<engine::GameObject> loading;
    std::vector<DataShootAI> dataShootAI;

    std::vector<glm::vec3> _ballPath;
    int _index = -1;
    bool _isShootByAI = false;
    float _maxLeft = -3.5f;
    float _maxRight = 3.5f;
    float _remainTimeToNextPointZ = 0.0f;
    float yVelocityTarget = 0.0f;
    std::vector<glm::vec3> _debugPath;
    engine::Ref<MyMultiSelection> _multiSelection;

    /// Values of the last plan (read by tests and the tuning panel).
    Direction _lastSide = Direction::Right;
    glm::vec3 _lastEnd{0.0f};
    glm::vec3 _lastMiddle{0.0f};

    /// Samples between the control points (the plan has kPathSlices + 2 samples).
    static constexpr int kPathSlices = 10;
    /// Steering ends at this z, in front of the goal line.
    static constexpr float kLastTargetZ = -3.0f;
    /// Half width of the band the goal-line point is drawn from, and the share of it difficulty
    /// 1 keeps clear of the middle.
    static constexpr float kEndXMax = 3.45f;
    static constexpr float kEndXInnerAtDifficulty1 = 3.3f;
    static constexpr float kBendMax = 3.5f;

    void awake() override;
    void start() override;
    void update() override;

    void reset() override;
    void reset(float x, float z) override;
    void goalEvent(bool isGoal, Area area) override;

    /// Takes the computer's shot now: raises `EventShoot`, plans the path and starts steering.
    void shoot(Direction direction, float curveLevel, float difficulty);
    /// `shoot` with the three fields.
    void shoot() { shoot(_shootDirection, _curveLevel, _difficulty); }
    /// The steering targets for a ball at `ballPosition`, index 0 nearest the goal (draws from the
    /// game's random source; raises `EventChangeCurveRange`).
    std::vector<glm::vec3> createPath(Direction direction, float curveLevel, float difficulty,
                                      const glm::vec3 &ballPosition);
    /// Where the sampled path crosses `z` (linear between the two samples around it).
    static glm::vec3 findPointInPathAtZ(engine::Ease ease, const std::vector<glm::vec3> &points, int slices,
                                        float z);

    /// One frame of steering (what `update` does on the computer's turns).
    void steerAI();

private:
    void placeMarkers();
};

} // namespace game
