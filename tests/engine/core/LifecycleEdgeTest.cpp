// Corner cases of the object lifecycle: destruction inside callbacks and inside the destroy pass,
// objects made while a scene is being torn down, survivors' whole hierarchies, second copies of
// single-instance services, creation inside creation hooks and routines started while dying.
#include "EngineFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::CallLog;
using testsupport::CoreFixture;

namespace {

// Set by the fixture for each test. Probe callbacks use it without a check, so a Probe may live
// only while a fixture's log does.
CallLog *gLog = nullptr;

// Logs each lifecycle call as its id, a dot and the call's name. The id is read at the time of the
// call, so anything that runs before a test sets it is logged under "?".
class Probe : public Component {
public:
    std::string id = "?";
    void awake() override { gLog->add(id + ".awake"); }
    void onEnable() override { gLog->add(id + ".enable"); }
    void onDisable() override { gLog->add(id + ".disable"); }
    void start() override { gLog->add(id + ".start"); }
    void update() override { gLog->add(id + ".update"); }
    void onDestroy() override { gLog->add(id + ".destroy"); }
};

class LifecycleEdge : public ::testing::Test {
protected:
    LifecycleEdge() { gLog = &log; }
    CallLog log;
    CoreFixture fx; // torn down first: the last onDestroy calls still have the log
};

// Asks for the destruction of a component (or an object) from its own onDestroy.
struct DestroysOnDestroy : Probe {
    // Set by the test after creation; both targets are handed to destroy while the destroy pass is
    // already running.
    Component *component = nullptr;
    GameObject *object = nullptr;
    void onDestroy() override {
        Probe::onDestroy();
        GameObject::destroy(component);
        GameObject::destroy(object);
    }
};

TEST_F(LifecycleEdge, AComponentDestroyedTwiceInAFrameIsDestroyedOnce) {
    auto *go = GameObject::create("twice");
    auto *p = go->addComponent<Probe>();
    p->id = "p";
    // The handle can be tested after the component is gone; the raw pointer must not be used after
    // the next step.
    Ref<Probe> ref(p);
    fx.step();
    GameObject::destroy(p);
    GameObject::destroy(p);
    // Two frames, so that a second destruction left over for the next frame would be counted too.
    fx.step(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(log.count("p.destroy"), 1);
    EXPECT_EQ(go->getComponent<Probe>(), nullptr);
}

TEST_F(LifecycleEdge, DestructionsAskedForDuringTheDestroyPassHappenInThatPass) {
    // a's onDestroy destroys a component of b (queued in the same pass) and the object c; b's object
    // goes in the same pass too, so nothing may be left pointing at freed components.
    auto *a = GameObject::create("a");
    auto *b = GameObject::create("b");
    auto *c = GameObject::create("c");
    auto *killer = a->addComponent<DestroysOnDestroy>();
    killer->id = "a";
    auto *bp = b->addComponent<Probe>();
    bp->id = "b";
    c->addComponent<Probe>()->id = "c";
    // The component of b is now doomed twice, through its own object and through a's onDestroy,
    // and must still log one destroy. Nothing but a's onDestroy asks for c, so c shows whether
    // late requests join the pass.
    killer->component = bp;
    killer->object = c;
    Ref<GameObject> cRef(c);
    fx.step();
    GameObject::destroy(a);
    GameObject::destroy(b);
    // Dropping the calls logged so far leaves only those of the destroying frame to count.
    log.calls.clear();
    fx.step();
    EXPECT_FALSE(cRef) << "an object destroyed from onDestroy goes at the end of the same frame";
    EXPECT_EQ(log.count("b.destroy"), 1);
    EXPECT_EQ(log.count("c.destroy"), 1);
    log.calls.clear();
    fx.step(2);
    EXPECT_TRUE(log.calls.empty()) << "nothing of a, b or c runs again";
}

struct SpawnsOnDestroy : Component {
    void onDestroy() override {
        for (int i = 0; i < 40; ++i) // enough to make the object list grow while it is walked
            GameObject::create("debris");
    }
};

TEST_F(LifecycleEdge, ObjectsMadeWhileASceneIsTornDownGoWithIt) {
    SceneRegistry::add("EdgeSpawnA", [] {
        // Eight spawners with 40 objects each make 320 pieces of debris during one teardown.
        for (int i = 0; i < 8; ++i)
            GameObject::create("spawner")->addComponent<SpawnsOnDestroy>();
    });
    SceneRegistry::add("EdgeSpawnB", [] { GameObject::create("inB"); });
    SceneManager::loadScene("EdgeSpawnA");
    fx.step();
    SceneManager::loadScene("EdgeSpawnB");
    fx.step();
    EXPECT_EQ(GameObject::find("spawner"), nullptr);
    EXPECT_EQ(GameObject::find("debris"), nullptr)
        << "objects made by the old scene's onDestroy belong to it";
    EXPECT_NE(GameObject::find("inB"), nullptr);
}

TEST_F(LifecycleEdge, ASurvivorKeepsItsWholeHierarchyIncludingChildrenAddedLater) {
    SceneRegistry::add("EdgeKeepA", [] {
        auto *svc = GameObject::create("service");
        auto *panel = GameObject::create("panel", svc);
        GameObject::create("button", panel);
        // The object is marked after panel and button were attached and before the late ones are,
        // so both orders are covered: descendants present at the call and descendants added later.
        GameObject::dontDestroyOnLoad(svc);
        GameObject::create("late overlay", GameObject::create("late holder", svc));
    });
    SceneRegistry::add("EdgeKeepB", [] {});
    SceneManager::loadScene("EdgeKeepA");
    fx.step();
    SceneManager::loadScene("EdgeKeepB");
    fx.step();
    for (const char *n : {"service", "panel", "button", "late holder", "late overlay"}) {
        SCOPED_TRACE(n);
        GameObject *go = GameObject::find(n);
        ASSERT_NE(go, nullptr);
        // Finding the objects is not enough: the root must still be the service, so a child that
        // survived but lost its parent fails here.
        EXPECT_EQ(go->transform()->root()->gameObject()->name(), "service");
    }
}

struct OneService : Component {
    static inline Ref<OneService> instance;
    void awake() override { (void)claimSingleInstance(this, instance); }
};

TEST_F(LifecycleEdge, ASecondCopyOfASingleInstanceServiceNeverRuns) {
    // The handle is static and outlives a single test, so it is emptied to let the first copy
    // below make the claim.
    OneService::instance = nullptr;
    SceneRegistry::add("EdgeService", [] {
        auto *go = GameObject::create("svc");
        // The service is added ahead of the probe, so the claim is made before the probe's turn to
        // awake. That is how a rejected copy can go without its probe logging a call.
        go->addComponent<OneService>();
        go->addComponent<Probe>()->id = "svc";
    });
    SceneManager::loadScene("EdgeService");
    fx.step();
    OneService *first = OneService::instance.get();
    ASSERT_NE(first, nullptr);
    log.calls.clear();
    SceneManager::loadScene("EdgeService");
    fx.step(3);
    EXPECT_EQ(OneService::instance.get(), first);
    EXPECT_EQ(GameObject::findObjectsOfType<OneService>(true).size(), 1u);
    // The survivor's probe updates each frame; the copy's probe gets no call at all.
    EXPECT_EQ(log.count("svc.awake"), 0);
    EXPECT_EQ(log.count("svc.start"), 0);
    EXPECT_EQ(log.count("svc.update"), 3);
}

TEST_F(LifecycleEdge, ComponentsOfAnInactiveObjectAwakeWhenItIsFirstActivated) {
    auto *go = GameObject::create("dormant");
    // Deactivated before the component is added, so no creation hook has a chance to run early.
    go->setActive(false);
    auto *p = go->addComponent<Probe>();
    p->id = "d";
    fx.step(2);
    EXPECT_TRUE(log.calls.empty());
    go->setActive(true);
    // Awake and enable run inside setActive itself, as no frame has passed yet; start and the
    // first update come with the next step.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"d.awake", "d.enable"}));
    fx.step();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"d.awake", "d.enable", "d.start", "d.update"}));
}

