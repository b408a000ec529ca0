#pragma once
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

namespace game {

/// The vector with its height dropped.
inline glm::vec3 flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}
/// Distance between two points over the pitch (heights left out).
inline float flatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(flat(a - b)); }
/// Every object with the tag, in scene order.
std::vector<engine::Ref<engine::GameObject>> gatherTagged(std::string_view tag);
/// A figure's turn towards a point: a quarter of the angle to it, times `rate` degrees per second
/// per degree, to the side the point lies on; a sharp turn slows him (`acceleration` times
/// 1 - a/180). Outfield players turn at rate 15, keepers at 25.
void turnTowards(engine::Transform& t, const glm::vec3& target, float& acceleration, float rate);
/// Degrees between two directions; 0 when either is shorter than 1e-15.
float angleBetween(const glm::vec3& a, const glm::vec3& b);
/// Turns a transform about the world vertical axis by `degrees` (positive turns forward towards +x).
void turnY(engine::Transform& t, float degrees);
/// Turns a transform to face a point about the vertical axis only (no-op when the point is on it).
void faceFlat(engine::Transform& t, const glm::vec3& point);
/// The rotation about the vertical axis that turns +z towards the direction (x, z) (not both 0).
glm::quat yawTowards(float x, float z);
/// Keeps only the rotation about the vertical axis; a root turned about the vertical alone is
/// left exactly as it is.
void keepUpright(engine::Transform& t);
/// Turns a figure's head to look at `point`: the look rotation from the head times the head's
/// rest rotation `initialRotation`, then rolled to -90 degrees (its local z Euler angle).
void lookHeadAt(engine::Transform& head, const glm::vec3& point, const glm::quat& initialRotation);
/// Puts a figure back at `height` and keeps it upright (only its turn about the vertical axis).
void settleFigure(engine::Transform& t, float height);
/// The rotation that looks along `dir` with world up (identity for a zero direction).
glm::quat lookRotation(const glm::vec3& dir);

/// Null-safe shorthands over the legacy clip player of a figure.
void animPlay(engine::Animation* a, std::string_view clip);
void animCrossFade(engine::Animation* a, std::string_view clip, float fadeSeconds = 0.2f);
bool animIsPlaying(const engine::Animation* a, std::string_view clip);
bool animIsPlayingAny(const engine::Animation* a);
/// Normalised time of a clip (0 when absent or stopped).
float animNormalizedTime(const engine::Animation* a, std::string_view clip);
void animSetSpeed(engine::Animation* a, std::string_view clip, float speed);
void animSetTime(engine::Animation* a, std::string_view clip, float seconds);
void animStop(engine::Animation* a);

} // namespace game
