#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace game {

/// Delayed tasks on behalf of an owner. Every scheduled task lives on its own scene object named
/// "RunAfter" in the active scene, so a scene change discards it with its pending task.
///
/// The owner table is keyed by checked handles: an owner that was destroyed (with its scene or
/// otherwise) reads as empty, its entry is dropped at the next call, and a new object can never
/// reach a task of a destroyed owner. A task whose owner has been destroyed before it is due does
/// not run (its callback would talk to an object that is gone).
class RunAfter : public engine::Component {
public:
    /// Schedules `task` to run `seconds` of game time from now (slow motion stretches the wait) on
    /// behalf of `owner` (usually the scheduling component's object; nullptr for nobody, such a
    /// task cannot be cancelled).
    static void runAfter(engine::Object* owner, std::function<void()> task, float seconds);
    /// Cancels every task still pending for `owner`; an owner that never scheduled anything is
    /// ignored.
    static void removeTasks(engine::Object* owner);
    /// Takes one entry off the owner's list without cancelling it (used when a task has run).
    static void removeTask(engine::Object* owner, RunAfter* task);

    /// Tasks still listed for `owner` (live ones only).
    static std::size_t pendingCount(engine::Object* owner);
    /// Owners the table currently holds (entries of destroyed owners are dropped on every call).
    static std::size_t ownerCount();
    /// Empties the current engine's table (a new engine starts with an empty one).
    static void clearTable();

    void onDestroy() override;

private:
    struct Entry {
        engine::Ref<engine::Object> owner;
        std::vector<engine::Ref<RunAfter>> tasks;
    };
    static std::vector<Entry>& hash();
    static void prune();
    static Entry* find(engine::Object* owner);

    engine::Routine waitThenRun(float seconds);
    void _runTask();
    void cancel();

    engine::Ref<engine::Object> _owner;
    bool hasOwner_ = false;
    std::function<void()> _task;
    engine::RoutineHandle routine_;
};

} // namespace game
