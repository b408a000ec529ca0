#pragma once
#include "engine/core/GameObject.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Builds a scene's objects in code. Runs inside an AwakeBatch: set every field before returning.
using SceneBuilder = std::function<void()>;

/// Progress of a background scene load. The load itself happens on a later frame.
struct AsyncLoad {
    std::string name;
    float progress = 0.0f; // 0 .. 0.9 while loading, 1 when done
    bool isDone = false;
    bool allowSceneActivation = true;
    int framesLeft = 0;
};

/// Registry of the game's scenes by exact name. The program's, filled at start-up and read by
/// every engine, so it is process-wide on purpose; a stand-in for a scene that must not outlive
/// its user goes in through ScopedScene.
class SceneRegistry {
public:
    static void add(const std::string& name, SceneBuilder builder);
    /// Takes the scene out; an unknown name does nothing.
    static void remove(std::string_view name);
    static bool has(std::string_view name);
    static const SceneBuilder* get(std::string_view name);
    static std::vector<std::string> names();
};

/// Registers `builder` as the scene `name` for its own lifetime, in place of the scene of that
/// name if there is one, and puts the registry back as it was when it goes (that scene again, or
/// no scene of that name). A test's version of a game scene, and the state its builder captures,
/// never outlive the test. Main thread only; scopes of one name end in reverse order.
class ScopedScene {
public:
    ScopedScene(std::string name, SceneBuilder builder);
    ~ScopedScene();
    ScopedScene(const ScopedScene&) = delete;
    ScopedScene& operator=(const ScopedScene&) = delete;

private:
    std::string name_;
    std::optional<SceneBuilder> previous_;
};

/// Named templates of objects that code instantiates by name.
class Prefabs {
public:
    using Builder = std::function<GameObject*()>;
    static void add(const std::string& name, Builder b);
    static bool has(std::string_view name);
    /// Builds an instance inside an AwakeBatch; nullptr and a warning for an unknown name.
    static GameObject* instantiate(std::string_view name, const glm::vec3& pos = glm::vec3(0.0f),
                                   const glm::quat& rot = glm::quat(1, 0, 0, 0),
                                   GameObject* parent = nullptr);
};

/// Owns every game object and swaps scenes. Scene loads requested during a frame happen at the
/// start of the next frame: every object that does not survive loads is destroyed at once
/// (onDisable, onDestroy), the new scene's builder runs, then its objects get awake.
class SceneManager {
public:
    /// Requests a load at the start of the next frame. Unknown names log an error and do nothing.
    static void loadScene(std::string_view name);
    /// Starts a background load that completes over the following frames.
    static std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    /// The name of the scene that was loaded last ("" before any).
    static const std::string& activeSceneName();
    /// Number of scene loads done so far.
    static int loadCount();

    // Engine side.
    GameObject* createObject(std::string name, GameObject* parent);
    void requestLoad(std::string_view name);
    /// Performs a pending load; returns true if a scene was loaded this call.
    bool processPendingLoad();
    void loadNow(std::string_view name);
    void destroyAll(bool includeSurvivors);
    void queueDestroy(GameObject* go, double atGameTime);
    void queueDestroy(Component* c);
    void flushDestroyed(double gameTime);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    const std::string& activeName() const { return active_; }
    int loads() const { return loads_; }

private:
    void destroyNow(GameObject* go);
    void destroyComponentNow(Component* c);
    /// Drops destroyed objects and components from every list (after a destruction pass).
    void dropDestroyed();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::pair<GameObject*, double>> pendingObjects_;
    std::vector<Component*> pendingComponents_;
    std::vector<std::unique_ptr<Component>> graveyard_;
    std::string pendingLoad_;
    std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;
    std::string active_;
    int loads_ = 0;
    std::uint64_t nextOrder_ = 1;
};

} // namespace engine
