/*
 * Steps a headless engine by hand and checks what surrounds one free kick: delayed tasks, slow
 * motion, the shot camera, the view switch and touch events. Tests that need scene objects load
 * the whole FreeKick scene, pure functions are called directly, and the rest build their few
 * objects in a bare world. Time moves only when a test runs frames, 1/60 s each, so an expected
 * moment can be worked out as a frame count. The clock scale and the screen size are set through
 * static calls, so a test that changes one brings it back to full speed or to 1280 by 720 before
 * it ends.
 */
#include "ShotWorld.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/renderdata/Camera.h"
#include "engine/renderdata/Material.h"
#include "game/shot/CameraManager.h"
#include "game/shot/EventTouch.h"
#include "game/shot/RunAfter.h"
#include "game/shot/Shoot.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using game::RunAfter;

// Both tasks share one owner, so this shows that scheduling the second neither replaces nor delays
// the first. The 72 frames of 1.2 s go past both delays.
TEST(RunAfterTasks, TwoTasksOfOneOwnerRunEachAtItsTime) {
    shottest::BareWorld w;
    auto* owner = engine::GameObject::create("Owner");
    std::vector<std::pair<std::string, double>> ran;
    RunAfter::runAfter(
        owner, [&] { ran.emplace_back("a", engine::Time::time()); }, 0.5f);
    RunAfter::runAfter(
        owner, [&] { ran.emplace_back("b", engine::Time::time()); }, 1.0f);
    EXPECT_EQ(RunAfter::pendingCount(owner), 2u);
    EXPECT_NE(engine::GameObject::find("RunAfter"), nullptr);
    w.seconds(1.2);
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0].first, "a");
    // A task can only run on a frame, so it may come up to one frame after its delay; the extra
    // 1e-6 absorbs rounding.
    EXPECT_NEAR(ran[0].second, 0.5, 1.0 / 60.0 + 1e-6);
    EXPECT_NEAR(ran[1].second, 1.0, 1.0 / 60.0 + 1e-6);
    EXPECT_EQ(RunAfter::pendingCount(owner), 0u);
    // The finished task's object is looked for one frame later, not in the frame in which the task
    // ran.
    w.frames(1);
    EXPECT_EQ(engine::GameObject::find("RunAfter"), nullptr) << "a task's object goes once it has run";
}

// The second of run time passes all three delays, so a task that escaped the cancelling would show
// up in the counters. B's task has the same 0.3 s delay as A's first one, which shows that tasks
// are told apart by owner and not by time.
TEST(RunAfterTasks, RemoveTasksCancelsOnlyThatOwnersTasks) {
    shottest::BareWorld w;
    auto* a = engine::GameObject::create("A");
    auto* b = engine::GameObject::create("B");
    int ranA = 0, ranB = 0;
    RunAfter::runAfter(
        a, [&] { ++ranA; }, 0.3f);
    RunAfter::runAfter(
        a, [&] { ++ranA; }, 0.6f);
    RunAfter::runAfter(
        b, [&] { ++ranB; }, 0.3f);
    RunAfter::removeTasks(a);
    auto* stranger = engine::GameObject::create("Stranger");
    // An owner without an entry must be accepted and must leave B's pending task alone.
    RunAfter::removeTasks(stranger); // never scheduled anything
    w.seconds(1.0);
    EXPECT_EQ(ranA, 0);
    EXPECT_EQ(ranB, 1);
}

// Taking a task off the list is bookkeeping, not cancelling: removeTask makes the owner forget the
// task, while the task's own object keeps counting down. After that removeTasks can no longer
// reach it, so the callback still fires at 0.2 s.
TEST(RunAfterTasks, ATaskTakenOffItsListStillRuns) {
    shottest::BareWorld w;
    auto* owner = engine::GameObject::create("Owner");
    int ran = 0;
    RunAfter::runAfter(
        owner, [&] { ++ran; }, 0.2f);
    // Looking the task up by object name is unambiguous here because just one task has been
    // scheduled in this world.
    auto* task = engine::GameObject::find("RunAfter")->getComponent<RunAfter>();
    RunAfter::removeTask(owner, task);
    EXPECT_EQ(RunAfter::pendingCount(owner), 0u);
    RunAfter::removeTasks(owner); // the list is empty now: nothing to cancel
    w.seconds(0.5);
    EXPECT_EQ(ran, 1);
}

