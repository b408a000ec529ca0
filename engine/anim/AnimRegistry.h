#pragma once
// Engine side of the animation layer: the live animation components in creation order, so that
// the AnimationSystem visits them without searching the scene every frame.
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine {

class Animator;
class Animation;
class AnimationRecorder;

std::vector<Animator*>& animatorRegistry();
std::vector<Animation*>& animationRegistry();
std::vector<AnimationRecorder*>& recorderRegistry();

/// Takes a component out of its list (its slot is emptied; the system compacts later).
template <class T> void unregisterAnim(std::vector<T*>& list, T* p) {
    for (auto& e : list)
        if (e == p)
            e = nullptr;
}

/// Calls `fire(name)` for each event of `clip` crossed when the normalised time moves from `t0` to
/// `t1` (unwrapped passes; events exactly at t0 count only with `inclusiveStart`). A clip that
/// does not loop has events in its first pass only. Stops early when `fire` returns false; returns
/// false then.
template <class F>
bool forEachCrossedEvent(const AnimationClip& clip, double t0, double t1, bool loop, bool inclusiveStart,
                         F&& fire) {
    const auto& events = clip.events();
    if (events.empty() || (t0 == t1 && !inclusiveStart))
        return true;
    // Names are copied first: a handler may add events to this very clip.
    std::vector<std::string> due;
    const double len = clip.length();
    const bool forward = t1 >= t0;
    auto crossed = [&](double p) {
        if (forward)
            return (inclusiveStart ? p >= t0 : p > t0) && p <= t1;
        return (inclusiveStart ? p <= t0 : p < t0) && p >= t1;
    };
    if (!loop) {
        for (const auto& e : events)
            if (crossed(e.time / len))
                due.push_back(e.functionName);
        if (!forward)
            std::reverse(due.begin(), due.end());
    } else {
        // A very short clip under a long frame could cross thousands of passes; past this many a
        // frame's events are dropped rather than stalling the frame.
        constexpr double kMaxPasses = 256.0;
        const double lo = std::floor(std::min(t0, t1));
        const double hi = std::min(std::floor(std::max(t0, t1)), lo + kMaxPasses);
        if (forward) {
            for (double k = lo; k <= hi; k += 1.0)
                for (const auto& e : events)
                    if (crossed(k + e.time / len))
                        due.push_back(e.functionName);
        } else {
            for (double k = hi; k >= lo; k -= 1.0)
                for (auto it = events.rbegin(); it != events.rend(); ++it)
                    if (crossed(k + it->time / len))
                        due.push_back(it->functionName);
        }
    }
    for (const auto& name : due)
        if (!fire(name))
            return false;
    return true;
}

} // namespace engine
