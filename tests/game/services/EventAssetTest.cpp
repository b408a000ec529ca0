/*
 * Checks how service events reach their listeners, how delayed tasks run and when logging is
 * switched on. A Listener subscribes to an event asset while it is enabled and writes its label to
 * a list owned by the test, so the list shows who ran and in which order. The runner tests hand
 * over callbacks and then advance the engine with step() or simulate(). Event assets are reached
 * through shared(), one for each event type, and the log and trace lines come from the fixture.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/services/GameEventAsset.h"
#include "game/services/LogsManager.h"
#include "game/services/RoutineRunner.h"
#include "game/services/ServicesFixture.h"

#include <gtest/gtest.h>

namespace {

/// Listens to one event while enabled, as the services do.
class Listener : public engine::Component {
public:
    // Must be set before the component is enabled, because onEnable subscribes to it; the tests do
    // so in the addComponentWith callback.
    game::GameEventAsset* event = nullptr;
    std::vector<std::string>* calls = nullptr;
    std::string label;
    void onEnable() override {
        // The callback holds this component's address, so the subscription must not outlive the
        // component; onDisable ends it.
        listen_.listen(event, [this] { calls->push_back(label); });
    }
    void onDisable() override { listen_.stop(); }

private:
    game::GameEventListener listen_;
};

// GoogleTest builds a new fixture object for each test, so the recorded log and trace lists start
// empty.
class EventAsset : public ::testing::Test, public testsupport::ServicesFixture {};

TEST_F(EventAsset, ListenersRunOnceInSubscriptionOrderAndOnlyWhileEnabled) {
    auto& ev = game::OnFirebaseAdded::shared();
    std::vector<std::string> calls;
    engine::GameObject* go = engine::GameObject::create("Listeners");
    auto* a =
        go->addComponentWith<Listener>([&](Listener& l) { l.event = &ev, l.calls = &calls, l.label = "a"; });
    auto* b =
        go->addComponentWith<Listener>([&](Listener& l) { l.event = &ev, l.calls = &calls, l.label = "b"; });
    step();
    ev.InvokeEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    // A listener disabled before the raise does not run; enabling it later replays nothing.
    a->setEnabled(false);
    ev.InvokeEvent();
    a->setEnabled(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
    // Enabling subscribes anew and puts a behind b, so this raise appends b first and then a.
    ev.InvokeEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b", "b", "a"}));
    (void)b;

    // There is one trace line for each raise, not for each call: three raises made five calls.
    ASSERT_EQ(traced("ServiceEvent").size(), 3u);
    EXPECT_NE(traced("ServiceEvent")[0].find("\"name\":\"OnFirebaseAdded\""), std::string::npos);
}

TEST_F(EventAsset, RaisingWithoutListenersOnlyLogs) {
    auto& ev = game::OnGameResourcesAdded::shared();
    ev.InvokeEvent();
    EXPECT_EQ(logCount("GameEvent: doesn't have any listener.... "), 1);
    EXPECT_EQ(ev.listenerCount(), 0u);
    // The other assets are separate lists.
    EXPECT_NE(static_cast<game::GameEventAsset*>(&game::OnFirebaseAdded::shared()),
              static_cast<game::GameEventAsset*>(&ev));
}

TEST_F(EventAsset, ADestroyedListenerLeavesTheList) {
    auto& ev = game::OnAdsInitializerAdded::shared();
    std::vector<std::string> calls;
    engine::GameObject* go = engine::GameObject::create("Listener");
    go->addComponentWith<Listener>([&](Listener& l) { l.event = &ev, l.calls = &calls, l.label = "x"; });
    step();
    EXPECT_EQ(ev.listenerCount(), 1u);
    engine::GameObject::destroy(go);
    // The count is read after a step, so the test does not rely on the listener leaving during the
    // destroy call itself.
    step();
    EXPECT_EQ(ev.listenerCount(), 0u);
    ev.InvokeEvent();
    EXPECT_TRUE(calls.empty());
}

class TaskRunner : public ::testing::Test, public testsupport::ServicesFixture {};

TEST_F(TaskRunner, TheFourWaitsRunAtTheirPlaceAndRealTimeRunsAtTimeScaleZero) {
    engine::GameObject* go = engine::GameObject::create("Runner");
    auto* runner = go->addComponent<game::RoutineRunner>();
    step();
    ASSERT_EQ(game::RoutineRunner::Instance(), runner);

    std::vector<std::string> calls;
    // The waits are queued in a different order from the one expected below, so the result follows
    // the stages of the frame and not the order of the calls.
    runner->WaitForUpdateAndExecute([&] { calls.push_back("update"); });
    runner->WaitTillFrameEndAndExecute([&] { calls.push_back("frameEnd"); });
    runner->WaitForFixedUpdateAndExecute([&] { calls.push_back("fixed"); });
    EXPECT_TRUE(calls.empty()); // nothing runs at the call
    step();
    EXPECT_EQ(calls, (std::vector<std::string>{"fixed", "update", "frameEnd"}));

    engine::Time::setTimeScale(0.0f);
    const double gameClock = engine::Time::time();
    bool ran = false;
    // A wait on the game clock would never end at time scale zero. In real time 1.9 s falls short
    // of the 2 s delay, and 1.9 + 0.2 = 2.1 s passes it.
    runner->WaitForRealTimeDelayAndExecute([&] { ran = true; }, 2.0f);
    simulate(1.9);
    EXPECT_FALSE(ran);
    simulate(0.2);
    EXPECT_TRUE(ran);
    EXPECT_EQ(engine::Time::time(), gameClock); // the game clock stood still meanwhile
}

TEST_F(TaskRunner, ASecondRunnerInALaterSceneDestroysItsOwnObjectAndTheFirstKeepsRunning) {
    engine::SceneRegistry::add(
        "RunnerSceneA", [] { engine::GameObject::create("First")->addComponent<game::RoutineRunner>(); });
    engine::SceneRegistry::add(
        "RunnerSceneB", [] { engine::GameObject::create("Second")->addComponent<game::RoutineRunner>(); });
    engine::SceneManager::loadScene("RunnerSceneA");
    step();
    game::RoutineRunner* first = game::RoutineRunner::Instance();
    ASSERT_NE(first, nullptr);
    bool ran = false;
    // Started in the first scene and due in the second, so it finishes only if the runner and its
    // pending waits survive the scene load.
    first->WaitForRealTimeDelayAndExecute([&] { ran = true; }, 1.0f);
    engine::SceneManager::loadScene("RunnerSceneB");
    step(2);
    EXPECT_EQ(game::RoutineRunner::Instance(), first);
    EXPECT_EQ(engine::GameObject::find("Second"), nullptr);
    EXPECT_NE(engine::GameObject::find("First"), nullptr);
    simulate(1.0);
    EXPECT_TRUE(ran);
}

TEST_F(TaskRunner, LogsManagerSilencesTheLogUnlessAskedOrVerbose) {
    struct Case {
        bool enableLogs;
        bool verbose;
        bool on;
    };
    // The log switch is global and carries over between cases: the first turns it off, and the
    // second must turn it on again.
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.enableLogs << c.verbose);
        platform::Platform::setVerbose(c.verbose);
        engine::GameObject::create("Logs")->addComponentWith<game::LogsManager>(
            [&](game::LogsManager& m) { m.enableLogs = c.enableLogs; });
        // Read without a step, so the decision has to fall while the component is being added.
        EXPECT_EQ(engine::Log::enabled(), c.on);
    }
}

} // namespace
