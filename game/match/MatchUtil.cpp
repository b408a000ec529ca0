#include "game/match/MatchUtil.h"

#include "engine/core/Time.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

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
    t.setRotation(glm::normalize(q * t.rotation()));
}

glm::quat lookRotation(const glm::vec3& dir) {
    const glm::vec3 flat(dir.x, 0.0f, dir.z);
    if (glm::length(dir) < 1e-9f)
        return glm::quat(1, 0, 0, 0);
    if (glm::length(flat) < 1e-9f) {
        // Straight up or down: pitch only.
        return glm::angleAxis(glm::radians(dir.y > 0 ? -90.0f : 90.0f), glm::vec3(1, 0, 0));
    }
    const float yaw = std::atan2(dir.x, dir.z);
    const float pitch = -std::atan2(dir.y, glm::length(flat));
    return glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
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
    const glm::vec3 f = t.forward();
    if (std::abs(f.x) < 1e-9f && std::abs(f.z) < 1e-9f)
        return;
    const glm::quat q = yawTowards(f.x, f.z);
    if (q != t.rotation())
        t.setRotation(q);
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
    head.setRotation(lookRotation(point - head.position()) * initialRotation);
    glm::vec3 e = head.localEulerAngles();
    e.z = -90.0f;
    head.setLocalEulerAngles(e);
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
    if (!a)
        return;
    if (auto* s = a->state(clip))
        s->speed = speed;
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
