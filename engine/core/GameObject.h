#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class SceneManager;

namespace detail {
/// Changes whenever an object may start or stop matching a lookup by name: created, destroyed,
/// renamed, activated or deactivated (GameObject::find remembers its recent answers until then).
inline std::uint64_t gObjectsEpoch = 0;
} // namespace detail

/// While one of these lives, creation hooks (awake, onEnable, start queueing) of new components
/// wait; they run in creation order when the outermost batch closes. Scene builders and prefab
/// builders run inside a batch so that every field is set before `awake`.
class AwakeBatch {
public:
    AwakeBatch();
    ~AwakeBatch();
    AwakeBatch(const AwakeBatch&) = delete;
    AwakeBatch& operator=(const AwakeBatch&) = delete;
};

/// A scene object: name, tag, layer, active flag, a transform and its components. Created through
/// `GameObject::create` (or a prefab), owned by the scene manager, destroyed at the end of the
/// frame by `destroy`. Objects marked with `dontDestroyOnLoad` survive scene loads.
class GameObject : public Object {
public:
    /// Creates an empty active object at the world origin in the current scene.
    static GameObject* create(std::string name = "GameObject", GameObject* parent = nullptr);
    /// Destroys at the end of the frame (or after `delaySeconds` of game time); children too.
    static void destroy(GameObject* go, float delaySeconds = 0.0f);
    static void destroy(Component* c);
    /// Copies an object and its children with every copyable component (a prefab instance).
    static GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
    /// The first active object with this name, or nullptr.
    static GameObject* find(std::string_view name);
    /// The first active object with this tag, or nullptr.
    static GameObject* findWithTag(std::string_view tag);
    static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);
    /// Every live component of type T on active objects (in creation order).
    template <class T> static std::vector<T*> findObjectsOfType(bool includeInactive = false);
    template <class T> static T* findObjectOfType(bool includeInactive = false);
    /// Marks the object to survive scene loads, with everything under it, now and later. A child
    /// is made a root first (keeping its world pose).
    static void dontDestroyOnLoad(GameObject* go);

    explicit GameObject(std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) {
        name_ = std::move(n);
        ++detail::gObjectsEpoch;
    }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    /// Game code compares tags with literals many times a frame: written so that the length is the
    /// literal's, and the comparison of its few bytes is inlined rather than a library call.
    bool compareTag(std::string_view t) const {
        return tag_.size() == t.size() && std::memcmp(tag_.data(), t.data(), t.size()) == 0;
    }
    int layer() const { return layer_; }
    void setLayer(int l) {
        if (l != layer_) {
            layer_ = l;
            layerChanges_.fetch_add(1, std::memory_order_relaxed);
        }
    }
    /// How many times any object's layer has changed so far: the physics looks an object's pairs
    /// up again after a change, and skips the look while this count stands.
    static std::uint64_t layerChanges() { return layerChanges_.load(std::memory_order_relaxed); }

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates; inactive objects get no calls and their routines end.
    void setActive(bool on);
    /// True when the object's root was marked with `dontDestroyOnLoad` (children made later too).
    bool survivesLoads() const;
    bool destroyed() const { return destroyed_; }

    /// Adds a component; `init` runs before its `awake` (this is where a scene author sets fields).
    template <class T, class... A> T* addComponent(A&&... args);
    template <class T> T* addComponentWith(const std::function<void(T&)>& init);
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Depth-first search of the descendants by name.
    GameObject* findChild(std::string_view name) const;

    /// Broadcasts an animation event to every component of this object.
    void sendAnimationEvent(std::string_view name);

    // Engine bookkeeping.
    void onParentChanged();
    void refreshActiveInHierarchy();
    using Cloner = std::unique_ptr<Component> (*)(const Component&);
    std::vector<Cloner> cloners_;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    bool survives_ = false;
    std::uint64_t order_ = 0;
    std::uint32_t componentHooks_ = 0; // hook bits of every component it has had (a quick "nobody listens")

private:
    Component* attach(std::unique_ptr<Component> c, std::uint32_t hooks, Cloner cloner);
    friend class SceneManager;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    inline static std::atomic<std::uint64_t> layerChanges_{0};
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates ----

template <class T> GameObject::Cloner clonerOf() {
    if constexpr (std::is_copy_constructible_v<T>)
        return [](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        };
    else
        return nullptr;
}

template <class T, class... A> T* GameObject::addComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    return static_cast<T*>(attach(std::move(c), hookMaskOf<T>(), clonerOf<T>()));
}

template <class T> T* GameObject::addComponentWith(const std::function<void(T&)>& init) {
    static_assert(std::is_base_of_v<Component, T>);
    T* t = nullptr;
    {
        AwakeBatch batch; // awake runs when the batch closes, after init
        t = static_cast<T*>(attach(std::make_unique<T>(), hookMaskOf<T>(), clonerOf<T>()));
        init(*t);
    }
    return t;
}

