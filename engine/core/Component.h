#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;
struct Collision;
class Collider;

/// Bit per lifecycle hook; the engine keeps one call list per hook and only lists the
/// components whose class overrides it.
enum Hook : std::uint32_t {
    kHookUpdate = 1u << 0,
    kHookLateUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
    kHookAnimatorIK = 1u << 3,
    kHookGUI = 1u << 4,
    kHookCollision = 1u << 5, ///< any of onCollisionEnter/Stay/Exit
    kHookTrigger = 1u << 6,   ///< any of onTriggerEnter/Stay/Exit
};

/// Base of every game component. The engine calls the hooks on the main thread in the frame
/// order written in Engine.cpp:
/// - `awake` once when created (for a scene's objects: after the scene builder has set every
///   field, before any `start`), `onEnable`/`onDisable` when it becomes active and enabled or
///   stops being so, `start` once before its first frame update, `onDestroy` once at the end.
/// - `update` every frame, `lateUpdate` after every update of the frame, `fixedUpdate` at every
///   physics step (Time::deltaTime() reads the fixed step there), `onAnimatorIK` in the IK pass,
///   `onGUI` in the immediate-mode UI pass.
/// - collision, trigger, animation-event and application pause hooks as they happen.
/// A disabled component or one on an inactive object gets none of the per-frame calls.
/// Hooks must be public overrides so the engine can see which ones a class implements.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    /// IK pass of an animation layer (after late update).
    virtual void onAnimatorIK(int /*layer*/) {}
    /// An animation event placed on a clip; `name` is the handler the clip names.
    virtual void onAnimationEvent(std::string_view /*name*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onGUI() {}
    virtual void onDestroy() {}

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const { return transform_; }
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    /// Enables or disables; calls onEnable/onDisable when the effective state changes.
    void setEnabled(bool on);
    /// Active object, enabled, alive and not detached: the per-frame hooks are called.
    bool isActiveAndEnabled() const;
    /// Takes the component off every engine callback while it stays alive and reachable.
    void detachFromCallbacks();
    bool detached() const { return detached_; }
    bool destroyed() const { return destroyed_; }

    /// Starts a timed routine owned by this component; it stops when the component is
    /// destroyed or its object is deactivated. Runs at once up to its first wait. Refused (an
    /// empty handle, nothing runs) on an inactive object and from onDisable/onDestroy of a
    /// component that is being destroyed.
    RoutineHandle startRoutine(Routine r);
    void stopRoutine(RoutineHandle& h);
    void stopAllRoutines();

    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;

    // Engine bookkeeping, not for game code.
    std::uint32_t hooks_ = 0;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false; // in the scene manager's destroy list
    bool destroying_ = false;    // its onDisable/onDestroy are running
    bool destroyed_ = false;
    bool detached_ = false;
    std::uint64_t order_ = 0;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr; // its object's transform, kept when attached (asked very often)

    /// Called by the engine when the component's effective enabled state may have changed.
    void refreshEnabledState();

private:
    bool enabled_ = true;
};

/// Computes the hook mask of a component class from the hooks it overrides.
template <class T> constexpr std::uint32_t hookMaskOf() {
    std::uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>)
        m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>)
        m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
        m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onAnimatorIK), void (Component::*)(int)>)
        m |= kHookAnimatorIK;
    if constexpr (!std::is_same_v<decltype(&T::onGUI), void (Component::*)()>)
        m |= kHookGUI;
    using CollisionHook = void (Component::*)(const Collision&);
    if constexpr (!std::is_same_v<decltype(&T::onCollisionEnter), CollisionHook> ||
                  !std::is_same_v<decltype(&T::onCollisionStay), CollisionHook> ||
                  !std::is_same_v<decltype(&T::onCollisionExit), CollisionHook>)
        m |= kHookCollision;
    using TriggerHook = void (Component::*)(Collider&);
    if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), TriggerHook> ||
                  !std::is_same_v<decltype(&T::onTriggerStay), TriggerHook> ||
                  !std::is_same_v<decltype(&T::onTriggerExit), TriggerHook>)
        m |= kHookTrigger;
    return m;
}

} // namespace engine