// A prefab made inside a creation hook is ready when `instantiate` returns, and the hooks of the
// rest of the scene are not run from inside that hook.
struct MakesPrefabOnAwake : Probe {
    Ref<GameObject> made;
    // The begin and end entries bracket the call, so the log shows exactly which hooks ran inside
    // instantiate. The base version is not called, which is why no plain "maker.awake" appears.
    void awake() override {
        gLog->add(id + ".awake.begin");
        made = Prefabs::instantiate("EdgeMarker");
        gLog->add(id + ".awake.end");
    }
};

TEST_F(LifecycleEdge, APrefabMadeInAwakeAwakesInsideTheCall) {
    Prefabs::add("EdgeMarker", [] {
        auto *go = GameObject::create("marker");
        go->addComponent<Probe>()->id = "marker";
        return go;
    });
    SceneRegistry::add("EdgeNested", [] {
        GameObject::create("maker")->addComponent<MakesPrefabOnAwake>()->id = "maker";
        GameObject::create("other")->addComponent<Probe>()->id = "other";
    });
    SceneManager::loadScene("EdgeNested");
    fx.step();
    // Only the first six entries matter; start and update calls follow them. The marker's awake
    // and enable must fall between the maker's begin and end, while "other", built by the same
    // scene, waits until the maker is enabled.
    const std::vector<std::string> head(log.calls.begin(), log.calls.begin() + 6);
    EXPECT_EQ(head, (std::vector<std::string>{"maker.awake.begin", "marker.awake", "marker.enable",
                                              "maker.awake.end", "maker.enable", "other.awake"}));
}

