#include "game/match/MatchUtil.h"

#include "engine/core/Time.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <utility>

namespace game {

float angleBetween(const glm::vec3& a, const glm::vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-15f || lb < 1e-15f)
        return 0.0f;
    const float c = glm::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

void turnY(engine::Transform& t, float degrees) {
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
    t.setNormalizedRotation(glm::normalize(q * t.rotation()));
}

namespace {
// The turn about +x by the angle whose cosine is `c` (not negative) and sine `s` (c^2 + s^2 = 1):
// its half angle is the direction of (1 + c, s).
glm::quat pitchBy(float c, float s) {
    const float a = 1.0f + c;
    const float inv = 1.0f / std::sqrt(a * a + s * s);
    return glm::quat(a * inv, s * inv, 0.0f, 0.0f);
}
// The turn about +y that takes +z to the flat direction (x, z) of length `len` (not 0): its half
// angle is the direction of (len + z, x); dead behind it is half a turn.
glm::quat yawBy(float x, float z, float len) {
    const float a = len + z;
    const float n2 = a * a + x * x;
    if (n2 < 1e-12f * len * len)
        return glm::quat(0.0f, 0.0f, 1.0f, 0.0f);
    const float inv = 1.0f / std::sqrt(n2);
    return glm::quat(a * inv, 0.0f, x * inv, 0.0f);
}
} // namespace

glm::quat lookRotation(const glm::vec3& dir) {
    const float len = glm::length(dir);
    if (len < 1e-9f)
        return glm::quat(1, 0, 0, 0);
    const float flatLen = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    if (flatLen < 1e-9f) {
        // Straight up or down: pitch only.
        return glm::angleAxis(glm::radians(dir.y > 0 ? -90.0f : 90.0f), glm::vec3(1, 0, 0));
    }
    // Yaw from the flat direction, then pitch (up is a turn by minus the elevation).
    return yawBy(dir.x, dir.z, flatLen) * pitchBy(flatLen / len, -dir.y / len);
}

glm::quat yawTowards(float x, float z) {
    // The turn about +y that takes +z to the direction (x, z), from half-angle identities
    // (no trigonometry): cos(a) = z, sin(a) = x for the unit direction.
    const float len = std::sqrt(x * x + z * z);
    const float c = z / len, s = x / len;
    const float w2 = 0.5f * (1.0f + c);
    if (w2 < 1e-12f)
        return glm::quat(0.0f, 0.0f, 1.0f, 0.0f); // dead behind: half a turn
    const float w = std::sqrt(w2);
    return glm::quat(w, 0.0f, s / (2.0f * w), 0.0f);
}

void faceFlat(engine::Transform& t, const glm::vec3& point) {
    glm::vec3 d = point - t.position();
    d.y = 0.0f;
    if (glm::length(d) < 1e-6f)
        return;
    t.setRotation(yawTowards(d.x, d.z));
}

void keepUpright(engine::Transform& t) {
    // A root turned about the vertical alone (as turnY and faceFlat turn the figures) already
    // stands upright: worked out again from its forward axis it would only round differently.
    if (!t.parent()) {
        const glm::quat now = t.rotation();
        if (now.x == 0.0f && now.z == 0.0f)
            return;
    }
    const glm::vec3 f = t.forward();
    if (std::abs(f.x) < 1e-9f && std::abs(f.z) < 1e-9f)
        return;
    // The transform keeps rotations normalised: a figure whose rotation already is what the
    // rewrite would store is left alone (a rewrite that changes nothing still moves its capsule).
    const glm::quat q = yawTowards(f.x, f.z);
    const glm::quat now = t.rotation();
    if (q == now)
        return;
    if (t.parent()) {
        t.setRotation(q);
        return;
    }
    const glm::quat stored = glm::normalize(q); // what setRotation would store
    if (stored != now)
        t.setNormalizedRotation(stored);
}

std::vector<engine::Ref<engine::GameObject>> gatherTagged(std::string_view tag) {
    std::vector<engine::Ref<engine::GameObject>> out;
    for (engine::GameObject* go : engine::GameObject::findGameObjectsWithTag(tag))
        out.emplace_back(go);
    return out;
}

void turnTowards(engine::Transform& t, const glm::vec3& target, float& acceleration, float rate) {
    const float a = angleBetween(flat(t.forward()), flat(target - t.position())) / 4.0f;
    acceleration *= 1.0f - a / 180.0f;
    const glm::vec3 local = t.inverseTransformPoint(target);
    const float step = engine::Time::deltaTime() * a * rate;
    turnY(t, local.x > 0.0f ? step : -step);
}

void lookHeadAt(engine::Transform& head, const glm::vec3& point, const glm::quat& initialRotation) {
    // The head's local rotation keeps the yaw and pitch of the look and has a fixed roll of -90
    // degrees: yaw and pitch come straight from where the local forward axis points (the Euler
    // decomposition of yaw * pitch * roll), so no angle is ever computed. This runs for every
    // figure every frame: the look is applied to the two axes it needs as a matrix would, and the
    // half-angle turns are left unscaled (the transform normalises the rotation it is given).
    const glm::vec3 d = point - head.position();
    const float len = glm::length(d);
    const float flatLen = std::sqrt(d.x * d.x + d.z * d.z);
    glm::vec3 f, r;
    if (len < 1e-9f || flatLen < 1e-9f) {
        glm::quat look = lookRotation(d) * initialRotation;
        f = look * glm::vec3(0, 0, 1);
        r = look * glm::vec3(1, 0, 0);
    } else {
        // The look's axes: forward along d, right level, up = forward x right.
        const glm::vec3 fw = d * (1.0f / len);
        const float invFlat = 1.0f / flatLen;
        const glm::vec3 rt(d.z * invFlat, 0.0f, -d.x * invFlat);
        const glm::vec3 up = glm::cross(fw, rt);
        const glm::vec3 restF = initialRotation * glm::vec3(0, 0, 1);
        const glm::vec3 restR = initialRotation * glm::vec3(1, 0, 0);
        f = restF.x * rt + restF.y * up + restF.z * fw;
        r = restR.x * rt + restR.y * up + restR.z * fw;
    }
    if (const engine::Transform* parent = head.parent()) {
        const glm::quat inv = glm::inverse(parent->rotation());
        f = inv * f;
        r = inv * r;
    }
    // f is a unit vector: its flat length is the cosine of the pitch.
    const float sinPitch = glm::clamp(-f.y, -1.0f, 1.0f);
    const float cosPitch = std::sqrt(1.0f - sinPitch * sinPitch);
    // Yaw (turn about +y) from the flat forward, or from the right axis when looking straight up
    // or down; its half angle is the direction of (length + z, x), half a turn dead behind.
    float yx = f.x, yz = f.z, yl = cosPitch;
    if (std::abs(sinPitch) >= 0.9999f) {
        yx = -r.z;
        yz = r.x;
        yl = std::sqrt(r.x * r.x + r.z * r.z);
    }
    float yw = yl + yz, ys = yx;
    if (yw * yw + ys * ys < 1e-12f * yl * yl) {
        yw = 0.0f;
        ys = 1.0f;
    }
    // Pitch (turn about +x): half angle along (1 + cos, sin).
    const float pw = 1.0f + cosPitch, ps = sinPitch;
    static const glm::quat kRoll = glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1));
    head.setLocalRotation(glm::quat(yw * pw, yw * ps, ys * pw, -ys * ps) * kRoll);
}

