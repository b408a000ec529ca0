#pragma once
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"

#include <memory>

namespace shottest {

/// A headless engine without systems: components are stepped by hand or by frames.
struct BareWorld {
    std::unique_ptr<engine::Engine> engine;
    explicit BareWorld(std::uint64_t seed = 1) {
        engine::Engine::Config c;
        c.seed = seed;
        engine = std::make_unique<engine::Engine>(c);
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            engine->frame(dt);
    }
    /// Frames until `seconds` of real time have passed.
    void seconds(double s, float dt = 1.0f / 60.0f) { frames(static_cast<int>(s / dt + 0.5), dt); }
};

/// The "FreeKick" scene with every engine system, loaded and through its first frames.
struct FreeKickWorld : BareWorld {
    explicit FreeKickWorld(std::uint64_t seed = 1) : BareWorld() {
        engine.reset();
        app::registerGame();
        engine::Engine::Config c;
        c.seed = seed;
        engine = app::makeEngine(c);
        engine::Prefs::setBackend(engine::makeMemoryPrefs());
        engine::SceneManager::loadScene("FreeKick");
        frames(2);
    }
};

} // namespace shottest
