/*
 * Builds poses, and keeps the events and pose keys of a clip. Both lists are kept sorted by time
 * on insertion, so samplePose can find the two keys around a time by binary search and mix them
 * with Pose::blend. Key times are fractions of a pass, while event times are seconds and so depend
 * on the clip's length.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kMinClipLength = 1e-3f;

// q and -q are the same rotation, so b is negated when the dot product is negative to turn along
// the shorter arc.
glm::quat shortestSlerp(const glm::quat& a, glm::quat b, float t) {
    if (glm::dot(a, b) < 0.0f)
        b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}
} // namespace

Pose::Pose() { bones.fill(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)); }

Pose& Pose::set(HumanBone b, const glm::vec3& eulerDegrees) {
    (*this)[b] = eulerToQuat(eulerDegrees);
    return *this;
}

glm::vec3 Pose::euler(HumanBone b) const { return quatToEuler((*this)[b]); }

Pose Pose::fromEuler(std::initializer_list<std::pair<HumanBone, glm::vec3>> list,
                     const glm::vec3& rootOffset) {
    Pose p;
    for (const auto& [bone, e] : list)
        p.set(bone, e);
    p.rootOffset = rootOffset;
    return p;
}

Pose Pose::blend(const Pose& a, const Pose& b, float t) {
    if (t <= 0.0f)
        return a;
    if (t >= 1.0f)
        return b;
    Pose out;
    for (std::size_t i = 0; i < out.bones.size(); ++i)
        out.bones[i] = shortestSlerp(a.bones[i], b.bones[i], t);
    out.rootOffset = a.rootOffset + (b.rootOffset - a.rootOffset) * t;
    return out;
}

bool Pose::approxEquals(const Pose& o, float tolerance) const {
    // The absolute value makes q and -q count as equal. 1 - |dot| is 1 - cos(angle / 2), so the
    // default 1e-4 accepts bones up to about 1.6 degrees apart.
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (1.0f - std::abs(glm::dot(bones[i], o.bones[i])) > tolerance)
            return false;
    return glm::length(rootOffset - o.rootOffset) <= tolerance;
}

AnimationClip::AnimationClip(std::string name, float lengthSeconds, bool loop)
    : name_(std::move(name)), loop_(loop) {
    setLength(lengthSeconds);
}

// Callers hand their key lists over (temporaries, moved vectors).
// NOLINTBEGIN(performance-unnecessary-value-param)
std::shared_ptr<AnimationClip> AnimationClip::create(std::string name, float lengthSeconds, bool loop,
                                                     std::vector<PoseKey> keys) {
    auto c = std::make_shared<AnimationClip>(std::move(name), lengthSeconds, loop);
    for (auto& k : keys)
        c->addKey(k.time, k.pose);
    return c;
}
// NOLINTEND(performance-unnecessary-value-param)

void AnimationClip::setLength(float seconds) {
    // Written as a negated >= so that NaN, which fails every comparison, is raised to the minimum
    // too.
    if (!(seconds >= kMinClipLength)) {
        Log::warning(str("animation clip '", name_, "': length ", seconds, " s is too short; using ",
                         kMinClipLength, " s (give every clip a positive length)"));
        seconds = kMinClipLength;
    }
    length_ = seconds;
    // Shortening pulls later events back to the new end: at length 1, an event at 1.5 s moves to 1
    // s. Taking the minimum cannot break the sort order.
    for (auto& e : events_)
        e.time = std::min(e.time, length_);
}

void AnimationClip::addEvent(float seconds, std::string functionName) {
    if (!std::isfinite(seconds))
        seconds = 0.0f;
    seconds = std::clamp(seconds, 0.0f, length_);
    for (const auto& e : events_)
        if (e.time == seconds && e.functionName == functionName)
            return;
    // upper_bound places a new event after those with the same time, so ties keep the order they
    // were added in.
    auto at = std::upper_bound(events_.begin(), events_.end(), seconds,
                               [](float s, const AnimationEvent& e) { return s < e.time; });
    events_.insert(at, AnimationEvent{seconds, std::move(functionName)});
}

void AnimationClip::addKey(float t, const Pose& pose) {
    t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    auto at =
        std::lower_bound(keys_.begin(), keys_.end(), t, [](const PoseKey& k, float v) { return k.time < v; });
    // Replacing on an equal time keeps key times strictly increasing. When create is given
    // duplicates, the last one wins.
    if (at != keys_.end() && at->time == t)
        at->pose = pose;
    else
        keys_.insert(at, PoseKey{t, pose});
}

Pose AnimationClip::samplePose(float t) const {
    if (keys_.empty())
        return Pose{};
    t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    if (t <= keys_.front().time)
        return keys_.front().pose;
    if (t >= keys_.back().time)
        return keys_.back().pose;
    // The early returns leave t strictly between the first and last key, so hi and hi - 1 both
    // exist. With keys at 0, 0.5 and 1, t = 0.75 blends the last two halfway.
    auto hi =
        std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const PoseKey& k) { return v < k.time; });
    auto lo = hi - 1;
    const float span = hi->time - lo->time;
    return Pose::blend(lo->pose, hi->pose, span > 0.0f ? (t - lo->time) / span : 0.0f);
}

std::vector<PoseKey> evenPoseKeys(const std::vector<Pose>& list) {
    std::vector<PoseKey> keys;
    if (list.empty())
        return keys;
    if (list.size() == 1)
        return {PoseKey{0.0f, list[0]}};
    // Dividing by the number of gaps puts the last key exactly at 1: three poses land at 0, 0.5
    // and 1. A single pose has no gap and would divide by zero, hence the return above.
    const float n = static_cast<float>(list.size() - 1);
    for (std::size_t i = 0; i < list.size(); ++i)
        keys.push_back(PoseKey{static_cast<float>(i) / n, list[i]});
    return keys;
}

std::vector<PoseKey> swingPoseKeys(const Pose& a, const Pose& b) { return evenPoseKeys({a, b, a}); }

} // namespace engine
