#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace engine {

class Transform;

/// Local position and rotation of one recorded transform.
struct RecordedTransform {
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// One recorded frame.
struct RecordedFrame {
    float time = 0.0f;                          ///< seconds since the recording started
    glm::vec3 position{0.0f};                   ///< the object's world position
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; ///< the object's world rotation
    std::vector<RecordedTransform> tracked;     ///< one per tracked transform, in track() order
    bool hasAnimator = false;
    AnimatorStateInfo state; ///< the Animator's layer-0 state, if any
    Pose pose;               ///< the Animator's (or legacy Animation's) pose; at rest headless
};

/// Records its object, frame by frame, in memory: world position and rotation, the local pose of
/// chosen child transforms (bones), the Animator's layer-0 state and the pose. Frames are taken by
/// the AnimationSystem at the end of every animation stage while recording (after the object's
/// own animation advanced), stamped with the game time since startRecording (the first frame at 0).
/// Playback reads the recording at any time, interpolating between frames.
class AnimationRecorder : public Component {
public:
    AnimationRecorder();
    AnimationRecorder(const AnimationRecorder& other);
    ~AnimationRecorder() override;

    /// Adds a transform (usually a descendant bone) whose local pose is recorded. Call before
    /// startRecording; tracks added later are recorded from the next recording on.
    void track(Transform* t);
    void clearTracks();
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    /// Drops any previous recording and starts a new one. `frameLimit` > 0 keeps only the last
    /// `frameLimit` frames (times stay relative to the recording's start).
    void startRecording(int frameLimit = 0);
    /// Stops recording; the frames stay until clear() or the next startRecording.
    void stopRecording();
    bool isRecording() const { return recording_; }
    void clear();

    /// Time of the first kept frame; 0 while a recording has started but holds no frame yet; -1
    /// when there is nothing.
    float startTime() const;
    /// Time of the last frame, -1 when there is none.
    float stopTime() const;
    int frameCount() const { return static_cast<int>(frames_.size()); }
    const std::vector<RecordedFrame>& frames() const { return frames_; }

    /// The recording at `seconds` (clamped to [startTime, stopTime]): positions lerped, rotations
    /// slerped, the state and pose of the frame at or before it (poses blended). An empty frame
    /// when nothing was recorded.
    RecordedFrame sample(float seconds) const;
    /// Puts the object and the tracked transforms where they were at `seconds` (nothing when
    /// empty; destroyed tracks are skipped).
    void playback(float seconds);

    /// Takes one frame now (the AnimationSystem calls this while recording).
    void record(float dt);

private:
    std::vector<Ref<Transform>> tracks_;
    std::vector<RecordedFrame> frames_;
    bool recording_ = false;
    float clock_ = 0.0f;
    bool first_ = true;
    int frameLimit_ = 0;
    std::size_t trackCountAtStart_ = 0;
};

} // namespace engine
