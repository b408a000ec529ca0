#pragma once
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Physics.h"
#include "game/match/Ball.h"
#include "game/match/CoreGame.h"
#include "game/match/GoalKeeperr.h"
#include "game/match/MatchHud.h"
#include "game/match/Player.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace matchtest {

constexpr float kDt = 1.0f / 60.0f;

/// The match scene on a headless engine with every system, an in-memory store and the clock
/// running (the first-touch freeze lifted).
class MatchFixture : public ::testing::Test {
protected:
    void SetUp() override { load(); }
    void TearDown() override {
        engine::Log::setSink({});
        engine::Trace::setOn(false);
        engine::Trace::setSink({});
    }

    /// (Re)creates the engine and loads the scene; `prepare` runs on the fresh store first.
    void load(std::uint64_t seed = 7, const std::function<void()>& prepare = {}) {
        app::registerGame();
        engine_.reset();
        engine::Engine::Config cfg;
        cfg.seed = seed;
        engine_ = app::makeEngine(cfg);
        if (!keepStore_)
            engine::Prefs::setBackend(engine::makeMemoryPrefs());
        if (prepare)
            prepare();
        engine::SceneManager::loadScene("Football_Match");
        engine_->frame(firstFrame_);
        if (liftFreeze_)
            engine::Time::setTimeScale(1.0f);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine_->frame(kDt);
    }
    void simulate(double seconds) { step(static_cast<int>(seconds / kDt + 0.5)); }
    /// Steps until `pred` holds or `seconds` pass; returns whether it held.
    template <class F> bool runUntil(F pred, double seconds) {
        const int n = static_cast<int>(seconds / kDt + 0.5);
        for (int i = 0; i < n; ++i) {
            if (pred())
                return true;
            engine_->frame(kDt);
        }
        return pred();
    }

    game::CoreGame* core() const { return engine::GameObject::findObjectOfType<game::CoreGame>(); }
    game::Ball* ball() const { return engine::GameObject::findObjectOfType<game::Ball>(); }
    game::Player* local(int i) const {
        return core()->setup.playersLocal.at(static_cast<std::size_t>(i)).get();
    }
    game::Player* visit(int i) const {
        return core()->setup.playersVisit.at(static_cast<std::size_t>(i)).get();
    }
    game::GoalKeeperr* keeper(bool localSide) const {
        auto* go = engine::GameObject::findWithTag(localSide ? "GoalKeeper" : "GoalKeeper_Opponent");
        return go ? go->getComponent<game::GoalKeeperr>() : nullptr;
    }
    /// Puts the ball at rest at `p`, loose.
    void placeBall(const glm::vec3& p) {
        game::Ball* b = ball();
        b->owner = nullptr;
        b->setHeld(false);
        b->transform()->setPosition(p);
        if (b->body()) {
            b->body()->setVelocity(glm::vec3(0.0f));
            b->body()->setAngularVelocity(glm::vec3(0.0f));
        }
    }
    /// Sends the ball into a goal through its mouth, beside the keeper: the visitors' goal for
    /// `side` +1, the local one for -1.
    void rollIntoGoal(float side, float z = 2.5f) {
        placeBall({side * 31.6f, 1.0f, z});
        ball()->body()->setVelocity({side * 8.0f, 0.0f, 0.0f});
    }
    /// Parks every outfield player in the given state at his home point.
    void parkAll(game::Player::Player_State s) {
        for (auto* list : {&core()->setup.playersLocal, &core()->setup.playersVisit})
            for (auto& p : *list) {
                p->state = s;
                p->transform()->setPosition(p->initialPosition);
            }
    }

    /// Lets `script` drive the input from the next frame on (times in real seconds since the
    /// engine started).
    void playScript(std::string_view text) {
        std::string err;
        auto script = engine::ScriptedInput::parse(text, "test.input", err);
        ASSERT_TRUE(script.has_value()) << err;
        engine_->setScript(std::move(script));
    }

    std::unique_ptr<engine::Engine> engine_;
    bool keepStore_ = false;
    /// False keeps the scene's own first-touch freeze.
    bool liftFreeze_ = true;
    /// The length of the scene's first frame.
    float firstFrame_ = kDt;
};

/// Collects log lines of one level or above.
struct LogCapture {
    std::vector<std::string> lines;
    explicit LogCapture(engine::LogLevel min = engine::LogLevel::Warning) {
        engine::Log::setSink([this, min](engine::LogLevel l, std::string_view m) {
            if (static_cast<int>(l) >= static_cast<int>(min))
                lines.emplace_back(m);
        });
    }
    ~LogCapture() { engine::Log::setSink({}); }
    bool contains(std::string_view part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace matchtest
