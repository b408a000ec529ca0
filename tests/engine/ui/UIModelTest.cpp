/*
 * Checks the UI layer on an engine that is advanced frame by frame: clicks, layout, draw order,
 * toggles, sliders, input fields and immediate-mode drawing. A test builds widgets on a UIFixture,
 * feeds in pointer events, a timed script or direct calls, runs frames with step() or simulate(),
 * then reads back widget values, logged events, Input state or the draw list. Pointer input takes
 * effect as frames run, so the order of push, step and expect is part of what is tested.
 * Coordinates are screen pixels with y going up from the lower-left corner, except in immediate
 * mode, where y goes down from the top.
 */
#include "UIFixture.h"
#include "engine/ui/UILayout.h"

#include <cmath>

using namespace engine;
using testsupport::CallLog;
using testsupport::UIFixture;

namespace {
// The comparison allows a thousandth of a pixel because the rectangles come out of float
// arithmetic. The checks are non-fatal, so one call can report all four numbers. A failure is
// reported at these lines, not at the caller, so in a loop it is the caller's SCOPED_TRACE that
// tells which pass failed.
void expectRect(const Rect &r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}
} // namespace

TEST(UIClick, ScriptedClickReachesListenersInSubscriptionOrderOnce) {
    UIFixture fx;
    Button *play = fx.button("PlayButton", {0, 0});
    Button *other = fx.button("QuitButton", {0, -200});
    CallLog log;
    Subscription a = play->onClick.subscribe([&] { log.add("first"); });
    Subscription b = play->onClick.subscribe([&] { log.add("second"); });
    Subscription c = play->onClick.subscribe([&] { log.add("third"); });
    Subscription d = other->onClick.subscribe([&] { log.add("quit"); });
    fx.script("0.1 click PlayButton\n");
    // Stops between the two halves of the scripted click: the press at 0.1 s has happened, the
    // release has not. The next 0.5 s must contain the release, so shortening either span or
    // moving the script time breaks the checks on both sides.
    fx.simulate(0.15);
    EXPECT_TRUE(log.calls.empty()) << "a click fires on release, not on press";
    EXPECT_TRUE(play->pressed());
    fx.simulate(0.5);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_FALSE(play->pressed());
}

