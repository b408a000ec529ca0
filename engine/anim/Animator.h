#pragma once
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"

#include <array>
#include <cstdint>
#include <deque>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationRecorder;

/// What a layer is playing, as game code sees it.
struct AnimatorStateInfo {
    std::string name;      ///< "" when the layer has no state
    int shortNameHash = 0; ///< Animator::stringToHash(name)
    /// Passes done: 0 at the start, 1 at the end of the first pass; keeps growing past 1, for
    /// looping states (1.5 = halfway through the second pass) and for once states (which hold
    /// their last pose).
    float normalizedTime = 0.0f;
    /// Seconds of one pass at this state's speed (clip length / |state speed|).
    float length = 0.0f;
    /// The state's speed (times its speed parameter), without the Animator's speed.
    float speed = 1.0f;
    bool loop = false;
    bool isName(std::string_view n) const { return name == n; }
};

/// The name and time of a state, the part of AnimatorStateInfo that per-frame checks read.
struct AnimatorStateTime {
    /// "" when the layer has no state; valid until the Animator's next call.
    std::string_view name;
    float normalizedTime = 0.0f; ///< as AnimatorStateInfo::normalizedTime
    bool isName(std::string_view n) const { return name == n; }
};

/// An IK goal as set in the IK pass; weights in [0, 1].
struct IKGoal {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
};

/// Runs an AnimatorController on its object. Advanced by the AnimationSystem in the frame's
/// animation stage with the scaled frame time x `speed()` (or the real frame time when
/// `setUpdateUnscaled(true)`): states advance, transitions are taken, clip events fire.
///
/// Clip events fire exactly once per pass when the state's normalised time crosses them (a looping
/// state crossing its end fires the events of the new pass too; a state started by play at time t
/// fires an event placed exactly at t). They reach every component of the object through
/// GameObject::sendAnimationEvent. During a blend both states fire their events.
///
/// play, crossFade and parameter setters take effect at once: getCurrentAnimatorStateInfo right
/// after play already reports the new state.
///
/// Disabling the component (or its object) and enabling it again puts it back in its default state:
/// every layer in its default state at time 0, no blend, parameters at their defaults. So does
/// setController.
class Animator : public Component {
public:
    Animator();
    Animator(const Animator& other);
    ~Animator() override;

    /// FNV-1a hash of a state or parameter name (stable across runs and builds).
    static int stringToHash(std::string_view name);

    const AnimatorControllerPtr& controller() const { return controller_; }
    /// Swaps the controller at run time (nullptr: the Animator does nothing); resets as above.
    void setController(AnimatorControllerPtr c);