TEST(RunAfterTasks, WaitsInGameTimeSoSlowMotionStretchesThem) {
    shottest::BareWorld w;
    auto* owner = engine::GameObject::create("Owner");
    int ran = 0;
    RunAfter::runAfter(
        owner, [&] { ++ran; }, 0.5f);
    engine::Time::setTimeScale(0.5f);
    w.seconds(0.9);
    EXPECT_EQ(ran, 0);
    w.seconds(0.2);
    EXPECT_EQ(ran, 1);
    engine::Time::setTimeScale(1.0f);
}

// Covers a table keyed by owners that can vanish with their scene: the entry has to go with the
// owner, or a later object could inherit its tasks.
TEST(RunAfterTasks, OwnersDiscardedWithTheirSceneAreDroppedAndTheirTasksNeverRun) {
    shottest::FreeKickWorld w;
    // Starts from an empty table, so the owner count of 1 below is exact whatever the scene
    // scheduled while loading.
    RunAfter::clearTable();
    auto* owner = engine::GameObject::create("SceneOwner");
    int ran = 0;
    RunAfter::runAfter(
        owner, [&] { ++ran; }, 0.5f);
    EXPECT_EQ(RunAfter::ownerCount(), 1u);
    engine::SceneManager::loadScene("Sandbox");
    w.frames(1);
    EXPECT_EQ(RunAfter::ownerCount(), 0u) << "the discarded owner's entry is gone";
    // A new object, possibly at the dead owner's address, reaches no task of it.
    auto* fresh = engine::GameObject::create("Fresh");
    EXPECT_EQ(RunAfter::pendingCount(fresh), 0u);
    RunAfter::removeTasks(fresh);
    // Runs well past the 0.5 s delay, so a task that had survived the scene change would have
    // fired by now.
    w.seconds(1.0);
    EXPECT_EQ(ran, 0);
}

// Here the owner is destroyed on its own, without a scene change. The wait is twice the delay, and
// the owner's table entry must be gone too, not just the callback skipped.
TEST(RunAfterTasks, ATaskWhoseOwnerWasDestroyedDoesNotRun) {
    shottest::BareWorld w;
    auto* owner = engine::GameObject::create("Owner");
    int ran = 0;
    RunAfter::runAfter(
        owner, [&] { ++ran; }, 0.3f);
    engine::GameObject::destroy(owner);
    w.seconds(0.6);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(RunAfter::ownerCount(), 0u);
}

// No frame is run: onShoot decides at once whether the coming shot is slowed, so the flag can be
// read straight after the call. With a limit of 4, shots 4 and 8 are slowed, which also shows that
// the count starts over after a slowed shot.
TEST(SlowMotionCount, EveryFourthShotIsSlowedAndZeroMeansEvery) {
    shottest::BareWorld w;
    auto* sm = engine::GameObject::create("SlowMotion")->addComponent<game::SlowMotion>();
    std::vector<bool> slowed;
    for (int i = 0; i < 8; ++i) {
        sm->onShoot();
        slowed.push_back(sm->_slowMotion);
    }
    EXPECT_EQ(slowed, (std::vector<bool>{false, false, false, true, false, false, false, true}));
    // With a limit of 0 the very next shot is slowed and the count stays at 0.
    sm->_slowMotionAfterCount = 0;
    sm->onShoot();
    EXPECT_TRUE(sm->_slowMotion);
    EXPECT_EQ(sm->_count, 0);
    sm->_slowMotionAfterCount = 4;
    // The count is 0 and the limit is 4 again, so counting alone would not slow this shot; the
    // mode overrides it.
    sm->_mode = "Always";
    sm->onShoot();
    EXPECT_TRUE(sm->_slowMotion);
    // The flag is still true from the shot before, so onShoot has to clear it and not merely leave
    // it unset.
    sm->_mode = "Never";
    sm->onShoot();
    EXPECT_FALSE(sm->_slowMotion);
}