TEST(UIClick, PressesThatMustNotClick) {
    // Each case spoils a button that would otherwise click, in one way. The setups are plain
    // function pointers, so their lambdas cannot capture and get the fixture and the button as
    // arguments.
    struct Case {
        const char *what;
        void (*setup)(UIFixture &, Button *);
    } cases[] = {
        {"not interactable", [](UIFixture &, Button *b) { b->interactable = false; }},
        {"disabled component", [](UIFixture &, Button *b) { b->setEnabled(false); }},
        {"hidden object", [](UIFixture &, Button *b) { b->gameObject()->setActive(false); }},
        {"covered by a later panel",
         [](UIFixture &fx, Button *) {
             // Created after the button under the same canvas, so it lies in front. Centred at
             // 600x400 it spans x 340 to 940 and y 160 to 560, which takes in the press at (640,
             // 360).
             fx.widget("Panel", {0.5f, 0.5f}, {0, 0}, {600, 400})->addComponent<Image>();
         }},
        {"covered by a canvas of higher sort order",
         [](UIFixture &, Button *) {
             // Here the order of siblings plays no part: the shade belongs to a canvas of its own,
             // and its sort order of 5 puts it in front. Stretching the panel makes it cover the
             // press point at whatever screen size is used.
             auto *top = GameObject::create("Overlay");
             top->addComponent<Canvas>()->sortOrder = 5;
             auto *panel = GameObject::create("Shade", top);
             panel->addComponent<UIRect>()->stretchToParent();
             panel->addComponent<Image>();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case keeps one case's disabled button or covering panel out of
        // the next.
        UIFixture fx;
        Button *b = fx.button("PlayButton", {0, 0});
        int clicks = 0;
        Subscription s = b->onClick.subscribe([&] { ++clicks; });
        c.setup(fx, b);
        // A real finger at the centre of the button, not a resolved click.
        fx.push(InputEvent::Kind::PointerDown, {640, 360});
        // The press gets a frame of its own before the release is pushed, so the two are not
        // handled in the same frame. The two frames after the release leave room for a late click
        // to show up in the counter.
        fx.step();
        fx.push(InputEvent::Kind::PointerUp, {640, 360});
        fx.step(2);
        EXPECT_EQ(clicks, 0);
    }
}

TEST(UIClick, ReleaseAwayFromTheButtonCancelsAndAChildGraphicClicksItsButton) {
    UIFixture fx;
    Button *b = fx.button("PlayButton", {0, 0});
    // The 100x40 label sits in the middle of the button, spanning x 590 to 690 and y 340 to 380. A
    // press at (640, 360) therefore lands on the label's Text, and the click has to find its way
    // up to the Button on the parent.
    GameObject *label = fx.widget("Label", {0.5f, 0.5f}, {0, 0}, {100, 40}, b->gameObject());
    label->addComponent<Text>()->text = "PLAY";
    int clicks = 0;
    Subscription s = b->onClick.subscribe([&] { ++clicks; });

    fx.push(InputEvent::Kind::PointerDown, {640, 360});
    fx.step();
    // The pointer leaves while held, so press and release are on different targets. The same press
    // point clicks further down, which shows that the cancelled press leaves nothing behind that
    // blocks the next one.
    fx.push(InputEvent::Kind::PointerMove, {100, 100});
    fx.step();
    fx.push(InputEvent::Kind::PointerUp, {100, 100});
    fx.step(2);
    EXPECT_EQ(clicks, 0) << "released away from the button";

    fx.push(InputEvent::Kind::PointerDown, {640, 360}); // on the label, inside the button
    fx.step();
    fx.push(InputEvent::Kind::PointerUp, {640, 360});
    fx.step(2);
    EXPECT_EQ(clicks, 1);
}

TEST(UIClick, ClickOnAHiddenOrUnknownNameTapsNothing) {
    UIFixture fx;
    Button *b = fx.button("PlayButton", {0, 0});
    b->gameObject()->setActive(false);
    fx.script("0.0 click PlayButton\n0.0 click NoSuchButton\n");
    fx.simulate(0.5);
    EXPECT_EQ(Input::touchCount(), 0);
    // Asks the resolver directly as well: an empty optional means the name gives no point to tap,
    // even though an object called PlayButton still exists in the scene.
    EXPECT_FALSE(fx.engine().clickResolver()("PlayButton").has_value());
}

TEST(UIClick, TheRawPointerStaysVisibleToGameCode) {
    UIFixture fx;
    fx.button("PlayButton", {0, 0});
    fx.push(InputEvent::Kind::PointerDown, {640, 360});
    fx.step();
    EXPECT_TRUE(Input::mouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::state().pointerOverUI);
    // No new event is pushed for this frame, so the flag has to come from the pointer still being
    // held, not from a fresh press.
    fx.step();
    EXPECT_TRUE(Input::state().pointerOverUI) << "held on the widget";
    fx.push(InputEvent::Kind::PointerUp, {640, 360});
    fx.step();
    EXPECT_TRUE(Input::mouseButtonUp(0));
    EXPECT_TRUE(Input::state().pointerOverUI) << "the release frame still belongs to the widget";
    // One frame after the release the flag must drop. If it stayed set, game code that ignores the
    // pointer over UI would go on ignoring it.
    fx.step();
    EXPECT_FALSE(Input::state().pointerOverUI);

    // The counterpart of the first press: the button state is reported in the same way, and
    // pointerOverUI alone tells game code that this press is its own.
    fx.push(InputEvent::Kind::PointerDown, {50, 50}); // empty screen
    fx.step();
    EXPECT_TRUE(Input::mouseButtonDown(0));
    EXPECT_FALSE(Input::state().pointerOverUI);
}

TEST(UIClick, ButtonTintFollowsPressAndInteractable) {
    UIFixture fx;
    Button *b = fx.button("PlayButton", {0, 0});
    b->colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    fx.push(InputEvent::Kind::PointerDown, {640, 360});
    fx.step();
    const auto &list = fx.ui->drawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(list[0].color.r, 0.5f);
    b->interactable = false;
    // The pointer is still down and no frame runs in between. drawList() must therefore pick up
    // the change when it is called, and the disabled colour must win over the pressed one.
    EXPECT_FLOAT_EQ(fx.ui->drawList()[0].color.a, b->colors.disabledColor.a);
}

// ---- layout ----

struct LayoutCase {
    const char *what;
    // Positions and sizes are in canvas units, and size is added to the span between the anchors.
    // With equal anchors it is the plain size; with anchors 0 to 1 on a 1280 wide canvas, -40
    // gives a width of 1240, a margin of 20 on either side.
    glm::vec2 anchorMin, anchorMax, pivot, pos, size;
    Rect at1280; // screen 1280x720 (scale 1)
    Rect at2560; // screen 2560x1440 (scale 2)
};

class UILayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UILayoutTest, AnchorsAndPivotGiveTheScreenRectAtTwoScreenSizes) {
    const LayoutCase &c = GetParam();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "1280x720" : "2560x1440");
        Engine::Config cfg;
        cfg.screenWidth = pass == 0 ? 1280 : 2560;
        cfg.screenHeight = pass == 0 ? 720 : 1440;
        // The screen size is fixed when the fixture is built, so each pass makes its own. At
        // 2560x1440 the scale is 2 and the canvas still measures 1280x720 units, so the expected
        // rectangle is the first one doubled.
        UIFixture fx(cfg);
        auto *go = GameObject::create("W", fx.canvasObject);
        auto *r = go->addComponent<UIRect>();
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->anchoredPosition = c.pos;
        r->sizeDelta = c.size;
        const Rect &e = pass == 0 ? c.at1280 : c.at2560;
        expectRect(r->screenRect(), e.x, e.y, e.width, e.height);
    }
}

