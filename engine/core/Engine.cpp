/*
 * Runs the frame loop, the timed routines and the static facades over the current engine. frame()
 * moves the clocks first, then calls each stage in a fixed order. Routines sit in one list polled
 * at three points: phase 2 in each physics step, phase 0 after updates, phase 1 after rendering.
 * Destroyed components and finished routines are only marked during the stages and leave the lists
 * at the end of the frame, so the passes can walk by index. Constructing an Engine makes it
 * current; destroying it restores the previous one, so engines must be destroyed in reverse order.
 */
#include "engine/core/Engine.h"

#include "engine/core/Application.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {
Engine* gCurrent = nullptr;
} // namespace

// One started routine. Entries are held by pointer, so a RoutineEntry* stays valid when a resumed
// routine starts others and the list grows. Once dead is set the routine is not resumed again. Its
// coroutine frame is destroyed at once, or, if it is running, by the code that resumed it.
struct Engine::RoutineEntry {
    std::uint64_t id = 0;
    Routine::Handle handle;
    // Compared by address in stopAll; ownerRef is what tells whether the owner still lives.
    Component* owner = nullptr;
    Ref<Component> ownerRef;
    bool hasOwner = false;
    bool dead = false;
    bool running = false;
    std::int64_t waitFrame = 0; // frame on which the current wait began
    std::int64_t waitFixed = 0; // physics step counter when the wait began
};

std::size_t detail::newStateSlot() {
    static std::atomic<std::size_t> next{0};
    // Relaxed order is enough, since only the uniqueness of the number matters.
    return next.fetch_add(1, std::memory_order_relaxed);
}

EngineState& EngineState::current() {
    // Serves calls made while no engine exists, such as Screen::setSize. An engine has its own
    // state, so values set here do not carry over to it.
    static EngineState processDefault;
    return gCurrent ? gCurrent->state() : processDefault;
}

Engine::Engine(Config cfg) : cfg_(cfg) {
    previous_ = gCurrent;
    // Must precede Screen::setSize, which writes to the state of the current engine.
    gCurrent = this;
    time_.fixedDeltaTime = cfg.fixedDeltaTime;
    Random::seed(cfg.seed);
    Screen::setSize(cfg.screenWidth, cfg.screenHeight);
    state_.headless = cfg.headless;
}

Engine::~Engine() {
    // Objects go while the systems still exist: an AudioSource's destructor, for one, stops its
    // voices through the AudioSystem.
    scenes_.destroyAll(true);
    for (auto& r : routines_)
        if (!r->dead && r->handle)
            r->handle.destroy();
    routines_.clear();
    systems_.clear();
    // The game's per-engine values go while this engine is still current (last slot first), so
    // whatever their destructors touch is this engine's, not the one that becomes current next.
    auto slots = std::move(state_.slots);
    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
        it->reset();
    gCurrent = previous_;
}

Engine& Engine::current() {
    TB_ASSERT(gCurrent, "no engine: create an engine::Engine first");
    return *gCurrent;
}
Engine* Engine::tryCurrent() { return gCurrent; }

void Engine::registerHooks(Component* c) {
    if (c->hooks_ & kHookUpdate)
        updateList_.push_back(c);
    if (c->hooks_ & kHookLateUpdate)
        lateList_.push_back(c);
    if (c->hooks_ & kHookFixedUpdate)
        fixedList_.push_back(c);
    if (c->hooks_ & kHookAnimatorIK)
        ikList_.push_back(c);
    if (c->hooks_ & kHookGUI)
        guiList_.push_back(c);
}

void Engine::queueStart(Component* c) {
    c->startQueued_ = true;
    startQueue_.push_back(c);
}

// Only marks the lists. Erasing here would shift entries under a pass that is walking them.
void Engine::componentDestroyed(Component*) { listsDirty_ = true; }

void Engine::purgeDestroyed() {
    if (!listsDirty_)
        return;
    auto dead = [](Component* c) { return c == nullptr || c->destroyed_; };
    std::erase_if(updateList_, dead);
    std::erase_if(lateList_, dead);
    std::erase_if(fixedList_, dead);
    std::erase_if(ikList_, dead);
    std::erase_if(guiList_, dead);
    std::erase_if(startQueue_, dead);
    listsDirty_ = false;
}