    /// Multiplies every layer's playback rate; 0 freezes (no events, no transitions).
    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }
    /// Advance with the real frame time instead of the scaled one (menus during a pause).
    bool updateUnscaled() const { return unscaled_; }
    void setUpdateUnscaled(bool on) { unscaled_ = on; }

    /// Parameters. Unknown names (or a wrong type) log one warning per name and do nothing /
    /// read 0 or false.
    void setFloat(std::string_view name, float v);
    float getFloat(std::string_view name) const;
    void setInt(std::string_view name, int v);
    int getInt(std::string_view name) const;
    void setBool(std::string_view name, bool v);
    bool getBool(std::string_view name) const;
    /// Sets a trigger; it stays set until a transition uses it or resetTrigger.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool hasParameter(std::string_view name) const;

    /// Jumps to `state` on `layer` at `normalizedTime` (passes, may exceed 1), cancelling any blend.
    /// Playing the current state restarts it at that time. An unknown state logs one warning per
    /// name and changes nothing.
    void play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);
    void play(int stateHash, int layer = 0, float normalizedTime = 0.0f);
    /// Blends from the current state to `state` over `normalizedDuration` x the current state's
    /// length (in passes of the source state), the target starting at `normalizedOffset`.
    /// Cross-fading to the state that is already current (and not blending away), or to the state
    /// the layer is already blending to, changes nothing. A duration <= 0 acts as play.
    void crossFade(std::string_view state, float normalizedDuration, int layer = 0,
                   float normalizedOffset = 0.0f);
    /// As crossFade with the blend length in seconds.
    void crossFadeInFixedTime(std::string_view state, float seconds, int layer = 0,
                              float normalizedOffset = 0.0f);

    /// The layer's current state (the source while blending); an empty info for a bad layer.
    AnimatorStateInfo getCurrentAnimatorStateInfo(int layer = 0) const;
    /// The name and time of getCurrentAnimatorStateInfo, without working out the rest.
    AnimatorStateTime currentStateTime(int layer = 0) const;
    /// The state the layer blends to; an empty info when not blending.
    AnimatorStateInfo getNextAnimatorStateInfo(int layer = 0) const;
    bool isInTransition(int layer = 0) const;
    /// Blend progress in [0, 1] (0 when not blending).
    float transitionProgress(int layer = 0) const;
    int layerCount() const;
    float layerWeight(int layer) const;
    void setLayerWeight(int layer, float w);

    /// IK goals for the renderer. Set them in the IK pass (Component::onAnimatorIK) or anywhere
    /// earlier in the frame; they hold for the frame in which they were set: in a later frame
    /// ikGoal reports weight 0 until they are set again (the position and rotation are kept).
    /// Weights are clamped to [0, 1].
    void setIKPosition(AvatarIKGoal goal, const glm::vec3& worldPosition);
    void setIKPositionWeight(AvatarIKGoal goal, float w);
    void setIKRotation(AvatarIKGoal goal, const glm::quat& worldRotation);
    void setIKRotationWeight(AvatarIKGoal goal, float w);
    glm::vec3 getIKPosition(AvatarIKGoal goal) const;
    /// The goal as it stands for this frame (weights 0 if not set in this frame).
    IKGoal ikGoal(AvatarIKGoal goal) const;

    /// The blended pose of all layers (and of a running blend); the recorded pose during playback.
    Pose currentPose() const;

    /// Recording of this object's animation for replays (uses, or adds, an AnimationRecorder on
    /// the same object). `frameLimit` 0 records without limit; see AnimationRecorder.
    void startRecording(int frameLimit = 0);
    void stopRecording();
    /// Seconds relative to the recording start; -1 when nothing was recorded.
    float recorderStartTime() const;
    float recorderStopTime() const;
    /// Playback mode: the Animator stops advancing and reports the recorded state and pose at
    /// `playbackTime` (seconds since the recording start, clamped to the recording). It does not
    /// move the object; the caller (or AnimationRecorder::playback) does that.
    void startPlayback();
    void stopPlayback();
    bool inPlayback() const { return playback_; }
    float playbackTime() const { return playbackTime_; }
    void setPlaybackTime(float seconds) { playbackTime_ = seconds; }
    AnimationRecorder* recorder() const;

    /// Advances by `dt` seconds (already scaled); the AnimationSystem calls this. Tests may too.
    void advance(float dt);

    void onEnable() override;
    void onDisable() override;

    /// Runtime state of one layer (engine side; read by the recorder and the renderer).
    struct LayerRuntime {
        int state = -1;
        double time = 0.0; ///< normalised, unwrapped
        bool fresh = true; ///< just entered: events exactly at `time` still fire
        int next = -1;     ///< blend target, -1 when not blending
        double nextTime = 0.0;
        bool nextFresh = true;
        float blendElapsed = 0.0f; ///< seconds
        float blendDuration = 0.0f;
        float weight = 1.0f;
    };

private:
    void resetRuntime();
    const AnimatorState* stateAt(int layer, int index) const;
    float stateLength(const AnimatorState& s) const;
    float stateSpeed(const AnimatorState& s) const;
    bool stateLoops(const AnimatorState& s) const;
    AnimatorStateInfo infoOf(int layer, int index, double time) const;
    Pose statePose(const AnimatorState& s, double time) const;
    float clipLength(const AnimatorState& s) const;
    const AnimationClip* eventClip(const AnimatorState& s) const;
    void ensureLayers();
    /// The index of `state` on `layer`, or -1 (with a warning, once) when there is none.
    int stateOnLayer(std::string_view state, int layer);
    void advanceLayer(int li, float dt);
    /// Advances one state from its time by dt; fires the crossed events. Returns false if the
    /// handler changed this layer (the caller must stop working on stale data).
    bool stepState(int stateLayer, int stateIndex, double& time, bool& fresh, float dt);
    bool tryTransitions(int li, double before, double after);
    bool conditionsHold(const AnimatorTransition& t) const;
    void startBlend(int li, int target, float seconds, float offset);
    int paramIndex(std::string_view name, AnimatorParameterType want, bool forWrite) const;
    void warnOnce(std::string_view what, std::string_view name) const;

    AnimatorControllerPtr controller_;
    float speed_ = 1.0f;
    bool unscaled_ = false;
    std::vector<float> params_;
    std::vector<LayerRuntime> layers_;
    std::uint64_t generation_ = 0; ///< bumped by every play / cross-fade / reset
    std::array<IKGoal, 4> ik_{};
    std::array<std::int64_t, 4> ikPosFrame_{{-1, -1, -1, -1}};
    std::array<std::int64_t, 4> ikRotFrame_{{-1, -1, -1, -1}};
    bool playback_ = false;
    float playbackTime_ = 0.0f;
    mutable std::vector<std::string> warned_;
    /// Where parameters were last found, by the address of the name asked for (see findParameter).
    struct ParamPlace {
        const char* name = nullptr;
        int index = -1;
    };
    mutable std::array<ParamPlace, 6> paramPlaces_{};
    mutable std::size_t nextParamPlace_ = 0;
    int findParameter(std::string_view name) const;
    /// The recorded states' names that currentStateTime has pointed at: kept, never moved.
    mutable std::deque<std::string> playbackStates_;
    /// Where the controller's states were found, by layer and index (see stateAt).
    mutable std::vector<std::vector<const AnimatorState*>> statePlaces_;
};

} // namespace engine
