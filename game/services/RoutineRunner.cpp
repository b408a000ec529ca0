/*
 * Delays actions by wrapping each in a coroutine that waits once and then calls it. The public
 * methods pick the coroutine for their moment, hand it to startRoutine and log a warning if that
 * refuses. A refused action is neither queued nor run at once.
 */
#include "game/services/RoutineRunner.h"

#include "engine/core/Log.h"

namespace game {

namespace {
void refused(const char* op) {
    engine::Log::warning(engine::str(
        "RoutineRunner: ", op, " refused (the runner's object is inactive or going); the action is dropped"));
}
} // namespace

void RoutineRunner::WaitForUpdateAndExecute(Action action) {
    if (!startRoutine(nextFrame(std::move(action))))
        refused("WaitForUpdateAndExecute");
}
void RoutineRunner::WaitForFixedUpdateAndExecute(Action action) {
    if (!startRoutine(nextFixed(std::move(action))))
        refused("WaitForFixedUpdateAndExecute");
}
void RoutineRunner::WaitTillFrameEndAndExecute(Action action) {
    if (!startRoutine(frameEnd(std::move(action))))
        refused("WaitTillFrameEndAndExecute");
}
void RoutineRunner::WaitForRealTimeDelayAndExecute(Action action, float delay) {
    if (!startRoutine(realDelay(std::move(action), delay)))
        refused("WaitForRealTimeDelayAndExecute");
}

// The action is taken by value so that it lives in the coroutine frame; a reference could dangle
// once the caller has returned.
engine::Routine RoutineRunner::nextFrame(Action action) {
    co_await engine::wait::frames(1);
    // An empty action is skipped, because calling an empty std::function throws.
    if (action)
        action();
}
engine::Routine RoutineRunner::nextFixed(Action action) {
    co_await engine::wait::nextFixedStep();
    if (action)
        action();
}
engine::Routine RoutineRunner::frameEnd(Action action) {
    co_await engine::wait::endOfFrame();
    if (action)
        action();
}
engine::Routine RoutineRunner::realDelay(Action action, float delay) {
    co_await engine::wait::realSeconds(delay);
    if (action)
        action();
}

} // namespace game