// The lower-left corner is anchor point plus position minus pivot times size. For the centre case
// x is 640 + 10 - 0.5 * 200 = 550 and y is 360 + 20 - 0.5 * 100 = 330. For the top-left case y is
// 720 - 30 - 1 * 50 = 640. New cases need both rectangles worked out this way, the second one
// times 2.
INSTANTIATE_TEST_SUITE_P(Cases, UILayoutTest,
                         ::testing::Values(LayoutCase{"centre point",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {10, 20},
                                                      {200, 100},
                                                      {550, 330, 200, 100},
                                                      {1100, 660, 400, 200}},
                                           LayoutCase{"top-left corner, pivot top-left",
                                                      {0, 1},
                                                      {0, 1},
                                                      {0, 1},
                                                      {20, -30},
                                                      {100, 50},
                                                      {20, 640, 100, 50},
                                                      {40, 1280, 200, 100}},
                                           LayoutCase{"stretched with margins",
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {-40, -20},
                                                      {20, 10, 1240, 700},
                                                      {40, 20, 2480, 1400}},
                                           LayoutCase{"bottom bar stretched across",
                                                      {0, 0},
                                                      {1, 0},
                                                      {0.5f, 0},
                                                      {0, 10},
                                                      {0, 60},
                                                      {0, 10, 1280, 60},
                                                      {0, 20, 2560, 120}},
                                           LayoutCase{"right edge, pivot right",
                                                      {1, 0.5f},
                                                      {1, 0.5f},
                                                      {1, 0.5f},
                                                      {-10, 0},
                                                      {80, 80},
                                                      {1190, 320, 80, 80},
                                                      {2380, 640, 160, 160}}),
                         [](const ::testing::TestParamInfo<LayoutCase> &i) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and the descriptions contain spaces and commas, so the index
                             // is used. Inserting a case renumbers those after it.
                             return std::to_string(i.index);
                         });

