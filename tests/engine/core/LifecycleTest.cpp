/*
 * Runs the engine's frame loop in small steps and checks which component, system and routine
 * callbacks happen, and in what order. Probe components and a probe system append short text lines
 * to one shared log, which each LifecycleTest owns and publishes through a global pointer. A test
 * builds objects directly or through a registered scene, steps the core fixture, then compares the
 * log or checks whether handles still have a target. Scene loads, destruction and first starts
 * take effect during a step, so expectations depend on where the steps and log clears stand.
 */
#include "EngineFixture.h"
#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::CallLog;
using testsupport::CoreFixture;

namespace {

// Points at the running test's log between SetUp and TearDown and is null otherwise. The probes
// dereference it unchecked, so they belong only in LifecycleTest tests. The CoreFixture is a local
// of the test body and is gone before TearDown clears the pointer.
CallLog* gLog = nullptr;

// The id is read when a callback runs, not when the component is added. A callback that runs
// before the id is assigned logs under "?".
class Recorder : public Component {
public:
    std::string id = "?";
    void awake() override { gLog->add(id + ".awake"); }
    void onEnable() override { gLog->add(id + ".enable"); }
    void onDisable() override { gLog->add(id + ".disable"); }
    void start() override { gLog->add(id + ".start"); }
    void update() override { gLog->add(id + ".update"); }
    void lateUpdate() override { gLog->add(id + ".late"); }
    void fixedUpdate() override { gLog->add(id + ".fixed"); }
    void onDestroy() override { gLog->add(id + ".destroy"); }
};

class SystemProbe : public System {
public:
    void input() override { gLog->add("sys.input"); }
    void fixedStep(float) override { gLog->add("sys.fixed"); }
    void update(float) override { gLog->add("sys.update"); }
    void animate(float) override { gLog->add("sys.animate"); }
    void ik() override { gLog->add("sys.ik"); }
    void render() override { gLog->add("sys.render"); }
    void endFrame() override { gLog->add("sys.end"); }
};

// The two loops differ in where they wait: frameLoop waits before its first line, endOfFrameLoop
// logs first and then waits. Neither returns by itself.
class RoutineProbe : public Component {
public:
    Routine endOfFrameLoop() {
        for (;;) {
            gLog->add("routine.endOfFrame");
            co_await wait::endOfFrame();
        }
    }
    Routine frameLoop() {
        for (;;) {
            co_await wait::frames(1);
            gLog->add("routine.frame");
        }
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    CallLog log;
};

TEST_F(LifecycleTest, FrameRunsTheStagesInTheDocumentedOrder) {
    CoreFixture fx;
    fx.engine().addSystem(std::make_unique<SystemProbe>());
    SceneRegistry::add("OrderScene", [] {
        auto* go = GameObject::create("A");
        go->addComponent<Recorder>()->id = "a";
        auto* p = go->addComponent<RoutineProbe>();
        (void)p;
    });
    SceneManager::loadScene("OrderScene");
    // The scene must have been built by this step, because the next line looks up "A" and uses the
    // result unchecked.
    fx.step(1, 0.02f); // load + start + exactly one physics step
    auto* probe = GameObject::find("A")->getComponent<RoutineProbe>();
    probe->startRoutine(probe->frameLoop());
    probe->startRoutine(probe->endOfFrameLoop());
    // Drops everything logged by loading, starting and launching the routines, so the comparison
    // covers one settled frame.
    log.calls.clear();
    fx.step(1, 0.02f);
    // A 0.02 s step yields one fixed pass, hence a single "a.fixed" and "sys.fixed". At each stage
    // the component's line precedes the system's. The frame wait resumes between update and
    // animate, the end-of-frame wait between render and endFrame.
    const std::vector<std::string> expected = {
        "sys.input",   "a.fixed", "sys.fixed", "a.update",   "sys.update",         "routine.frame",
        "sys.animate", "a.late",  "sys.ik",    "sys.render", "routine.endOfFrame", "sys.end"};
    EXPECT_EQ(log.calls, expected);
}

TEST_F(LifecycleTest, EveryAwakeOfASceneRunsBeforeAnyStartAndStartsKeepCreationOrder) {
    CoreFixture fx;
    SceneRegistry::add("AwakeScene", [] {
        for (const char* n : {"first", "second", "third"}) {
            auto* go = GameObject::create(n);
            go->addComponent<Recorder>()->id = n; // set after addComponent: awake must still see it
        }
    });
    SceneManager::loadScene("AwakeScene");
    fx.step();
    // Three objects give 3 x 2 awake and enable lines plus 3 start lines, so 9 entries. The update
    // lines that follow are left out.
    const std::vector<std::string> head(log.calls.begin(), log.calls.begin() + 9);
    EXPECT_EQ(head, (std::vector<std::string>{"first.awake", "first.enable", "second.awake", "second.enable",
                                              "third.awake", "third.enable", "first.start", "second.start",
                                              "third.start"}));
}

TEST_F(LifecycleTest, ObjectsCreatedAtRunTimeAwakeAtOnceAndStartNextFrame) {
    CoreFixture fx;
    fx.step();
    auto* go = GameObject::create("late");
    // Outside a scene load awake runs inside the add call, so the id has to be set by the
    // callback. Assigning it afterwards would log "?.awake".
    auto* r = go->addComponentWith<Recorder>([](Recorder& rec) { rec.id = "late"; });
    EXPECT_EQ(log.calls, (std::vector<std::string>{"late.awake", "late.enable"}));
    EXPECT_FALSE(r->started_);
    fx.step();
    EXPECT_EQ(log.count("late.start"), 1);
    EXPECT_EQ(log.count("late.update"), 1);
}

TEST_F(LifecycleTest, DisabledComponentsAndInactiveObjectsGetNoFrameCalls) {
    CoreFixture fx;
    auto* go = GameObject::create("obj");
    auto* r = go->addComponent<Recorder>();
    r->id = "r";
    fx.step();
    r->setEnabled(false);
    // Cleared after the disabling, so a disable line from setEnabled is not counted against the
    // silent frames.
    log.calls.clear();
    fx.step(3, 0.02f);
    EXPECT_EQ(log.calls, (std::vector<std::string>{}));
    r->setEnabled(true);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"r.enable"}));
    go->setActive(false);
    EXPECT_EQ(log.count("r.disable"), 1);
    log.calls.clear();
    fx.step(2, 0.02f);
    EXPECT_TRUE(log.calls.empty());
    go->setActive(true);
    fx.step(1, 0.02f);
    // Reactivation came after the last clear, so this counts that one enable. Start already ran in
    // the first step and must not repeat.
    EXPECT_EQ(log.count("r.enable"), 1);
    EXPECT_EQ(log.count("r.update"), 1);
    EXPECT_EQ(log.count("r.start"), 0) << "start runs once in a component's life";
}

