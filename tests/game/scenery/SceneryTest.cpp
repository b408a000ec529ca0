/*
 * Exercises the scenery and camera helpers in a small test world and checks their numbers: zoom
 * limits, light spawning, scroll and colour curves, the frame-rate label and the camera switches.
 * Components sit on fresh game objects and are either called directly or advanced with frames()
 * and seconds(). The curve and label text checks call static functions and need no frames. The
 * pinch zoom changes statics of my_camera_follow, so its test sets them before the first pinch.
 */
#include "game/scenery/Scenery.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/renderdata/Camera.h"
#include "engine/ui/GUI.h"
#include "game/match/MatchControls.h"
#include "game/shot/ShotWorld.h"

#include <gtest/gtest.h>

using game::my_camera_follow;

TEST(PinchZoom, FollowerHeightAndAngleStayInTheirRanges) {
    shottest::BareWorld w;
    auto* go = engine::GameObject::create("Cam");
    auto* cam = go->addComponent<engine::Camera>();
    auto* pz = go->addComponentWith<game::PinchZoom>([&](game::PinchZoom& p) { p.camera = cam; });
    my_camera_follow::YCamera = 8.0f;
    my_camera_follow::xCamera = 28.0f;
    // A step of -2 would give 6 and 26, so both values stop at their lower limits, 7.5 and 27.
    pz->applyPinch(-10.0f); // spreading the fingers: -2 on both
    EXPECT_FLOAT_EQ(my_camera_follow::YCamera, 7.5f);
    EXPECT_FLOAT_EQ(my_camera_follow::xCamera, 27.0f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 58.0f);
    pz->applyPinch(500.0f);
    EXPECT_FLOAT_EQ(my_camera_follow::YCamera, 12.0f);
    EXPECT_FLOAT_EQ(my_camera_follow::xCamera, 34.0f);
    cam->orthographic = true;
    cam->orthographicSize = 1.0f;
    // For an orthographic camera the pinch acts on the size, which stops at 0.1 and so stays
    // positive.
    pz->applyPinch(-100.0f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 0.1f);
}

TEST(LightCreator, StopsCreatingAtZeroButKeepsWakingUp) {
    shottest::BareWorld w(4);
    auto* templ = engine::GameObject::create("LightTemplate");
    auto* point = engine::GameObject::create("Point");
    auto* lc = engine::GameObject::create("Lights")->addComponentWith<game::Light_creator>(
        [&](game::Light_creator& l) {
            l.light = templ;
            l.points = {engine::Ref<engine::GameObject>(point)};
        });
    w.frames(1);
    // Each new light moves one from the remaining count to the created count, so the sum is the
    // starting total even if the first frame has already made some.
    const int total = lc->totalLIghts + lc->created;
    EXPECT_GE(total, 40);
    EXPECT_LT(total, 50);
    w.seconds(80.0, 0.1f);
    EXPECT_EQ(lc->totalLIghts, 0);
    EXPECT_EQ(lc->created, total);
    EXPECT_GT(engine::Routines::count(), 0u) << "the routine keeps waking up";
}

TEST(SceneryCurves, ScrollOffsetsStayInRangeAndColoursPingPong) {
    for (double t : {0.0, 0.37, 1.0, 12.99, 1234.5}) {
        SCOPED_TRACE(t);
        // At speed 0.1 a time of 1234.5 scrolls 123.45 lengths, so the whole lengths must be
        // dropped.
        const glm::vec2 o = game::UVScroll::offsetAt(t, 0.1f, 0.1f);
        EXPECT_GE(o.x, 0.0f);
        EXPECT_LE(o.x, 1.0f);
        EXPECT_GE(o.y, 0.0f);
        EXPECT_LE(o.y, 1.0f);
    }
    const engine::Color a(1, 0, 0, 1), b(0, 1, 0, 1);
    EXPECT_EQ(game::Color_Changing::colorAt(0.0, a, b, 1.0f), a);
    EXPECT_EQ(game::Color_Changing::colorAt(1.0, a, b, 1.0f), b);
    EXPECT_EQ(game::Color_Changing::colorAt(2.0, a, b, 1.0f), a);
    // Halfway back from b to a, green has fallen from 1 to 0.5.
    EXPECT_NEAR(game::Color_Changing::colorAt(1.5, a, b, 1.0f).g, 0.5f, 1e-5f);
}

TEST(FollowCamera, WithoutATargetSwitchesItselfOff) {
    shottest::BareWorld w;
    auto* f = engine::GameObject::create("Cam")->addComponent<game::follow>();
    w.frames(2);
    EXPECT_FALSE(f->enabled());
}

TEST(FPSDisplayLabel, SmoothedFrameTimeInABandAlongTheTopEdge) {
    shottest::BareWorld w;
    engine::Screen::setSize(1280, 720);
    auto* fps = engine::GameObject::create("FPS")->addComponent<game::FPSDisplay>();
    const float dt = 1.0f / 50.0f;
    // Starting from zero, 0.9 cubed = 0.729 of the gap is left after three frames, so the smoothed
    // value is 0.02 * 0.271 = 0.00542 s.
    w.frames(3, dt);
    // Each frame moves a tenth of the way from the smoothed value to the frame time.
    EXPECT_NEAR(fps->deltaTime, dt * (1.0f - 0.9f * 0.9f * 0.9f), 1e-6f);
    EXPECT_EQ(game::FPSDisplay::label(0.0166f), "16.6 ms (60 fps)");
    EXPECT_EQ(game::FPSDisplay::label(0.02f), "20.0 ms (50 fps)");
    // The loop does not stop at a match, so the last label drawn is the one checked.
    const engine::GUICommand* labelCmd = nullptr;
    for (const auto& c : engine::GUI::commands())
        if (c.kind == engine::GUICommand::Kind::Label)
            labelCmd = &c;
    ASSERT_NE(labelCmd, nullptr);
    EXPECT_EQ(labelCmd->rect.x, 0.0f);
    EXPECT_EQ(labelCmd->rect.y, 0.0f) << "GUI rectangles are measured from the top";
    EXPECT_EQ(labelCmd->rect.width, 1280.0f);
    EXPECT_EQ(labelCmd->rect.height, 14.0f); // 720 * 2 / 100 in whole numbers
    EXPECT_EQ(labelCmd->fontSize, 36);
    // screenRect counts y from the bottom: 706 + 14 = 720.
    EXPECT_EQ(labelCmd->screenRect.y + labelCmd->screenRect.height, 720.0f) << "at the top of the screen";
}

TEST(MoveCameraFollow, SwitchesTheMatchCameraOnItsObject) {
    shottest::BareWorld w;
    auto* go = engine::GameObject::create("MatchCamera");
    auto* matchCam = go->addComponent<game::MyCamera>();
    // Both followers share one object, so the test shows that MoveCamera picks the right one.
    auto* smooth = go->addComponent<game::follow>();
    auto* mc = go->addComponent<game::MoveCamera>();
    mc->DisableFollow();
    EXPECT_FALSE(matchCam->enabled());
    EXPECT_TRUE(smooth->enabled()) << "the smooth follower is not the match camera";
    mc->enableFollow();
    EXPECT_TRUE(matchCam->enabled());
}