TEST(UILayout, MatchWidthOrHeightAndNestingAndScale) {
    Engine::Config cfg;
    cfg.screenWidth = 1920; // wider than the reference: width ratio 1.5, height ratio 1
    cfg.screenHeight = 720;
    UIFixture fx(cfg);
    // With the setting untouched the scale follows the width alone: 1920 / 1280 = 1.5.
    EXPECT_NEAR(fx.canvas->scaleFactor(), 1.5f, 1e-5f);
    fx.canvas->matchWidthOrHeight = 1.0f;
    EXPECT_NEAR(fx.canvas->scaleFactor(), 1.0f, 1e-5f);
    fx.canvas->matchWidthOrHeight = 0.5f;
    // The blend is geometric, not a plain average: 1.5^0.5 * 1^0.5 is about 1.225, while the mean
    // of the two ratios would be 1.25.
    EXPECT_NEAR(fx.canvas->scaleFactor(), std::sqrt(1.5f), 1e-5f);
    fx.canvas->matchWidthOrHeight = 1.0f; // scale 1, canvas 1920x720 units

    // A 400x200 panel in the lower-left corner; a child at its top-right corner.
    GameObject *panel = fx.widget("Panel", {0, 0}, {0, 0}, {400, 200});
    // The anchor is the panel's corner at (400, 200), and the offset moves it to (390, 190). With
    // the pivot set to (1, 1) below, that point is the child's own top-right corner, so its lower
    // left is (390 - 50, 190 - 20) = (340, 170).
    GameObject *child = fx.widget("Child", {1, 1}, {-10, -10}, {50, 20}, panel);
    child->getComponent<UIRect>()->pivot = {1, 1};
    expectRect(child->getComponent<UIRect>()->screenRect(), 340, 170, 50, 20);
    // A plain grouping object without a UIRect passes its parent's area through.
    auto *group = GameObject::create("Group", panel);
    // Centred in the panel's 400x200 area although its direct parent has no rectangle: 200 - 50 =
    // 150 and 100 - 50 = 50.
    GameObject *grandchild = fx.widget("Inner", {0.5f, 0.5f}, {0, 0}, {100, 100}, group);
    expectRect(grandchild->getComponent<UIRect>()->screenRect(), 150, 50, 100, 100);
    // Scaling the panel by 2 about its (lower-left) pivot doubles everything inside it.
    panel->transform()->setLocalScale({2, 2, 1});
    expectRect(child->getComponent<UIRect>()->screenRect(), 680, 340, 100, 40);
}

TEST(UIDrawList, BackToFrontBySortOrderAndSiblingsAndSkipsHidden) {
    UIFixture fx;
    auto *top = GameObject::create("TopCanvas");
    // The top canvas is built before the widgets A and B but has to come out last, so the sort
    // order must outweigh the order of creation.
    top->addComponent<Canvas>()->sortOrder = 1;
    auto *topImage = GameObject::create("TopImage", top);
    topImage->addComponent<UIRect>();
    topImage->addComponent<Image>();
    GameObject *a = fx.widget("A", {0.5f, 0.5f}, {0, 0}, {10, 10});
    a->addComponent<Image>();
    GameObject *b = fx.widget("B", {0.5f, 0.5f}, {0, 0}, {10, 10});
    b->addComponent<Text>()->text = "hi";
    // Hidden is a child of A, which is itself shown, so only its own inactive state keeps it out.
    // Off, further down, tests the other way to vanish: the object stays active and just its
    // graphic is disabled.
    GameObject *hidden = fx.widget("Hidden", {0.5f, 0.5f}, {0, 0}, {10, 10}, a);
    hidden->addComponent<Image>();
    hidden->setActive(false);
    GameObject *off = fx.widget("Off", {0.5f, 0.5f}, {0, 0}, {10, 10});
    off->addComponent<RawImage>()->setEnabled(false);

    const auto &list = fx.ui->drawList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].graphic->gameObject(), a);
    EXPECT_EQ(list[1].graphic->gameObject(), b);
    EXPECT_EQ(list[1].kind, UIDrawItem::Kind::Text);
    EXPECT_EQ(list[2].graphic->gameObject(), topImage);
    // A's image covers the same point, so the hit must go to the graphic drawn last, in line with
    // the draw order above.
    EXPECT_EQ(fx.ui->hitTest({640, 360}), topImage);
}

// ---- toggle, slider, input field ----