namespace {
// Gives each test a ball with its Shoot component and a slow motion that is already armed. The
// flag is written directly after the first frame, which spares the tests from firing four shots to
// reach a slowed one.
struct SlowMotionFixture : ::testing::Test {
    shottest::BareWorld w;
    game::SlowMotion* sm = nullptr;
    engine::GameObject* ball = nullptr;
    void SetUp() override {
        auto* parent = engine::GameObject::create("BallParent");
        ball = engine::GameObject::create("Ball", parent);
        ball->addComponent<game::Shoot>();
        sm = engine::GameObject::create("SlowMotion")->addComponent<game::SlowMotion>();
        w.frames(1);
        sm->_slowMotion = true;
    }
};
} // namespace

// Follows one slowed shot through its stages: armed but far away, slowed near the goal, back at
// full speed, then reset for the next turn.
TEST_F(SlowMotionFixture, SlowsOnceNearTheGoalCentreForItsTimeThenRunsAtFullSpeed) {
    ball->transform()->setPosition({0, 1, -10});
    w.seconds(0.5);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the ball is still far from the goal centre";
    // The ball moves from about 10 units in front of the goal centre to about 2, which is near
    // enough to trigger the slowdown.
    ball->transform()->setPosition({1.0f, 1.0f, -2.0f});
    w.frames(3);
    EXPECT_TRUE(sm->_slowMotionActive);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
    // 6 units of slow-motion count at 0.02 / 0.1 per step: 30 steps, 0.6 s of game time.
    const double start = engine::Time::time();
    // The time limit of 5 s keeps the loop from hanging if the speed never comes back. It is game
    // time: at a tenth of full speed, the expected 0.6 s already takes about 6 s of real time, or
    // 360 frames.
    while (engine::Time::timeScale() < 1.0f && engine::Time::time() - start < 5.0)
        w.frames(1);
    EXPECT_NEAR(engine::Time::time() - start, 0.6, 0.03);
    // The ball still lies near the goal during this second, so distance alone would slow the clock
    // again; the once-per-turn rule prevents it.
    w.seconds(1.0);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "a turn is slowed at most once";
    sm->reset();
    EXPECT_FALSE(sm->_slowMotionActive);
}

