/*
 * Small scene components that animate scenery and drive cameras, fog, resolution and a frame-time
 * label, largely independent of each other and called by the engine's start, update, physics-step
 * and GUI hooks. The camera code is the part that shares state: `PinchZoom` writes the static
 * height and tilt that `my_camera_follow` reads at its next physics step, and `MoveCamera` can
 * switch the follower on its own object on or off. Texture scrolling writes to materials and fog
 * to global render settings, so those effects reach beyond the object that carries the component.
 * Angle-based followers turn by the shorter way round, either by a capped number of degrees or by
 * a fraction of the remaining gap.
 */
#include "game/scenery/Scenery.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/Camera.h"
#include "engine/renderdata/MeshRenderer.h"
#include "engine/renderdata/Trails.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {
// The subtraction is done in double before narrowing, so a large game time does not lose its
// fraction. Using floor keeps the result non-negative for negative t as well.
float fract(double t) { return static_cast<float>(t - std::floor(t)); }

// Turns by at most `maxDegrees`. The absolute dot product treats q and -q as the same rotation,
// and the clamp keeps rounding from pushing acos outside its domain. With 90 degrees to go and a
// limit of 3, slerp gets 3/90; within the limit the target itself is returned, so there is no
// overshoot.
glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float d = std::clamp(std::abs(glm::dot(from, to)), 0.0f, 1.0f);
    const float angle = glm::degrees(2.0f * std::acos(d));
    if (angle <= maxDegrees || angle < 1e-4f)
        return to;
    return glm::slerp(from, to, maxDegrees / angle);
}
} // namespace

void Animation_player::playFirst() {
    if (auto* a = getComponent<engine::Animator>())
        a->play("3D_45in", 0);
}
void Animation_player::play2nd() {
    if (auto* a = getComponent<engine::Animator>())
        a->play("3D_45out", 0);
}
void Animation_player::play3rd() {
    if (auto* a = getComponent<engine::Animator>())
        a->play("3D_90in", 0);
}

// These settings are global, so the latest call wins over any earlier one. Changing the fields
// later has no effect until this runs again.
void FogController::SetFog() {
    engine::RenderSettings::fog = isFogActive;
    engine::RenderSettings::fogColor = fogColor;
    engine::RenderSettings::fogMode = fogMode;
    engine::RenderSettings::fogStartDistance = fogStartDistance;
    engine::RenderSettings::fogEndDistance = fogEndDistance;
}

// The offset grows from 0 to the speed value within each second and then starts again: t = 2.5 at
// speed 0.1 gives 0.05, and so does t = 7.5.
glm::vec2 UVScroll::offsetAt(double t, float sx, float sy) { return glm::vec2(fract(t) * sx, fract(t) * sy); }

// The offset lives in the shared material, so a value left from earlier use is cleared before
// scrolling begins.
void UVScroll::start() {
    if (auto* r = getComponent<engine::MeshRenderer>())
        if (const auto& m = r->sharedMaterial())
            m->textureOffset = glm::vec2(0.0f);
}

void UVScroll::update() {
    if (auto* r = getComponent<engine::MeshRenderer>())
        if (const auto& m = r->sharedMaterial())
            m->textureOffset = offsetAt(engine::Time::time(), scrollSpeedX, scrollSpeedY);
}

void MeshScroll::start() {
    engine::Tween::moveTo(gameObject(), glm::vec3(5.7f, -0.4f, -1.7f), 40.0f)
        .ease(engine::Ease::Linear)
        .loops(-1, engine::LoopType::Restart);
}

void Light_creator::start() {
    // Replaces any value set in the scene, and must come before the routine starts, since the
    // routine counts this number down.
    totalLIghts = engine::Random::range(40, 50);
    startRoutine(create());
}

// Runs without end: once the count is used up it merely keeps waiting. While the light or the
// points are missing, the count is left untouched, so spawning can begin later.
engine::Routine Light_creator::create() {
    for (;;) {
        if (totalLIghts > 0 && light && !points.empty()) {
            const int i = engine::Random::range(0, static_cast<int>(points.size()));
            if (engine::GameObject* p = points[static_cast<std::size_t>(i)].get()) {
                engine::GameObject* copy = engine::GameObject::instantiate(*light);
                copy->transform()->setPosition(p->transform()->position());
                copy->transform()->setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
                ++created;
            }
            // Counted down even if the chosen point no longer exists, so `created` can end below
            // the starting total.
            --totalLIghts;
        }
        // Stands outside the condition so that each pass suspends; otherwise the loop would spin
        // forever once there is nothing to spawn.
        co_await engine::wait::seconds(engine::Random::range(0.5f, 1.5f));
    }
}