TEST(UIToggle, ClickFlipsAndGroupKeepsOneOn) {
    UIFixture fx;
    auto *groupObj = fx.widget("Group", {0.5f, 0.5f}, {0, 0}, {600, 100});
    auto *group = groupObj->addComponent<ToggleGroup>();
    std::vector<Toggle *> toggles;
    CallLog log;
    // Holds the subscriptions beyond the loop pass that makes them, so that they are still there
    // when the script runs.
    std::vector<Subscription> subs;
    for (int i = 0; i < 3; ++i) {
        std::string name = "T" + std::to_string(i);
        GameObject *go = fx.widget(name, {0.5f, 0.5f}, {-200.0f + 200.0f * static_cast<float>(i), 0},
                                   {100, 100}, groupObj);
        go->addComponent<Image>();
        // The starting state is set without notifying, and T0 is the one that starts on. The log
        // is then left to the changes made by the clicks.
        Toggle *t = go->addComponentWith<Toggle>([&](Toggle &tg) {
            tg.group = group;
            tg.setIsOnWithoutNotify(i == 0);
        });
        // The name is captured by value because the local string ends with each pass, while the
        // log outlives the loop and is captured by reference.
        subs.push_back(
            t->onValueChanged.subscribe([&log, name](bool on) { log.add(name + (on ? "+" : "-")); }));
        toggles.push_back(t);
    }
    // The first click turns T2 on and T0 off, with T0 reporting first. The second click would
    // switch T2 off, but the group refuses, so it adds nothing to the log.
    fx.script("0.0 click T2\n0.5 click T2\n");
    fx.simulate(1.0);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn()) << "a group without switch-off keeps its last toggle on";
    EXPECT_EQ(log.calls, (std::vector<std::string>{"T0-", "T2+"}));

    UIFixture solo;
    GameObject *go = solo.widget("Sound", {0.5f, 0.5f}, {0, 0}, {100, 100});
    go->addComponent<Image>();
    Toggle *t = go->addComponent<Toggle>();
    std::vector<bool> seen;
    Subscription s = t->onValueChanged.subscribe([&](bool on) { seen.push_back(on); });
    solo.script("0.0 click Sound\n0.5 click Sound\n");
    solo.simulate(1.0);
    // Without a group both clicks take effect. The first event is false, so a new Toggle starts
    // switched on.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(UISlider, ClampsRoundsAndNotifiesOnlyOnChange) {
    UIFixture fx;
    GameObject *go = fx.widget("Level", {0.5f, 0.5f}, {0, 0}, {400, 40});
    Slider *s = go->addComponentWith<Slider>([](Slider &sl) {
        sl.minValue = 0;
        sl.maxValue = 10;
        sl.wholeNumbers = true;
    });
    std::vector<float> seen;
    Subscription sub = s->onValueChanged.subscribe([&](float v) { seen.push_back(v); });
    // The cases share one slider, so their order matters. 99 clamps to 10; 9.5 then rounds to 10
    // and NaN leaves the value alone, and neither of them raises an event because the value is
    // already 10.
    struct Case {
        float in, expect;
    } cases[] = {{3.4f, 3}, {3.6f, 4}, {-5, 0}, {99, 10}, {9.5f, 10}, {std::nanf(""), 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        s->setValue(c.in);
        EXPECT_FLOAT_EQ(s->value(), c.expect);
    }
    EXPECT_EQ(seen, (std::vector<float>{3, 4, 0, 10})) << "no event when the value stays the same";
    s->setValueWithoutNotify(5);
    EXPECT_FLOAT_EQ(s->value(), 5);
    EXPECT_EQ(seen.size(), 4u);

    // Rounding goes off first, or 0.25 would not survive. In the range -1 to 1 the normalized
    // value is (0.25 + 1) / 2 = 0.625.
    s->wholeNumbers = false;
    s->minValue = -1;
    s->maxValue = 1;
    s->setValue(0.25f);
    EXPECT_FLOAT_EQ(s->value(), 0.25f);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.625f);
}

TEST(UISlider, DragsAlongItsRectAndMovesFillAndHandle) {
    UIFixture fx;
    // 400 wide, centred: x from 440 to 840.
    GameObject *go = fx.widget("Power", {0.5f, 0.5f}, {0, 0}, {400, 40});
    go->addComponent<Image>();
    GameObject *fill = fx.widget("Fill", {0, 0}, {0, 0}, {0, 0}, go);
    // Both anchors have x 0 and the size is zero, so the fill starts with no width and the full
    // height of the slider. At value 75 it must be 0.75 * 400 = 300 wide.
    fill->getComponent<UIRect>()->anchorMax = {0, 1};
    fill->addComponent<Image>();
    Slider *s = go->addComponentWith<Slider>([&](Slider &sl) {
        sl.minValue = 0;
        sl.maxValue = 100;
        sl.fillRect = fill->getComponent<UIRect>();
    });
    std::vector<float> seen;
    Subscription sub = s->onValueChanged.subscribe([&](float v) { seen.push_back(v); });
    // The value is the pointer's share of the width: (540 - 440) / 400 gives 25 as soon as the
    // press lands, and 740 gives 75. The move to 2000 is far outside the slider, so the drag must
    // hold on to it after leaving its rectangle. The simulate() calls below stop between these
    // times.
    fx.script("0.0 down 540 360\n0.1 move 740 370\n0.2 move 2000 370\n0.3 up\n0.4 move 440 360\n");
    fx.simulate(0.05);
    EXPECT_FLOAT_EQ(s->value(), 25);
    fx.simulate(0.1);
    EXPECT_FLOAT_EQ(s->value(), 75);
    EXPECT_NEAR(fill->getComponent<UIRect>()->screenRect().width, 300.0f, 1e-3f);
    fx.simulate(0.1);
    EXPECT_FLOAT_EQ(s->value(), 100) << "dragging past the end clamps";
    fx.simulate(0.3);
    EXPECT_FLOAT_EQ(s->value(), 100) << "moves after the release do not drag";
    EXPECT_EQ(seen, (std::vector<float>{25, 75, 100}));
}

