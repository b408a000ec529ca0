/*
 * Feeds scripted or pushed pointer, key and pad events through a UI scene and checks the named
 * axes and buttons that game code reads from Input. The on-screen stick and button, the key
 * bindings and the script all write to the same names, so the tests also cover which source wins
 * and when a value falls back to zero. Events take effect when a frame runs, so each check follows
 * a step or a simulated stretch of time.
 */
#include "engine/ui/UIFixture.h"

using namespace engine;
using testsupport::CallLog;
using testsupport::UIFixture;

namespace {
/// The match's controls: a stick in the lower-left corner and a pass button in the lower-right.
struct ControlsFixture : UIFixture {
    ControlsFixture() {
        GameObject *root = widget("DualJoysticks", {0.5f, 0.5f}, {0, 0}, {1280, 720});
        root->getComponent<UIRect>()->stretchToParent();
        GameObject *area = widget("Stick", {0, 0}, {0, 0}, {300, 300}, root); // x,y 0..300, centre 150,150
        area->getComponent<UIRect>()->pivot = {0, 0};
        area->addComponent<Image>();
        GameObject *knobObj = widget("Knob", {0.5f, 0.5f}, {0, 0}, {80, 80}, area);
        knobObj->addComponent<Image>();
        stick = area->addComponentWith<Joystick>([&](Joystick &j) {
            j.radiusPixels = 100;
            // A fraction of the radius: 0.2 of 100 pixels ignores drags shorter than 20 pixels.
            j.deadZone = 0.2f;
            j.knob = knobObj->getComponent<UIRect>();
        });
        GameObject *pass = widget("PassButton", {1, 0}, {-100, 100}, {120, 120}, root); // centre 1180,100
        pass->addComponent<Image>();
        passButton = pass->addComponentWith<TouchButton>([](TouchButton &b) { b.buttonName = "Fire1"; });
    }
    glm::vec2 axes() const { return {Input::axis("Joystick Move X"), Input::axis("Joystick Move Y")}; }

    Joystick *stick = nullptr;
    TouchButton *passButton = nullptr;
};
} // namespace

