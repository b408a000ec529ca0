#pragma once
#include "engine/core/Geometry.h"

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

inline constexpr int kHumanBoneCount = static_cast<int>(HumanBone::Count);

/// A pose of an articulated figure: one local rotation per HumanBone (identity = rest pose) and an
/// offset of the figure's root (metres, in the figure's own frame). The renderer applies it to the
/// Figure on the same object; it never moves the object's Transform.
struct Pose {
    std::array<glm::quat, kHumanBoneCount> bones;
    glm::vec3 rootOffset{0.0f};

    /// The rest pose (every bone identity, no root offset).
    Pose();

    glm::quat& operator[](HumanBone b) { return bones[static_cast<std::size_t>(b)]; }
    const glm::quat& operator[](HumanBone b) const { return bones[static_cast<std::size_t>(b)]; }

    /// Sets a bone's local rotation from Euler degrees (engine order, see Transform); chainable.
    Pose& set(HumanBone b, const glm::vec3& eulerDegrees);
    /// A bone's local rotation as Euler degrees (each in [0, 360)).
    glm::vec3 euler(HumanBone b) const;

    /// Builds a pose from a list of (bone, Euler degrees); unnamed bones stay at rest.
    static Pose fromEuler(std::initializer_list<std::pair<HumanBone, glm::vec3>> bones,
                          const glm::vec3& rootOffset = glm::vec3(0.0f));
    /// Per-bone shortest-path slerp and linear root offset; t = 0 gives `a`, t = 1 gives `b`.
    static Pose blend(const Pose& a, const Pose& b, float t);
    /// True when every bone and the root offset are within `tolerance` (quaternion dot / metres).
    bool approxEquals(const Pose& o, float tolerance = 1e-4f) const;
};

/// A pose at a point of a clip; `time` is normalised (0 = start, 1 = end of one pass).
struct PoseKey {
    float time = 0.0f;
    Pose pose;
};

/// A named handler called when playback reaches `time` seconds into the clip. The owning object's
/// components receive it through Component::onAnimationEvent(functionName).
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
};

/// An animation clip: name, length, loop flag, events at fixed times and a small pose track.
/// Clips are scene content: scene and prefab builders create them in code and share them between
/// the figures that use them (hold them by AnimationClipPtr).
class AnimationClip {
public:
    /// `lengthSeconds` below 1 ms is raised to 1 ms (a clip must have a length) with a warning.
    AnimationClip(std::string name, float lengthSeconds, bool loop = false);

    /// Convenience: a shared clip, optionally with pose keys (normalised times, any order).
    static std::shared_ptr<AnimationClip> create(std::string name, float lengthSeconds, bool loop = false,
                                                 std::vector<PoseKey> keys = {});

    const std::string& name() const { return name_; }
    /// Seconds of one pass at speed 1.
    float length() const { return length_; }
    void setLength(float seconds);
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }

    /// Adds an event `seconds` into the clip (clamped to [0, length]); may be called at run time,
    /// also while the clip plays. Adding an event identical in time and name to one the clip
    /// already has does nothing, so that many figures sharing a clip can each add "their" event
    /// at start without it firing once per figure. Events stay sorted by time.
    void addEvent(float seconds, std::string functionName);
    void clearEvents() { events_.clear(); }
    const std::vector<AnimationEvent>& events() const { return events_; }

    /// Adds a pose key at normalised time `t` (clamped to [0, 1]); keys stay sorted; a key at the
    /// same time as an existing one replaces it.
    void addKey(float t, const Pose& pose);
    const std::vector<PoseKey>& keys() const { return keys_; }
    bool hasPose() const { return !keys_.empty(); }

    /// The pose at normalised time `t` within one pass (clamped to [0, 1]; callers wrap loops),
    /// slerped between the neighbouring keys; the rest pose when the clip has no keys.
    Pose samplePose(float t) const;

private:
    std::string name_;
    float length_ = 1.0f;
    bool loop_ = false;
    std::vector<AnimationEvent> events_;
    std::vector<PoseKey> keys_;
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

/// Procedural pose track for scene builders: evenly spaced keys over [0, 1] from a list of poses
/// (one pose gives a constant track; for a loop, repeat the first pose at the end to close it).
std::vector<PoseKey> evenPoseKeys(const std::vector<Pose>& poses);
/// A two-pose swing a -> b -> a (a walk or run cycle when a and b mirror each other).
std::vector<PoseKey> swingPoseKeys(const Pose& a, const Pose& b);

/// The same helpers under the names scene builders use: `poses::evenly(list)`, `poses::swing(a, b)`.
namespace poses {
inline std::vector<PoseKey> evenly(const std::vector<Pose>& list) { return evenPoseKeys(list); }
inline std::vector<PoseKey> swing(const Pose& a, const Pose& b) { return swingPoseKeys(a, b); }
} // namespace poses

} // namespace engine
