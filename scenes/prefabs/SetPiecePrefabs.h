#pragma once
#include "engine/anim/AnimatorController.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Camera;
class Figure;
} // namespace engine

namespace game {
class Shoot;
class BallTarget;
class GoalDetermine;
class GoalKeeper;
class Wall;
class CameraManager;
} // namespace game

namespace scenes {

/// Object layers of the set-piece scenes.
inline constexpr int kLayerBall = 8;
/// The invisible backdrop that catches swipe rays above the horizon; the ball passes through it.
inline constexpr int kLayerSwipeCatcher = 9;
/// The keeper's collision body. It is kinematic, and everything else on the set-piece pitch but
/// the ball (the ground, the goal, the wall) stands still, so it meets only the ball's layer:
/// its feet on the ground cost a contact and its notices every physics step.
inline constexpr int kLayerKeeperBody = 12;

/// Standard goal: 7.32 m between the posts, 2.44 m to the crossbar, the line at z = 0.
inline constexpr float kGoalHalfWidth = 3.66f;
inline constexpr float kGoalHeight = 2.44f;
inline constexpr float kGoalDepth = 2.0f;
inline constexpr float kPostRadius = 0.06f;

/// Green pitch with its markings around the goal, the ground plane, and the swipe backdrop.
void buildSetPiecePitch();

/// A goal net's visible sheet over a net collider box of `boxSize` centred at `centre`: a thin
/// see-through mesh across the box's two long axes.
engine::GameObject* buildNetSheet(engine::GameObject* parent, const glm::vec3& centre,
                                  const glm::vec3& boxSize);

struct GoalRig {
    engine::GameObject* root = nullptr;
    engine::Transform* leftPost = nullptr;  ///< judge point on the inner edge of the left post (x < 0)
    engine::Transform* rightPost = nullptr; ///< judge point on the inner edge of the right post
    engine::Transform* endPoint = nullptr;  ///< on the goal line; its up axis is the goal plane's normal
    game::GoalDetermine* judge = nullptr;
};
/// The goal frame (posts and crossbar with `Pole`), the net ("Net"), the judge with its five
/// points, five area boxes, highlight effects and success icon.
GoalRig buildGoal();

struct BallRig {
    engine::GameObject* aimParent = nullptr;
    engine::GameObject* ball = nullptr;
    game::Shoot* shoot = nullptr;
    engine::GameObject* target = nullptr;
    game::BallTarget* ballTarget = nullptr;
};
/// The ball ("Ball", with the flick controller `T`) under its aiming parent at the goal centre,
/// its shadow, trail and the target marker with `BallTarget` aimed at the goal plane.
/// `attach` adds the flick controller to the ball object (`Shoot` when empty).
BallRig buildBall(const GoalRig& goal, float ballControlLimit,
                  const std::function<game::Shoot*(engine::GameObject*)>& attach = {});

/// The keeper's animation controller: states "idle", "move left", "move right", "save",
/// "save center"; floats "direction", "distance", "height", bool "newJump".
engine::AnimatorControllerPtr keeperController();

struct KeeperRig {
    engine::GameObject* keeper = nullptr;
    game::GoalKeeper* goalKeeper = nullptr;
    engine::GameObject* twin = nullptr;
    engine::GameObject* body = nullptr;
    /// Arm bones: left upper arm, lower arm, hand, then the right ones.
    std::array<engine::Transform*, 6> armBones{};
};
/// The free-kick keeper in the kit of `country` ("Uniform/UniformFootball_<country>"), its
/// collision body and its invisible twin.
KeeperRig buildKeeper(const GoalRig& goal, std::string_view countryName, engine::GameObject* backCam);

/// A pool of `poolSize` wall men ("Wall") and the `Wall` that lines them up.
game::Wall* buildWall(const GoalRig& goal, int poolSize, std::string_view countryName);

struct CameraRig {
    engine::GameObject* mainCamera = nullptr;
    engine::GameObject* backCameraRig = nullptr;
    engine::GameObject* backCamera = nullptr;
    game::CameraManager* manager = nullptr;
};
/// Shot camera (tag "MainCamera"), rear camera behind the goal, `CameraManager`, `SlowMotion`
/// and `SwitchCamera`.
CameraRig buildShotCameras(engine::Transform* ball);

} // namespace scenes