void Engine::callList(std::vector<Component*>& list, void (Component::*fn)()) {
    // Components added during the pass join the list's end and are called next frame.
    const std::size_t n = list.size();
    // Walks by index because a hook may add components and make the vector reallocate. The
    // started_ check holds back a component whose start has not run yet.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (componentActiveAndEnabled(*c) && c->started_)
            (c->*fn)();
    }
}

void Engine::setPaused(bool paused) {
    // Over a copy: a pause notice may make objects (an overlay), which hear the next notice.
    std::vector<Ref<GameObject>> objects;
    objects.reserve(scenes_.objects().size());
    for (auto& go : scenes_.objects())
        objects.emplace_back(go.get());
    for (auto& ref : objects) {
        GameObject* go = ref.get();
        // Empty when an earlier notice destroyed the object.
        if (!go)
            continue;
        for (std::size_t i = 0; i < go->components().size(); ++i) {
            Component* c = go->components()[i].get();
            if (c->isActiveAndEnabled())
                c->onApplicationPause(paused);
        }
    }
}

void Engine::notifySceneUnloading() {
    for (auto& s : systems_)
        s->sceneUnloading();
}
void Engine::notifySceneLoaded(const std::string& name) {
    for (auto& s : systems_)
        s->sceneLoaded(name);
}

void Engine::frame(float realDt) {
    if (!std::isfinite(realDt) || realDt < 0.0f) // a broken clock reading moves no clock
        realDt = 0.0f;
    TimeState& t = time_;
    ++t.frameCount;
    // Keeps the full real length, unlike deltaTime: a frame of 0.5 s at time scale 2 with a
    // maximum of 0.25 gives 0.5 here and 0.25 there.
    t.unscaledDeltaTime = realDt;
    t.unscaledTime += realDt;
    // The longest frame bounds the scaled frame time, so a high time scale cannot ask one frame for
    // an unbounded number of physics steps.
    t.deltaTime = std::min(realDt * t.timeScale, t.maximumDeltaTime);
    t.time += t.deltaTime;

    // 1. input
    if (script_)
        script_->feed(t.unscaledTime, t.frameCount, input_, clickResolver_, readyResolver_);
    input_.beginFrame();
    for (auto& s : systems_)
        s->input();

    // 2. scene load
    scenes_.processPendingLoad();

    // 3. first-frame calls, in creation order; starts may queue further starts
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (c->destroyed_ || c->started_)
            continue;
        if (!c->isActiveAndEnabled()) {
            c->startQueued_ = false; // queued again when it becomes enabled
            continue;
        }
        // Set before the call, so a start that disables and re-enables its component does not
        // queue it again.
        c->started_ = true;
        c->start();
    }
    startQueue_.clear();

    // 4. physics steps from scaled accumulated time; step code reads the fixed length
    t.fixedAccumulator += t.deltaTime;
    const double step = t.fixedDeltaTime;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 stays for the next frame.
    // The small tolerance lets a step run when rounding leaves the sum just short of it. A step of
    // zero would never drain the accumulator, hence the first test.
    while (step > 0.0 && t.fixedAccumulator >= step - 1e-9) {
        t.fixedAccumulator -= step;
        // While this is set, Time::deltaTime() and Time::time() return the fixed step and the
        // physics clock.
        t.inFixedStep = true;
        t.fixedTime += step;
        callList(fixedList_, &Component::fixedUpdate);
        for (auto& s : systems_)
            s->fixedStep(t.fixedDeltaTime);
        // Counted before the routines run, so one that began waiting in this step's fixedUpdate
        // resumes in this same step.
        ++state_.fixedSteps;
        runRoutines(2);
        t.inFixedStep = false;
    }

    // 5. updates
    callList(updateList_, &Component::update);
    for (auto& s : systems_)
        s->update(t.deltaTime);

    // 6. routines
    runRoutines(0);

    // 7. animation
    for (auto& s : systems_)
        s->animate(t.deltaTime);

    // 8. late updates
    callList(lateList_, &Component::lateUpdate);

    // 9. IK pass
    for (auto& s : systems_)
        s->ik();
    {
        // The same rules as callList, written out because this hook takes a layer argument.
        const std::size_t n = ikList_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (ikList_[i]->isActiveAndEnabled() && ikList_[i]->started_)
                ikList_[i]->onAnimatorIK(0);
    }

    // 10. render and immediate-mode UI
    for (auto& s : systems_)
        s->render();
    callList(guiList_, &Component::onGUI);

    // 11. end of frame
    runRoutines(1);

    // 12. deferred destruction
    scenes_.flushDestroyed(t.time);
    purgeDestroyed();
    // Erased here and not in runRoutines, whose loop relies on stable indices.
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) { return r->dead; });
    for (auto& s : systems_)
        s->endFrame();
}

