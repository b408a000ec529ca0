/*
 * Checks the Ui trace event and the clickability query against widgets laid out by a fixture. A
 * trace test builds its widgets first, then installs a capture that keeps trace lines as text,
 * raises the event by a direct call or a scripted key, and parses the matching lines as JSON. The
 * capture has to exist before the event is raised, because lines traced earlier are not kept.
 */
#include "UIFixture.h"
#include "engine/core/Trace.h"

#include <nlohmann/json.hpp>

using namespace engine;
using testsupport::UIFixture;

namespace {
// The sink lambda holds this, so the object must not move, and the destructor detaches the sink
// before lines is destroyed. Trace is global: the destructor turns it off and does not restore an
// earlier setting.
struct TraceCapture {
    std::vector<std::string> lines;
    TraceCapture() {
        Trace::setOn(true);
        Trace::setSink([this](const std::string &l) { lines.push_back(l); });
    }
    ~TraceCapture() {
        Trace::setSink(nullptr);
        Trace::setOn(false);
    }
    std::vector<nlohmann::json> events(const std::string &name) const {
        std::vector<nlohmann::json> out;
        for (auto &l : lines) {
            // A line that is not valid JSON makes parse throw, which fails the test.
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
    // One frame runs before the trace, after the hidden widget was switched off.
    fx.step();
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
    // Fits a 1280 x 720 screen: the centred button starts at (1280 - 200) / 2 = 540 and (720 - 80)
    // / 2 = 320.
    EXPECT_EQ(items[0]["rect"], nlohmann::json::parse("[540.0,320.0,200.0,80.0]"));
    EXPECT_EQ(items[1]["name"], "Title");
    EXPECT_EQ(items[1]["text"], "TOP BINS");
}

TEST(UIScreen, F9WritesTheScreenOnAnyFrame) {
    UIFixture fx;
    fx.button("PlayButton", {0, 0});
    TraceCapture cap;
    // Press and release both fall inside the 0.5 s simulated below, so the single event also shows
    // that holding the key does not repeat it.
    fx.script("0.1 key f9 down\n0.2 key f9 up\n");
    fx.simulate(0.5);
    auto ui = cap.events("Ui");
    ASSERT_EQ(ui.size(), 1u);
    EXPECT_EQ(ui[0]["reason"], "key");
}

TEST(UIScreen, AWidgetIsClickableOnlyWhenShownUncoveredAndInteractable) {
    UIFixture fx;
    Button *play = fx.button("PlayButton", {0, 0});
    EXPECT_TRUE(UISystem::isClickable("PlayButton"));
    EXPECT_FALSE(UISystem::isClickable("Nothing"));
    // The conditions are broken one at a time and put back, so a false result has one cause.
    play->interactable = false;
    EXPECT_FALSE(UISystem::isClickable("PlayButton"));
    play->interactable = true;
    auto *overlay = fx.widget("Overlay", {0.5f, 0.5f}, {0, 0}, {1280, 720});
    overlay->addComponent<Image>();
    EXPECT_FALSE(UISystem::isClickable("PlayButton")) << "a loading overlay covers it";
    overlay->setActive(false);
    EXPECT_TRUE(UISystem::isClickable("PlayButton"));
    play->gameObject()->setActive(false);
    EXPECT_FALSE(UISystem::isClickable("PlayButton"));
}