// Only the chosen object is touched. The others must already be inactive for a single weather to
// show.
void Random_Weather_COnditions::start() {
    if (weathers.empty())
        return;
    const int i = engine::Random::range(0, static_cast<int>(weathers.size()));
    if (engine::GameObject* w = weathers[static_cast<std::size_t>(i)].get())
        w->setActive(true);
}

// Later instances neither replace `instance` nor set the frame rate, but they are still kept
// across loads. The root of the hierarchy is what gets passed on, not this object.
void ResolutionScaler::awake() {
    if (!instance) {
        instance = this;
        engine::Application::setTargetFrameRate(targetFramRate);
    }
    engine::GameObject::dontDestroyOnLoad(gameObject()->transform()->root()->gameObject());
}

// Scales the default size rather than the current one, so repeated calls do not compound.
// Fractions are cut off: 0.75 of 1280 x 720 gives 960 x 540.
void ResolutionScaler::SetResolutionCustom(float scale) {
    currentResolutionWidth = static_cast<int>(static_cast<float>(defaultResolutionWidth) * scale);
    currentResolutionHeight = static_cast<int>(static_cast<float>(defaultResolutionHeight) * scale);
    engine::Screen::setSize(currentResolutionWidth, currentResolutionHeight);
}

void FPSDisplay::awake() { engine::Application::setTargetFrameRate(60); }

// Moves the average a tenth of the way to the latest frame time, so single spikes are damped. It
// starts at 0 and needs some frames to settle: at a steady 20 ms the first value is 2 ms. Unscaled
// time keeps the reading independent of the game's time scale.
void FPSDisplay::update() {
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
    w = engine::Screen::width();
    h = engine::Screen::height();
    fps = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
}

// For example, 0.02 gives "20.0 ms (50 fps)". A zero or negative time shows 0 fps instead of
// dividing by it.
std::string FPSDisplay::label(float dt) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", static_cast<double>(dt * 1000.0f),
                  dt > 0.0f ? static_cast<double>(1.0f / dt) : 0.0);
    return buf;
}

void FPSDisplay::onGUI() {
    const int rh = h * 2 / 100;
    // GUI rectangles start at the top-left corner: the label's band is the top edge.
    engine::GUI::label(engine::Rect{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(rh)},
                       label(deltaTime), h * 5 / 100, engine::Color(1.0f));
}

// Works in the late update so that movement made in ordinary updates is already in place. Without
// a target it disables itself, which limits the warning to one per enabling.
void follow::lateUpdate() {
    engine::Transform* t = target.get();
    if (!t) {
        engine::Log::warning("No target is set in the SmoothFollow Script attached to " +
                             gameObject()->name());
        setEnabled(false);
        return;
    }
    const float dt = engine::Time::deltaTime();
    const glm::vec3 from = transform()->position();
    const glm::vec3 goal = t->position() + t->up() * height - t->forward() * distance;
    const glm::vec3 d = goal - from;
    const float len = glm::length(d);
    const float maxStep = positionDamping * dt;
    // Moves at constant speed, at most `positionDamping` units per second: 6 at a 0.02 s frame
    // allows 0.12. A shorter remainder lands exactly on the goal, and the tiny-length test avoids
    // dividing by zero.
    transform()->setPosition(len <= maxStep || len < 1e-6f ? goal : from + d / len * maxStep);
    const glm::vec3 look = t->position() - from;
    // Skipped when the camera sat on the target, since normalizing a zero vector gives no usable
    // direction.
    if (glm::dot(look, look) > 1e-10f) {
        const glm::quat want = glm::quatLookAtLH(glm::normalize(look), t->up());
        transform()->setRotation(rotateTowards(transform()->rotation(), want, rotationDamping * dt));
    }
}