void Engine::runRoutines(int phase) {
    const TimeState& t = time_;
    // Routines started during the pass have already run up to their first wait, so they are first
    // polled in a later pass.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry* r = routines_[i].get();
        if (r->dead)
            continue;
        // Ends a routine whose owner is gone, without resuming it.
        if (r->hasOwner && !r->ownerRef) {
            r->dead = true;
            r->handle.destroy();
            continue;
        }
        const WaitCondition& w = r->handle.promise().wait;
        bool ready = false;
        using K = WaitCondition::Kind;
        switch (w.kind) {
        case K::EndOfFrame: ready = phase == 1; break;
        case K::FixedStep: ready = phase == 2 && state_.fixedSteps > r->waitFixed; break;
        // The frame check gives one resume per frame: a routine started during the updates of
        // frame 10 goes on in frame 11.
        case K::None: ready = phase == 0 && t.frameCount > r->waitFrame; break;
        case K::Frames: ready = phase == 0 && t.frameCount >= w.frame; break;
        // Even a wait of 0 seconds lasts until the next frame. Game time stands still at time
        // scale 0, and so does this wait; RealSeconds goes on.
        case K::GameSeconds: ready = phase == 0 && t.frameCount > r->waitFrame && t.time >= w.until; break;
        case K::RealSeconds:
            ready = phase == 0 && t.frameCount > r->waitFrame && t.unscaledTime >= w.until;
            break;
        // Has no frame check, so a condition that already holds can resume the routine in the
        // frame where the wait began. An empty predicate is never ready.
        case K::Until: ready = phase == 0 && w.predicate && w.predicate(); break;
        }
        if (!ready)
            continue;
        // Tells stop and stopAll not to destroy a coroutine frame that is executing; the check
        // after resume does it instead.
        r->running = true;
        // Cleared before resuming, because the routine leaves its next wait in the same place.
        r->handle.promise().wait = WaitCondition{};
        r->waitFrame = t.frameCount;
        r->waitFixed = state_.fixedSteps;
        r->handle.resume();
        r->running = false;
        if (r->handle.promise().done || r->dead) {
            r->dead = true;
            r->handle.destroy();
        }
    }
}

// ---- Routines facade ----

void Routine::promise_type::unhandled_exception() {
    Log::error("routine: an exception escaped a timed routine; the routine ends");
    // Makes the code that resumed the routine destroy it, as after a normal end.
    done = true;
}

namespace wait {
detail::WaitAwaiter seconds(double s) {
    WaitCondition c;
    c.kind = WaitCondition::Kind::GameSeconds;
    // The deadline is fixed when the wait is made: 2 seconds at time 10 ends at 12. It reads the
    // game clock directly, since Time::time() would give the physics clock inside a fixed step.
    c.until = Engine::current().time().time + s;
    return {std::move(c)};
}
detail::WaitAwaiter realSeconds(double s) {
    WaitCondition c;
    c.kind = WaitCondition::Kind::RealSeconds;
    c.until = Engine::current().time().unscaledTime + s;
    return {std::move(c)};
}
detail::WaitAwaiter frames(int n) {
    WaitCondition c;
    c.kind = WaitCondition::Kind::Frames;
    // At least one frame: frames(3) in frame 10 resumes in frame 13, and frames(0) acts like
    // frames(1).
    c.frame = Engine::current().time().frameCount + std::max(1, n);
    return {std::move(c)};
}
detail::WaitAwaiter endOfFrame() { return {WaitCondition{WaitCondition::Kind::EndOfFrame, 0.0, 0, {}}}; }
detail::WaitAwaiter nextFixedStep() { return {WaitCondition{WaitCondition::Kind::FixedStep, 0.0, 0, {}}}; }
detail::WaitAwaiter until(std::function<bool()> pred) {
    return {WaitCondition{WaitCondition::Kind::Until, 0.0, 0, std::move(pred)}};
}
} // namespace wait

