#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "engine/renderdata/Material.h"
#include "engine/renderdata/RenderSettings.h"
#include "engine/tween/Tween.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
class Camera;
class LineRenderer;
} // namespace engine

namespace game {

/// Starts the animator states "3D_45in", "3D_45out", "3D_90in" on layer 0 (buttons, events).
class Animation_player : public engine::Component {
public:
    void playFirst();
    void play2nd();
    void play3rd();
};

/// Copies its fog settings into the scene's at the first frame and on `SetFog`.
class FogController : public engine::Component {
public:
    bool isFogActive = false;
    engine::Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    engine::FogMode fogMode = engine::FogMode::Linear;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    void start() override { SetFog(); }
    void SetFog();
};

/// Scrolls the main texture of its renderer's shared material with time.
class UVScroll : public engine::Component {
public:
    float scrollSpeedX = 0.1f;
    float scrollSpeedY = 0.1f;
    void start() override;
    void update() override;
    /// The offset at game time `t`: fractional part of t times each speed.
    static glm::vec2 offsetAt(double t, float speedX, float speedY);
};

/// Moves its object to (5.7, -0.4, -1.7) in 40 s, again and again from the start position.
class MeshScroll : public engine::Component {
public:
    void start() override;
};

/// Lights that appear one by one at random points, 40 to 49 of them, one every 0.5 to 1.5 s.
class Light_creator : public engine::Component {
public:
    int totalLIghts = 0;
    engine::Ref<engine::GameObject> light;
    std::vector<engine::Ref<engine::GameObject>> points;
    int created = 0;
    void start() override;

private:
    engine::Routine create();
};

/// Shows one randomly chosen weather at the first frame.
class Random_Weather_COnditions : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> weathers;
    void start() override;
};

/// Frame rate and resolution control; every one survives scene loads, the first is `instance`.
class ResolutionScaler : public engine::Component {
public:
    static inline engine::PerEngine<engine::Ref<ResolutionScaler>> instance;
    int targetFramRate = 60;
    float resolutionScale = 0.75f;
    int defaultResolutionWidth = 1280, defaultResolutionHeight = 720;
    int currentResolutionWidth = 0, currentResolutionHeight = 0;
    float minResolution = 0.5f, maxResolution = 1.0f;
    float minAllowedFps = 0.0f, maxAllowedFps = 0.0f;
    float autoShootDelay = 0.0f;
    int skipFrames = 2;
    float currentScale = 1.0f;
    engine::Ref<engine::GameObject> fpsDisplay;
    engine::Ref<engine::GameObject> scaleDisplayField;
    void awake() override;
    void SetResolutionCustom(float scale);
};

/// A smoothed frame-time label at the top left: "{ms} ms ({fps} fps)".
class FPSDisplay : public engine::Component {
public:
    float deltaTime = 0.0f;
    int w = 0, h = 0;
    float fps = 0.0f;
    void awake() override;
    void update() override;
    void onGUI() override;
    /// The label text for a smoothed frame time in seconds.
    static std::string label(float deltaTimeSeconds);
};

/// Follows a target from behind and above with damped motion and turning.
class follow : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    float distance = 3.0f;
    float height = 1.0f;
    float positionDamping = 6.0f;
    float rotationDamping = 60.0f;
    void lateUpdate() override;
};

/// The role of a camera driver that follows play (the match camera derives from it), so that
/// the debug orbit can hand the view back to it without knowing the match.
class FollowCamera : public engine::Component {};

/// Mouse orbit, pan and zoom of a debug camera.
class MoveCamera : public engine::Component {
public:
    float turnSpeed = 4.0f, panSpeed = 4.0f, zoomSpeed = 4.0f;
    glm::vec3 mouseOrigin{0.0f};
    bool isPanning = false, isRotating = false, isZooming = false;
    void update() override;
    /// Switch the match camera (the `FollowCamera` on this object) on or off.
    void enableFollow();
    void DisableFollow();
};

/// The match's side camera follower; its height and angle are shared with the pinch zoom.
class my_camera_follow : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    glm::vec3 oldPos{0.0f};
    static inline engine::PerEngine<bool> corner{true};
    static inline engine::PerEngine<float> YCamera{12.0f};
    static inline engine::PerEngine<float> xCamera{29.0f};
    float rate = 0.1f;
    void start() override;
    void fixedUpdate() override;
};

/// Circles its reference object about the world up axis.
class Intro_cam : public engine::Component {
public:
    engine::Ref<engine::Transform> REferenceObj;
    float Angle = 10.0f;
    void fixedUpdate() override;
};

/// Two-finger zoom of a camera (and of the match follower's height and angle).
class PinchZoom : public engine::Component {
public:
    float perspectiveZoomSpeed = 0.2f;
    float orthoZoomSpeed = 0.5f;
    engine::Ref<engine::Camera> camera;
    void update() override;
    /// Applies a pinch of `delta` (previous minus current finger distance, pixels).
    void applyPinch(float delta);
};

/// Turns its y angle towards another object's local y angle.
class LerpRorate : public engine::Component {
public:
    engine::Ref<engine::GameObject> mousePLayer;
    float rate = 0.1f;
    void update() override;
};

/// Rotates by `v` degrees every physics step.
class ObjectRotation : public engine::Component {
public:
    glm::vec3 v{0.0f};
    float yStart = 0.0f, xStart = 0.0f;
    void start() override;
    void fixedUpdate() override;
};

/// Rotates by `v` degrees every frame.
class ballRoration : public engine::Component {
public:
    glm::vec3 v{0.0f};
    void update() override;
};

/// Swings its text's colour from start to end and back every 2 x duration seconds.
class Color_Changing : public engine::Component {
public:
    engine::Color colorStart{1, 0, 0, 1};
    engine::Color colorEnd{0, 1, 0, 1};
    float duration = 1.0f;
    std::shared_ptr<engine::Material> Mat;
    void update() override;
    /// The colour at game time `t`.
    static engine::Color colorAt(double t, const engine::Color& a, const engine::Color& b, float duration);
};

/// Scrolls the main texture of its materials sideways every physics step.
class border_Movement : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Material>> m;
    float delay = 0.0f;
    float factor = 0.01f;
    float newOffset = 0.0f;
    void fixedUpdate() override;
};

/// A line drawn over the ground between two points, following the ground's colliders.
class DrawPathonNavmesh : public engine::Component {
public:
    engine::Ref<engine::Transform> startPoint, endPoint;
    int curveResolution = 10;
    float lineWidth = 0.2f;
    int navMeshLayerMask = ~0;
    engine::Ref<engine::LineRenderer> lineRenderer;
    void awake() override;
    void update() override;
};

/// Plays the shutter sound.
class Image_Capture : public engine::Component {
public:
    engine::AudioClipPtr shutterShound;
    void playSound();
};

/// Marker components without behaviour.
class ForceTimeScale : public engine::Component {
public:
    bool Force = false;
};
class ScreenRaycast : public engine::Component {
public:
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::GameObject> cube;
};

} // namespace game