void settleFigure(engine::Transform& t, float height) {
    glm::vec3 p = t.position();
    if (p.y != height) {
        p.y = height;
        t.setPosition(p);
    }
    keepUpright(t);
}

void animPlay(engine::Animation* a, std::string_view clip) {
    if (a)
        a->play(clip);
}
void animCrossFade(engine::Animation* a, std::string_view clip, float fadeSeconds) {
    if (a)
        a->crossFade(clip, fadeSeconds);
}
bool animIsPlaying(const engine::Animation* a, std::string_view clip) { return a && a->isPlaying(clip); }
bool animIsPlayingAny(const engine::Animation* a) { return a && a->isPlaying(); }
float animNormalizedTime(const engine::Animation* a, std::string_view clip) {
    if (!a)
        return 0.0f;
    const engine::AnimationState* s = a->state(clip);
    return s ? s->normalizedTime() : 0.0f;
}
void animSetSpeed(engine::Animation* a, std::string_view clip, float speed) {
    // A clip the figure lacks is passed over quietly, as before; the speed goes in without
    // unsettling the clip that plays (see Animation::setSpeed).
    // One lookup instead of two: the speed is set on the state as Animation::setSpeed sets it
    // (through the lookup that does not count as a change of what plays).
    if (const engine::AnimationState* s = a ? std::as_const(*a).state(clip) : nullptr)
        const_cast<engine::AnimationState*>(s)->speed = speed;
}
void animSetTime(engine::Animation* a, std::string_view clip, float seconds) {
    if (!a)
        return;
    if (auto* s = a->state(clip))
        s->time = seconds;
}
void animStop(engine::Animation* a) {
    if (a)
        a->stop();
}

} // namespace game
