/*
 * Builds the data of an animation state machine: a controller holds layers, a layer holds states
 * and transitions, and the parameters sit beside the layers, shared by them. Callers add items and
 * then refine them through the returned references; the transition builders chain because each
 * returns its own object. Transitions name their states instead of pointing at them, and lookups
 * are linear scans that give -1 or null when nothing matches. Layers, states and transitions are
 * appended to deques, which keeps earlier references valid as more are added.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

AnimatorTransition& AnimatorTransition::when(std::string param, AnimatorConditionMode mode, float threshold) {
    conditions.push_back(AnimatorCondition{mode, std::move(param), threshold});
    return *this;
}
AnimatorTransition& AnimatorTransition::withExitTime(float normalizedExitTime) {
    hasExitTime = true;
    // Negative times become 0; there is no upper cap, so 2.5 is kept as given.
    exitTime = std::max(0.0f, normalizedExitTime);
    return *this;
}
AnimatorTransition& AnimatorTransition::withDuration(float seconds) {
    duration = std::max(0.0f, seconds);
    // Seconds and fraction share `duration`, and this flag says which one it holds, so the last
    // duration builder called wins.
    fixedDuration = true;
    return *this;
}
AnimatorTransition& AnimatorTransition::withNormalizedDuration(float fraction) {
    duration = std::max(0.0f, fraction);
    fixedDuration = false;
    return *this;
}
AnimatorTransition& AnimatorTransition::withOffset(float normalizedStart) {
    offset = normalizedStart;
    return *this;
}

// Layer 0 exists from the start, so the add functions work with their default layer argument.
AnimatorController::AnimatorController(std::string name) : name_(std::move(name)) { addLayer("Base Layer"); }

std::shared_ptr<AnimatorController> AnimatorController::create(std::string name) {
    return std::make_shared<AnimatorController>(std::move(name));
}

int AnimatorController::addLayer(std::string name, float weight) {
    AnimatorLayer l;
    l.name = std::move(name);
    l.weight = std::clamp(weight, 0.0f, 1.0f);
    layers_.push_back(std::move(l));
    return static_cast<int>(layers_.size()) - 1;
}

AnimatorState& AnimatorController::addState(std::string name, AnimationClipPtr clip, int li) {
    AnimatorLayer& l = layer(li);
    for (auto& s : l.states)
        if (s.name == name) {
            // A duplicate leaves `clip` unused and hands back the stored state.
            Log::warning(str("animator controller '", name_, "': state '", name, "' already exists on layer ",
                             li, "; keeping the first one"));
            return s;
        }
    AnimatorState s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    // The name is copied here, before `s` is moved into the deque. A default already set, even for
    // a state not yet added, is kept.
    if (l.defaultState.empty())
        l.defaultState = s.name;
    l.states.push_back(std::move(s));
    return l.states.back();
}

AnimatorState& AnimatorController::addBlendState(std::string name, std::string parameter,
                                                 std::vector<BlendMotion> motions, int li) {
    // The check is by name only: an existing parameter keeps its type and default. It must run
    // before `parameter` is moved from below.
    if (parameterIndex(parameter) < 0)
        addFloat(parameter);
    AnimatorState& s = addState(std::move(name), nullptr, li);
    // Thresholds 5, 0, 2 become 0, 2, 5; equal thresholds keep the caller's order.
    std::stable_sort(motions.begin(), motions.end(),
                     [](const BlendMotion& a, const BlendMotion& b) { return a.threshold < b.threshold; });
    s.blendParameter = std::move(parameter);
    s.blend = std::move(motions);
    return s;
}

void AnimatorController::setDefaultState(std::string name, int li) {
    // A missing name is only warned about and still stored, so the state may be added afterwards.
    // A bad layer index also gives -1 here, then trips the assertion in `layer`.
    if (stateIndex(name, li) < 0)
        Log::warning(
            str("animator controller '", name_, "': default state '", name, "' is not on layer ", li));
    layer(li).defaultState = std::move(name);
}

const AnimatorState* AnimatorController::findState(std::string_view name, int li) const {
    const int i = stateIndex(name, li);
    // A non-negative index means stateIndex has already checked the layer, so no second range
    // check is needed.
    return i < 0 ? nullptr : &layers_[static_cast<std::size_t>(li)].states[static_cast<std::size_t>(i)];
}

int AnimatorController::stateIndex(std::string_view name, int li) const {
    if (li < 0 || li >= layerCount())
        return -1;
    const auto& states = layers_[static_cast<std::size_t>(li)].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Neither name is checked against the layer's states, so transitions can be added before the
// states they join.
AnimatorTransition& AnimatorController::addTransition(std::string from, std::string to, int li) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    auto& list = layer(li).transitions;
    list.push_back(std::move(t));
    return list.back();
}

AnimatorTransition& AnimatorController::addAnyStateTransition(std::string to, int li) {
    return addTransition("", std::move(to), li);
}

void AnimatorController::addParameter(std::string name, AnimatorParameterType type, float defaultValue) {
    for (auto& p : parameters_)
        if (p.name == name) {
            // Updating in place keeps the parameter's index, so remembered positions still match.
            p.type = type;
            p.defaultValue = defaultValue;
            return;
        }
    parameters_.push_back(AnimatorParameter{std::move(name), type, defaultValue});
}
void AnimatorController::addFloat(std::string name, float d) {
    addParameter(std::move(name), AnimatorParameterType::Float, d);
}
void AnimatorController::addInt(std::string name, int d) {
    addParameter(std::move(name), AnimatorParameterType::Int, static_cast<float>(d));
}
void AnimatorController::addBool(std::string name, bool d) {
    addParameter(std::move(name), AnimatorParameterType::Bool, d ? 1.0f : 0.0f);
}
void AnimatorController::addTrigger(std::string name) {
    addParameter(std::move(name), AnimatorParameterType::Trigger);
}

int AnimatorController::parameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace engine
