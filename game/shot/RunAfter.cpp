/*
 * Runs callbacks after a delay, each on an object of its own, and lets an owner cancel what it
 * still has pending. runAfter lists the new component under its owner and starts a routine that
 * waits and then calls _runTask, which runs the callback, takes the entry off the list and
 * destroys the object. removeTasks instead takes over the whole list and cancels each task. The
 * lists share one table per engine, cleared of dead handles by prune.
 */
#include "game/shot/RunAfter.h"

#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"

#include <algorithm>

namespace game {

std::vector<RunAfter::Entry>& RunAfter::hash() {
    static const engine::PerEngine<std::vector<Entry>> table;
    return table.local();
}

void RunAfter::prune() {
    auto& table = hash();
    // Owners discarded with their scene (or destroyed otherwise) are never looked up again.
    std::erase_if(table, [](const Entry& e) { return !e.owner; });
    // An owner that is alive keeps its entry even when its task list becomes empty.
    for (auto& e : table)
        std::erase_if(e.tasks, [](const engine::Ref<RunAfter>& t) { return !t; });
}

RunAfter::Entry* RunAfter::find(engine::Object* owner) {
    if (!owner)
        return nullptr;
    for (auto& e : hash())
        if (e.owner.get() == owner)
            return &e;
    return nullptr;
}

void RunAfter::runAfter(engine::Object* owner, std::function<void()> task, float seconds) {
    prune();
    auto* go = engine::GameObject::create("RunAfter");
    auto* ra = go->addComponent<RunAfter>();
    if (owner) {
        Entry* e = find(owner);
        if (!e) {
            hash().push_back(Entry{engine::Ref<engine::Object>(owner), {}});
            // push_back may move the entries, so the pointer is taken afresh from the table.
            e = &hash().back();
        }
        e->tasks.emplace_back(ra);
    }
    ra->_owner = owner;
    ra->hasOwner_ = owner != nullptr;
    ra->_task = std::move(task);
    ra->routine_ = ra->startRoutine(ra->waitThenRun(seconds));
}

void RunAfter::removeTasks(engine::Object* owner) {
    prune();
    Entry* e = find(owner);
    if (!e)
        return;
    // Move the list out first: cancelling may not reach back into a list being walked.
    auto tasks = std::move(e->tasks);
    e->tasks.clear();
    for (auto& t : tasks)
        if (RunAfter* ra = t.get())
            ra->cancel();
}

void RunAfter::removeTask(engine::Object* owner, RunAfter* task) {
    if (Entry* e = find(owner))
        std::erase_if(e->tasks, [task](const engine::Ref<RunAfter>& t) { return !t || t.get() == task; });
}

std::size_t RunAfter::pendingCount(engine::Object* owner) {
    prune();
    const Entry* e = find(owner);
    return e ? e->tasks.size() : 0;
}

std::size_t RunAfter::ownerCount() {
    prune();
    return hash().size();
}

void RunAfter::clearTable() { hash().clear(); }

engine::Routine RunAfter::waitThenRun(float seconds) {
    co_await engine::wait::seconds(seconds);
    _runTask();
}

void RunAfter::_runTask() {
    routine_ = {};
    // The callback may call removeTasks for its own owner and so cancel this object. The local
    // copy keeps the callable alive, the emptied routine_ leaves cancel no running routine to
    // stop, and the destroyed() test below prevents a second destroy.
    auto task = std::move(_task);
    _task = nullptr;
    // An empty _owner alone cannot tell a task for nobody, which must run, from one whose owner
    // has died.
    const bool ownerGone = hasOwner_ && !_owner;
    if (task && !ownerGone)
        task();
    if (_owner)
        removeTask(_owner.get(), this);
    if (!destroyed())
        engine::GameObject::destroy(gameObject());
}

void RunAfter::cancel() {
    _task = nullptr;
    stopRoutine(routine_);
    engine::GameObject::destroy(gameObject());
}

void RunAfter::onDestroy() { _task = nullptr; }

} // namespace game