TEST_F(LifecycleTest, DetachedComponentStaysReachableButGetsNoCalls) {
    CoreFixture fx;
    auto* go = GameObject::create("obj");
    auto* r = go->addComponent<Recorder>();
    r->id = "r";
    Ref<Recorder> ref(r);
    fx.step();
    r->detachFromCallbacks();
    log.calls.clear();
    fx.step(2, 0.02f);
    EXPECT_TRUE(log.calls.empty());
    // Detaching only stops the callbacks; the object still exists, so the handle still resolves.
    EXPECT_EQ(ref.get(), r);
}

TEST_F(LifecycleTest, HandlesReadEmptyOnceTheTargetIsDestroyedAtFrameEnd) {
    CoreFixture fx;
    auto* go = GameObject::create("parent");
    auto* child = GameObject::create("child", go);
    auto* r = child->addComponent<Recorder>();
    r->id = "c";
    Ref<GameObject> goRef(go), childRef(child);
    Ref<Recorder> compRef(r);
    Ref<Transform> trRef(child->transform());
    fx.step();
    // Only the parent is destroyed. The child, its component and its transform must go with it,
    // which is why a handle to each is held.
    GameObject::destroy(go);
    EXPECT_TRUE(goRef) << "destruction is deferred to the end of the frame";
    fx.step();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(trRef);
    EXPECT_EQ(log.count("c.destroy"), 1);
    EXPECT_EQ(GameObject::find("child"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    CoreFixture fx;
    Ref<GameObject> ref(GameObject::create("timed"));
    GameObject::destroy(ref.get(), 0.5f);
    fx.simulate(0.4);
    EXPECT_TRUE(ref);
    // 0.4 s is short of the 0.5 s delay; 0.4 + 0.2 = 0.6 s is past it.
    fx.simulate(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, SceneLoadKeepsOnlySurvivingObjects) {
    CoreFixture fx;
    SceneRegistry::add("LoadA", [] {
        GameObject::create("plainA")->addComponent<Recorder>()->id = "plainA";
        auto* keep = GameObject::create("keeper");
        keep->addComponent<Recorder>()->id = "keeper";
        GameObject::create("keeperChild", keep);
        // Only the parent is marked; keeperChild is expected to survive through its parent.
        GameObject::dontDestroyOnLoad(keep);
    });
    SceneRegistry::add("LoadB", [] { GameObject::create("plainB"); });
    SceneManager::loadScene("LoadA");
    fx.step();
    // A Ref, not a raw pointer, because it is tested after its target has been destroyed.
    Ref<GameObject> plain(GameObject::find("plainA"));
    SceneManager::loadScene("LoadB");
    fx.step();
    EXPECT_FALSE(plain);
    EXPECT_EQ(log.count("plainA.destroy"), 1);
    EXPECT_NE(GameObject::find("keeper"), nullptr);
    EXPECT_NE(GameObject::find("keeperChild"), nullptr);
    EXPECT_NE(GameObject::find("plainB"), nullptr);
    EXPECT_EQ(SceneManager::activeSceneName(), "LoadB");
}

struct Service : Component {
    static inline Ref<Service> instance;
    void awake() override {
        if (!claimSingleInstance(this, instance))
            return;
    }
};

TEST_F(LifecycleTest, SingleInstanceServiceKeepsTheFirstCopy) {
    CoreFixture fx;
    // The static handle outlives a single test, so it is emptied to let this test's first copy
    // make the claim.
    Service::instance = nullptr;
    SceneRegistry::add("WithService", [] { GameObject::create("svc")->addComponent<Service>(); });
    SceneManager::loadScene("WithService");
    fx.step();
    Service* first = Service::instance.get();
    ASSERT_NE(first, nullptr);
    // Loading the same scene again runs its builder again and makes a second "svc", whose claim
    // must fail while the first copy lives on.
    SceneManager::loadScene("WithService");
    fx.step(2);
    EXPECT_EQ(Service::instance.get(), first);
    EXPECT_EQ(GameObject::findObjectsOfType<Service>().size(), 1u);
}

TEST_F(LifecycleTest, BackgroundLoadReportsProgressAndSwitchesLater) {
    CoreFixture fx;
    SceneRegistry::add("AsyncA", [] { GameObject::create("inA"); });
    SceneRegistry::add("AsyncB", [] { GameObject::create("inB"); });
    SceneManager::loadScene("AsyncA");
    fx.step();
    auto op = SceneManager::loadSceneAsync("AsyncB");
    fx.step();
    // One step in, the load has progressed but the old scene is still in place; the switch is
    // expected within the next ten steps.
    EXPECT_FALSE(op->isDone);
    EXPECT_GT(op->progress, 0.0f);
    EXPECT_NE(GameObject::find("inA"), nullptr);
    fx.step(10);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(GameObject::find("inA"), nullptr);
    EXPECT_NE(GameObject::find("inB"), nullptr);
}

TEST_F(LifecycleTest, InstantiateCopiesComponentsAndChildren) {
    CoreFixture fx;
    auto* src = GameObject::create("src");
    src->setTag("Wall");
    src->addComponent<Recorder>()->id = "copy";
    GameObject::create("arm", src);
    fx.step();
    log.calls.clear();
    GameObject* c = GameObject::instantiate(*src);
    EXPECT_EQ(c->tag(), "Wall");
    ASSERT_NE(c->getComponent<Recorder>(), nullptr);
    // The id must be copied before the clone awakes, otherwise the awake line counted below would
    // read "?.awake".
    EXPECT_EQ(c->getComponent<Recorder>()->id, "copy");
    EXPECT_NE(c->findChild("arm"), nullptr);
    EXPECT_EQ(log.count("copy.awake"), 1);
}

// A test's version of a scene lasts as long as its scope: the game's scene of that name comes
// back, and a name that was free is free again.
TEST(ScopedSceneTest, PutsTheRegistryBackAsItWas) {
    CoreFixture fx;
    SceneRegistry::add("ScopedGameScene", [] { GameObject::create("GameVersion"); });
    {
        // One name is already registered and one is free, covering both outcomes at scope end: the
        // earlier builder restored, or the entry removed.
        ScopedScene stand("ScopedGameScene", [] { GameObject::create("TestVersion"); });
        ScopedScene fresh("ScopedFreeName", [] {});
        EXPECT_TRUE(SceneRegistry::has("ScopedFreeName"));
        SceneManager::loadScene("ScopedGameScene");
        fx.step();
        EXPECT_NE(GameObject::find("TestVersion"), nullptr);
        EXPECT_EQ(GameObject::find("GameVersion"), nullptr);
    }
    EXPECT_FALSE(SceneRegistry::has("ScopedFreeName"));
    // Leaving the scope changes the registry, so a new load is needed to show which builder the
    // name now runs.
    SceneManager::loadScene("ScopedGameScene");
    fx.step();
    EXPECT_NE(GameObject::find("GameVersion"), nullptr);
    EXPECT_EQ(GameObject::find("TestVersion"), nullptr);
    SceneRegistry::remove("ScopedGameScene");
    EXPECT_FALSE(SceneRegistry::has("ScopedGameScene"));
}

} // namespace
