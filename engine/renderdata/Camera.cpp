/*
 * Converts points and rays between world space, the camera's 0..1 viewport and screen pixels, and
 * builds the matrices for OpenGL. pixelRect() scales the viewport to the current Screen and
 * aspect() follows from it, so results change with the window size and nothing is cached. The
 * screen functions only rescale pixels and leave the projection to their viewport counterparts.
 * The static functions at the end search the cameras that RenderWorld lists.
 */
#include "engine/renderdata/Camera.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/renderdata/RenderWorld.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {
// Keeps projections finite for points on the camera plane.
constexpr float kMinDepth = 1e-6f;

float tanHalfFov(float fovDegrees) { return std::tan(glm::radians(fovDegrees) * 0.5f); }
} // namespace

// On a 1280 by 720 screen, a rect of (0.5, 0, 0.5, 1) gives x 640, y 0, width 640, height 720.
Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    return Rect{rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return (r.width > 0.0f && r.height > 0.0f) ? r.width / r.height : 1.0f;
}

// Maps 0..1 to -1..1, then places the point on the plane one metre ahead. With a 60 degree field
// of view and 16:9, the right edge lies at 0.577 * 1.778 = 1.026. Scaling by nearClipPlane moves
// the origin onto the near plane.
Ray Camera::viewportPointToRay(glm::vec2 viewport) const {
    const Transform *t = transform();
    const glm::vec2 ndc = viewport * 2.0f - 1.0f;
    const glm::quat rot = t->rotation();
    Ray ray;
    if (orthographic) {
        const glm::vec3 local(ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, nearClipPlane);
        ray.origin = t->position() + rot * local;
        ray.direction = rot * glm::vec3(0.0f, 0.0f, 1.0f);
    } else {
        const float th = tanHalfFov(fieldOfView);
        const glm::vec3 onUnitPlane(ndc.x * th * aspect(), ndc.y * th, 1.0f);
        ray.origin = t->position() + rot * (onUnitPlane * nearClipPlane);
        ray.direction = glm::normalize(rot * onUnitPlane);
    }
    return ray;
}

// A viewport without width or height falls back to its centre, which avoids a division by zero.
Ray Camera::screenPointToRay(glm::vec2 pixels) const {
    const Rect r = pixelRect();
    const glm::vec2 v((r.width > 0.0f ? (pixels.x - r.x) / r.width : 0.5f),
                      (r.height > 0.0f ? (pixels.y - r.y) / r.height : 0.5f));
    return viewportPointToRay(v);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3 &world) const {
    const Transform *t = transform();
    const glm::vec3 local = glm::inverse(t->rotation()) * (world - t->position());
    glm::vec2 ndc;
    if (orthographic) {
        const float hh = std::max(orthographicSize, kMinDepth);
        ndc = glm::vec2(local.x / (hh * aspect()), local.y / hh);
    } else {
        const float th = tanHalfFov(fieldOfView);
        float z = local.z;
        // Only the divisor is kept away from zero, with its sign preserved; the returned z is the
        // true depth. Points behind the camera come out mirrored in x and y, so check z before
        // using them.
        if (std::abs(z) < kMinDepth)
            z = z < 0.0f ? -kMinDepth : kMinDepth;
        ndc = glm::vec2(local.x / (z * th * aspect()), local.y / (z * th));
    }
    return glm::vec3(ndc * 0.5f + 0.5f, local.z);
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3 &world) const {
    const glm::vec3 v = worldToViewportPoint(world);
    const Rect r = pixelRect();
    return glm::vec3(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

// Reverses worldToViewportPoint(). In perspective, x and y grow with the distance z, so z = 0
// gives the camera's own position whatever x and y are.
glm::vec3 Camera::viewportToWorldPoint(const glm::vec3 &viewport) const {
    const Transform *t = transform();
    const glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
    glm::vec3 local;
    if (orthographic) {
        local = glm::vec3(ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, viewport.z);
    } else {
        const float th = tanHalfFov(fieldOfView);
        local = glm::vec3(ndc.x * th * aspect() * viewport.z, ndc.y * th * viewport.z, viewport.z);
    }
    return t->position() + t->rotation() * local;
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3 &screen) const {
    const Rect r = pixelRect();
    const glm::vec3 v((r.width > 0.0f ? (screen.x - r.x) / r.width : 0.5f),
                      (r.height > 0.0f ? (screen.y - r.y) / r.height : 0.5f), screen.z);
    return viewportToWorldPoint(v);
}

glm::mat4 Camera::viewMatrix() const {
    const Transform *t = transform();
    const glm::mat4 rigid = glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    // The inverse moves world points into the camera's frame, where forward is +z. The flip comes
    // last: a point 5 m ahead goes from z = 5 to z = -5.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(rigid);
}

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic)
        return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                          nearClipPlane, farClipPlane);
    return glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

Camera *Camera::main() {
    Camera *tagged = nullptr;
    Camera *first = nullptr;
    // Both candidates are found in one pass, and the first match of each kind is kept.
    RenderWorld::each<Camera>([&](Camera &c) {
        if (!tagged && c.compareTag("MainCamera"))
            tagged = &c;
        if (!first)
            first = &c;
    });
    return tagged ? tagged : first;
}

std::vector<Camera *> Camera::allCameras() {
    std::vector<Camera *> out = RenderWorld::list<Camera>();
    // The sort must be stable, or cameras of equal depth could change their drawing order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera *a, const Camera *b) { return a->depth < b->depth; });
    return out;
}

int Camera::allCamerasCount() {
    int n = 0;
    RenderWorld::each<Camera>([&](Camera &) { ++n; });
    return n;
}

} // namespace engine
