#include "engine/anim/AnimationSystem.h"

#include "engine/anim/AnimRegistry.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationRecorder.h"
#include "engine/anim/Animator.h"
#include "engine/core/PerEngine.h"

#include <algorithm>

namespace engine {

std::vector<Animator*>& animatorRegistry() {
    static const PerEngine<std::vector<Animator*>> v;
    return v.local();
}
std::vector<Animation*>& animationRegistry() {
    static const PerEngine<std::vector<Animation*>> v;
    return v.local();
}
std::vector<AnimationRecorder*>& recorderRegistry() {
    static const PerEngine<std::vector<AnimationRecorder*>> v;
    return v.local();
}

namespace {
template <class T> void compact(std::vector<T*>& v) { std::erase(v, nullptr); }

// Components created during the pass (by an event handler) join the list's end and start next
// frame; the list is walked by index because it may grow meanwhile.
template <class T, class F> void visit(std::vector<T*>& list, F&& f) {
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        T* c = list[i];
        if (c && !c->destroyed() && c->isActiveAndEnabled())
            f(*c);
    }
}
} // namespace

void AnimationSystem::animate(float dt) {
    compact(animatorRegistry());
    compact(animationRegistry());
    compact(recorderRegistry());
    const float real = Engine::current().time().unscaledDeltaTime;
    visit(animatorRegistry(), [&](Animator& a) { a.advance(a.updateUnscaled() ? real : dt); });
    visit(animationRegistry(), [&](Animation& a) { a.advance(dt); });
    visit(recorderRegistry(), [&](AnimationRecorder& r) {
        if (r.isRecording())
            r.record(dt);
    });
}

} // namespace engine
