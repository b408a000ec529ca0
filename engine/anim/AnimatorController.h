#pragma once
#include "engine/anim/AnimationClip.h"
#include "engine/core/Assert.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Kinds of controller parameters. A trigger is a bool that the transition using it consumes.
enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// A parameter and its default value (used at start, after a controller swap and after the
/// Animator is re-enabled). Bools and triggers read `defaultValue != 0`.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.0f;
};

/// How a condition compares its parameter with `threshold`:
/// If / IfNot test a bool or trigger (a set trigger passes If); Greater / Less (strict) test
/// floats and ints; Equals / NotEqual test ints (floats compare exactly).
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
    /// Where `parameter` was last found among the controller's parameters (checked by name
    /// before use, so an edited condition finds its parameter again); the Animator's own.
    mutable int foundAt = -1;
};

/// A transition between two states of a layer, or from any state (`from` empty).
/// It fires when every condition holds and, with `hasExitTime`, when the source state's normalised
/// time reaches `exitTime` (for a looping source with exitTime < 1: at that point of every pass;
/// otherwise once the time is at or past it). A transition without conditions and without exit
/// time fires at once. Triggers named in its conditions are reset when it fires.
/// The blend lasts `duration` seconds (`fixedDuration`) or `duration` x the source state's length;
/// the destination starts at normalised time `offset`.
struct AnimatorTransition {
    std::string from; ///< empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.1f;
    bool fixedDuration = true;
    float offset = 0.0f;
    /// Any-state transitions only: may fire while the destination is already the current state.
    bool canTransitionToSelf = false;
    /// Where `to` was last found among the layer's states (checked by name before use); the
    /// Animator's own.
    mutable int toFoundAt = -1;

    /// Chainable builders.
    AnimatorTransition& when(std::string param, AnimatorConditionMode mode, float threshold = 0.0f);
    AnimatorTransition& withExitTime(float normalizedExitTime);
    /// Blend duration in seconds.
    AnimatorTransition& withDuration(float seconds);
    /// Blend duration as a fraction of the source state's length.
    AnimatorTransition& withNormalizedDuration(float fraction);
    AnimatorTransition& withOffset(float normalizedStart);
};

/// One child of a 1D blend: its clip is fully weighted when the blend parameter equals `threshold`.
struct BlendMotion {
    AnimationClipPtr clip;
    float threshold = 0.0f;
};

/// A named state of a layer. Its motion is `clip`, or, when `blend` is not empty, a 1D blend of
/// clips over the float parameter `blendParameter` (children sorted by threshold; the length is the
/// weighted mean of the children's lengths, events come from the most weighted child, poses blend).
/// A state with no motion lasts 1 s and holds the rest pose.
struct AnimatorState {
    std::string name;
    AnimationClipPtr clip;
    /// Playback rate of the state (multiplied by the Animator's speed); negative plays backwards.
    float speed = 1.0f;
    /// Float parameter multiplying `speed` (empty: none).
    std::string speedParameter;
    /// Overrides the clip's loop flag.
    std::optional<bool> loop;
    std::string blendParameter;
    std::vector<BlendMotion> blend;
};

/// A layer: states, transitions and the state entered at start. Higher layers override lower ones
/// in the pose with their `weight`; every layer runs its own state machine and clip events.
struct AnimatorLayer {
    std::string name;
    float weight = 1.0f;
    std::deque<AnimatorState> states;
    std::deque<AnimatorTransition> transitions;
    std::string defaultState; ///< the first added state unless set
};

/// Shared data of a state machine: layers, states, transitions and parameters. Build it in code
/// (scene or prefab builders) and share one instance between Animators; the runtime state (current
/// states, parameter values) lives in each Animator. References returned by the add functions stay
/// valid while the controller lives. Editing a controller that Animators already use is allowed;
/// each Animator picks up new states and transitions as it looks them up.
class AnimatorController {
public:
    /// Starts with one layer, "Base Layer".
    explicit AnimatorController(std::string name = "Controller");
    static std::shared_ptr<AnimatorController> create(std::string name = "Controller");

    const std::string& name() const { return name_; }

    /// Adds a layer and returns its index.
    int addLayer(std::string name, float weight = 1.0f);
    int layerCount() const { return static_cast<int>(layers_.size()); }
    /// Layer `i`; asserts on an index out of range.
    AnimatorLayer& layer(int i) {
        TB_ASSERT(i >= 0 && i < layerCount(), "animator layer index out of range");
        return layers_[static_cast<std::size_t>(i)];
    }
    const AnimatorLayer& layer(int i) const {
        TB_ASSERT(i >= 0 && i < layerCount(), "animator layer index out of range");
        return layers_[static_cast<std::size_t>(i)];
    }

    /// Adds a state to a layer (the first one becomes the default state). A second state with the
    /// same name on the same layer replaces nothing: it logs a warning and returns the existing one.
    AnimatorState& addState(std::string name, AnimationClipPtr clip, int layer = 0);
    /// A 1D blend state over `parameter` (adds the float parameter if missing).
    AnimatorState& addBlendState(std::string name, std::string parameter, std::vector<BlendMotion> motions,
                                 int layer = 0);
    void setDefaultState(std::string name, int layer = 0);
    const AnimatorState* findState(std::string_view name, int layer = 0) const;
    /// Index of a state in its layer, -1 when absent.
    int stateIndex(std::string_view name, int layer = 0) const;
    /// As stateIndex, trying `hint` first (a place it was found before); updates `hint`.
    int stateIndex(std::string_view name, int layer, int& hint) const {
        // Asked by every transition of every Animator each frame: the hint almost always holds.
        // States are only ever added, so a name found at `hint` is still its first place.
        if (layer >= 0 && layer < layerCount() && hint >= 0) {
            const auto& states = layers_[static_cast<std::size_t>(layer)].states;
            if (static_cast<std::size_t>(hint) < states.size() &&
                states[static_cast<std::size_t>(hint)].name == name)
                return hint;
        }
        hint = stateIndex(name, layer);
        return hint;
    }

    /// Adds a transition from `from` to `to` (both names on `layer`).
    AnimatorTransition& addTransition(std::string from, std::string to, int layer = 0);
    /// Adds a transition from any state to `to`; any-state transitions are checked first.
    AnimatorTransition& addAnyStateTransition(std::string to, int layer = 0);

    /// Parameters: adding an existing name updates its type and default.
    void addParameter(std::string name, AnimatorParameterType type, float defaultValue = 0.0f);
    void addFloat(std::string name, float defaultValue = 0.0f);
    void addInt(std::string name, int defaultValue = 0);
    void addBool(std::string name, bool defaultValue = false);
    void addTrigger(std::string name);
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    /// Index of a parameter, -1 when absent.
    int parameterIndex(std::string_view name) const;
    /// As parameterIndex, trying `hint` first (a place it was found before); updates `hint`.
    int parameterIndex(std::string_view name, int& hint) const {
        if (hint >= 0 && static_cast<std::size_t>(hint) < parameters_.size() &&
            parameters_[static_cast<std::size_t>(hint)].name == name)
            return hint;
        hint = parameterIndex(name);
        return hint;
    }

private:
    std::string name_;
    std::deque<AnimatorLayer> layers_;
    std::vector<AnimatorParameter> parameters_;
};

using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

} // namespace engine
