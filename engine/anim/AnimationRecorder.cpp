/*
 * Keeps a list of timed snapshots of an object and reads them back at arbitrary times. Bones are
 * named with track first, startRecording then fixes how many of them count, and each record call
 * appends one frame stamped from clock_. sample finds the two frames around a time and
 * interpolates, and playback writes that result to the transforms. Entry i of a frame's tracked
 * list belongs to entry i of tracks_, and the methods rely on that match.
 */
#include "engine/anim/AnimationRecorder.h"

#include "engine/anim/AnimRegistry.h"
#include "engine/anim/Animation.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {
namespace {
// q and -q are the same rotation, so b is negated on a negative dot product to turn along the
// shorter arc.
glm::quat slerpShort(const glm::quat& a, glm::quat b, float t) {
    if (glm::dot(a, b) < 0.0f)
        b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}
} // namespace

AnimationRecorder::AnimationRecorder() { recorderRegistry().push_back(this); }

// The copy keeps the frames but is not recording, and with no tracks its playback moves only its
// own object.
AnimationRecorder::AnimationRecorder(const AnimationRecorder& o)
    : Component(o), frames_(o.frames_), clock_(o.clock_), frameLimit_(o.frameLimit_),
      trackCountAtStart_(o.trackCountAtStart_) {
    // Tracked bones belong to the original's hierarchy; a copy tracks its own once told to.
    recorderRegistry().push_back(this);
}

AnimationRecorder::~AnimationRecorder() { unregisterAnim(recorderRegistry(), this); }

void AnimationRecorder::track(Transform* t) {
    if (t)
        tracks_.emplace_back(t);
}
void AnimationRecorder::clearTracks() { tracks_.clear(); }

void AnimationRecorder::startRecording(int frameLimit) {
    frames_.clear();
    recording_ = true;
    clock_ = 0.0f;
    first_ = true;
    frameLimit_ = std::max(0, frameLimit);
    // Fixes the number of tracks for this recording, so a bone added midway does not make later
    // frames longer than earlier ones.
    trackCountAtStart_ = tracks_.size();
}

void AnimationRecorder::stopRecording() { recording_ = false; }

void AnimationRecorder::clear() {
    frames_.clear();
    recording_ = false;
    clock_ = 0.0f;
    first_ = true;
}

float AnimationRecorder::startTime() const {
    if (frames_.empty())
        return recording_ ? 0.0f : -1.0f;
    return frames_.front().time;
}
float AnimationRecorder::stopTime() const { return frames_.empty() ? -1.0f : frames_.back().time; }

void AnimationRecorder::record(float dt) {
    if (!recording_ || !gameObject())
        return;
    // The first frame is stamped 0 whatever its dt: steps of 0.02 give 0, 0.02, 0.04.
    if (!first_)
        clock_ += dt;
    first_ = false;
    RecordedFrame f;
    f.time = clock_;
    const Transform* t = transform();
    f.position = t->position();
    f.rotation = t->rotation();
    f.tracked.reserve(trackCountAtStart_);
    for (std::size_t i = 0; i < trackCountAtStart_ && i < tracks_.size(); ++i) {
        RecordedTransform r;
        if (const Transform* b = tracks_[i].get()) {
            r.localPosition = b->localPosition();
            r.localRotation = b->localRotation();
        } else if (!frames_.empty()) {
            r = frames_.back().tracked[i];
        }
        // An entry is added even when the bone is gone, so that later entries keep their index.
        f.tracked.push_back(r);
    }
    // The pose is only drawn: a headless recording keeps the state (a replay's game logic reads
    // it) and the tracked transforms, and leaves the pose at rest.
    const bool drawn = !Application::isHeadless();
    if (const Animator* a = getComponent<Animator>()) {
        f.hasAnimator = true;
        f.state = a->getCurrentAnimatorStateInfo(0);
        if (drawn)
            f.pose = a->currentPose();
    } else if (const Animation* legacy = getComponent<Animation>()) {
        if (drawn)
            f.pose = legacy->currentPose();
    }
    frames_.push_back(std::move(f));
    // One frame comes in per call, so dropping one is enough. The clock is not shifted: with a
    // limit of 3, five frames 0.02 apart leave 0.04, 0.06 and 0.08, and startTime returns 0.04.
    if (frameLimit_ > 0 && static_cast<int>(frames_.size()) > frameLimit_)
        frames_.erase(frames_.begin());
}

RecordedFrame AnimationRecorder::sample(float seconds) const {
    if (frames_.empty())
        return {};
    seconds = std::clamp(seconds, frames_.front().time, frames_.back().time);
    // hi is the first frame later than `seconds`, so the one before it is at or before that time.
    // At the last frame's time there is no later frame, and the last one is returned whole.
    auto hi = std::upper_bound(frames_.begin(), frames_.end(), seconds,
                               [](float s, const RecordedFrame& f) { return s < f.time; });
    if (hi == frames_.end())
        return frames_.back();
    if (hi == frames_.begin())
        return frames_.front();
    const RecordedFrame& a = *(hi - 1);
    const RecordedFrame& b = *hi;
    const float span = b.time - a.time;
    // Frames at 0.02 and 0.04 sampled at 0.03 give u = 0.5.
    const float u = span > 0.0f ? (seconds - a.time) / span : 0.0f;
    // Starting from a copy of the earlier frame carries over hasAnimator and the state, and lets
    // the loop below add only the difference in position.
    RecordedFrame out = a;
    out.time = seconds;
    out.position = a.position + (b.position - a.position) * u;
    out.rotation = slerpShort(a.rotation, b.rotation, u);
    for (std::size_t i = 0; i < out.tracked.size() && i < b.tracked.size(); ++i) {
        out.tracked[i].localPosition += (b.tracked[i].localPosition - a.tracked[i].localPosition) * u;
        out.tracked[i].localRotation = slerpShort(a.tracked[i].localRotation, b.tracked[i].localRotation, u);
    }
    out.pose = Pose::blend(a.pose, b.pose, u);
    // The state is the one shown at or before the time; its clock advances with the replay.
    if (a.state.name == b.state.name)
        out.state.normalizedTime =
            a.state.normalizedTime + (b.state.normalizedTime - a.state.normalizedTime) * u;
    return out;
}

void AnimationRecorder::playback(float seconds) {
    if (frames_.empty() || !gameObject())
        return;
    // Only transforms are written; the pose and the Animator state are not applied here and can be
    // read through sample.
    const RecordedFrame f = sample(seconds);
    transform()->setPosition(f.position);
    transform()->setRotation(f.rotation);
    // Tracks added since the recording have no entry in the frame and stay where they are.
    for (std::size_t i = 0; i < f.tracked.size() && i < tracks_.size(); ++i)
        if (Transform* b = tracks_[i].get()) {
            b->setLocalPosition(f.tracked[i].localPosition);
            b->setLocalRotation(f.tracked[i].localRotation);
        }
}

} // namespace engine
