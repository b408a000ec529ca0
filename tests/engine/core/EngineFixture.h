#pragma once
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

/// A bare headless engine (no systems) at 60 frames per second with an in-memory store.
class CoreFixture {
public:
    explicit CoreFixture(engine::Engine::Config cfg = {})
        : cfg_(cfg), engine_(std::make_unique<engine::Engine>(cfg)) {
        engine::Prefs::setBackend(engine::makeMemoryPrefs());
    }
    engine::Engine& engine() { return *engine_; }
    /// A fresh engine in place of the old one (its objects and game state gone; the store stays).
    void restartEngine() {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(cfg_);
    }
    void step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i)
            engine_->frame(dt);
    }
    void simulate(double seconds, float dt = 1.0f / 60.0f) { step(static_cast<int>(seconds / dt + 0.5), dt); }

private:
    engine::Engine::Config cfg_;
    std::unique_ptr<engine::Engine> engine_;
};

/// Collects named calls in order.
struct CallLog {
    std::vector<std::string> calls;
    void add(std::string s) { calls.push_back(std::move(s)); }
    int count(const std::string& s) const {
        int n = 0;
        for (auto& c : calls)
            n += c == s ? 1 : 0;
        return n;
    }
};

} // namespace testsupport
