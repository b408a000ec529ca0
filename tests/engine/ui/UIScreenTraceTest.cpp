/*
 * Checks what the UI reports about itself: the "Ui" trace event, which lists the elements on
 * screen, and UISystem::isClickable(). A test builds a scene on a UIFixture, starts a
 * TraceCapture, then causes an event by calling traceUi(), pressing a key or letting the screen
 * settle, and reads the JSON back. The trace switch and its sink are global, so a capture sees
 * only what is written during its lifetime, and where it is created among the steps decides which
 * events are counted.
 */
#include "UIFixture.h"
#include "engine/core/Trace.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

using namespace engine;
using testsupport::UIFixture;

namespace {
// Turns tracing on for its own lifetime and collects the lines. The sink holds a pointer to this
// object, so it must not be copied or moved while capturing, and a second capture would take over
// the sink of the first.
struct TraceCapture {
    std::vector<std::string> lines;
    TraceCapture() {
        Trace::setOn(true);
        Trace::setSink([this](const std::string &l) { lines.push_back(l); });
    }
    // The sink is removed before the lines it writes to are destroyed; a trace line written later
    // would otherwise go through a dangling pointer.
    ~TraceCapture() {
        Trace::setSink(nullptr);
        Trace::setOn(false);
    }
    // Parses the whole capture on each call and returns copies, so results are cumulative and in
    // order of writing. A line that is not valid JSON throws and fails the test.
    std::vector<nlohmann::json> events(const std::string &name) const {
        std::vector<nlohmann::json> out;
        for (auto &l : lines) {
            auto j = nlohmann::json::parse(l);
            if (j["event"] == name)
                out.push_back(j);
        }
        return out;
    }
};
} // namespace

TEST(UIScreen, TheUiEventListsShownTextsAndButtonsWithTheirRectangles) {
    UIFixture fx;
    Button *play = fx.button("PlayButton", {0, 0}, {200, 80});
    auto *label = fx.widget("Label", {0.5f, 0.5f}, {0, 0}, {200, 80}, play->gameObject());
    label->addComponent<Text>()->text = "PLAY";
    fx.widget("Title", {0.5f, 1.0f}, {0, -50}, {400, 60})->addComponent<Text>()->text = "TOP BINS";
    auto *hidden = fx.widget("Hidden", {0.5f, 0.5f}, {0, 200}, {100, 40});
    hidden->addComponent<Text>()->text = "SECRET";
    hidden->setActive(false);
    fx.step();
    // Started after the frame has run, so the only "Ui" event it can hold is the one asked for on
    // the next line.
    TraceCapture cap;
    UISystem::traceUi("end");
    auto ui = cap.events("Ui");
    ASSERT_EQ(ui.size(), 1u);
    EXPECT_EQ(ui[0]["reason"], "end");
    const auto &items = ui[0]["items"];
    ASSERT_EQ(items.size(), 2u) << ui[0].dump(); // the button (its label with it) and the title
    EXPECT_EQ(items[0]["name"], "PlayButton");
    EXPECT_EQ(items[0]["kind"], "button");
    EXPECT_EQ(items[0]["text"], "PLAY");
    // The rectangle is x, y, width, height from the lower left: 640 - 100 = 540 and 360 - 40 =
    // 320.
    EXPECT_EQ(items[0]["rect"], nlohmann::json::parse("[540.0,320.0,200.0,80.0]"));
    EXPECT_EQ(items[1]["name"], "Title");
    EXPECT_EQ(items[1]["text"], "TOP BINS");
}

TEST(UIScreen, F9WritesTheScreenOnAnyFrame) {
    UIFixture fx;
    fx.button("PlayButton", {0, 0});
    TraceCapture cap;
    fx.script("0.1 key f9 down\n0.2 key f9 up\n");
    fx.simulate(0.5);
    // Counted by reason, since the screen may also settle within this half second and write an
    // event of its own. The key is held from 0.1 to 0.2 s, over several frames, and must still
    // count once.
    int keyed = 0;
    for (auto &e : cap.events("Ui"))
        keyed += e["reason"] == "key" ? 1 : 0;
    EXPECT_EQ(keyed, 1);
}

TEST(UIScreen, AWidgetIsClickableOnlyWhenShownUncoveredAndInteractable) {
    UIFixture fx;
    Button *play = fx.button("PlayButton", {0, 0});
    EXPECT_TRUE(UISystem::isClickable("PlayButton"));
    EXPECT_FALSE(UISystem::isClickable("Nothing"));
    play->interactable = false;
    EXPECT_FALSE(UISystem::isClickable("PlayButton"));
    play->interactable = true;
    // No frame runs between the changes and the questions in this test, so isClickable() has to
    // judge the scene as it stands at the call.
    auto *overlay = fx.widget("Overlay", {0.5f, 0.5f}, {0, 0}, {1280, 720});
    overlay->addComponent<Image>();
    EXPECT_FALSE(UISystem::isClickable("PlayButton")) << "a loading overlay covers it";
    overlay->setActive(false);
    EXPECT_TRUE(UISystem::isClickable("PlayButton"));
    play->gameObject()->setActive(false);
    EXPECT_FALSE(UISystem::isClickable("PlayButton"));
}