void MoveCamera::update() {
    using engine::Input;
    const glm::vec2 mp = Input::mousePosition();
    // A press selects one mode and clears the other two, so the latest button wins; for presses in
    // the same frame the highest button number does.
    for (int b = 0; b < 3; ++b)
        if (Input::mouseButtonDown(b)) {
            mouseOrigin = glm::vec3(mp, 0.0f);
            isRotating = b == 0;
            isPanning = b == 1;
            isZooming = b == 2;
        }
    if (!Input::mouseButton(0))
        isRotating = false;
    if (!Input::mouseButton(1))
        isPanning = false;
    if (!Input::mouseButton(2))
        isZooming = false;
    const glm::vec2 size(static_cast<float>(engine::Screen::width()),
                         static_cast<float>(engine::Screen::height()));
    // Measured from the press point as a fraction of the screen, not from the previous frame, so
    // motion continues while the mouse is held still away from that point.
    const glm::vec2 off = (mp - glm::vec2(mouseOrigin)) / size;
    if (isRotating) {
        // Pitch goes about the camera's own right axis, then yaw about world up, which keeps
        // dragging from adding roll. Half a screen of drag at speed 4 turns 2 degrees per frame.
        transform()->setRotation(glm::angleAxis(glm::radians(-off.y * turnSpeed), transform()->right()) *
                                 transform()->rotation());
        transform()->setRotation(glm::angleAxis(glm::radians(off.x * turnSpeed), glm::vec3(0, 1, 0)) *
                                 transform()->rotation());
    }
    if (isPanning)
        transform()->translate(transform()->rotation() * glm::vec3(off.x * panSpeed, off.y * panSpeed, 0.0f));
    if (isZooming)
        transform()->translate(transform()->forward() * (off.y * zoomSpeed));
}

// The debug orbit hands the view back to (or takes it from) the match camera on its object.
void MoveCamera::enableFollow() {
    if (auto* c = getComponent<FollowCamera>())
        c->setEnabled(true);
}
void MoveCamera::DisableFollow() {
    if (auto* c = getComponent<FollowCamera>())
        c->setEnabled(false);
}

// Both values are static and outlive the scene, so this discards any pinch zoom made earlier.
void my_camera_follow::start() {
    YCamera = 12.0f;
    xCamera = 29.0f;
}

// Each physics step closes the fraction `rate` of the remaining gap, clamped so it cannot
// overshoot. In corner mode the camera aims straight at the target and keeps its own z; otherwise
// it eases to a fixed heading of 90 degrees and follows the target's z too.
void my_camera_follow::fixedUpdate() {
    engine::Transform* t = target.get();
    if (!t)
        return;
    const float f = std::clamp(rate, 0.0f, 1.0f);
    const glm::vec3 p = transform()->position();
    if (corner) {
        transform()->lookAt(t->position());
        const glm::vec3 goal(t->position().x - 18.0f, YCamera.local(), p.z);
        transform()->setPosition(p + (goal - p) * f);
    } else {
        const glm::vec3 e = transform()->eulerAngles();
        const glm::vec3 want(xCamera.local(), 90.0f, 0.0f);
        glm::vec3 next;
        for (int i = 0; i < 3; ++i) {
            // From 350 to 10: -340 + 540 = 200, less 180 gives +20 rather than -340. The added 540
            // also keeps the fmod argument positive, which matters because fmod keeps the sign.
            float diff = std::fmod(want[i] - e[i] + 540.0f, 360.0f) - 180.0f; // shortest way round
            next[i] = e[i] + diff * f;
        }
        transform()->setEulerAngles(next);
        const glm::vec3 goal(t->position().x - 18.0f, YCamera.local(), t->position().z);
        transform()->setPosition(p + (goal - p) * f);
    }
}

void Intro_cam::fixedUpdate() {
    engine::Transform* ref = REferenceObj.get();
    if (!ref)
        return;
    // The same turn is applied to the offset and to the orientation, so distance and framing stay
    // constant. `Angle` is in degrees per second.
    const glm::quat q = glm::angleAxis(glm::radians(Angle * engine::Time::deltaTime()), glm::vec3(0, 1, 0));
    const glm::vec3 c = ref->position();
    transform()->setPosition(c + q * (transform()->position() - c));
    transform()->setRotation(q * transform()->rotation());
}

// Fingers closing give a positive delta and zoom out. An orthographic camera returns early and
// leaves the match follower alone; with a perspective camera, or none, the follower's values
// change. From the starting 12 and 29, a delta of 20 at speed 0.2 adds 4: the height stays at its
// limit of 12 and the tilt becomes 33.
void PinchZoom::applyPinch(float delta) {
    engine::Camera* cam = camera.get();
    if (cam && cam->orthographic) {
        cam->orthographicSize = std::max(0.1f, cam->orthographicSize + delta * orthoZoomSpeed);
        return;
    }
    if (cam)
        cam->fieldOfView += delta * perspectiveZoomSpeed;
    my_camera_follow::YCamera =
        std::clamp(my_camera_follow::YCamera + delta * perspectiveZoomSpeed, 7.5f, 12.0f);
    my_camera_follow::xCamera =
        std::clamp(my_camera_follow::xCamera + delta * perspectiveZoomSpeed, 27.0f, 34.0f);
}