TEST(Joystick, AxesFollowADragAndReleaseZeroesThem) {
    ControlsFixture fx;
    fx.script("0.0 down 150 150\n"
              "0.1 move 250 150\n" // full right
              "0.2 move 150 90\n"  // 0.6 of the radius down
              "0.3 move 450 450\n" // beyond the radius: limited to the unit circle
              "0.4 up\n");
    // Each simulated stretch ends midway between two script events, at 0.05, 0.15, 0.25, 0.35 and
    // 0.45 s, so frame rounding cannot move an event across a check.
    fx.simulate(0.05);
    EXPECT_TRUE(fx.stick->held());
    EXPECT_EQ(fx.axes(), glm::vec2(0.0f));
    fx.simulate(0.1);
    EXPECT_NEAR(fx.axes().x, 1.0f, 1e-5f);
    EXPECT_NEAR(fx.axes().y, 0.0f, 1e-5f);
    // The knob moves in pixels from the stick's centre, while the axis is a fraction of the
    // radius.
    EXPECT_NEAR(fx.stick->knob->anchoredPosition.x, 100.0f, 1e-3f);
    fx.simulate(0.1);
    EXPECT_NEAR(fx.axes().x, 0.0f, 1e-5f);
    // A 60 pixel drag is 0.6 of the radius, and (0.6 - 0.2) / 0.8 = 0.5. Rescaling makes the axis
    // start from 0 at the dead zone's edge instead of jumping to 0.2. Down is negative.
    EXPECT_NEAR(fx.axes().y, -(0.6f - 0.2f) / 0.8f, 1e-5f) << "rescaled from the dead zone's edge";
    fx.simulate(0.1);
    // The drag of (300, 300) is about 424 pixels long, so it is cut to length 1 with its direction
    // kept: 0.707 on each axis.
    EXPECT_NEAR(fx.axes().x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(fx.axes().y, std::sqrt(0.5f), 1e-4f);
    EXPECT_TRUE(Input::state().pointerOverUI) << "the stick is a widget too";
    fx.simulate(0.1);
    EXPECT_EQ(fx.axes(), glm::vec2(0.0f));
    EXPECT_FALSE(fx.stick->held());
    EXPECT_EQ(fx.stick->knob->anchoredPosition, glm::vec2(0.0f));
}

TEST(Joystick, DeadZoneFingersOutsideAndHidingTheControls) {
    ControlsFixture fx;
    fx.script("0.0 down 160 165\n" // 0.18 of the radius: inside the dead zone
              "0.2 up\n"
              "0.3 down 600 400\n" // outside the stick's area
              "0.35 move 700 400\n"
              "0.5 up\n"
              "0.6 down 150 150\n"
              "0.7 move 150 250\n");
    fx.simulate(0.1);
    // The offset (10, 15) is about 18 pixels long, under the 20 pixel dead zone. The stick is held
    // all the same, so being held does not imply a non-zero axis.
    EXPECT_TRUE(fx.stick->held());
    EXPECT_EQ(fx.axes(), glm::vec2(0.0f));
    fx.simulate(0.3);
    EXPECT_FALSE(fx.stick->held()) << "a finger that went down elsewhere does not grab the stick";
    EXPECT_EQ(fx.axes(), glm::vec2(0.0f));
    // Now at 0.75 s, with the finger 100 pixels above the centre. The script has no release after
    // this, so the stick is still held when its parent is hidden.
    fx.simulate(0.35);
    EXPECT_NEAR(fx.axes().y, 1.0f, 1e-5f);
    // The match hides "DualJoysticks" at the end: the axes drop to 0 at once.
    GameObject::find("DualJoysticks")->setActive(false);
    fx.step();
    EXPECT_EQ(fx.axes(), glm::vec2(0.0f));
}

TEST(Joystick, FloatingStickInAScreenZoneCentresUnderTheThumbAndLeavesWidgetsAlone) {
    UIFixture fx;
    auto *go = GameObject::create("FreeStick");
    Joystick *j = go->addComponentWith<Joystick>([](Joystick &js) {
        js.useScreenZone = true;
        js.mode = JoystickMode::Floating;
        js.deadZone = 0.0f;
        js.radiusPixels = 50;
    });
    GameObject *pause = fx.widget("Pause", {0, 1}, {60, -60}, {80, 80}); // top-left, inside the zone
    pause->addComponent<Image>();
    pause->addComponent<Button>();
    fx.script("0.0 down 300 300\n0.1 move 325 300\n0.2 up\n0.3 click Pause\n");
    fx.simulate(0.15);
    // The stick centres where the finger went down, at 300, so moving to 325 is 25 of 50 pixels.
    // With no dead zone that reads as exactly 0.5.
    EXPECT_NEAR(Input::axis("Joystick Move X"), 0.5f, 1e-5f);
    fx.simulate(0.2);
    EXPECT_FALSE(j->held()) << "the pause button keeps its press";
}

TEST(TouchButton, DownHeldUpOnTheRightFrames) {
    ControlsFixture fx;
    CallLog log;
    Subscription a = fx.passButton->onPress.subscribe([&] { log.add("press"); });
    Subscription b = fx.passButton->onRelease.subscribe([&] { log.add("release"); });
    // The last argument is the pointer id. The stick and the button each follow their own finger,
    // so both can be held in the same frame.
    fx.push(InputEvent::Kind::PointerDown, {1180, 100}, 1); // a second finger, while finger 0 steers
    fx.push(InputEvent::Kind::PointerDown, {150, 150}, 0);
    fx.step();
    EXPECT_TRUE(Input::buttonDown("Fire1"));
    EXPECT_TRUE(Input::button("Fire1"));
    EXPECT_TRUE(fx.stick->held());
    fx.step();
    // The down state lasts a single frame, while the held state stays on until the release.
    EXPECT_FALSE(Input::buttonDown("Fire1"));
    EXPECT_TRUE(Input::button("Fire1"));
    fx.push(InputEvent::Kind::PointerMove, {900, 300}, 1); // sliding off keeps it held
    fx.step();
    EXPECT_TRUE(Input::button("Fire1"));
    // The finger lifts well outside the button, which spans 1120 to 1240 across. The release still
    // counts because this pointer made the press.
    fx.push(InputEvent::Kind::PointerUp, {900, 300}, 1);
    fx.step();
    EXPECT_TRUE(Input::buttonUp("Fire1"));
    EXPECT_FALSE(Input::button("Fire1"));
    fx.step();
    EXPECT_FALSE(Input::buttonUp("Fire1"));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"press", "release"}));
}

