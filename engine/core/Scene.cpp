#include "engine/core/Scene.h"

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <algorithm>

namespace engine {
namespace {
std::map<std::string, SceneBuilder, std::less<>>& sceneTable() {
    static std::map<std::string, SceneBuilder, std::less<>> t;
    return t;
}
std::map<std::string, Prefabs::Builder, std::less<>>& prefabTable() {
    static std::map<std::string, Prefabs::Builder, std::less<>> t;
    return t;
}
// Frames a background load takes before the scene switches (progress climbs meanwhile).
constexpr int kAsyncLoadFrames = 4;
// Rounds of a destroy pass: destructions asked for during one round happen in the next.
constexpr int kMaxDestroyPasses = 16;
} // namespace

void SceneRegistry::add(const std::string& name, SceneBuilder b) { sceneTable()[name] = std::move(b); }
void SceneRegistry::remove(std::string_view name) {
    if (auto it = sceneTable().find(name); it != sceneTable().end())
        sceneTable().erase(it);
}
bool SceneRegistry::has(std::string_view name) { return sceneTable().find(name) != sceneTable().end(); }
const SceneBuilder* SceneRegistry::get(std::string_view name) {
    auto it = sceneTable().find(name);
    return it == sceneTable().end() ? nullptr : &it->second;
}
std::vector<std::string> SceneRegistry::names() {
    std::vector<std::string> out;
    for (auto& [n, b] : sceneTable())
        out.push_back(n);
    return out;
}

ScopedScene::ScopedScene(std::string name, SceneBuilder builder) : name_(std::move(name)) {
    if (const SceneBuilder* old = SceneRegistry::get(name_))
        previous_ = *old;
    SceneRegistry::add(name_, std::move(builder));
}

ScopedScene::~ScopedScene() {
    if (previous_)
        SceneRegistry::add(name_, std::move(*previous_));
    else
        SceneRegistry::remove(name_);
}

void Prefabs::add(const std::string& name, Builder b) { prefabTable()[name] = std::move(b); }
bool Prefabs::has(std::string_view name) { return prefabTable().find(name) != prefabTable().end(); }
GameObject* Prefabs::instantiate(std::string_view name, const glm::vec3& pos, const glm::quat& rot,
                                 GameObject* parent) {
    auto it = prefabTable().find(name);
    if (it == prefabTable().end()) {
        Log::warning(str("Prefabs: no prefab named '", name, "'; nothing instantiated"));
        return nullptr;
    }
    AwakeBatch batch;
    GameObject* go = it->second();
    TB_ASSERT(go, "a prefab builder returns the object it built");
    if (!go)
        return nullptr;
    go->transform()->setPosition(pos);
    go->transform()->setRotation(rot);
    if (parent)
        go->transform()->setParent(parent->transform(), true);
    return go;
}

void SceneManager::loadScene(std::string_view name) { Engine::current().scenes().requestLoad(name); }

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(std::string_view name) {
    auto& sm = Engine::current().scenes();
    auto op = std::make_shared<AsyncLoad>();
    op->name = std::string(name);
    if (!SceneRegistry::has(name)) {
        Log::error(str("loadSceneAsync: no scene named '", name, "'"));
        op->isDone = true;
        op->progress = 1.0f;
        return op;
    }
    op->framesLeft = kAsyncLoadFrames;
    sm.asyncLoads_.push_back(op);
    return op;
}

const std::string& SceneManager::activeSceneName() { return Engine::current().scenes().active_; }
int SceneManager::loadCount() { return Engine::current().scenes().loads_; }

GameObject* SceneManager::createObject(std::string name, GameObject* parent) {
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = go.get();
    raw->order_ = nextOrder_++;
    objects_.push_back(std::move(go));
    if (parent)
        raw->transform()->setParent(parent->transform(), false);
    return raw;
}

void SceneManager::requestLoad(std::string_view name) {
    if (!SceneRegistry::has(name)) {
        Log::error(str("loadScene: no scene named '", name, "'; staying in '", active_, "'"));
        return;
    }
    pendingLoad_ = std::string(name);
}

bool SceneManager::processPendingLoad() {
    // Background loads advance one step a frame; the first ready one that may activate wins.
    for (auto& op : asyncLoads_) {
        if (op->framesLeft > 0) {
            --op->framesLeft;
            op->progress = 0.9f * static_cast<float>(kAsyncLoadFrames - op->framesLeft) / kAsyncLoadFrames;
        }
    }
    for (auto it = asyncLoads_.begin(); it != asyncLoads_.end(); ++it) {
        auto op = *it;
        if (op->framesLeft == 0 && op->allowSceneActivation) {
            asyncLoads_.erase(it);
            loadNow(op->name);
            op->progress = 1.0f;
            op->isDone = true;
            return true;
        }
    }
    if (pendingLoad_.empty())
        return false;
    std::string name = std::move(pendingLoad_);
    pendingLoad_.clear();
    loadNow(name);
    return true;
}

void SceneManager::loadNow(std::string_view name) {
    const SceneBuilder* found = SceneRegistry::get(name);
    if (!found) {
        Log::error(str("loadScene: no scene named '", name, "'"));
        return;
    }
    // A copy: the builder may register scenes itself, even one of its own name.
    const SceneBuilder builder = *found;
    auto& e = Engine::current();
    e.notifySceneUnloading();
    destroyAll(false);
    active_ = std::string(name);
    ++loads_;
    TB_TRACE("SceneLoaded", {"name", Trace::v(active_)});
    {
        AwakeBatch batch;
        builder();
    }
    e.notifySceneLoaded(active_);
}

void SceneManager::destroyAll(bool includeSurvivors) {
    // Children first so that parents outlive them during onDestroy. An onDestroy may make objects
    // (debris, a farewell sound): they belong to the scene being torn down and go with it, so the
    // pass repeats over what was made meanwhile (walking a copy: the list grows under us).
    for (int pass = 0; pass < kMaxDestroyPasses; ++pass) {
        std::vector<GameObject*> doomed;
        for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
            if (!(*it)->destroyed_ && (includeSurvivors || !(*it)->survivesLoads()))
                doomed.push_back(it->get());
        if (doomed.empty())
            break;
        for (GameObject* go : doomed)
            if (!go->destroyed_)
                destroyNow(go);
    }
    dropDestroyed();
}

void SceneManager::queueDestroy(GameObject* go, double at) {
    if (go->destroyQueued_)
        return;
    if (at <= Engine::current().time().time)
        go->destroyQueued_ = true;
    pendingObjects_.emplace_back(go, at);
}

void SceneManager::queueDestroy(Component* c) {
    // Once only: the component's memory goes when it is destroyed, a second entry would dangle.
    if (c->destroyQueued_)
        return;
    c->destroyQueued_ = true;
    pendingComponents_.push_back(c);
}

void SceneManager::flushDestroyed(double gameTime) {
    if (pendingObjects_.empty() && pendingComponents_.empty())
        return;
    // Destructions asked for by the onDisable/onDestroy calls of this pass happen in this pass too,
    // so that nothing destroyed this frame gets another frame of calls. The cap only ends a chain
    // that makes and destroys objects without end; the rest then goes next frame.
    for (int pass = 0; pass < kMaxDestroyPasses; ++pass) {
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        std::vector<GameObject*> due;
        std::vector<std::pair<GameObject*, double>> later;
        for (auto& [go, at] : pendingObjects_) {
            if (at <= gameTime)
                due.push_back(go);
            else
                later.emplace_back(go, at);
        }
        pendingObjects_ = std::move(later);
        if (comps.empty() && due.empty())
            break;
        for (auto* c : comps)
            if (!c->destroyed_)
                destroyComponentNow(c);
        for (auto* go : due)
            if (!go->destroyed_)
                destroyNow(go);
    }
    dropDestroyed();
}

void SceneManager::dropDestroyed() {
    // Entries whose target went with a destroyed object must not outlive its memory.
    std::erase_if(pendingObjects_, [](auto& p) { return p.first->destroyed_; });
    std::erase_if(pendingComponents_,
                  [](Component* c) { return c->destroyed_ || c->gameObject()->destroyed_; });
    Engine::current().purgeDestroyed();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return g->destroyed_; });
}

