#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class Transform;
class Material;
} // namespace engine

namespace game {

/// Camera pose for a ball at `ball`: `distance` along the aim towards the goal centre (negative:
/// behind the ball), at height `height`, pitched 6 degrees down, yaw towards the world origin.
struct CameraPose {
    glm::vec3 position{0.0f};
    glm::vec3 eulerDegrees{0.0f};
};
CameraPose shotCameraPose(const glm::vec3& ball, float distance, float height);

/// Owns the main shot camera: puts it behind the ball before every shot, sets the field of view
/// for the screen's orientation and, on request, glides it towards the goal.
class CameraManager : public engine::Component {
public:
    static inline engine::PerEngine<engine::Ref<CameraManager>> share;
    /// Raised after every camera reset.
    static inline engine::PerEngine<engine::Event<>> EventReset;

    engine::Ref<engine::GameObject> _cameraMain;
    engine::Ref<engine::Camera> _cameraMainComponent;
    engine::Ref<engine::GameObject> _cameraBack;
    std::vector<engine::Ref<engine::Camera>> _camerasMain;
    int _FOVportrait = 40;
    int _FOVlandscape = 30;
    float cameraMainDistanceToBall = -5.0f;
    float cameraMainY = 1.7f;
    engine::Ref<engine::Transform> Visibleball;
    float testXZ = 0.8f;
    float testY = 5.0f;
    bool _isCameraMoving = false;
    engine::TweenHandle _tweenCamera;

    static constexpr float kPitchDownDegrees = 6.0f;
    static constexpr float kGlideSeconds = 3.0f;

    void awake() override;
    void start() override;
    void onDestroy() override;

    /// The main camera component (the flick casts its launch ray through it); may be null.
    engine::Camera* mainCamera() const;
    void reset();
    void MoveCameraWhenShoot();
    /// Main camera on, rear camera off.
    void turnOn();
    void applyFieldOfView();

private:
    engine::TweenHandle lookTween_;
};

/// Slows the game to a tenth when the ball nears the goal centre, on every fourth shot.
class SlowMotion : public engine::Component {
public:
    static inline engine::PerEngine<engine::Ref<SlowMotion>> share;

    bool _slowMotion = false;
    float _slowMotionRange = 3.0f;
    float _slowMotionTimeScale = 0.1f;
    float _slowMotionTime = 6.0f;
    float _slowMotionTimeCount = 0.0f;
    bool _slowMotionActive = false;
    int _count = 0;
    std::string _mode = "Sometimes";
    int _slowMotionAfterCount = 4;
    float _currentTimeScale = 1.0f;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;

    /// Counts the kick and decides whether this shot is slowed.
    void onShoot();
    void reset();
    void pause();
    void unPause();

private:
    engine::Subscription shootSub_;
};

/// Switches between the front view (behind the shooter) and the rear view (behind the goal); in
/// the rear view the keeper, the net and the wall become see-through.
class SwitchCamera : public engine::Component {
public:
    static inline engine::PerEngine<engine::Ref<SwitchCamera>> share;
    engine::Ref<engine::GameObject> _cameraFront;
    engine::Ref<engine::GameObject> _cameraBack;
    bool _isFront = true;
    std::shared_ptr<engine::Material> _matGK1, _matGK2, _matGK3, _matNetGoal;

    void awake() override { share = this; }
    bool IsFront() const { return _isFront; }
    void setIsFront(bool front);
    void OnToggle_BeGoalKeeper(bool val) { setIsFront(!val); }
    void onValueChange_FrontCamera(bool val) { setIsFront(val); }
};

/// Gives a material the see-through look of the rear view (or the opaque front look), keeping
/// its colour; `switchShader` also swaps its shader between "Diffuse" and "Transparent/Diffuse".
void setViewAlpha(engine::Material& m, bool isFront, bool switchShader);

} // namespace game