namespace detail {
/// `dynamic_cast<T*>(c)` with the answer remembered per concrete component class: lookups by type
/// run every frame in game code, and a failed dynamic_cast walks the whole class tree each time.
/// The offset from a component to its T part is fixed for a given concrete class, so one cast per
/// class and T is enough. The answers live in a small open-addressed table per T (per thread) that
/// keeps every class it has seen: with a direct-mapped table two classes that happened to share a
/// slot (which depends only on where the linker put their type records) kept evicting each other,
/// and one build of the game ran its look-ups several times slower than the next. A full table
/// (more classes than slots) just casts.
template <class T> struct CastCache {
    struct Entry {
        const std::type_info* type;
        std::ptrdiff_t offset; // kNotT: this class is no T
    };
    static constexpr std::ptrdiff_t kNotT = PTRDIFF_MIN;
    static constexpr std::uintptr_t kSlots = 128;
    static std::uintptr_t slotOf(const std::type_info* type) {
        // type records are 16 bytes apart: neighbours take neighbouring slots
        const auto bits = reinterpret_cast<std::uintptr_t>(type);
        return ((bits >> 4) ^ (bits >> 11)) & (kSlots - 1);
    }
    static T* resolve(const Entry& e, Component* c) {
        return e.offset == kNotT ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset);
    }
    // The probe past a taken home slot, and the first cast of a class.
    [[gnu::noinline]] static T* slow(Entry* entries, const std::type_info* type, Component* c) {
        std::uintptr_t slot = slotOf(type);
        for (std::uintptr_t probe = 0; probe < kSlots; ++probe, slot = (slot + 1) & (kSlots - 1)) {
            Entry& e = entries[slot];
            if (e.type == type)
                return resolve(e, c);
            if (!e.type) {
                T* t = dynamic_cast<T*>(c);
                e = {type, t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : kNotT};
                return t;
            }
        }
        return dynamic_cast<T*>(c);
    }
};

template <class T> T* castComponent(Component* c) {
    using Cache = CastCache<T>;
    static thread_local typename Cache::Entry entries[Cache::kSlots];
    const std::type_info* type = &typeid(*c);
    const typename Cache::Entry& home = entries[Cache::slotOf(type)];
    if (home.type == type)
        return Cache::resolve(home, c);
    return Cache::slow(entries, type, c);
}
} // namespace detail

/// What Component::isActiveAndEnabled answers, open to the compiler for the engine's passes
/// over every component each frame.
inline bool componentActiveAndEnabled(const Component& c) {
    return c.enabled() && !c.destroyed_ && !c.detached_ && c.awoken_ && c.gameObject_ &&
           c.gameObject_->activeInHierarchy();
}

template <class T> T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = detail::castComponent<T>(c.get()))
                return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = detail::castComponent<T>(c.get()))
                out.push_back(t);
    return out;
}

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_)
        return nullptr;
    if (auto* t = getComponent<T>())
        return t;
    for (auto* ch : transform_.children())
        if (auto* t = ch->gameObject()->getComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_)
        return out;
    for (auto* t : getComponents<T>())
        out.push_back(t);
    for (auto* ch : transform_.children())
        for (auto* t : ch->gameObject()->getComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

template <class T> T* GameObject::getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* c = t->gameObject()->getComponent<T>())
            return c;
    return nullptr;
}

template <class T> T* Component::getComponent() const { return gameObject_->getComponent<T>(); }
template <class T> T* Component::getComponentInChildren(bool inc) const {
    return gameObject_->getComponentInChildren<T>(inc);
}
template <class T> T* Component::getComponentInParent() const {
    return gameObject_->getComponentInParent<T>();
}

/// All live game objects in creation order (the scene manager's list).
const std::vector<std::unique_ptr<GameObject>>& allGameObjects();

template <class T> std::vector<T*> GameObject::findObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (auto& go : allGameObjects()) {
        if (go->destroyed_ || (!includeInactive && !go->activeInHierarchy()))
            continue;
        for (auto& c : go->components_)
            if (!c->destroyed_)
                if (auto* t = detail::castComponent<T>(c.get()))
                    out.push_back(t);
    }
    return out;
}

template <class T> T* GameObject::findObjectOfType(bool includeInactive) {
    for (auto& go : allGameObjects()) {
        if (go->destroyed_ || (!includeInactive && !go->activeInHierarchy()))
            continue;
        for (auto& c : go->components_)
            if (!c->destroyed_)
                if (auto* t = detail::castComponent<T>(c.get()))
                    return t;
    }
    return nullptr;
}

} // namespace engine