void SceneManager::destroyComponentNow(Component* c) {
    if (c->destroyed_)
        return;
    c->destroying_ = true;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisable();
    }
    Routines::stopAll(c);
    if (c->awoken_)
        c->onDestroy();
    c->destroyed_ = true;
    Engine::current().componentDestroyed(c);
    c->invalidateHandlesNow();
    GameObject* go = c->gameObject();
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        if (go->components_[i].get() == c) {
            graveyard_.push_back(std::move(go->components_[i]));
            go->components_.erase(go->components_.begin() + static_cast<std::ptrdiff_t>(i));
            go->cloners_.erase(go->cloners_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    Engine::current().purgeDestroyed();
    graveyard_.clear();
}

void SceneManager::destroyNow(GameObject* go) {
    if (go->destroyed_)
        return;
    auto kids = go->transform()->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        destroyNow((*it)->gameObject());
    go->destroyed_ = true;
    ++detail::gObjectsEpoch;
    // Indexed walks: a hook may still add a component to the dying object.
    auto& comps = go->components_;
    for (std::size_t i = 0; i < comps.size(); ++i)
        comps[i]->destroying_ = true;
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->destroyed_)
            continue;
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
        Routines::stopAll(c);
    }
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->destroyed_)
            continue;
        if (c->awoken_)
            c->onDestroy();
        c->destroyed_ = true;
        Engine::current().componentDestroyed(c);
    }
    go->transform()->setParent(nullptr, false);
    // Handles read empty from now on; memory goes when the list is compacted.
    for (auto& c : comps)
        c->invalidateHandlesNow();
    go->transform()->invalidateHandlesNow();
    go->invalidateHandlesNow();
}

} // namespace engine
