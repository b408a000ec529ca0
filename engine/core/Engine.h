#pragma once
#include "engine/core/EngineState.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

/// An engine subsystem (physics, animation, tweens, audio, UI, renderer) hooked into the frame.
/// Each stage method is called at its place in Engine::frame; all default to nothing.
class System {
public:
    virtual ~System() = default;
    /// After raw input has been applied (the UI and touch controls read pointers here).
    virtual void input() {}
    /// One physics step of `dt` seconds (after the components' fixedUpdate).
    virtual void fixedStep(float /*dt*/) {}
    /// After the components' update (tweens run here).
    virtual void update(float /*dt*/) {}
    /// Animation pass (states advance, clip events fire).
    virtual void animate(float /*dt*/) {}
    /// IK pass, after late update.
    virtual void ik() {}
    /// Drawing (only the desktop renderer does anything here).
    virtual void render() {}
    /// Right before the old scene's objects are destroyed by a scene load.
    virtual void sceneUnloading() {}
    /// After a new scene was built and its objects awoke.
    virtual void sceneLoaded(const std::string& /*name*/) {}
    /// At the very end of the frame, after deferred destruction.
    virtual void endFrame() {}
};

/// The engine: owns the clocks, input, objects, routines and systems, and runs frames.
/// One instance is current at a time (tests create their own); the static facades (Time,
/// Input, SceneManager, ...) talk to the current instance.
class Engine {
public:
    struct Config {
        bool headless = true;
        std::uint64_t seed = 1;
        float fixedDeltaTime = 0.02f;
        int screenWidth = 1280;
        int screenHeight = 720;
    };

    explicit Engine(Config cfg);
    Engine() : Engine(Config{}) {}
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* tryCurrent();

    /// Runs one frame of `realDt` seconds of real time (negative or not finite: 0), in this order:
    ///  0. clocks: frame count +1, real clock +realDt, game clock +min(realDt x time scale,
    ///     longest frame) (that is the frame time game code reads)
    ///  1. input: scripted events due, device events applied, systems' input stage
    ///  2. the scene load requested last frame (or a finished background load)
    ///  3. first-frame calls (`start`) of every component still waiting, in creation order
    ///  4. physics steps, as many as the scaled accumulated time asks; each step:
    ///     components' fixedUpdate, systems' fixedStep (physics, contact callbacks),
    ///     routines waiting for the next step (inside a step Time::time() is the step's clock
    ///     and Time::deltaTime() the step length)
    ///  5. components' update, then systems' update (tweens)
    ///  6. routines whose wait is over
    ///  7. systems' animate (state advance, clip events)
    ///  8. components' lateUpdate
    ///  9. systems' ik, components' onAnimatorIK
    /// 10. systems' render, components' onGUI
    /// 11. end-of-frame routines
    /// 12. deferred destruction (including what onDestroy calls of this pass destroy), finished
    ///     routines dropped, systems' endFrame
    void frame(float realDt);

    /// Adds a system (owned); systems are called in the order added.
    template <class T> T* addSystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        systems_.push_back(std::move(s));
        byType_.emplace_back(std::type_index(typeid(T)), raw);
        return raw;
    }
    template <class T> T* system() const {
        for (auto& [t, s] : byType_)
            if (t == std::type_index(typeid(T)))
                return static_cast<T*>(s);
        return nullptr;
    }
    const std::vector<std::unique_ptr<System>>& systems() const { return systems_; }

    /// The seed this engine's run was started with.
    std::uint64_t seed() const { return cfg_.seed; }
    TimeState& time() { return time_; }
    /// This engine's random generator, screen, step count, application switches and trace counters.
    EngineState& state() { return state_; }
    InputState& input() { return input_; }
    SceneManager& scenes() { return scenes_; }
    void setScript(std::optional<ScriptedInput> s) { script_ = std::move(s); }
    void setClickResolver(ScriptedInput::ClickResolver r) { clickResolver_ = std::move(r); }
    const ScriptedInput::ClickResolver& clickResolver() const { return clickResolver_; }
    void setReadyResolver(ScriptedInput::ReadyResolver r) { readyResolver_ = std::move(r); }
    /// The scripted input being replayed, or nullptr.
    const ScriptedInput* script() const { return script_ ? &*script_ : nullptr; }

    /// Application pause/resume (focus loss on the desktop) delivered to every component.
    void setPaused(bool paused);

    /// Called by the scene manager around a load.
    void notifySceneUnloading();
    void notifySceneLoaded(const std::string& name);

    // Hook lists (engine bookkeeping).
    void registerHooks(Component* c);
    void queueStart(Component* c);
    void componentDestroyed(Component* c);
    /// Drops destroyed components from the call lists (before their memory is freed).
    void purgeDestroyed();

    struct RoutineEntry;
    std::vector<std::unique_ptr<RoutineEntry>>& routines() { return routines_; }
    std::uint64_t nextRoutineId() { return ++routineIds_; }
    void runRoutines(int phase);

private:
    void callList(std::vector<Component*>& list, void (Component::*fn)());
    void compactLists();

    Config cfg_;
    EngineState state_;
    TimeState time_;
    InputState input_;
    SceneManager scenes_;
    std::optional<ScriptedInput> script_;
    ScriptedInput::ClickResolver clickResolver_;
    ScriptedInput::ReadyResolver readyResolver_;
    std::vector<std::unique_ptr<System>> systems_;
    std::vector<std::pair<std::type_index, System*>> byType_;

    std::vector<Component*> updateList_, lateList_, fixedList_, ikList_, guiList_;
    std::vector<Component*> startQueue_;
    bool listsDirty_ = false;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::uint64_t routineIds_ = 0;
    Engine* previous_ = nullptr;
};

} // namespace engine
