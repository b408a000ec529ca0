/*
 * Plays named animation clips on one object and mixes their poses. Starting goes through
 * startState, which sets a state's enabled flag and its bit in live_; advance then moves times and
 * fade weights, fires the events crossed and stops what has ended, and currentPose blends the
 * states that have weight. Two members tie the methods together: settled_, a shortcut for a
 * repeated play that has to be cleared when a state may be started, stopped or faded, and
 * generation_, a counter by which advance notices that an event handler changed the clips under
 * it.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/AnimRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace engine {

// normalizedTime and advance divide by this, so a state without a clip counts as one second long
// rather than zero.
float AnimationState::length() const { return clip ? clip->length() : 1.0f; }
float AnimationState::normalizedTime() const { return time / length(); }
void AnimationState::setNormalizedTime(float t) { time = t * length(); }
WrapMode AnimationState::effectiveWrap() const {
    if (wrapMode != WrapMode::Default)
        return wrapMode;
    return clip && clip->loop() ? WrapMode::Loop : WrapMode::Once;
}

namespace {
// Keeps clip, speed and wrapMode. The state's bit in live_ stays set until advance next meets it,
// and settled_ is left to the caller, since this function sees only the state.
void stopState(AnimationState& s) {
    s.enabled = false;
    s.time = 0.0f;
    s.weight = 0.0f;
    s.fadeRate = 0.0f;
    s.fadeTarget = 1.0f;
    s.stopWhenFaded = false;
    s.fresh = true;
}

Pose poseOf(const AnimationState& s) {
    if (!s.clip)
        return Pose{};
    const double n = static_cast<double>(s.time) / s.length();
    double phase = 0.0;
    switch (s.effectiveWrap()) {
    case WrapMode::Loop: {
        // n = 2.25 gives phase 0.25. A whole number of passes such as n = 2 gives 0, which becomes
        // 1 so that a pass just completed shows its last pose and not its first; n = 0 stays at
        // the start.
        phase = n - std::floor(n);
        if (phase == 0.0 && n > 0.0)
            phase = 1.0;
        break;
    }
    case WrapMode::PingPong: {
        // Odd passes run backwards: n = 1.25 gives k = 1 and phase 0.25, turned into 0.75. The
        // remainder is compared with 0 and not 1 because a negative odd k leaves -1: n = -0.25
        // gives k = -1 and phase 0.75, turned into 0.25.
        const double k = std::floor(n);
        phase = n - k;
        if (static_cast<long long>(k) % 2 != 0)
            phase = 1.0 - phase;
        break;
    }
    default: phase = std::clamp(n, 0.0, 1.0); break;
    }
    return s.clip->samplePose(static_cast<float>(phase));
}
} // namespace

Animation::Animation() { animationRegistry().push_back(this); }

// States are copied into boxes of their own while the clips stay shared. settled_ stays null,
// because the original's value points at one of its own states, and live_ is rebuilt from the
// copied enabled flags.
Animation::Animation(const Animation& o)
    : Component(o), clip(o.clip), playAutomatically(o.playAutomatically), wrapMode(o.wrapMode),
      lastFound_(o.lastFound_) {
    states_.reserve(o.states_.size());
    for (const auto& st : o.states_)
        states_.push_back(std::make_unique<AnimationState>(*st));
    recountLive();
    animationRegistry().push_back(this);
}

// A state past the last bit gets no mark; advance visits every state once there are more than
// kLiveBits.
void Animation::markLive(const AnimationState* st) {
    for (std::size_t i = 0; i < states_.size() && i < kLiveBits; ++i)
        if (states_[i].get() == st) {
            live_ |= std::uint64_t{1} << i;
            return;
        }
}

void Animation::recountLive() {
    live_ = 0;
    for (std::size_t i = 0; i < states_.size() && i < kLiveBits; ++i)
        if (states_[i]->enabled)
            live_ |= std::uint64_t{1} << i;
}

Animation::~Animation() { unregisterAnim(animationRegistry(), this); }

void Animation::warnOnce(std::string_view name) const {
    if (std::find(warned_.begin(), warned_.end(), name) != warned_.end())
        return;
    warned_.emplace_back(name);
    Log::warning(str("animation on '", gameObject() ? gameObject()->name() : std::string("?"),
                     "': no clip named '", name, "'; ignored (add it with addClip)"));
}

void Animation::addClip(AnimationClipPtr c, std::string name) {
    if (!c) {
        Log::warning(str("animation on '", gameObject() ? gameObject()->name() : std::string("?"),
                         "': addClip without a clip ignored"));
        return;
    }
    settled_ = nullptr;
    if (name.empty())
        name = c->name();
    if (!clip)
        clip = c;
    // Replacing in place keeps the state's address, speed and wrapMode, so pointers from state()
    // stay valid. generation_ goes up because a playing state may just have been stopped.
    for (auto& s : states_)
        if (s->name == name) {
            s->clip = std::move(c);
            stopState(*s);
            ++generation_;
            return;
        }
    auto s = std::make_unique<AnimationState>();
    s->name = std::move(name);
    s->clip = std::move(c);
    s->wrapMode = wrapMode;
    // generation_ is not raised for a new name: the boxes of the other states do not move and the
    // new one is disabled, so an advance in progress can carry on.
    states_.push_back(std::move(s));
}

void Animation::removeClip(std::string_view name) {
    settled_ = nullptr;
    auto it = std::find_if(states_.begin(), states_.end(),
                           [&](const std::unique_ptr<AnimationState>& s) { return s->name == name; });
    if (it == states_.end())
        return;
    // Later states move down one index, so the bits in live_ no longer match and are rebuilt.
    // `clip` is left alone, so play() without a name can add it again.
    states_.erase(it);
    recountLive();
    ++generation_;
}

// Game code asks for the same clip many times a frame: the last hit is tried first.
AnimationState* Animation::state(std::string_view name) {
    // whoever holds a state to change may change anything about it
    settled_ = nullptr;
    return const_cast<AnimationState*>(std::as_const(*this).state(name));
}
const AnimationState* Animation::state(std::string_view name) const {
    // The remembered index may be stale after a removal, so both its range and the name are
    // checked before it is used.
    if (lastFound_ < states_.size() && states_[lastFound_]->name == name)
        return states_[lastFound_].get();
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i]->name == name) {
            lastFound_ = i;
            return states_[i].get();
        }
    return nullptr;
}

bool Animation::setSpeed(std::string_view name, float speed) {
    // through the const lookup: the speed is not part of what makes a play a no-op
    if (const AnimationState* st = std::as_const(*this).state(name)) {
        const_cast<AnimationState*>(st)->speed = speed;
        return true;
    }
    warnOnce(name);
    return false;
}

AnimationState* Animation::startState(std::string_view name) {
    AnimationState* st = state(name);
    if (!st) {
        warnOnce(name);
        return nullptr;
    }
    // A playing state keeps its time and weight. A stopped one starts at 0, or at its full length
    // when speed is negative, with weight 0 so that crossFade has something to fade from; play
    // raises the weight itself.
    if (!st->enabled) {
        st->enabled = true;
        st->time = st->speed < 0.0f ? st->length() : 0.0f;
        st->fresh = true;
        st->weight = 0.0f;
        markLive(st);
    }
    return st;
}

bool Animation::play(std::string_view name) {
    // A figure asks for the clip it is already playing, alone and in full, nearly every frame:
    // nothing would change but the count of plays (which event handlers are checked against).
    if (settled_ && settled_->name == name) {
        ++generation_;
        return true;
    }
    AnimationState* st = startState(name);
    if (!st)
        return false;
    // The clip may have been fading out from an earlier crossFade, so its fade fields are reset
    // along with the weight.
    for (auto& s : states_)
        if (s.get() != st)
            stopState(*s);
    st->weight = 1.0f;
    st->fadeRate = 0.0f;
    st->fadeTarget = 1.0f;
    st->stopWhenFaded = false;
    ++generation_;
    settled_ = st;
    return true;
}

bool Animation::play() {
    if (clip) {
        // The lookup uses the clip's own name, so a clip added only under another name gets a
        // second state here.
        if (!state(clip->name()))
            addClip(clip);
        return play(clip->name());
    }
    if (!states_.empty())
        return play(states_.front()->name);
    warnOnce("(default clip)");
    return false;
}

void Animation::crossFade(std::string_view name, float fadeSeconds) {
    // Written as a negated test so that NaN also ends up in play, as zero and negative values do.
    if (!(fadeSeconds > 0.0f)) {
        play(name);
        return;
    }
    settled_ = nullptr;
    AnimationState* st = startState(name);
    if (!st)
        return;
    // The rate covers the full range from 0 to 1, so a partly faded clip arrives sooner: 0.25 s
    // gives rate 4, and a weight of 0.5 reaches its goal in 0.125 s.
    const float rate = 1.0f / fadeSeconds;
    for (auto& sp : states_) {
        AnimationState& s = *sp;
        if (&s == st) {
            s.fadeTarget = 1.0f;
            s.stopWhenFaded = false;
            s.fadeRate = s.weight < 1.0f ? rate : 0.0f;
        } else if (s.enabled) {
            s.fadeTarget = 0.0f;
            s.stopWhenFaded = true;
            s.fadeRate = rate;
        }
    }
    ++generation_;
}

void Animation::rewind(std::string_view name) {
    if (AnimationState* st = state(name)) {
        st->time = st->speed < 0.0f ? st->length() : 0.0f;
        st->fresh = true;
    } else {
        warnOnce(name);
    }
}

void Animation::stop() {
    settled_ = nullptr;
    for (auto& s : states_)
        stopState(*s);
    ++generation_;
}

void Animation::stop(std::string_view name) {
    if (AnimationState* st = state(name)) {
        stopState(*st);
        ++generation_;
    }
}

bool Animation::isPlaying(std::string_view name) const {
    const AnimationState* st = state(name);
    return st && st->enabled;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(),
                       [](const std::unique_ptr<AnimationState>& s) { return s->enabled; });
}

bool Animation::addEvent(std::string_view clipName, float seconds, std::string functionName) {
    AnimationState* st = state(clipName);
    if (!st || !st->clip) {
        warnOnce(clipName);
        return false;
    }
    // The event goes into the shared clip, so other figures using that clip get it too.
    st->clip->addEvent(seconds, std::move(functionName));
    return true;
}

Pose Animation::currentPose() const {
    Pose out;
    float total = 0.0f;
    for (const auto& sp : states_) {
        const AnimationState& s = *sp;
        if (!s.enabled || s.weight <= 0.0f)
            continue;
        // A running weighted mean, so the weights need not add up to 1. Weights 0.5, 0.25 and 0.25
        // blend by 1, 1/3 and 1/4: the first pose replaces the rest pose entirely, and each later
        // one takes its share of the total so far.
        total += s.weight;
        out = Pose::blend(out, poseOf(s), s.weight / total);
    }
    return out;
}

void Animation::onEnable() {
    // The test keeps an object without clips from logging the default clip warning.
    if (playAutomatically && (clip || !states_.empty()))
        play();
}

void Animation::advance(float dt) {
    if (!std::isfinite(dt))
        return;
    const std::uint64_t gen = generation_;
    const bool all = states_.size() > kLiveBits;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (!all) {
            // Straight to the next clip that may be playing (clips only start in startState).
            if (i >= kLiveBits)
                break;
            // With bits 0 and 3 set and i = 1, ahead has its lowest bit at 2, so i jumps to 3. The
            // check above keeps i below 64, as shifting by the full width is undefined.
            const std::uint64_t ahead = live_ >> i;
            if (ahead == 0)
                break;
            i += static_cast<std::size_t>(std::countr_zero(ahead));
            if (i >= states_.size())
                break;
        }
        AnimationState& s = *states_[i];
        if (!s.enabled) {
            if (!all)
                live_ &= ~(std::uint64_t{1} << i);
            continue;
        }
        if (s.fadeRate > 0.0f) {
            const float step = s.fadeRate * std::abs(dt);
            // min and max land exactly on the target, which is what makes the equality test below
            // reliable.
            s.weight = s.weight < s.fadeTarget ? std::min(s.fadeTarget, s.weight + step)
                                               : std::max(s.fadeTarget, s.weight - step);
            if (s.weight == s.fadeTarget)
                s.fadeRate = 0.0f;
            if (s.stopWhenFaded && s.weight <= 0.0f) {
                settled_ = nullptr;
                stopState(s);
                continue;
            }
        }
        const double len = s.length();
        const WrapMode wrap = s.effectiveWrap();
        const double t0 = s.time / len;
        double t1 = (static_cast<double>(s.time) + static_cast<double>(dt) * s.speed) / len;
        bool ends = false;
        if (wrap == WrapMode::Once || wrap == WrapMode::ClampForever) {
            // For example, length 2, time 1.9, dt 0.2 and speed 1 give t1 = 1.05, held at 1. A
            // Once clip then ends after its events have fired; ClampForever stays enabled at the
            // end.
            if (t1 >= 1.0 && s.speed >= 0.0f) {
                t1 = 1.0;
                ends = wrap == WrapMode::Once;
            } else if (t1 <= 0.0 && s.speed < 0.0f) {
                t1 = 0.0;
                ends = wrap == WrapMode::Once;
            }
        }
        // Time and fresh are written before the events fire, so a handler that rewinds or restarts
        // the clip does not have its values overwritten.
        s.time = static_cast<float>(t1 * len);
        const bool inclusive = s.fresh;
        s.fresh = false;
        // A handler may remove this clip: its name is kept first (only when an event fires, this
        // runs for every playing clip every frame).
        std::string name;
        bool named = false;
        if (s.clip && gameObject()) {
            const bool loop = wrap == WrapMode::Loop || wrap == WrapMode::PingPong;
            const bool intact =
                forEachCrossedEvent(*s.clip, t0, t1, loop, inclusive, [&](const std::string& fn) {
                    if (!named) {
                        name = s.name;
                        named = true;
                    }
                    gameObject()->sendAnimationEvent(fn);
                    return generation_ == gen && !destroyed();
                });
            if (!intact) {
                // A handler played, stopped or removed clips: its word stands for this frame, except
                // that a Once clip that reached its end still ends, unless the handler restarted it.
                if (ends && !destroyed())
                    if (AnimationState* again = state(name);
                        again && again->enabled && again->time >= again->length())
                        stopState(*again);
                // The other clips wait for the next frame: the handler may have erased states, so
                // neither `s` nor the index can be used further.
                return;
            }
        }
        if (ends) {
            // If settled_ still pointed here, the next play of this name would take the shortcut
            // and return true without starting the clip.
            settled_ = nullptr;
            stopState(s);
        }
    }
}

} // namespace engine
