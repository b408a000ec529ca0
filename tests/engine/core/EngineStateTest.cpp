/*
 * Checks that settings, counters and handles reached without naming an engine still belong to one
 * engine each. Both tests have the same shape: values are set under an outer engine, a nested
 * engine is made in an inner block and given other values, and the outer values are compared after
 * the block closes. Scope order carries the test, because the static calls act on the nested
 * engine while it lives and on the outer one again once it is gone.
 */
#include "EngineFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Trace.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// What an engine owns is its own: a second engine made and dropped in the middle of a run (a
// tool, a nested test world) leaves the first one's random sequence, screen, switches, trace
// counters and physics step count exactly where they were.
TEST(EngineState, ANestedEngineLeavesTheOuterEnginesStateAlone) {
    Engine::Config cfg;
    cfg.seed = 3;
    Engine reference(cfg);
    // These two draws are the yardstick for seed 3. The outer engine takes its first draw before
    // the nested one exists and its second after, so the ten draws in between would shift the
    // sequence if it were shared.
    const std::uint64_t expectedFirst = Random::next();
    const std::uint64_t expectedSecond = Random::next();

    Engine outer(cfg);
    EXPECT_EQ(Random::next(), expectedFirst) << "the same seed gives the same sequence";
    Screen::setSize(1024, 768);
    Application::setTargetFrameRate(30);
    Log::setEnabled(false);
    Trace::setOn(true);
    Trace::setSink([](const std::string&) {});
    // From zero, the single "Outer" line makes the later count exactly 1 and the hash that of this
    // line alone.
    Trace::resetCounters();
    Trace::emit("Outer", {});
    const std::uint64_t outerHash = Trace::hash();
    outer.frame(0.05f); // two physics steps
    const std::int64_t outerSteps = outer.state().fixedSteps;
    {
        Engine::Config other;
        other.seed = 99;
        other.screenWidth = 720;
        other.screenHeight = 1280;
        Engine nested(other);
        EXPECT_EQ(Screen::width(), 720);
        EXPECT_EQ(Application::targetFrameRate(), 60) << "a new engine starts with its own switches";
        EXPECT_TRUE(Log::enabled());
        EXPECT_EQ(Trace::lines(), 0u);
        for (int i = 0; i < 10; ++i)
            Random::next();
        // The quit request, the trace line and the frame would each show up in the outer checks
        // below if the two engines shared that state.
        Application::quit();
        Trace::emit("Nested", {});
        nested.frame(0.1f);
    }
    EXPECT_EQ(Random::next(), expectedSecond);
    EXPECT_EQ(Screen::width(), 1024);
    EXPECT_EQ(Screen::height(), 768);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    EXPECT_FALSE(Log::enabled());
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Trace::lines(), 1u);
    EXPECT_EQ(Trace::hash(), outerHash);
    EXPECT_EQ(outer.state().fixedSteps, outerSteps);
    EXPECT_EQ(outerSteps, 2);
    Trace::setOn(false);
    Trace::setSink({});
}

// Game state kept per engine: values, single-instance handles and events declared like statics.
struct Counter {
    int n = 0;
    // Static, so it counts across engines and tests; compare it with an earlier reading, not with
    // zero.
    static inline int destroyed = 0;
    ~Counter() { ++destroyed; }
};
struct Service : Component {};
PerEngine<int> gStage{1};
PerEngine<Ref<Service>> gShare;
PerEngine<Event<int>> gChanged;

TEST(EngineState, PerEngineValuesStartFreshInEachEngineAndStayWithTheirOwn) {
    Engine outer;
    EXPECT_EQ(gStage, 1);
    // Assignment, increment and compound addition go through the handle in turn: 4, then 5, then
    // 7, the value expected after the nested engine is gone.
    gStage = 4;
    ++gStage;
    gStage += 2;
    state<Counter>().n = 7;
    Service* outerService = GameObject::create("Service")->addComponent<Service>();
    gShare = outerService;
    int outerHeard = 0;
    Subscription sub = gChanged.subscribe([&](int v) { outerHeard += v; });
    const int destroyedBefore = Counter::destroyed;
    {
        Engine nested;
        EXPECT_EQ(gStage, 1) << "a second engine starts from the initial value";
        EXPECT_EQ(state<Counter>().n, 0);
        EXPECT_FALSE(gShare) << "the other engine's instance is not this one's";
        EXPECT_EQ(gChanged.handlerCount(), 0u);
        gStage = 9;
        state<Counter>().n = 1;
        gShare = GameObject::create("Service")->addComponent<Service>();
        int nestedHeard = 0;
        Subscription nestedSub = gChanged.subscribe([&](int v) { nestedHeard += v; });
        gChanged.raise(10);
        EXPECT_EQ(nestedHeard, 10);
        EXPECT_EQ(outerHeard, 0) << "the other engine's subscribers hear nothing";
    }
    EXPECT_EQ(Counter::destroyed, destroyedBefore + 1) << "the nested engine's state went with it";
    EXPECT_EQ(gStage, 7);
    EXPECT_EQ(state<Counter>().n, 7);
    EXPECT_EQ(gShare.get(), outerService);
    gChanged(3);
    EXPECT_EQ(outerHeard, 3);
    // Destruction is only requested here; the frame that follows carries it out, and only then is
    // the handle checked.
    GameObject::destroy(outerService->gameObject());
    outer.frame(0.02f);
    EXPECT_TRUE(gShare == nullptr) << "the handle reads empty once its object is gone";
}

} // namespace
