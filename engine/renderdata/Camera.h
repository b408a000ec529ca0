#pragma once
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/renderdata/RenderRegistry.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {

/// What a camera clears before drawing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

/// A view into the scene. The camera looks along its transform's forward (+z), with its
/// transform's up (+y) up the screen and its right (+x) to the right of the screen.
/// Screen points are pixels of engine::Screen, origin at the lower-left corner, y up.
/// A camera renders when enabled on an active object; cameras draw in increasing `depth`.
///
/// Handedness note for the renderer: looking along +z with +x on the right is a mirrored frame
/// compared with OpenGL's eye space; `viewMatrix()` includes the z flip, so triangles wound
/// counter-clockwise in object space appear clockwise on screen (draw with glFrontFace(GL_CW)).
class Camera : public Component, public RenderRegistered<Camera> {
public:
    /// Vertical field of view in degrees (perspective cameras).
    float fieldOfView = 60.0f;
    /// Near and far clip distances along the view direction, metres.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    /// Half the view height in metres (orthographic cameras).
    float orthographicSize = 5.0f;
    /// Draw order among cameras (lower first).
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color clearColor{0.19f, 0.3f, 0.47f, 1.0f};
    /// Layers drawn (bit per object layer).
    int cullingMask = ~0;
    /// Viewport in normalised screen units (0..1, lower-left origin).
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};

    /// The viewport in pixels of the current screen.
    Rect pixelRect() const;
    /// Width over height of the viewport (1 when the screen has no size).
    float aspect() const;

    /// The ray from the camera through a screen point (pixels, y up). Perspective rays start on
    /// the near plane; orthographic rays start on the near plane at the point and run along
    /// forward. The direction is a unit vector.
    Ray screenPointToRay(glm::vec2 pixels) const;
    /// The same for a viewport point (0..1 over the camera's rect).
    Ray viewportPointToRay(glm::vec2 viewport) const;
    /// A world point on screen: x, y in pixels (y up), z = distance in metres in front of the
    /// camera along forward (negative behind it).
    glm::vec3 worldToScreenPoint(const glm::vec3 &world) const;
    /// The same in viewport units (x, y in 0..1 over the camera's rect), z in metres.
    glm::vec3 worldToViewportPoint(const glm::vec3 &world) const;
    /// The world point at screen pixel (x, y) and distance z in front of the camera.
    glm::vec3 screenToWorldPoint(const glm::vec3 &screen) const;
    glm::vec3 viewportToWorldPoint(const glm::vec3 &viewport) const;

    /// World to OpenGL eye space (looking down -z), including the mirror described above.
    glm::mat4 viewMatrix() const;
    /// OpenGL clip-space projection for this camera's viewport aspect.
    glm::mat4 projectionMatrix() const;

    /// The main camera: the first enabled camera on an active object tagged "MainCamera", else the
    /// first enabled camera on an active object; nullptr when there is none.
    static Camera *main();
    /// Every enabled camera on an active object, sorted by depth (creation order among equals).
    static std::vector<Camera *> allCameras();
    /// Number of such cameras.
    static int allCamerasCount();
};

/// The kinds of light.
enum class LightType { Directional, Point, Spot };

/// A light source at the object's transform (directional lights shine along forward).
class Light : public Component, public RenderRegistered<Light> {
public:
    LightType type = LightType::Directional;
    Color color{1.0f};
    float intensity = 1.0f;
    /// Reach of point and spot lights, metres.
    float range = 10.0f;
    /// Full cone angle of spot lights, degrees.
    float spotAngle = 30.0f;
    bool shadows = false;
};

} // namespace engine
