#pragma once
#include "engine/core/Component.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "game/shot/Country.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class GameObject;
class Transform;
class Figure;
} // namespace engine

namespace game {

/// Kick angle of a ball at `p` in degrees: 0 straight in front of the goal, positive for a ball on
/// the left (negative x), negative on the right.
float wallKickAngle(const glm::vec3& p);
/// Men in the wall for a kick angle: below 10 degrees 6, below 20 5, below 30 4, below 40 3, else 2.
int wallManCount(float angleDegrees);
/// Where the men of a wall of `count` stand for a ball at `p`:
///
///       L=====goal=====R          the near post (R here, for angle <= 0)
///              A .  .  .  .       A: the line ball -> near post meets z = p.z + 11;
///             /                   the men stand from A - step onwards, half a metre apart,
///           B                     towards the middle of the goal
std::vector<glm::vec3> wallLine(const glm::vec3& p, const glm::vec3& leftPost, const glm::vec3& rightPost,
                                int count);

/// The defensive wall: chooses how many men stand in it from the kick angle, draws them at random
/// from a pool and lines them up eleven metres from the ball on the line to the near post.
class Wall : public engine::Component {
public:
    static inline engine::PerEngine<engine::Ref<Wall>> share;

    std::vector<engine::Ref<engine::GameObject>> _bodiesEditor;
    std::vector<engine::Ref<engine::GameObject>> _bodies;
    engine::Ref<engine::Transform> _poleLeft;
    engine::Ref<engine::Transform> _poleRight;
    bool _isWall = false;
    /// The figures whose kit, numbers and alpha the wall sets.
    std::vector<engine::Ref<engine::Figure>> _renderers;

    /// Distance from the ball to the wall's line, metres.
    static constexpr float kWallDistance = 11.0f;
    /// Gap between the men, metres.
    static constexpr float kManSpacing = 0.5f;

    void awake() override;

    void setWall(const glm::vec3& ballPosition);
    bool IsWall() const { return _isWall; }
    void setIsWall(bool value);
    void SetActiveWall(bool active);
    void OnToggle_Wall(bool val) { SetActiveWall(val); }
    void setWallAlpha(bool isFront);
    void setWallUniform(Country country);
};

} // namespace game
