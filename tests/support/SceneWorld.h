#pragma once
// A scene of the game loaded in-process on a full headless engine, with a fresh in-memory store,
// stepped frame by frame at 60 fps; the statics go back to their start on both ends.
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

namespace testsupport {

class SceneWorld {
public:
    /// Loads `scene` with `seed` and runs its first two frames.
    explicit SceneWorld(const char* scene, std::uint64_t seed = 1) {
        app::registerGame();
        engine::Engine::Config c;
        c.seed = seed;
        engine_ = app::makeEngine(c);
        engine::Prefs::setBackend(engine::makeMemoryPrefs());
        engine::SceneManager::loadScene(scene);
        frames(2);
    }
    ~SceneWorld() {
        engine_.reset();
        engine::Prefs::setBackend(nullptr);
    }
    SceneWorld(const SceneWorld&) = delete;
    SceneWorld& operator=(const SceneWorld&) = delete;

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_->frame(1.0f / 60.0f);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    /// A touch of finger 0 at `pos` (screen pixels).
    void pointer(engine::InputEvent::Kind kind, glm::vec2 pos) {
        engine::InputEvent e;
        e.kind = kind;
        e.finger = 0;
        e.pos = pos;
        engine_->input().push(e);
    }
    void key(const char* name, bool down) {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Key;
        e.name = name;
        e.down = down;
        engine_->input().push(e);
    }
    /// The live object named `name`, or null.
    static engine::GameObject* find(const char* name) {
        for (auto& go : engine::allGameObjects())
            if (go->name() == name && !go->destroyed())
                return go.get();
        return nullptr;
    }
    /// The `T` on the first object named `objectName`, or null.
    template <class T> static T* widget(const char* objectName) {
        for (auto& go : engine::allGameObjects())
            if (go->name() == objectName)
                return go->getComponent<T>();
        return nullptr;
    }

private:
    std::unique_ptr<engine::Engine> engine_;
};

} // namespace testsupport