TEST(UIInputField, LimitContentTypeAndEndEdit) {
    UIFixture fx;
    GameObject *go = fx.widget("NameField", {0.5f, 0.5f}, {0, 100}, {300, 50});
    go->addComponent<Image>();
    GameObject *labelObj = fx.widget("Text", {0.5f, 0.5f}, {0, 0}, {300, 50}, go);
    Text *label = labelObj->addComponent<Text>();
    InputField *f = go->addComponentWith<InputField>([&](InputField &in) {
        in.characterLimit = 5;
        in.textComponent = label;
    });
    std::vector<std::string> changed, ended;
    Subscription a = f->onValueChanged.subscribe([&](const std::string &t) { changed.push_back(t); });
    Subscription b = f->onEndEdit.subscribe([&](const std::string &t) { ended.push_back(t); });

    fx.ui->typeText("ignored");
    EXPECT_EQ(f->text(), "") << "nothing is typed into an unfocused field";
    fx.script("0.0 click NameField\n");
    // Long enough for both press and release, after which the field has the focus and typed text
    // goes to it.
    fx.simulate(0.3);
    ASSERT_TRUE(f->isFocused());
    EXPECT_EQ(fx.ui->focusedField(), f);
    fx.ui->typeText("Pél\n");
    fx.ui->typeText("e");
    EXPECT_EQ(f->text(), "Péle") << "newline dropped";
    // Four of the five places are taken, so only the "a" fits: text that is too long is cut, not
    // refused as a whole. The é takes two bytes in UTF-8, so a limit counted in bytes would have
    // stopped one letter earlier.
    fx.ui->typeText("abc");
    EXPECT_EQ(f->text(), "Pélea") << "five characters, counted as letters not bytes";
    EXPECT_EQ(label->text, "Pélea");
    fx.ui->keyBackspace();
    fx.ui->keyBackspace();
    EXPECT_EQ(f->text(), "Pél");
    // The caret counts letters too: "Pél" is three letters but four bytes.
    EXPECT_EQ(f->caretPosition(), 3);
    fx.ui->submit();
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Pél"}));
    EXPECT_EQ(changed.back(), "Pél");

    // Focus again and press elsewhere: editing ends there too.
    fx.push(InputEvent::Kind::PointerDown, {640, 460});
    fx.step();
    fx.push(InputEvent::Kind::PointerUp, {640, 460});
    // The field is centred at (640, 360 + 100), so this press and release at (640, 460) focus it
    // again after submit() took the focus away.
    fx.step();
    ASSERT_TRUE(f->isFocused());
    // The press alone ends the editing, without waiting for a release. onEndEdit fires a second
    // time even though the text has not changed since the first.
    fx.push(InputEvent::Kind::PointerDown, {10, 10});
    fx.step();
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ended.size(), 2u);
}