struct RoutineOnTheWayOut : Component {
    int *steps = nullptr;
    RoutineHandle fromDisable, fromDestroy;
    // Counts before its first wait, so even a routine that ran only up to that wait would be
    // noticed. It never ends by itself.
    Routine tick() {
        for (;;) {
            ++*steps;
            co_await wait::frames(1);
        }
    }
    void onDisable() override { fromDisable = startRoutine(tick()); }
    void onDestroy() override { fromDestroy = startRoutine(tick()); }
};

TEST_F(LifecycleEdge, RoutinesStartedWhileDyingOrDeactivatingDoNotRun) {
    struct Case {
        const char *how;
        bool destroyObject; // else: destroy only the component
    } cases[] = {{"object destroyed", true}, {"component destroyed", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        int steps = 0;
        auto *go = GameObject::create("leaving");
        auto *r = go->addComponent<RoutineOnTheWayOut>();
        r->steps = &steps;
        fx.step();
        if (c.destroyObject)
            GameObject::destroy(go);
        else
            GameObject::destroy(r);
        fx.step(3);
        EXPECT_EQ(steps, 0);
        // Zero steps alone would also fit a routine that was accepted and left waiting; the count
        // shows that none is kept.
        EXPECT_EQ(Routines::count(), 0u);
    }
    // Here the object lives on and is merely switched off, so the routine comes from onDisable
    // alone.
    int steps = 0;
    auto *go = GameObject::create("deactivated");
    go->addComponent<RoutineOnTheWayOut>()->steps = &steps;
    fx.step();
    go->setActive(false);
    fx.step(3);
    EXPECT_EQ(steps, 0) << "an inactive object runs no routine";
}

// Each notice adds 40 objects while the engine is still handing the notice out to the others.
struct Pauser : Component {
    void onApplicationPause(bool) override {
        for (int i = 0; i < 40; ++i)
            GameObject::create("pause overlay");
    }
};

TEST_F(LifecycleEdge, ObjectsMadeDuringThePauseNoticeAreSafe) {
    for (int i = 0; i < 4; ++i)
        GameObject::create("p")->addComponent<Pauser>();
    fx.step();
    fx.engine().setPaused(true);
    // Four objects with a Pauser, plus 4 times 40 overlays. No frame is run after setPaused, so
    // the notices must have been delivered inside that call, and overlays carry no Pauser to add
    // more.
    EXPECT_EQ(GameObject::findGameObjectsWithTag("Untagged").size(), 4u + 160u);
}

} // namespace