TEST(KeyBindings, KeysAndPadDriveTheAxesAndButtonsButThePointerNever) {
    UIFixture fx;
    struct Case {
        std::vector<const char *> keys;
        glm::vec2 axes;
        bool fire1, fire2;
    } cases[] = {
        {{"left"}, {-1, 0}, false, false},
        {{"d", "w"}, {1, 1}, false, false},
        {{"left", "right"}, {0, 0}, false, false},
        {{"s", "z"}, {0, -1}, true, false},
        {{"x"}, {0, 0}, false, true},
    };
    // Opposite keys cancel to 0, and two keys at right angles give (1, 1), which is not cut to the
    // unit circle as a touch drag is.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys[0]);
        for (const char *k : c.keys)
            fx.key(k, true);
        fx.step();
        EXPECT_EQ(Input::axis("Joystick Move X"), c.axes.x);
        EXPECT_EQ(Input::axis("Joystick Move Y"), c.axes.y);
        EXPECT_EQ(Input::buttonDown("Fire1"), c.fire1);
        EXPECT_EQ(Input::buttonDown("Fire2"), c.fire2);
        // Every key is let go before the next case, so no case inherits held keys. The up state
        // must show only where the key had pressed Fire1.
        for (const char *k : c.keys)
            fx.key(k, false);
        fx.step();
        EXPECT_EQ(Input::axis("Joystick Move X"), 0.0f);
        EXPECT_EQ(Input::buttonUp("Fire1"), c.fire1);
    }

    KeyBindings &kb = fx.controls->keyBindings();
    // A pad value beyond the dead zone passes through unchanged: 0.5 stays 0.5, without the
    // rescaling the touch stick applies.
    kb.padAxis("leftx", 0.5f);
    kb.padAxis("lefty", 0.1f); // under the pad dead zone
    kb.padButton("b", true);
    fx.step();
    EXPECT_FLOAT_EQ(Input::axis("Joystick Move X"), 0.5f);
    EXPECT_FLOAT_EQ(Input::axis("Joystick Move Y"), 0.0f);
    EXPECT_TRUE(Input::buttonDown("Fire2"));
    // Clearing the pad acts as a release, so the held button reports its up state and the axis
    // returns to 0.
    kb.clearPad();
    fx.step();
    EXPECT_FLOAT_EQ(Input::axis("Joystick Move X"), 0.0f);
    EXPECT_TRUE(Input::buttonUp("Fire2"));

    // A tap anywhere, even with a mouse, is not a pass or a tackle.
    fx.push(InputEvent::Kind::PointerDown, {640, 360});
    fx.step();
    EXPECT_FALSE(Input::button("Fire1"));
    EXPECT_FALSE(Input::button("Fire2"));
}

TEST(KeyBindings, ScriptedAxesAndButtonsPassWhileTheKitIsIdle) {
    UIFixture fx;
    fx.script(
        "0.0 axis \"Joystick Move X\" 0.25\n0.0 button Fire1 down\n0.2 key left down\n0.3 key left up\n");
    fx.simulate(0.1);
    EXPECT_FLOAT_EQ(Input::axis("Joystick Move X"), 0.25f);
    EXPECT_TRUE(Input::button("Fire1"));
    // Now at 0.25 s, while the left key is down: the key's -1 replaces the scripted 0.25.
    fx.simulate(0.15);
    EXPECT_FLOAT_EQ(Input::axis("Joystick Move X"), -1.0f);
    fx.simulate(0.1);
    EXPECT_FLOAT_EQ(Input::axis("Joystick Move X"), 0.0f) << "released keys zero the axis once";
    // The left key drives only the axis, so pressing and releasing it leaves the scripted button
    // held.
    EXPECT_TRUE(Input::button("Fire1"));
}
