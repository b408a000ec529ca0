/*
 * Plays an AnimatorController's state graph for one object, keeping a current state and an
 * optional blend target per layer as indices plus normalised times. Each frame advance steps every
 * layer: the states move on, the clip events they crossed are sent to the object, and a layer that
 * is not blending then tests its transitions. Event handlers run in the middle of that step and
 * may call back into play, cross-fade or setController, so each of those bumps generation_ and the
 * step gives up its stale copies when it sees the change. Parameters are all stored as floats, in
 * the controller's order. Poses and state infos are worked out on request from the stored times,
 * or read from the recorder during playback.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimRegistry.h"
#include "engine/anim/AnimationRecorder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

// Without a current engine this is 0, so an IK weight set then also reads back at frame 0 and does
// not expire.
std::int64_t frameNow() {
    Engine* e = Engine::tryCurrent();
    return e ? e->time().frameCount : 0;
}

// The mask keeps any enum value inside the four-element IK arrays.
std::size_t goalIndex(AvatarIKGoal g) { return static_cast<std::size_t>(g) & 3u; }

// Uses floor rather than a cast so that backward play wraps too: 1.25 gives 0.25, and -0.25 gives
// 0.75.
double wrapPass(double t) {
    const double f = t - std::floor(t);
    return f;
}

// Weights of a 1D blend's children for parameter value v (children sorted by threshold): at most
// two neighbours share the weight.
void blendWeights(const std::vector<BlendMotion>& m, float v, std::size_t& a, std::size_t& b, float& wb) {
    // These values stand for "first child alone". They also hold when v is NaN, since every
    // comparison below is then false. The callers rule out an empty list first, because they index
    // it with a and b.
    a = b = 0;
    wb = 0.0f;
    if (m.size() < 2 || v <= m.front().threshold)
        return;
    // Past the last threshold both indices name the same child, which statePose reads as nothing
    // to blend.
    if (v >= m.back().threshold) {
        a = b = m.size() - 1;
        return;
    }
    // With thresholds 0, 2 and 6 and v = 3, the pair is children 1 and 2, the span is 4 and wb =
    // (3 - 2) / 4 = 0.25.
    for (std::size_t i = 0; i + 1 < m.size(); ++i)
        if (v >= m[i].threshold && v <= m[i + 1].threshold) {
            a = i;
            b = i + 1;
            const float span = m[i + 1].threshold - m[i].threshold;
            // Two children with the same threshold leave a span of 0; the first of them then gets
            // the full weight instead of a division by zero.
            wb = span > 0.0f ? (v - m[i].threshold) / span : 0.0f;
            return;
        }
}

// A state without a clip counts as one second long, so its time still advances and exit times can
// still be reached.
float motionLength(const AnimationClipPtr& c) { return c ? c->length() : 1.0f; }

} // namespace

Animator::Animator() { animatorRegistry().push_back(this); }

// The copy takes the settings, the parameter values and the layers as they stand, but not
// playback, IK goals, past warnings or lookup caches, which start at their defaults. It has to
// register itself, as the list holds one pointer per Animator.
Animator::Animator(const Animator& o)
    : Component(o), controller_(o.controller_), speed_(o.speed_), unscaled_(o.unscaled_), params_(o.params_),
      layers_(o.layers_) {
    animatorRegistry().push_back(this);
}

// The registry holds raw pointers, so the entry must not outlive the object. AnimationSystem skips
// null entries while walking and drops them at the start of its pass.
Animator::~Animator() { unregisterAnim(animatorRegistry(), this); }

int Animator::stringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast to an unsigned byte gives non-ASCII characters the same hash whether char is
        // signed or not.
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::setController(AnimatorControllerPtr c) {
    controller_ = std::move(c);
    resetRuntime();
}

void Animator::resetRuntime() {
    // Tells a stepState that is running further up the call stack that its layer data is out of
    // date, as when an event handler calls setController.
    ++generation_;
    statePlaces_.clear(); // the controller may have changed
    playback_ = false;
    playbackTime_ = 0.0f;
    params_.clear();
    layers_.clear();
    if (!controller_)
        return;
    // A trigger starts unset whatever default the controller gives it, so enabling the object
    // cannot fire a transition through it.
    for (const auto& p : controller_->parameters())
        params_.push_back(p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue);
    ensureLayers();
}

// Brings layers_ and params_ up to the controller's counts. It only appends, so entries that exist
// keep their state and value, and the index of each stays equal to its index in the controller.
// Calls that write run it first, which also covers layers or parameters added to the controller
// after the last reset.
void Animator::ensureLayers() {
    if (!controller_)
        return;
    while (static_cast<int>(layers_.size()) < controller_->layerCount()) {
        const int li = static_cast<int>(layers_.size());
        const AnimatorLayer& l = controller_->layer(li);
        LayerRuntime r;
        r.state = controller_->stateIndex(l.defaultState, li);
        // The base layer is held at full weight: setLayerWeight refuses index 0, and currentPose
        // takes that layer's pose without blending it.
        r.weight = li == 0 ? 1.0f : l.weight;
        layers_.push_back(r);
    }
    while (params_.size() < controller_->parameters().size()) {
        const auto& p = controller_->parameters()[params_.size()];
        params_.push_back(p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue);
    }
}

void Animator::onEnable() { resetRuntime(); }
void Animator::onDisable() {
    // Leaving the frame loop drops whatever blend or playback was running; onEnable rebuilds the
    // default state.
    playback_ = false;
}

// The key joins the kind of problem and the name, so one name can be reported once for each kind.
// The list is not cleared by resetRuntime: after a change of controller, a name already reported
// stays silent.
void Animator::warnOnce(std::string_view what, std::string_view name) const {
    std::string key = std::string(what) + ":" + std::string(name);
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end())
        return;
    warned_.push_back(key);
    const std::string owner = gameObject() ? gameObject()->name() : std::string("?");
    Log::warning(str("animator on '", owner, "': ", what, " '", name, "' is unknown to controller '",
                     controller_ ? controller_->name() : std::string("(none)"), "'; ignored"));
}

// ---- parameters ----

int Animator::findParameter(std::string_view name) const {
    // Game code asks for the same few parameters by the same string literals every frame: try
    // where a name at that address was found before. The name there is compared all the same,
    // so a reused buffer or a changed controller only costs the full search.
    const auto& params = controller_->parameters();
    for (const ParamPlace& p : paramPlaces_)
        if (p.name == name.data() && p.index >= 0 && static_cast<std::size_t>(p.index) < params.size() &&
            params[static_cast<std::size_t>(p.index)].name == name)
            return p.index;
    const int i = controller_->parameterIndex(name);
    if (i >= 0) {
        // The places are overwritten in turn, the oldest first. Names that are not found are not
        // stored, so asking for one costs the full search each time.
        paramPlaces_[nextParamPlace_] = {name.data(), i};
        nextParamPlace_ = (nextParamPlace_ + 1) % paramPlaces_.size();
    }
    return i;
}

int Animator::paramIndex(std::string_view name, AnimatorParameterType want, bool forWrite) const {
    if (!controller_) {
        // Reading from an Animator without a controller is quiet and gives the default; only a
        // write is worth a warning.
        if (forWrite)
            warnOnce("parameter", name);
        return -1;
    }
    const int i = findParameter(name);
    if (i < 0) {
        warnOnce("parameter", name);
        return -1;
    }
    const auto type = controller_->parameters()[static_cast<std::size_t>(i)].type;
    const bool boolish = [](AnimatorParameterType t) {
        return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
    }(type);
    // For example, getInt may read a Float and setBool may set a Trigger, but setFloat on a Bool
    // is refused with a warning and leaves the value alone.
    const bool wantBoolish = want == AnimatorParameterType::Bool || want == AnimatorParameterType::Trigger;
    // Floats and ints read each other, as do bools and triggers; the two kinds do not mix.
    if (boolish != wantBoolish) {
        warnOnce("parameter (wrong type)", name);
        return -1;
    }
    return i;
}

void Animator::setFloat(std::string_view name, float v) {
    // After this, params_ has a slot for every parameter the controller knows, so the index found
    // below needs no range check. The getters are const and cannot grow the list, so they check
    // the range instead.
    ensureLayers();
    const int i = paramIndex(name, AnimatorParameterType::Float, true);
    if (i >= 0)
        params_[static_cast<std::size_t>(i)] = v;
}
float Animator::getFloat(std::string_view name) const {
    const int i = paramIndex(name, AnimatorParameterType::Float, false);
    return i >= 0 && static_cast<std::size_t>(i) < params_.size() ? params_[static_cast<std::size_t>(i)]
                                                                  : 0.0f;
}
void Animator::setInt(std::string_view name, int v) {
    ensureLayers();
    const int i = paramIndex(name, AnimatorParameterType::Int, true);
    if (i >= 0)
        params_[static_cast<std::size_t>(i)] = static_cast<float>(v);
}
int Animator::getInt(std::string_view name) const {
    const int i = paramIndex(name, AnimatorParameterType::Int, false);
    // An Int parameter may hold a fraction written through setFloat; it is rounded to the nearest
    // whole number, halves away from zero, so 2.5 reads as 3.
    return i >= 0 && static_cast<std::size_t>(i) < params_.size()
               ? static_cast<int>(std::lround(params_[static_cast<std::size_t>(i)]))
               : 0;
}
void Animator::setBool(std::string_view name, bool v) {
    ensureLayers();
    const int i = paramIndex(name, AnimatorParameterType::Bool, true);
    if (i >= 0)
        params_[static_cast<std::size_t>(i)] = v ? 1.0f : 0.0f;
}
bool Animator::getBool(std::string_view name) const {
    const int i = paramIndex(name, AnimatorParameterType::Bool, false);
    return i >= 0 && static_cast<std::size_t>(i) < params_.size() &&
           params_[static_cast<std::size_t>(i)] != 0.0f;
}
void Animator::setTrigger(std::string_view name) { setBool(name, true); }
void Animator::resetTrigger(std::string_view name) { setBool(name, false); }
// Asks findParameter directly, as paramIndex would log a warning for a name that is missing.
bool Animator::hasParameter(std::string_view name) const { return controller_ && findParameter(name) >= 0; }

// ---- states ----

const AnimatorState* Animator::stateAt(int layer, int index) const {
    // Asked many times a frame. A controller's states are only ever added, in a deque that never
    // moves them, so a state once found stays where it is: look it up in the controller only
    // when it is not among those found before.
    if (layer >= 0 && index >= 0 && static_cast<std::size_t>(layer) < statePlaces_.size()) {
        const auto& places = statePlaces_[static_cast<std::size_t>(layer)];
        if (static_cast<std::size_t>(index) < places.size())
            return places[static_cast<std::size_t>(index)];
    }
    // An index of -1 ends here with null. Callers rely on that: they pass a layer's state or next
    // unchecked and treat null as "none".
    if (!controller_ || layer < 0 || layer >= controller_->layerCount() || index < 0)
        return nullptr;
    const auto& states = controller_->layer(layer).states;
    if (static_cast<std::size_t>(index) >= states.size())
        return nullptr;
    // Sized for all layers at once, so that the index by layer below is valid whichever layer is
    // asked for first.
    if (statePlaces_.size() < static_cast<std::size_t>(controller_->layerCount()))
        statePlaces_.resize(static_cast<std::size_t>(controller_->layerCount()));
    auto& places = statePlaces_[static_cast<std::size_t>(layer)];
    // Only the states added since the last call are appended, which keeps the position in places
    // equal to the state's index. The pointers belong to the controller's own states, hence the
    // clearing in resetRuntime.
    for (std::size_t i = places.size(); i < states.size(); ++i)
        places.push_back(&states[i]);
    return places[static_cast<std::size_t>(index)];
}

float Animator::clipLength(const AnimatorState& s) const {
    if (s.blend.empty())
        return motionLength(s.clip);
    std::size_t a = 0, b = 0;
    float wb = 0.0f;
    blendWeights(s.blend, getFloat(s.blendParameter), a, b, wb);
    const float la = motionLength(s.blend[a].clip), lb = motionLength(s.blend[b].clip);
    // Lengths are mixed by the same weight as the poses: clips of 1 s and 2 s at wb = 0.25 give
    // 1.25 s. The lower bound keeps stepState and stateLength away from a zero length for a blend.
    return std::max(1e-3f, la + (lb - la) * wb);
}

float Animator::stateSpeed(const AnimatorState& s) const {
    return s.speedParameter.empty() ? s.speed : s.speed * getFloat(s.speedParameter);
}

// The sign of the speed does not matter here: a 2 s clip at speed -0.5 takes 4 s. A speed close to
// 0 would give an endless pass, so the plain clip length is returned instead.
float Animator::stateLength(const AnimatorState& s) const {
    const float sp = std::abs(stateSpeed(s));
    const float len = clipLength(s);
    return sp > 1e-6f ? len / sp : len;
}

bool Animator::stateLoops(const AnimatorState& s) const {
    // An explicit setting on the state wins over the clip. A blend without one follows its first
    // child alone, whatever the current weights are.
    if (s.loop)
        return *s.loop;
    if (!s.blend.empty())
        return s.blend.front().clip && s.blend.front().clip->loop();
    return s.clip && s.clip->loop();
}

const AnimationClip* Animator::eventClip(const AnimatorState& s) const {
    if (s.blend.empty())
        return s.clip.get();
    std::size_t a = 0, b = 0;
    float wb = 0.0f;
    blendWeights(s.blend, getFloat(s.blendParameter), a, b, wb);
    // Only the heavier child of a blend supplies events, so two similar clips do not both report
    // the same footstep. At exactly 0.5 the first of the pair is used.
    return (wb > 0.5f ? s.blend[b].clip : s.blend[a].clip).get();
}

Pose Animator::statePose(const AnimatorState& s, double time) const {
    // A looping state at 2.25 samples at 0.25, while a once state at 1.7 is held at 1. A looping
    // state at exactly 2.0 wraps to 0 and is then moved to 1 below; at time 0 it stays at 0.
    const float t = static_cast<float>(stateLoops(s) ? wrapPass(time) : std::clamp(time, 0.0, 1.0));
    // A looping state at the exact end of a pass shows the end pose, not the start of the next.
    const float tt = (stateLoops(s) && t == 0.0f && time > 0.0) ? 1.0f : t;
    if (s.blend.empty())
        return s.clip ? s.clip->samplePose(tt) : Pose{};
    std::size_t a = 0, b = 0;
    float wb = 0.0f;
    blendWeights(s.blend, getFloat(s.blendParameter), a, b, wb);
    const Pose pa = s.blend[a].clip ? s.blend[a].clip->samplePose(tt) : Pose{};
    // With a single child in effect, the second sample and the blend are skipped.
    if (a == b || wb <= 0.0f)
        return pa;
    const Pose pb = s.blend[b].clip ? s.blend[b].clip->samplePose(tt) : Pose{};
    return Pose::blend(pa, pb, wb);
}

AnimatorStateInfo Animator::infoOf(int layer, int index, double time) const {
    AnimatorStateInfo info;
    const AnimatorState* s = stateAt(layer, index);
    if (!s)
        return info;
    info.name = s->name;
    info.shortNameHash = stringToHash(s->name);
    info.normalizedTime = static_cast<float>(time);
    // stateLength's sum with the speed worked out once: the keeper asks this several times a frame.
    info.speed = stateSpeed(*s);
    const float sp = std::abs(info.speed);
    const float len = clipLength(*s);
    info.length = sp > 1e-6f ? len / sp : len;
    info.loop = stateLoops(*s);
    return info;
}

int Animator::stateOnLayer(std::string_view state, int layer) {
    // Run before the range check, so that play works on an Animator whose layers have not been
    // built yet.
    ensureLayers();
    if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size())) {
        warnOnce("layer for state", state);
        return -1;
    }
    const int idx = controller_->stateIndex(state, layer);
    if (idx < 0)
        warnOnce("state", state);
    return idx;
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    const int idx = stateOnLayer(state, layer);
    if (idx < 0)
        return;
    LayerRuntime& L = layers_[static_cast<std::size_t>(layer)];
    L.state = idx;
    L.time = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    // Lets an event placed exactly at the start time fire on the next step.
    L.fresh = true;
    L.next = -1;
    L.blendElapsed = L.blendDuration = 0.0f;
    // If this call came from a clip event, the new number makes the running step stop before it
    // stores its old time over the one set here.
    ++generation_;
}

void Animator::play(int stateHash, int layer, float normalizedTime) {
    if (!controller_ || layer < 0 || layer >= controller_->layerCount()) {
        warnOnce("layer for state hash", std::to_string(stateHash));
        return;
    }
    // A linear search that hashes each name; should two names share a hash, the first state added
    // is taken. The name then goes through the other overload, which does the actual jump.
    for (const auto& s : controller_->layer(layer).states)
        if (stringToHash(s.name) == stateHash) {
            play(s.name, layer, normalizedTime);
            return;
        }
    warnOnce("state hash", std::to_string(stateHash));
}

void Animator::startBlend(int li, int target, float seconds, float offset) {
    LayerRuntime& L = layers_[static_cast<std::size_t>(li)];
    ++generation_;
    // Written as a negation so that a NaN duration also takes this branch and jumps. A layer
    // without a current state has nothing to blend from and jumps as well.
    if (!(seconds > 0.0f) || L.state < 0) {
        L.state = target;
        L.time = offset;
        L.fresh = true;
        L.next = -1;
        L.blendElapsed = L.blendDuration = 0.0f;
        return;
    }
    // Only one blend can run per layer, so an interrupted one has to be reduced to a single
    // source. In a 0.4 s blend from A to B, a new target at 0.25 s starts from B with B's time; at
    // 0.1 s it starts from A and B is dropped.
    if (L.next >= 0 && L.next != target && L.blendDuration > 0.0f &&
        L.blendElapsed >= 0.5f * L.blendDuration) {
        // Interrupted past its middle: the old target is what the figure mostly shows already.
        L.state = L.next;
        L.time = L.nextTime;
        L.fresh = L.nextFresh;
    }
    L.next = target;
    L.nextTime = offset;
    L.nextFresh = true;
    L.blendElapsed = 0.0f;
    L.blendDuration = seconds;
}

void Animator::crossFade(std::string_view state, float normalizedDuration, int layer,
                         float normalizedOffset) {
    ensureLayers();
    if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size())) {
        warnOnce("layer for state", state);
        return;
    }
    const LayerRuntime& L = layers_[static_cast<std::size_t>(layer)];
    const AnimatorState* cur = stateAt(layer, L.state);
    // The fraction is turned into seconds by the current state's length: 0.25 of a 2 s state is
    // 0.5 s. Without a current state the result is 0, which startBlend treats as a jump.
    const float seconds = cur ? std::max(0.0f, normalizedDuration) * stateLength(*cur) : 0.0f;
    crossFadeInFixedTime(state, seconds, layer, normalizedOffset);
}

void Animator::crossFadeInFixedTime(std::string_view state, float seconds, int layer,
                                    float normalizedOffset) {
    const int idx = stateOnLayer(state, layer);
    if (idx < 0)
        return;
    const LayerRuntime& L = layers_[static_cast<std::size_t>(layer)];
    // Makes it harmless to ask for the same fade every frame; without this the blend would restart
    // each time and never finish. The source of a running blend is not caught here, so a fade
    // towards it does start.
    if ((L.next < 0 && L.state == idx) || L.next == idx)
        return;
    startBlend(layer, idx, seconds, std::isfinite(normalizedOffset) ? normalizedOffset : 0.0f);
}

AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) const {
    if (playback_) {
        // A recorded sample holds one state only, which is reported as layer 0.
        if (layer != 0)
            return {};
        const AnimationRecorder* r = recorder();
        return r ? r->sample(playbackTime_).state : AnimatorStateInfo{};
    }
    if (layer < 0 || layer >= static_cast<int>(layers_.size()))
        return {};
    const LayerRuntime& L = layers_[static_cast<std::size_t>(layer)];
    return infoOf(layer, L.state, L.time);
}

AnimatorStateTime Animator::currentStateTime(int layer) const {
    if (playback_) {
        if (layer != 0)
            return {};
        const AnimationRecorder* r = recorder();
        if (!r)
            return {};
        const AnimatorStateInfo info = r->sample(playbackTime_).state;
        // A view of a name that stays put: the caller may ask again before it is done reading.
        auto known = std::find(playbackStates_.begin(), playbackStates_.end(), info.name);
        // Adding at the end of a deque leaves its existing elements where they are, so views
        // handed out earlier stay valid. Each distinct name is stored once.
        if (known == playbackStates_.end())
            known = playbackStates_.insert(playbackStates_.end(), info.name);
        return {*known, info.normalizedTime};
    }
    if (layer < 0 || layer >= static_cast<int>(layers_.size()))
        return {};
    const LayerRuntime& L = layers_[static_cast<std::size_t>(layer)];
    const AnimatorState* s = stateAt(layer, L.state);
    if (!s)
        return {};
    // The view points at the name inside the controller's state, so nothing is copied.
    return {s->name, static_cast<float>(L.time)};
}

AnimatorStateInfo Animator::getNextAnimatorStateInfo(int layer) const {
    if (playback_ || layer < 0 || layer >= static_cast<int>(layers_.size()))
        return {};
    const LayerRuntime& L = layers_[static_cast<std::size_t>(layer)];
    return L.next >= 0 ? infoOf(layer, L.next, L.nextTime) : AnimatorStateInfo{};
}

bool Animator::isInTransition(int layer) const {
    return !playback_ && layer >= 0 && layer < static_cast<int>(layers_.size()) &&
           layers_[static_cast<std::size_t>(layer)].next >= 0;
}

float Animator::transitionProgress(int layer) const {
    if (!isInTransition(layer))
        return 0.0f;
    const LayerRuntime& L = layers_[static_cast<std::size_t>(layer)];
    // A blend without a duration counts as complete, which avoids dividing by zero.
    return L.blendDuration > 0.0f ? std::clamp(L.blendElapsed / L.blendDuration, 0.0f, 1.0f) : 1.0f;
}

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

float Animator::layerWeight(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers_.size())
               ? layers_[static_cast<std::size_t>(layer)].weight
               : 0.0f;
}
void Animator::setLayerWeight(int layer, float w) {
    ensureLayers();
    if (layer > 0 && layer < static_cast<int>(layers_.size()))
        layers_[static_cast<std::size_t>(layer)].weight = std::clamp(w, 0.0f, 1.0f);
}

// ---- advancing ----

void Animator::advance(float dt) {
    if (!controller_ || playback_)
        return;
    ensureLayers();
    const float scaled = dt * speed_;
    // A NaN or infinite step would stay in the layer times for good, so the whole frame is
    // skipped.
    if (!std::isfinite(scaled))
        return;
    // The size is read again on every turn, because an event handler may call setController and so
    // rebuild layers_.
    for (int li = 0; li < static_cast<int>(layers_.size()); ++li) {
        advanceLayer(li, scaled);
        // The handler may also have destroyed this Animator or removed its controller, and the
        // next layer would need both.
        if (destroyed() || !controller_)
            return;
    }
}

// Moves the time first and sends the events afterwards. The caller passes copies of the layer's
// fields and stores them only when this returns true. A missing state, clip or object is not a
// failure: there is simply nothing to fire.
bool Animator::stepState(int li, int index, double& time, bool& fresh, float dt) {
    const AnimatorState* s = stateAt(li, index);
    if (!s)
        return true;
    const double t0 = time;
    // Seconds become passes: dt = 0.1 at state speed 2 on a 0.5 s clip adds 0.4. A negative speed
    // makes t1 smaller than t0.
    const double t1 = t0 + static_cast<double>(dt) * stateSpeed(*s) / clipLength(*s);
    // Kept before the flag is cleared, so an event lying exactly on the start time is included in
    // the first step and not repeated in the next.
    const bool inclusive = fresh;
    time = t1;
    fresh = false;
    const AnimationClip* clip = eventClip(*s);
    if (!clip || !gameObject())
        return true;
    // Compared after every event: a handler that plays, fades or resets changes the number, and
    // the events left over from the old state are then not sent.
    const std::uint64_t gen = generation_;
    return forEachCrossedEvent(*clip, t0, t1, stateLoops(*s), inclusive, [&](const std::string& name) {
        gameObject()->sendAnimationEvent(name);
        return generation_ == gen && !destroyed();
    });
}

void Animator::advanceLayer(int li, float dt) {
    LayerRuntime* L = &layers_[static_cast<std::size_t>(li)];
    if (L->state < 0)
        return;
    // Exit times are judged by the stretch covered in this step, so the starting time has to be
    // kept before it is overwritten.
    const double before = L->time;
    const int next = L->next;
    // The layer vector is not resized by handlers, but play / cross-fade may rewrite the entry;
    // work on copies and store back only while nothing else touched the layer.
    double t = L->time;
    bool fresh = L->fresh;
    if (!stepState(li, L->state, t, fresh, dt))
        return;
    // Fetched again because event handlers have run since the pointer was taken.
    L = &layers_[static_cast<std::size_t>(li)];
    L->time = t;
    L->fresh = fresh;
    if (next >= 0) {
        double nt = L->nextTime;
        bool nf = L->nextFresh;
        if (!stepState(li, next, nt, nf, dt))
            return;
        L = &layers_[static_cast<std::size_t>(li)];
        L->nextTime = nt;
        L->nextFresh = nf;
        // Counts up even when the Animator runs backwards; with a signed step such a blend would
        // never reach its end.
        L->blendElapsed += std::abs(dt);
        // The target becomes the current state and keeps the time it reached during the blend, so
        // its motion runs on without a jump.
        if (L->blendElapsed >= L->blendDuration) {
            L->state = L->next;
            L->time = L->nextTime;
            L->fresh = L->nextFresh;
            L->next = -1;
            L->blendElapsed = L->blendDuration = 0.0f;
        }
        // No transitions are tested while a blend runs, nor in the step that ends it; the new
        // state's transitions get their first test in the next step.
        return;
    }
    tryTransitions(li, before, L->time);
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
    // All conditions must hold, and a transition without any passes at once. Nothing is changed
    // here: triggers are cleared only when the transition is really taken.
    for (const auto& c : t.conditions) {
        const int i = controller_->parameterIndex(c.parameter, c.foundAt);
        if (i < 0 || static_cast<std::size_t>(i) >= params_.size()) {
            warnOnce("parameter", c.parameter);
            return false;
        }
        const float v = params_[static_cast<std::size_t>(i)];
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If: ok = v != 0.0f; break;
        case AnimatorConditionMode::IfNot: ok = v == 0.0f; break;
        case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
        case AnimatorConditionMode::Less: ok = v < c.threshold; break;
        // An exact comparison, which suits Int parameters, since small whole numbers are stored in
        // a float without loss.
        case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
        case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok)
            return false;
    }
    return true;
}

bool Animator::tryTransitions(int li, double before, double after) {
    const AnimatorLayer& layer = controller_->layer(li);
    const int cur = layers_[static_cast<std::size_t>(li)].state;
    const AnimatorState* curState = stateAt(li, cur);
    if (!curState)
        return false;
    // Whether `t` fires now; looks its target up (and warns once when it has none).
    const auto fires = [&](const AnimatorTransition& t, bool anyState, int& dest) {
        // Where the target was found last time, checked by name, as the controller does it.
        const AnimatorState* known = t.toFoundAt >= 0 ? stateAt(li, t.toFoundAt) : nullptr;
        dest = known && known->name == t.to ? t.toFoundAt : controller_->stateIndex(t.to, li, t.toFoundAt);
        if (dest < 0) {
            warnOnce("transition target", t.to);
            return false;
        }
        // Without this, an any-state transition whose condition stays true would restart its own
        // target again and again.
        if (anyState && dest == cur && !t.canTransitionToSelf)
            return false;
        if (t.hasExitTime) {
            const double e = t.exitTime;
            bool reached = false;
            // An exit time below 1 on a looping state comes round in every pass. With e = 0.75, a
            // step from 1.6 to 1.8 gives floor(1.05) = 1 against floor(0.85) = 0 and counts; the
            // step from 1.8 to 1.9 gives 1 and 1 and does not. The second test catches a step that
            // lands exactly on the point.
            if (stateLoops(*curState) && e < 1.0)
                reached =
                    std::floor(after - e) > std::floor(before - e) || after - e == std::floor(after - e);
            else
                reached = after >= e;
            if (!reached)
                return false;
        }
        return conditionsHold(t);
    };
    const auto take = [&](const AnimatorTransition& t, int dest) {
        // A trigger is used up by the transition that fires on it, so one setTrigger causes one
        // change of state. The index needs no check, because conditionsHold has just found the
        // same parameter.
        for (const auto& c : t.conditions) {
            const int i = controller_->parameterIndex(c.parameter, c.foundAt);
            if (controller_->parameters()[static_cast<std::size_t>(i)].type == AnimatorParameterType::Trigger)
                params_[static_cast<std::size_t>(i)] = 0.0f;
        }
        // A relative duration is measured in the state being left: 0.25 of a state lasting 2 s
        // blends for 0.5 s.
        const float seconds = t.fixedDuration ? t.duration : t.duration * stateLength(*curState);
        startBlend(li, dest, seconds, t.offset);
        return true;
    };
    // Any-state transitions first, then the current state's own, each in the order added. One walk
    // over the list checks the any-state ones and notes the own ones for after it: a layer's few
    // own transitions of the current state fit in a small buffer, more are found by a second walk.
    constexpr std::size_t kNoted = 8;
    std::array<const AnimatorTransition*, kNoted> own{};
    std::size_t owned = 0;
    bool overflow = false;
    int dest = -1;
    for (const auto& t : layer.transitions) {
        if (t.from.empty()) {
            if (fires(t, true, dest))
                return take(t, dest);
        } else if (t.from == curState->name) {
            if (owned < kNoted)
                own[owned++] = &t;
            else
                overflow = true;
        }
    }
    // While everything fits, the noted transitions are tested in the order they were added, and
    // only after the any-state ones have all declined.
    if (!overflow) {
        for (std::size_t i = 0; i < owned; ++i)
            if (fires(*own[i], false, dest))
                return take(*own[i], dest);
        return false;
    }
    // The noted entries have not been tested yet, so this walk starts from the beginning to keep
    // the order and tests each own transition once.
    for (const auto& t : layer.transitions)
        if (!t.from.empty() && t.from == curState->name && fires(t, false, dest))
            return take(t, dest);
    return false;
}

// ---- IK ----

void Animator::setIKPosition(AvatarIKGoal goal, const glm::vec3& p) { ik_[goalIndex(goal)].position = p; }
void Animator::setIKPositionWeight(AvatarIKGoal goal, float w) {
    ik_[goalIndex(goal)].positionWeight = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
    // Only the weight setters stamp the frame. A position or rotation set without its weight
    // therefore has no effect in a later frame.
    ikPosFrame_[goalIndex(goal)] = frameNow();
}
void Animator::setIKRotation(AvatarIKGoal goal, const glm::quat& q) { ik_[goalIndex(goal)].rotation = q; }
void Animator::setIKRotationWeight(AvatarIKGoal goal, float w) {
    ik_[goalIndex(goal)].rotationWeight = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
    ikRotFrame_[goalIndex(goal)] = frameNow();
}
glm::vec3 Animator::getIKPosition(AvatarIKGoal goal) const { return ik_[goalIndex(goal)].position; }
// Works on a copy, so an expired weight reads as 0 while the stored goal stays as it was. Position
// and rotation expire separately, each by its own stamp.
IKGoal Animator::ikGoal(AvatarIKGoal goal) const {
    const std::size_t i = goalIndex(goal);
    IKGoal g = ik_[i];
    const std::int64_t now = frameNow();
    if (ikPosFrame_[i] != now)
        g.positionWeight = 0.0f;
    if (ikRotFrame_[i] != now)
        g.rotationWeight = 0.0f;
    return g;
}

// ---- pose ----

Pose Animator::currentPose() const {
    if (playback_) {
        const AnimationRecorder* r = recorder();
        return r ? r->sample(playbackTime_).pose : Pose{};
    }
    Pose out;
    for (int li = 0; li < static_cast<int>(layers_.size()); ++li) {
        const LayerRuntime& L = layers_[static_cast<std::size_t>(li)];
        const AnimatorState* s = stateAt(li, L.state);
        if (!s)
            continue;
        Pose lp = statePose(*s, L.time);
        // A layer that is not blending has next = -1, for which stateAt gives null.
        if (const AnimatorState* n = stateAt(li, L.next))
            lp = Pose::blend(lp, statePose(*n, L.nextTime), transitionProgress(li));
        // Layers are applied from the bottom up, each one blended by its weight onto the result of
        // those below.
        out = li == 0 ? lp : Pose::blend(out, lp, L.weight);
    }
    return out;
}

// ---- recording ----

AnimationRecorder* Animator::recorder() const {
    // Looked up on every call and not stored, so a recorder added to or removed from the object
    // later is noticed.
    return gameObject() ? getComponent<AnimationRecorder>() : nullptr;
}

void Animator::startRecording(int frameLimit) {
    AnimationRecorder* r = recorder();
    if (!r && gameObject())
        r = gameObject()->addComponent<AnimationRecorder>();
    if (r)
        r->startRecording(frameLimit);
}
void Animator::stopRecording() {
    if (AnimationRecorder* r = recorder())
        r->stopRecording();
}
float Animator::recorderStartTime() const {
    const AnimationRecorder* r = recorder();
    return r ? r->startTime() : -1.0f;
}
float Animator::recorderStopTime() const {
    const AnimationRecorder* r = recorder();
    return r ? r->stopTime() : -1.0f;
}
void Animator::startPlayback() {
    const AnimationRecorder* r = recorder();
    if (!r || r->frameCount() == 0)
        warnOnce("playback without a recording on", gameObject() ? gameObject()->name() : std::string("?"));
    // From here advance returns at once and leaves the layers as they are, so after stopPlayback
    // the states go on from where they stood, unless a reset came in between.
    playback_ = true;
    playbackTime_ = 0.0f;
}
void Animator::stopPlayback() { playback_ = false; }

} // namespace engine
