#pragma once
#include "engine/anim/AnimatorController.h"
#include "scenes/prefabs/SetPiecePrefabs.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Button;
class Slider;
class Text;
class Toggle;
class TouchButton;
} // namespace engine

namespace game {
class Shoot;
class ShootAI;
} // namespace game

namespace scenes {

/// Lateral reach of the save animation's hands from the keeper's body, metres: what the dive
/// covers by itself before the steered keeper's slide adds the level's fly distance.
inline constexpr float kSaveHandReach = 0.6f;

/// A keeper's controller for one level (every level gets its own): the set-piece keeper's states and
/// parameters plus the int "move" (negative: walk towards larger x, "move left"; positive: "move right"; 0:
/// "idle").
engine::AnimatorControllerPtr steeredKeeperController();

/// Puts the computer shooter on the ball (pass it as `buildBall`'s `attach`): `ShootAI` with its
/// bend limit curve and the target markers' `MyMultiSelection`.
game::Shoot *attachShootAI(engine::GameObject *ball);

/// Gives a keeper built by `buildKeeper` its levels and the steered dive: `GoalKeeperLevel` with
/// one controller per level for the keeper and for the twin, `GoalKeeperHorizontalFly` with its
/// slide curve, `GoalKeeperRootMotion`, and the twin's hand-reach points (the dive's own reach).
void equipSteeredKeeper(const KeeperRig &keeper);

/// Adds the keeper's and the ball's recorders (instant replay) to a scene with both.
void addShotRecorders(const KeeperRig &keeper);

/// The free-kick stage of the keeper scenes: pitch, goal, ball with the computer shooter, shot
/// cameras, the steered keeper with its levels, the wall, `DemoShoot` with the automatic reset,
/// and a sound manager.
struct KeeperStage {
    GoalRig goal;
    BallRig ball;
    CameraRig cams;
    KeeperRig keeper;
    engine::GameObject *demo = nullptr;
};
KeeperStage buildKeeperStage(float ballControlLimit);

/// Widgets of the tuning panels, in canvas units (1280 x 720 reference), `pos` relative to
/// `anchor` of the parent.
struct WidgetPlace {
    glm::vec2 anchor{0.0f, 1.0f};
    glm::vec2 pos{0.0f, 0.0f};
    glm::vec2 size{200.0f, 30.0f};
};
/// A screen-covering canvas root.
engine::GameObject *buildCanvas(const std::string &name);
engine::Text *panelLabel(const std::string &name, engine::GameObject *parent, const WidgetPlace &at,
                         const std::string &text, int fontSize = 18);
/// A 0..1 slider (or `minValue`..`maxValue`, whole numbers if asked) with a handle.
engine::Slider *panelSlider(const std::string &name, engine::GameObject *parent, const WidgetPlace &at,
                            float minValue = 0.0f, float maxValue = 1.0f, bool wholeNumbers = false);
/// A toggle with a check mark, starting at `on` (quietly).
engine::Toggle *panelToggle(const std::string &name, engine::GameObject *parent, const WidgetPlace &at,
                            const std::string &text, bool on);
engine::Button *panelButton(const std::string &name, engine::GameObject *parent, const WidgetPlace &at,
                            const std::string &text);
/// A touch button (held while a finger rests on it) named `name`, with a caption.
engine::TouchButton *panelTouchButton(const std::string &name, engine::GameObject *parent,
                                      const WidgetPlace &at, const std::string &text);

/// Binds the steered keeper's on-screen arrows: a press of `screenLeft` walks the keeper towards
/// the left of the screen the player looks at (front or rear camera), `screenRight` to the right;
/// the arrow keys press them as fingers do.
void bindKeeperArrows(engine::TouchButton *screenLeft, engine::TouchButton *screenRight);

} // namespace scenes