// The frames between the two calls matter: they give the slow motion's own update the chance to
// overwrite the zero scale, which it must not do even though it is armed.
TEST_F(SlowMotionFixture, PauseHoldsTheClockAndUnpauseRestoresIt) {
    sm->pause();
    w.frames(5);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "a disabled slow motion leaves the pause alone";
    sm->unPause();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// The goal centre is the origin of the ground plane. A distance of -5 moves the camera away from
// it, so a ball at z = -22 gives a camera at z = -27. The height comes from the last argument and
// not from the ball.
TEST(ShotCamera, BehindTheBallOnTheLineToTheGoalCentre) {
    const game::CameraPose centre = game::shotCameraPose({0, 0.11f, -22}, -5.0f, 1.7f);
    EXPECT_NEAR(centre.position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(centre.position.z, -27.0f, 1e-4f);
    EXPECT_FLOAT_EQ(centre.position.y, 1.7f);
    EXPECT_NEAR(centre.eulerDegrees.y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(centre.eulerDegrees.x, 6.0f);
    const glm::vec3 b(-9, 0.11f, -18);
    const game::CameraPose side = game::shotCameraPose(b, -5.0f, 1.7f);
    // For a ball off to the side only the direction is compared. From (-9, -18) both vectors
    // should be about (-0.447, -0.894), meaning that goal centre, ball and camera lie on one line.
    const glm::vec2 back = glm::normalize(glm::vec2(side.position.x - b.x, side.position.z - b.z));
    const glm::vec2 away = glm::normalize(glm::vec2(b.x, b.z));
    EXPECT_NEAR(back.x, away.x, 1e-4f);
    EXPECT_NEAR(back.y, away.y, 1e-4f);
}

// Movement divided by time is held against the limit: 5 over 0.1 gives exactly 50, which is enough
// sideways but not up or down, where 5.5 (55) is needed to pass. A sideways 4 gives 40 and is no
// swipe.
TEST(EventTouchSwipe, HorizontalAtTheThresholdCountsVerticalDoesNot) {
    using S = game::EventTouch::Swipe;
    EXPECT_EQ(game::EventTouch::classifySwipe({5, 1, 0}, 0.1f, 50.0f), S::Right);
    EXPECT_EQ(game::EventTouch::classifySwipe({-5, 1, 0}, 0.1f, 50.0f), S::Left);
    EXPECT_EQ(game::EventTouch::classifySwipe({1, 5, 0}, 0.1f, 50.0f), S::None);
    EXPECT_EQ(game::EventTouch::classifySwipe({1, 5.5f, 0}, 0.1f, 50.0f), S::Up);
    EXPECT_EQ(game::EventTouch::classifySwipe({1, -6, 0}, 0.1f, 50.0f), S::Down);
    EXPECT_EQ(game::EventTouch::classifySwipe({4, 1, 0}, 0.1f, 50.0f), S::None);
}

TEST(EventTouchDispatch, ATapRaisesTapThenEndedThenTouchAndNoSwipe) {
    shottest::BareWorld w;
    game::EventTouch* t = game::EventTouch::share();
    EXPECT_EQ(t, game::EventTouch::share());
    EXPECT_EQ(t->name(), "EventTouchSingleTon");
    std::vector<std::string> seen;
    // Declared after the world and the list of names, so the subscriptions are destroyed before
    // the things their handlers use.
    std::vector<engine::Subscription> subs;
    subs.push_back(t->eventTap.subscribe([&](game::EventTouch&) { seen.push_back("tap"); }));
    subs.push_back(t->eventTouchEnded.subscribe([&](game::EventTouch&) { seen.push_back("ended"); }));
    subs.push_back(t->eventTouchBegan.subscribe([&](game::EventTouch&) { seen.push_back("began"); }));
    subs.push_back(t->eventTouch.subscribe([&](game::EventTouch& e) {
        // This event is also raised in frames without a release, so the handler notes just the one
        // that ends the touch.
        if (e._phase == game::EventTouch::Phase::Ended)
            seen.push_back("touch");
    }));
    // One shared handler covers the four directions; any swipe would add an entry and break the
    // exact comparison at the end.
    for (auto* ev : {&t->eventSwipeLeft, &t->eventSwipeRight, &t->eventSwipeUp, &t->eventSwipeDown})
        subs.push_back(ev->subscribe([&](game::EventTouch&) { seen.push_back("swipe"); }));
    w.frames(1);
    engine::InputEvent down;
    down.kind = engine::InputEvent::Kind::PointerDown;
    down.pos = {100, 100};
    w.engine->input().push(down);
    w.frames(2);
    engine::InputEvent up;
    up.kind = engine::InputEvent::Kind::PointerUp;
    // Released where it was pressed, so the touch has no movement and counts as a tap.
    up.pos = {100, 100};
    w.engine->input().push(up);
    w.frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "tap", "ended", "touch"}));
}

namespace {
/// The free-kick scene's shot camera, its controller and the ball.
struct ShotCameraFixture : ::testing::Test {
    shottest::FreeKickWorld w{8};
    game::CameraManager* cm = nullptr;
    engine::GameObject* cam = nullptr;
    void SetUp() override {
        // The controller and its camera come from the loaded scene. A failed ASSERT in SetUp makes
        // the test body be skipped, so the tests can use both pointers without checking them
        // again.
        cm = game::CameraManager::share.get();
        ASSERT_NE(cm, nullptr);
        cam = cm->_cameraMain.get();
        ASSERT_NE(cam, nullptr);
    }
    glm::vec3 ball() const { return game::Shoot::share->_cachedTrans->position(); }
};
} // namespace