TEST(UIInputField, NumberContentTypes) {
    // A minus is kept only at the front, a decimal number keeps its first point only, and an
    // integer keeps none. So "3.1.4x-1" loses the second point, the x and the minus and becomes
    // "3.141". Standard text keeps the space but drops the tab.
    struct Case {
        ContentType type;
        const char *typed;
        const char *expect;
    } cases[] = {
        {ContentType::IntegerNumber, "-12a3-4.5", "-12345"},
        {ContentType::DecimalNumber, "3.1.4x-1", "3.141"},
        {ContentType::DecimalNumber, "-.5", "-.5"},
        {ContentType::Standard, "a b\tc", "a bc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        UIFixture fx;
        GameObject *go = fx.widget("F", {0.5f, 0.5f}, {0, 0}, {300, 50});
        InputField *f = go->addComponentWith<InputField>([&](InputField &in) { in.contentType = c.type; });
        // Gives the field the focus without a pointer, which typeText() needs to reach it.
        f->activate();
        fx.ui->typeText(c.typed);
        EXPECT_EQ(f->text(), c.expect);
        f->setText(c.typed);
        EXPECT_EQ(f->text(), c.expect) << "set from code is filtered the same way";
    }
}

// ---- immediate mode ----

struct GuiDrawer : Component {
    bool clicked = false;
    int clicks = 0;
    // Issues its three commands afresh on each pass, in the order the test reads them.
    // GUI::button() both draws and reports, returning true when it was clicked, so the counter
    // shows how many passes saw a click.
    void onGUI() override {
        GUI::label(Rect{0, 0, 200, 20}, "12.0 ms", 18);
        GUI::drawTexture(Rect{10, 600, 100, 100}, "Textures/banner");
        if (GUI::button(Rect{1000, 0, 200, 100}, "Reset")) // top-right in GUI coordinates
            ++clicks;
    }
};

TEST(UIImmediateMode, CommandsPerFrameAndButtonClicks) {
    UIFixture fx;
    auto *d = GameObject::create("Drawer")->addComponent<GuiDrawer>();
    fx.step();
    const auto &cmds = GUI::commands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, GUICommand::Kind::Label);
    EXPECT_EQ(cmds[0].text, "12.0 ms");
    EXPECT_EQ(cmds[0].fontSize, 18);
    // Turned from y down to y up: a label 20 high at the top gives 720 - 0 - 20 = 700.
    expectRect(cmds[0].screenRect, 0, 700, 200, 20);
    EXPECT_EQ(cmds[1].texture, "Textures/banner");
    fx.step();
    EXPECT_EQ(GUI::commands().size(), 3u) << "the list is rebuilt, not appended to";

    // Top-right GUI rect is screen y 620..720.
    fx.push(InputEvent::Kind::PointerDown, {1100, 650});
    fx.step();
    fx.push(InputEvent::Kind::PointerUp, {1100, 650});
    fx.step();
    EXPECT_EQ(d->clicks, 1);
    // Frames without new input must not report the same click again.
    fx.step(3);
    EXPECT_EQ(d->clicks, 1);
    d->gameObject()->setActive(false);
    fx.step();
    // With no drawer active the list must come out empty instead of keeping the last frame's
    // commands.
    EXPECT_TRUE(GUI::commands().empty());
}

// An ad's band along the bottom and a notch along the top: the canvas that keeps clear of them is
// laid out in what is left, shrunk to fit it; one that does not keeps the whole screen.
TEST(UILayout, ReservedEdgesShrinkTheLayoutIntoTheFreeArea) {
    UIFixture fx; // 1280 x 720, reference 1280 x 720
    GameObject *top = fx.widget("TopRight", {1, 1}, {0, 0}, {100, 50});
    top->getComponent<UIRect>()->pivot = {1, 1};
    // The second value is the top edge and the fourth the bottom: 720 - 36 - 108 = 576, and the
    // free area starts at y 108.
    UILayout::setReservedInsets({0.0f, 36.0f, 0.0f, 108.0f}); // 576 px of 720 left: 0.8
    EXPECT_NEAR(fx.canvas->scaleFactor(), 0.8f, 1e-5f);
    expectRect(UILayout::freeArea(), 0, 108, 1280, 576);
    // The anchor is now the free area's corner at (1280, 108 + 576 = 684). At scale 0.8 the widget
    // is 80x40, which puts its lower left at (1200, 644).
    expectRect(top->getComponent<UIRect>()->screenRect(), 1200, 644, 80, 40);
    fx.canvas->keepsClearOfReserved = false;
    EXPECT_NEAR(fx.canvas->scaleFactor(), 1.0f, 1e-5f);
    expectRect(top->getComponent<UIRect>()->screenRect(), 1180, 670, 100, 50);
    // Insets that would leave nothing are not honoured, nor are nonsense values.
    fx.canvas->keepsClearOfReserved = true;
    // Left and right add up to 1400, more than the 1280 there are, and the bottom is negative. The
    // free area falls back to the whole screen.
    UILayout::setReservedInsets({700.0f, 0.0f, 700.0f, -5.0f});
    expectRect(UILayout::freeArea(), 0, 0, 1280, 720);
    // The insets are set through a static call and not on the fixture, so they are cleared here to
    // keep them from reaching later tests.
    UILayout::setReservedInsets({});
}
