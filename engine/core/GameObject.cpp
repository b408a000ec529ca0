/*
 * Runs the life cycle of scene objects: creation, copying, activation, lookup and requests for
 * destruction. New components enter through attach, which wakes them at once or, while an
 * AwakeBatch is open, puts them on a pending list that the outermost batch drains. Activation
 * changes flow down the transform tree and wake components whose object had been inactive until
 * then. The object list and the destroy queue belong to the current engine's scene manager, so
 * creating, destroying and searching need a current engine. A shared epoch counter, advanced as
 * objects come, go or switch activity, tells the name lookup when its remembered answers are out
 * of date.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PerEngine.h"

#include <algorithm>

namespace engine {
namespace {
PerEngine<int> gBatchDepth{0};
// Entries are Refs, and a null one is skipped when the batch drains.
const PerEngine<std::vector<Ref<Component>>> gBatchPending;

// Wakes a component at most once. The awoken flag is set before awake runs, so a nested call, say
// from an awake that toggles its own object, returns at once. The enabled state is refreshed last
// because a component counts as enabled only once awoken.
void awakeComponent(Component* c) {
    if (c->awoken_ || c->destroyed_)
        return;
    GameObject* go = c->gameObject();
    if (!go->activeInHierarchy())
        return; // awakes when its object is first activated
    c->awoken_ = true;
    if (auto* e = Engine::tryCurrent())
        e->registerHooks(c);
    c->awake();
    c->refreshEnabledState();
}
} // namespace

AwakeBatch::AwakeBatch() { ++gBatchDepth; }
AwakeBatch::~AwakeBatch() {
    TB_ASSERT(gBatchDepth > 0, "awake batches close in the order they opened");
    if (--gBatchDepth > 0)
        return;
    // This batch's list is taken out first: an awake that opens a batch of its own (a prefab
    // instantiated in awake) gets that batch's objects awoken when its call returns, and the rest
    // of this list carries on afterwards. Objects made without a batch awake at once.
    std::vector<Ref<Component>> pending;
    pending.swap(gBatchPending);
    for (std::size_t i = 0; i < pending.size(); ++i)
        if (auto* c = pending[i].get())
            awakeComponent(c);
}

const std::vector<std::unique_ptr<GameObject>>& allGameObjects() {
    return Engine::current().scenes().objects();
}

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {
    ++detail::gObjectsEpoch;
}
// Memos in find hold raw pointers; the new epoch keeps them from matching once this object is
// gone.
GameObject::~GameObject() { ++detail::gObjectsEpoch; }

GameObject* GameObject::create(std::string name, GameObject* parent) {
    return Engine::current().scenes().createObject(std::move(name), parent);
}

void GameObject::destroy(GameObject* go, float delaySeconds) {
    if (!go || go->destroyed_)
        return;
    auto& e = Engine::current();
    // The due time is absolute game time: at 12.0 a delay of 2.5 gives 14.5, and a negative delay
    // counts as 0, giving 12.0.
    e.scenes().queueDestroy(go, e.time().time + static_cast<double>(std::max(0.0f, delaySeconds)));
}

void GameObject::destroy(Component* c) {
    if (!c || c->destroyed_)
        return;
    Engine::current().scenes().queueDestroy(c);
}

void GameObject::dontDestroyOnLoad(GameObject* go) {
    if (!go)
        return;
    // survivesLoads reads only the root's flag, so a mark on a child would have no effect while it
    // stayed a child.
    if (go->transform()->parent())
        go->transform()->setParent(nullptr, true);
    go->survives_ = true;
}

bool GameObject::survivesLoads() const { return transform_.root()->gameObject()->survives_; }

// Game code looks objects up by name every frame: the last few answers are kept until an object
// is created, destroyed, renamed, activated or deactivated.
GameObject* GameObject::find(std::string_view name) {
    // An entry matches only for the same object list, epoch and name. A null result is remembered
    // too, so repeated misses skip the scan.
    struct Memo {
        std::string name;
        const void* list = nullptr;
        std::uint64_t epoch = 0;
        GameObject* found = nullptr;
    };
    constexpr std::size_t kMemos = 8;
    static thread_local Memo memos[kMemos];
    static thread_local std::size_t nextMemo = 0;
    const auto& objects = allGameObjects();
    for (const Memo& m : memos)
        if (m.list == &objects && m.epoch == detail::gObjectsEpoch && m.name == name)
            return m.found;
    GameObject* found = nullptr;
    for (auto& go : objects)
        if (!go->destroyed_ && go->activeInHierarchy() && go->name() == name) {
            found = go.get();
            break;
        }
    // Slots are reused in a ring: the ninth store on a thread overwrites the first.
    Memo& m = memos[nextMemo++ % kMemos];
    m.name.assign(name);
    m.list = &objects;
    m.epoch = detail::gObjectsEpoch;
    m.found = found;
    return found;
}

// Scans on every call: setTag does not advance the epoch, so a remembered answer could go stale.
GameObject* GameObject::findWithTag(std::string_view tag) {
    for (auto& go : allGameObjects())
        if (!go->destroyed_ && go->activeInHierarchy() && go->tag() == tag)
            return go.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto& go : allGameObjects())
        if (!go->destroyed_ && go->activeInHierarchy() && go->tag() == tag)
            out.push_back(go.get());
    return out;
}

GameObject* GameObject::instantiate(const GameObject& original, GameObject* parent) {
    // Held until the whole tree is copied, so no awake sees a half-built copy; the recursive calls
    // only deepen the batch.
    AwakeBatch batch;
    GameObject* copy = create(original.name_, nullptr);
    copy->tag_ = original.tag_;
    copy->layer_ = original.layer_;
    // The copy has no parent yet, so the original's world pose can be written as local values;
    // setParent then keeps that pose under the new parent.
    copy->transform()->setLocalPosition(original.transform()->position());
    copy->transform()->setLocalRotation(original.transform()->rotation());
    copy->transform()->setLocalScale(original.transform()->lossyScale());
    if (parent)
        copy->transform()->setParent(parent->transform(), true);
    // components_ and cloners_ run in parallel, so index i must mean the same component in both.
    for (std::size_t i = 0; i < original.components_.size(); ++i) {
        const auto& c = original.components_[i];
        if (c->destroyed_)
            continue;
        if (!original.cloners_[i]) {
            const Component& uncopied = *c;
            Log::warning(str("instantiate: component ", typeid(uncopied).name(), " of '", original.name_,
                             "' cannot be copied; left out"));
            continue;
        }
        auto clone = original.cloners_[i](*c);
        copy->attach(std::move(clone), c->hooks_, original.cloners_[i]);
    }
    for (auto* ch : original.transform()->children()) {
        GameObject* cc = instantiate(*ch->gameObject(), copy);
        // The recursive call placed the child by world pose; the original local values replace
        // whatever that conversion produced.
        cc->transform()->setLocalPosition(ch->localPosition());
        cc->transform()->setLocalRotation(ch->localRotation());
        cc->transform()->setLocalScale(ch->localScale());
    }
    // Comes before the batch closes, so components of an inactive original stay unawoken until the
    // copy is first activated.
    copy->setActive(original.activeSelf_);
    return copy;
}

// The owner and transform links are set before any awake can run, and each component gets a cloner
// entry, null if it cannot be copied.
Component* GameObject::attach(std::unique_ptr<Component> c, std::uint32_t hooks, Cloner cloner) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->transform_ = transform();
    raw->hooks_ = hooks;
    componentHooks_ |= hooks;
    components_.push_back(std::move(c));
    cloners_.push_back(cloner);
    if (gBatchDepth > 0)
        gBatchPending.emplace_back(raw);
    else
        awakeComponent(raw);
    return raw;
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on)
        return;
    activeSelf_ = on;
    refreshActiveInHierarchy();
}

void GameObject::onParentChanged() { refreshActiveInHierarchy(); }

// An object is active only if its own flag and its parent's resulting state both are: a child with
// its flag on under an inactive parent gets false. The new state is stored before the recursion
// because children read it from here.
void GameObject::refreshActiveInHierarchy() {
    const Transform* p = transform_.parent();
    const bool now = activeSelf_ && (!p || p->gameObject()->activeInHierarchy());
    const bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed) {
        ++detail::gObjectsEpoch;
        // Goes by index because an awake may add components to this object and make the vector
        // reallocate.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroyed_)
                continue;
            if (now && !c->awoken_) {
                if (gBatchDepth > 0)
                    gBatchPending.emplace_back(c);
                else
                    awakeComponent(c);
            } else {
                c->refreshEnabledState();
            }
            if (!now)
                Routines::stopAll(c);
        }
    }
    // Children are visited even when this object's state did not change; each one works out its
    // own change.
    auto kids = transform_.children();
    for (auto* ch : kids)
        ch->gameObject()->refreshActiveInHierarchy();
}

GameObject* GameObject::findChild(std::string_view name) const {
    Transform* t = transform_.findDeep(name);
    return t ? t->gameObject() : nullptr;
}

void GameObject::sendAnimationEvent(std::string_view name) {
    // Indexed so that a handler may add components. The check comes just before each call, so a
    // component disabled by an earlier handler is skipped.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->isActiveAndEnabled())
            c->onAnimationEvent(name);
    }
}

} // namespace engine