void PinchZoom::update() {
    if (!camera)
        camera = engine::Camera::main();
    if (engine::Input::touchCount() != 2)
        return;
    const engine::Touch& a = engine::Input::touch(0);
    const engine::Touch& b = engine::Input::touch(1);
    // Subtracting each finger's last movement rebuilds the earlier distance, so nothing is stored
    // between frames. Fingers going from 200 to 180 pixels apart yield a delta of 20.
    const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    const float now = glm::length(a.position - b.position);
    applyPinch(before - now);
}

void LerpRorate::update() {
    engine::GameObject* other = mousePLayer.get();
    if (!other)
        return;
    const float f = std::clamp(rate, 0.0f, 1.0f);
    glm::vec3 e = transform()->eulerAngles();
    const float want = other->transform()->localEulerAngles().y;
    // Same wrap-around as in `my_camera_follow`; only y changes, while x and z are written back as
    // read.
    const float diff = std::fmod(want - e.y + 540.0f, 360.0f) - 180.0f;
    e.y += diff * f;
    transform()->setEulerAngles(e);
}

void ObjectRotation::start() {
    yStart = v.y;
    xStart = v.x;
}
void ObjectRotation::fixedUpdate() { transform()->rotate(v); }

void ballRoration::update() { transform()->rotate(v); }

// A triangle wave: with duration 2 and t = 3 the period is 4, the folded time is 1, and the result
// is the halfway mix. The negated test also catches a NaN duration, and negative times are shifted
// into the period first.
engine::Color Color_Changing::colorAt(double t, const engine::Color& a, const engine::Color& b,
                                      float duration) {
    if (!(duration > 0.0f))
        return a;
    const double period = 2.0 * duration;
    double m = std::fmod(t, period);
    if (m < 0.0)
        m += period;
    const float ping = static_cast<float>(m <= duration ? m : period - m);
    return glm::mix(a, b, ping / duration);
}

void Color_Changing::update() {
    if (auto* text = getComponent<engine::Text>())
        text->color = colorAt(engine::Time::time(), colorStart, colorEnd, duration);
}

// The offset is applied before it advances, so the first step shows the initial value. Resetting
// at 200 keeps the number bounded.
void border_Movement::fixedUpdate() {
    for (auto& mat : m)
        if (mat)
            mat->textureOffset = glm::vec2(newOffset, 0.0f);
    newOffset += factor;
    if (newOffset >= 200.0f)
        newOffset = 0.001f;
}

void DrawPathonNavmesh::awake() {
    if (engine::LineRenderer* l = lineRenderer.get())
        l->setWidth(lineWidth, lineWidth);
}

// Splits the straight segment into `curveResolution` parts, giving one more point than parts (10
// gives 11) with both ends included. Each point is dropped from 100 units above the segment onto
// the collider hit in the layer mask. A resolution below 1 is refused because it is the divisor.
void DrawPathonNavmesh::update() {
    engine::LineRenderer* l = lineRenderer.get();
    if (!l || !startPoint || !endPoint || curveResolution < 1)
        return;
    std::vector<glm::vec3> pts(static_cast<std::size_t>(curveResolution) + 1, glm::vec3(0.0f));
    const glm::vec3 a = startPoint->position(), b = endPoint->position();
    for (int i = 0; i <= curveResolution; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(curveResolution);
        engine::Ray ray;
        ray.origin = glm::mix(a, b, f) + glm::vec3(0.0f, 100.0f, 0.0f);
        ray.direction = glm::vec3(0.0f, -1.0f, 0.0f);
        engine::RaycastHit hit;
        if (engine::Physics::raycast(ray, hit, std::numeric_limits<float>::infinity(), navMeshLayerMask))
            pts[static_cast<std::size_t>(i)] = hit.point;
    }
    // The hit points are world coordinates, so the line must not apply its own object's transform
    // to them.
    l->useWorldSpace = true;
    l->setPositions(std::move(pts));
}

void Image_Capture::playSound() {
    auto* src = getComponent<engine::AudioSource>();
    if (src && shutterShound)
        src->playOneShot(shutterShound, 1.0f);
}

} // namespace game