RoutineHandle Routines::start(Routine r, Component* owner) {
    Engine& e = Engine::current();
    auto h = r.release();
    TB_ASSERT(h, "a routine can be started once: this one is empty or was started already");
    if (!h)
        return {};
    auto entry = std::make_unique<Engine::RoutineEntry>();
    entry->id = e.nextRoutineId();
    entry->handle = h;
    entry->owner = owner;
    entry->ownerRef = owner;
    entry->hasOwner = owner != nullptr;
    entry->waitFrame = e.time().frameCount;
    entry->waitFixed = e.state().fixedSteps;
    auto* raw = entry.get();
    // Listed before its first run, so the routine's own body can already be found by stopAll,
    // which then marks it dead for the check below.
    e.routines().push_back(std::move(entry));
    raw->running = true;
    h.resume();
    raw->running = false;
    if (h.promise().done || raw->dead) {
        raw->dead = true;
        h.destroy();
        // A routine that ends without waiting gives an empty handle, as there is nothing left to
        // stop.
        return {};
    }
    return RoutineHandle{raw->id};
}

void Routines::stop(RoutineHandle h) {
    if (!h)
        return;
    for (auto& r : Engine::current().routines()) {
        if (r->id == h.id && !r->dead) {
            r->dead = true;
            if (!r->running)
                r->handle.destroy();
            return;
        }
    }
}

void Routines::stopAll(const Component* owner) {
    auto* e = Engine::tryCurrent();
    if (!e)
        return;
    for (auto& r : e->routines()) {
        if (!r->dead && r->hasOwner && r->owner == owner) {
            r->dead = true;
            if (!r->running)
                r->handle.destroy();
        }
    }
}

bool Routines::running(RoutineHandle h) {
    // An id no longer in the list means the routine ended and its entry was erased.
    for (auto& r : Engine::current().routines())
        if (r->id == h.id)
            return !r->dead;
    return false;
}

std::size_t Routines::count() {
    std::size_t n = 0;
    // Dead entries stay listed until the end of the frame, so they are left out here.
    for (auto& r : Engine::current().routines())
        n += r->dead ? 0 : 1;
    return n;
}

// ---- Time facade ----

float Time::deltaTime() {
    const auto& t = Engine::current().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::current().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::current().time().fixedDeltaTime; }
// The floor bounds the number of physics steps: 0.1 s of game time takes about 1000 at most.
void Time::setFixedDeltaTime(float s) { Engine::current().time().fixedDeltaTime = std::max(1e-4f, s); }
float Time::maximumDeltaTime() { return Engine::current().time().maximumDeltaTime; }
void Time::setMaximumDeltaTime(float s) { Engine::current().time().maximumDeltaTime = std::max(1e-4f, s); }
float Time::timeScale() { return Engine::current().time().timeScale; }
// Negative scales become 0, so game time can stop but not run backwards.
void Time::setTimeScale(float s) { Engine::current().time().timeScale = std::max(0.0f, s); }
double Time::time() {
    const auto& t = Engine::current().time();
    return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::unscaledTime() { return Engine::current().time().unscaledTime; }
// Moves once per frame, so two reads within a frame are equal and cannot time code.
double Time::realtimeSinceStartup() { return Engine::current().time().unscaledTime; }
std::int64_t Time::frameCount() { return Engine::current().time().frameCount; }
bool Time::inFixedStep() { return Engine::current().time().inFixedStep; }

InputState& Input::state() { return Engine::current().input(); }

// ---- Screen and application ----

int Screen::width() { return EngineState::current().screenWidth; }
int Screen::height() { return EngineState::current().screenHeight; }
ScreenOrientation Screen::orientation() {
    const EngineState& s = EngineState::current();
    // A square screen counts as landscape.
    return s.screenWidth >= s.screenHeight ? ScreenOrientation::Landscape : ScreenOrientation::Portrait;
}
void Screen::setSize(int w, int h) {
    EngineState& s = EngineState::current();
    // Sizes of zero or less become 1, so a width to height ratio stays defined.
    s.screenWidth = std::max(1, w);
    s.screenHeight = std::max(1, h);
}

} // namespace engine
