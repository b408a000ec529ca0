/*
 * Turns changes of a component's effective state into onEnable and onDisable calls, and queues its
 * first start. enabledCalled_ remembers which of the two hooks ran last, so they alternate however
 * often refreshEnabledState() is called.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::compareTag(std::string_view t) const { return gameObject_ && gameObject_->compareTag(t); }

bool Component::isActiveAndEnabled() const { return componentActiveAndEnabled(*this); }

void Component::setEnabled(bool on) {
    if (enabled_ == on)
        return;
    enabled_ = on;
    refreshEnabledState();
}

void Component::detachFromCallbacks() {
    if (detached_)
        return;
    if (enabledCalled_) {
        enabledCalled_ = false;
        onDisable();
    }
    detached_ = true;
}

void Component::refreshEnabledState() {
    // Before awake, setEnabled only records the flag and no hook runs.
    if (!awoken_ || destroyed_)
        return;
    const bool want = isActiveAndEnabled();
    if (want && !enabledCalled_) {
        // Set before the hook, so a refresh from inside onEnable does not call it again.
        enabledCalled_ = true;
        onEnable();
        if (!started_ && !startQueued_)
            if (auto* e = Engine::tryCurrent())
                e->queueStart(this);
    } else if (!want && enabledCalled_) {
        enabledCalled_ = false;
        onDisable();
    }
}

RoutineHandle Component::startRoutine(Routine r) {
    // Returning here drops the routine before its first step has run.
    if (destroyed_ || destroying_ || !gameObject_ || !gameObject_->activeInHierarchy())
        return {};
    return Routines::start(std::move(r), this);
}

void Component::stopRoutine(RoutineHandle& h) {
    Routines::stop(h);
    h = {};
}

void Component::stopAllRoutines() { Routines::stopAll(this); }

} // namespace engine