TEST(UIScreen, EveryDrawnElementIsListedWithItsKindAndEachButtonSaysWhetherItIsCovered) {
    UIFixture fx;
    fx.widget("Backdrop", {0.5f, 0.5f}, {0, 0}, {600, 400})->addComponent<Image>()->raycastTarget = false;
    fx.widget("Crest", {0.5f, 1.0f}, {0, -40}, {64, 64})->addComponent<Image>()->sprite = "Shields/Brazil";
    fx.button("Play", {0, 0});
    fx.button("Shop", {0, -150});
    // An ad view lying over the top of Shop: its middle is still free, its upper corners are not.
    GameObject *ad = fx.widget("BannerView", {0.5f, 0.5f}, {0, -120}, {400, 30});
    // The tag is what makes this image an "ad". It spans y 225 to 255, while the middle of Shop is
    // at 360 - 150 = 210, so a test of the centre point alone would miss the overlap.
    ad->setTag(std::string(UISystem::kAdViewTag));
    ad->addComponent<Image>();
    fx.step();
    TraceCapture cap;
    UISystem::traceUi("end");
    std::map<std::string, nlohmann::json> byName;
    // Kept in a named variable because the loop refers into it; looping straight over the returned
    // temporary could leave the reference dangling.
    const auto first = cap.events("Ui");
    for (auto &item : first.at(0)["items"])
        byName[item["name"].get<std::string>()] = item;
    EXPECT_EQ(byName["Backdrop"]["kind"], "panel");
    EXPECT_EQ(byName["Crest"]["kind"], "image");
    EXPECT_EQ(byName["BannerView"]["kind"], "ad");
    EXPECT_EQ(byName["Play"]["covered"], false);
    EXPECT_EQ(byName["Shop"]["covered"], true) << "a cover over part of a button counts";
    EXPECT_EQ(byName["Shop"]["coveredBy"], "BannerView");
    EXPECT_EQ(byName["Shop"]["coverAd"], "BannerView");
    EXPECT_EQ(byName["Shop"]["coverModal"], false);
    EXPECT_FALSE(UISystem::isClickable("Shop")) << "wait holds for the same test";
    // A screen-wide blocker puts both behind it: out of play, not covered by mistake.
    fx.widget("Loading", {0.5f, 0.5f}, {0, 0}, {1280, 720})->addComponent<Image>();
    UISystem::traceUi("end");
    // The capture still holds the first event, so the new one is at index 1.
    const auto second = cap.events("Ui");
    for (auto &item : second.at(1)["items"]) {
        if (item["name"] == "Play") {
            EXPECT_EQ(item["coverModal"], true);
        }
    }
}

TEST(UIScreen, TheScreenIsWrittenOnceEachTimeItSettlesAfterAChange) {
    UIFixture fx;
    fx.button("Play", {0, 0});
    GameObject *panel = fx.widget("Panel", {0.5f, 0.5f}, {0, 0}, {300, 200});
    panel->addComponent<Image>();
    panel->setActive(false);
    TraceCapture cap;
    fx.simulate(1.0);
    // Counts over the whole capture, so the expected numbers grow from 1 to 3 instead of starting
    // again after each change.
    auto settled = [&] {
        int n = 0;
        for (auto &e : cap.events("Ui"))
            n += e["reason"] == "settled" ? 1 : 0;
        return n;
    };
    EXPECT_EQ(settled(), 1) << "the first screen";
    panel->setActive(true);
    // Three frames are too short for the screen to count as settled; the full second that follows
    // is enough.
    fx.step(3);
    EXPECT_EQ(settled(), 1) << "not while it may still be opening";
    fx.simulate(1.0);
    EXPECT_EQ(settled(), 2) << "the panel open";
    panel->setActive(false);
    fx.simulate(1.0);
    EXPECT_EQ(settled(), 3) << "and closed again";
}

// The canvases of the scene are remembered between frames: a canvas that comes, goes or is
// switched off on an object that stays must still show up in the next settled screen.
TEST(UIScreen, ACanvasThatComesOrGoesOnAStandingObjectChangesTheSettledScreen) {
    // Each case changes only the canvas, while the overlay object and the notice beneath it stay,
    // so a remembered list of canvases that watches objects alone would miss the change.
    struct Case {
        const char *what;
        bool canvasAtStart;
        std::function<void(GameObject &overlay)> change;
        bool noticeShownAfter;
    };
    const Case cases[] = {
        {"a canvas added", false, [](GameObject &o) { o.addComponent<Canvas>(); }, true},
        {"the canvas destroyed", true, [](GameObject &o) { GameObject::destroy(o.getComponent<Canvas>()); },
         false},
        {"the canvas switched off", true, [](GameObject &o) { o.getComponent<Canvas>()->setEnabled(false); },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UIFixture fx;
        fx.button("Play", {0, 0});
        GameObject *overlay = GameObject::create("Overlay");
        if (c.canvasAtStart)
            overlay->addComponent<Canvas>()->sortOrder = 5;
        GameObject *notice = GameObject::create("Notice", overlay);
        // Placed 200 above the centre, clear of the Play button, and shown only while the overlay
        // has a working canvas.
        notice->addComponent<UIRect>()->place({0.5f, 0.5f}, {0, 200}, {300, 60});
        notice->addComponent<Text>()->text = "Goal!";
        TraceCapture cap;
        fx.simulate(1.0);
        c.change(*overlay);
        fx.simulate(1.0);
        const auto screens = cap.events("Ui");
        // Exactly two: one settled screen before the change and one after. The checks below index
        // both, hence the fatal assertion.
        ASSERT_EQ(screens.size(), 2U) << "the first screen and the changed one";
        auto shows = [](const nlohmann::json &screen, const std::string &name) {
            for (auto &item : screen["items"])
                if (item["name"] == name)
                    return true;
            return false;
        };
        EXPECT_TRUE(shows(screens[0], "Play"));
        EXPECT_EQ(shows(screens[0], "Notice"), c.canvasAtStart);
        EXPECT_EQ(shows(screens[1], "Notice"), c.noticeShownAfter);
        // Play hangs on the fixture's own canvas, so it must remain listed whatever happens to the
        // overlay.
        EXPECT_TRUE(shows(screens[1], "Play"));
    }
}