// A glide takes 3 s from the camera's current place to a point derived from the visible ball. The
// first part shows that a second request changes nothing, the second that a reset stops a glide
// for good.
TEST_F(ShotCameraFixture, AGlideWhileOneRunsIsIgnoredAndAResetStopsIt) {
    int resets = 0;
    auto sub = game::CameraManager::EventReset.subscribe([&] { ++resets; });
    const glm::vec3 from = cam->transform()->position();
    // The target is worked out before the glide begins: the ball's ground position scaled by
    // testXZ, at the height testY.
    const glm::vec3 end(cm->Visibleball->position().x * cm->testXZ, cm->testY,
                        cm->Visibleball->position().z * cm->testXZ);
    cm->MoveCameraWhenShoot();
    EXPECT_TRUE(cm->_isCameraMoving);
    w.seconds(1.5);
    const glm::vec3 half = cam->transform()->position();
    EXPECT_NEAR(glm::distance(half, glm::mix(from, end, 0.5f)), 0.0f, 0.15f) << "linear over 3 s";
    cm->MoveCameraWhenShoot(); // ignored: the running glide goes on to its own end
    // This makes 3.1 s since the first request, so the original glide is over. Had the second call
    // restarted it, the camera would be only about halfway through a new one.
    w.seconds(1.6);
    EXPECT_NEAR(glm::distance(cam->transform()->position(), end), 0.0f, 1e-3f);

    cm->reset();
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(cm->_isCameraMoving);
    cm->MoveCameraWhenShoot();
    w.seconds(1.0);
    cm->reset();
    const game::CameraPose pose = game::shotCameraPose(ball(), cm->cameraMainDistanceToBall, cm->cameraMainY);
    // A glide that outlived the reset would pull the camera off its shot pose during this second.
    w.seconds(1.0);
    EXPECT_NEAR(glm::distance(cam->transform()->position(), pose.position), 0.0f, 1e-4f)
        << "the glide is gone";
    EXPECT_EQ(resets, 2);
}

// Portrait screens get 40 degrees and landscape ones 30; the 800 by 800 case fixes that a square
// screen counts as landscape.
TEST_F(ShotCameraFixture, FieldOfViewFollowsTheScreenOrientation) {
    auto* ortho = engine::GameObject::create("Ortho")->addComponent<engine::Camera>();
    ortho->orthographic = true;
    ortho->fieldOfView = 55.0f;
    // The orthographic camera joins the controller's list, so it is passed over because of its
    // kind and not because it is unknown.
    cm->_camerasMain.emplace_back(ortho);
    const struct {
        int w, h;
        float fov;
    } screens[] = {{1280, 720, 30.0f}, {720, 1280, 40.0f}, {800, 800, 30.0f}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.w);
        engine::Screen::setSize(s.w, s.h);
        cm->applyFieldOfView();
        EXPECT_EQ(cm->mainCamera()->fieldOfView, s.fov);
        EXPECT_EQ(ortho->fieldOfView, 55.0f) << "orthographic cameras keep theirs";
    }
    engine::Screen::setSize(1280, 720);
}

