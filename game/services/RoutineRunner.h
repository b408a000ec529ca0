#pragma once
#include "game/services/Singleton.h"

#include <functional>

namespace game {

/// Runs timed work for code that has no scene object of its own (services, platform
/// continuations). Persistent: one per run, reached through `RoutineRunner::Instance()`.
/// Each operation returns at once; the action runs later on the main thread and cannot be
/// cancelled. Other code may also start its own routines on the runner (`startRoutine`).
class RoutineRunner : public Singleton<RoutineRunner> {
public:
    using Action = std::function<void()>;

    /// On the next frame (the routine pass).
    void WaitForUpdateAndExecute(Action action);
    /// After the next physics step.
    void WaitForFixedUpdateAndExecute(Action action);
    /// At the end of the current frame, after it has been drawn.
    void WaitTillFrameEndAndExecute(Action action);
    /// After `delay` seconds of real time; runs while the global time scale is 0.
    void WaitForRealTimeDelayAndExecute(Action action, float delay);

private:
    engine::Routine nextFrame(Action action);
    engine::Routine nextFixed(Action action);
    engine::Routine frameEnd(Action action);
    engine::Routine realDelay(Action action, float delay);
};

} // namespace game