// Applies each view twice and compares with a snapshot taken after the first time. Alpha must be
// set and not multiplied: a repeated back view has to stay at 0.4 and not sink to 0.16, and the
// front view must return to 1.
TEST_F(ShotCameraFixture, TheViewSwitchIsTheSameAfterARepeatedWrite) {
    game::SwitchCamera* sc = game::SwitchCamera::share.get();
    ASSERT_NE(sc, nullptr);
    auto gk1 = engine::Material::create("Diffuse", engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    auto gk3 = engine::Material::create("Diffuse", engine::Color(0.9f, 0.1f, 0.1f, 1.0f));
    sc->_matGK1 = gk1;
    sc->_matGK3 = gk3;
    for (const bool front : {false, true}) {
        SCOPED_TRACE(front);
        sc->setIsFront(front);
        const engine::Color c1 = gk1->color, c3 = gk3->color;
        const std::string sh1 = gk1->shader, sh3 = gk3->shader;
        const bool backOn = sc->_cameraBack->activeSelf();
        sc->setIsFront(front);
        EXPECT_EQ(gk1->color, c1);
        EXPECT_EQ(gk3->color, c3);
        EXPECT_EQ(gk1->shader, sh1);
        EXPECT_EQ(gk3->shader, sh3);
        EXPECT_EQ(sc->_cameraBack->activeSelf(), backOn);
        // The back camera is on exactly when the front view is off.
        EXPECT_EQ(backOn, !front);
        EXPECT_FLOAT_EQ(c1.a, front ? 1.0f : 0.4f);
        EXPECT_FLOAT_EQ(c1.r, 0.2f) << "the colour stays";
        EXPECT_EQ(sh3, front ? "Diffuse" : "Transparent/Diffuse");
        EXPECT_EQ(sh1, "Diffuse") << "only the third keeper material swaps its shader";
    }
}

// Follows one finger through press, move, rest and stillness, then adds a second finger to see
// that single-touch events pause and that tracking starts afresh afterwards.
TEST(EventTouchDispatch, AMoveCountsOnceMoreWithZeroMovementThenTheTouchIsStationary) {
    shottest::BareWorld w;
    game::EventTouch* t = game::EventTouch::share();
    std::vector<std::string> seen;
    std::vector<engine::Subscription> subs;
    using P = game::EventTouch::Phase;
    const auto note = [&](const char* what) {
        // The label is captured by value because the parameter is gone once note returns; the list
        // is captured by reference so that the handlers share it.
        return [&seen, what](game::EventTouch&) { seen.emplace_back(what); };
    };
    subs.push_back(t->eventTouchBegan.subscribe(note("began")));
    subs.push_back(t->eventTouchMoved.subscribe(note("moved")));
    subs.push_back(t->eventTouchStationary.subscribe(note("stationary")));
    subs.push_back(t->eventTouchMultiTouchBegan.subscribe(note("multi")));
    subs.push_back(t->eventTouchMultiTouchEnded.subscribe(note("multiEnd")));
    int touchEvents = 0;
    subs.push_back(t->eventTouch.subscribe([&](game::EventTouch&) { ++touchEvents; }));
    const auto push = [&](engine::InputEvent::Kind k, glm::vec2 p, int finger = 0) {
        engine::InputEvent e;
        e.kind = k;
        e.pos = p;
        e.finger = finger;
        w.engine->input().push(e);
    };
    using K = engine::InputEvent::Kind;
    w.frames(1);
    push(K::PointerDown, {100, 100});
    w.frames(1);
    push(K::PointerMove, {130, 140});
    w.frames(1);
    // From (100, 100) to (130, 140) is a step of (30, 40).
    EXPECT_EQ(t->_deltaPos, glm::vec3(30, 40, 0));
    w.frames(1); // the finger rests: one more move, of zero
    EXPECT_EQ(t->_phase, P::Moved);
    EXPECT_EQ(t->_deltaPos, glm::vec3(0.0f));
    w.frames(1);
    EXPECT_EQ(t->_phase, P::Stationary);
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "moved", "moved", "stationary"}));
    // Five frames have run so far, including the one before the finger went down, and the general
    // touch event was raised five times.
    EXPECT_EQ(touchEvents, 5) << "the frame before the touch reports no activity";

    seen.clear();
    push(K::PointerDown, {300, 300}, 1);
    w.frames(2);
    EXPECT_TRUE(t->_isMultiTouchBegan);
    push(K::PointerUp, {300, 300}, 1);
    w.frames(2); // the lifted finger is still listed in the frame it ends
    // At least two multi-touch frames and the closing event must be there before the last entry is
    // read and removed.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.back(), "multiEnd");
    seen.pop_back();
    for (const auto& s : seen)
        EXPECT_EQ(s, "multi");
    EXPECT_EQ(touchEvents, 5) << "multi-touch frames raise nothing else";
    // The first finger never left the screen, yet its touch is back at Began with the moved flag
    // cleared, at the place where it was resting.
    EXPECT_EQ(t->_phase, P::Began);
    EXPECT_FALSE(t->_isMoved);
    EXPECT_EQ(t->_currentPos, glm::vec3(130, 140, 0));
}
