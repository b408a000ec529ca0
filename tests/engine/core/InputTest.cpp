/*
 * Tests scripted input from text to what game code reads. A script is parsed into timed events,
 * fed to an input state as the clock or the frame number reaches them, and applied when a frame
 * begins; press and release then read true for one frame while held state lasts. Some tests drive
 * a whole engine through the fixture, others call the input state directly to control each frame.
 * Most engine tests work in frame numbers at 60 frames per second, so 0.1 s is six frames.
 */
#include "engine/core/Input.h"

#include "EngineFixture.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace engine;
using testsupport::CoreFixture;

TEST(ScriptedInput, MalformedLinesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* expectLine;
    } cases[] = {
        {"0.5 down 10 20\n1.0 jump\n", "demo.input:2:"},
        {"# comment\nabc down 1 2\n", "demo.input:2:"},
        {"0 move 1\n", "demo.input:1:"},
        {"0 key space sideways\n", "demo.input:1:"},
        {"0 axis \"Joystick Move X\n", "demo.input:1:"},
        {"0 up\n86400.5 up\n", "demo.input:2:"}, // beyond a day
        {"1e300 up\n", "demo.input:1:"},         // would not fit a frame count
        {"0 down 1e30 5\n", "demo.input:1:"},    // off any screen (and any float)
        {"0 axis X -1e39\n", "demo.input:1:"},
        {"0 frame 2\n", "demo.input:1:"}, // a frame is at most a second
        {"0 pad leftx 3\n", "demo.input:1:"},
        {"0 padbutton a sideways\n", "demo.input:1:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string err;
        EXPECT_FALSE(ScriptedInput::parse(c.text, "demo.input", err).has_value());
        // A search from the back limited to position 0 can match only at the start, so this is a
        // prefix test.
        EXPECT_EQ(err.rfind(c.expectLine, 0), 0u) << err;
    }
}

TEST(ScriptedInput, ReplaysPointerKeysAxesAndQuotedNames) {
    CoreFixture fx;
    std::string err;
    // The two lines at 0.0 s stand after the one at 0.1 s and must still act on the first frame,
    // so lines need not be in time order.
    auto s = ScriptedInput::parse("# a swipe\n0.0 down 100 50\n0.05 move 100 150 # up the screen\n0.1 up\n"
                                  "0.0 axis \"Joystick Move X\" 0.5\n0.0 key space down\n",
                                  "t", err);
    ASSERT_TRUE(s) << err;
    fx.engine().setScript(std::move(s));
    fx.step();
    EXPECT_TRUE(Input::mouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::axis("Joystick Move X"), 0.5f);
    EXPECT_TRUE(Input::keyDown("space"));
    // This reaches frame 4, about 0.067 s: past the move at 0.05 s and before the release at 0.1
    // s. The key is still held, but its press edge was frame 1 only.
    fx.step(3);
    EXPECT_EQ(Input::touch(0).position, glm::vec2(100, 150));
    EXPECT_TRUE(Input::key("space"));
    EXPECT_FALSE(Input::keyDown("space"));
    // The release falls on frame 6 (0.1 s), where the touch can still be listed as ended; by frame
    // 7 it must be gone.
    fx.step(3);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::mouseButton(0));
}

// A recording's events belong to the frame line before them: they are due on that frame even when
// the clock has not moved (a frame of 0 s) and not before it.
TEST(ScriptedInput, RecordedEventsAreDueOnTheirFrame) {
    std::string err;
    // Lines starting with "#!" are not plain comments: they fill the header, and quotes around a
    // value are dropped. Each frame line adds its length to the frame times in order, here 0.5 and
    // 0.
    auto s = ScriptedInput::parse("#! seed 9\n#! scene \"Football_Match\"\n0.5 frame 0.5\n0.5 down 1 2\n"
                                  "0.5 frame 0\n0.5 up\n0.5 pad leftx -0.25\n0.5 padbutton a down\n",
                                  "rec.input", err);
    ASSERT_TRUE(s) << err;
    EXPECT_EQ(s->header("seed"), "9");
    EXPECT_EQ(s->header("scene"), "Football_Match");
    EXPECT_EQ(s->frameTimes(), (std::vector<float>{0.5f, 0.0f}));
    InputState in;
    // Both calls to feed pass the same time, 0.5, so only the frame number, 1 and then 2, can hold
    // the release back. Feeding queues the events; beginFrame makes them readable.
    s->feed(0.5, 1, in, {});
    in.beginFrame();
    EXPECT_TRUE(in.mouseButtonDown(0));
    EXPECT_FALSE(in.mouseButtonUp(0)) << "the release waits for frame 2, though its time has come";
    s->feed(0.5, 2, in, {});
    in.beginFrame();
    EXPECT_TRUE(in.mouseButtonUp(0));
    EXPECT_EQ(in.padAxes().at("leftx"), -0.25f);
    EXPECT_TRUE(in.padButtons().at("a"));
}

TEST(ScriptedInput, ControlBytesInAScriptAreEscapedInItsMessages) {
    std::string err;
    // Control bytes are put both in the script text and in the file name, since the message quotes
    // both.
    EXPECT_FALSE(ScriptedInput::parse("0 \x1b[2Jwipe\n", "a\x07.input", err));
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
    EXPECT_EQ(err.find('\x07'), std::string::npos) << err;
    EXPECT_NE(err.find("\\x1b[2Jwipe"), std::string::npos) << err;
    // The pair c2 9b is well-formed UTF-8 but encodes the control character U+009B, so checking
    // the encoding alone would let it through; ff can never occur in UTF-8.
    EXPECT_EQ(printable("caf\xc3\xa9 \xc2\x9b \xff"), "caf\xc3\xa9 \\xc2\\x9b \\xff")
        << "UTF-8 stays, C1 controls and stray bytes are escaped";
}

// Thousands of presses of one key at one instant: each frame takes the next one, and looks at
// no more than that, not at everything still waiting.
TEST(InputState, ManyEventsAtOneInstantCostOnlyWhatEachFrameApplies) {
    InputState in;
    constexpr int kPresses = 20000;
    for (int i = 0; i < kPresses; ++i) {
        in.push({InputEvent::Kind::Key, 0, {}, "space", true, 0});
        in.push({InputEvent::Kind::Key, 0, {}, "space", false, 0});
    }
    // Pushed behind 40000 events for the other key, yet due on the very first frame: waiting is
    // per key, not for the queue as a whole.
    in.push({InputEvent::Kind::Key, 0, {}, "z", true, 0});
    in.beginFrame();
    EXPECT_TRUE(in.keyDown("space"));
    EXPECT_TRUE(in.keyDown("z")) << "another key is not held up behind them";
    // Starts at 1 because the first press was already seen on the frame above. The loop runs the
    // other 39999 frames, one event each, ending with the last release.
    int downs = 1, ups = 0;
    std::size_t most = 0;
    for (int f = 1; f < 2 * kPresses; ++f) {
        in.beginFrame();
        most = std::max(most, in.lastFrameWork());
        downs += in.keyDown("space") ? 1 : 0;
        ups += in.keyUp("space") ? 1 : 0;
    }
    EXPECT_EQ(downs, kPresses);
    EXPECT_EQ(ups, kPresses);
    EXPECT_LE(most, 2u);
}

// Keys held now, through overlapping presses, a repeated press, a release of a key never
// pressed, a named button of the same name and a clear: each step lists what must read as held.
TEST(InputState, AKeyReadsHeldFromItsPressToItsReleaseWhateverElseIsHeld) {
    using K = InputEvent::Kind;
    // One row of the table: the events to push, whether to clear first, and the complete list of
    // keys that must read as held afterwards.
    struct Step {
        const char* what;
        std::vector<InputEvent> events;
        bool clear;
        std::vector<std::string> held;
    };
    const std::vector<Step> steps{
        {"nothing yet", {}, false, {}},
        {"left down", {{K::Key, 0, {}, "left", true, 0}}, false, {"left"}},
        {"right joins", {{K::Key, 0, {}, "right", true, 0}}, false, {"left", "right"}},
        {"left again", {{K::Key, 0, {}, "left", true, 0}}, false, {"left", "right"}},
        {"up, never down, released", {{K::Key, 0, {}, "up", false, 0}}, false, {"left", "right"}},
        {"left up", {{K::Key, 0, {}, "left", false, 0}}, false, {"right"}},
        {"a button named left", {{K::Button, 0, {}, "left", true, 0}}, false, {"right"}},
        {"right up", {{K::Key, 0, {}, "right", false, 0}}, false, {}},
        {"z down", {{K::Key, 0, {}, "z", true, 0}}, false, {"z"}},
        {"cleared", {}, true, {}},
        {"x down after the clear", {{K::Key, 0, {}, "x", true, 0}}, false, {"x"}},
    };
    InputState in;
    // The same input state runs through all rows, so each row starts from what the one before
    // left. After "left" is pressed twice, a single release must end it: presses are not counted.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.clear)
            in.clear();
        for (const InputEvent& e : s.events)
            in.push(e);
        in.beginFrame();
        // All five names are checked on each row, so a key wrongly held fails just as one wrongly
        // released does.
        for (const char* k : {"left", "right", "up", "z", "x"}) {
            const bool want = std::find(s.held.begin(), s.held.end(), k) != s.held.end();
            EXPECT_EQ(in.key(k), want) << k;
        }
    }
}

TEST(InputState, PressAndReleaseInOneFrameAreSeenOnTwoFrames) {
    InputState in;
    // Both events are queued before any frame begins. Applied together, the press would be over
    // before game code could see it, so the release waits one frame and the touch is gone on the
    // third.
    in.push({InputEvent::Kind::PointerDown, 0, {5, 5}, "", false, 0});
    in.push({InputEvent::Kind::PointerUp, 0, {5, 5}, "", false, 0});
    in.beginFrame();
    EXPECT_TRUE(in.mouseButtonDown(0));
    EXPECT_FALSE(in.mouseButtonUp(0));
    in.beginFrame();
    EXPECT_TRUE(in.mouseButtonUp(0));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(ScriptedInput, ClickTapsTheResolvedPointAndReleasesATenthLater) {
    CoreFixture fx;
    std::string err;
    auto s = ScriptedInput::parse("0.5 click \"Restart Button\"\n", "t", err);
    ASSERT_TRUE(s);
    fx.engine().setScript(std::move(s));
    std::string asked;
    // Stands in for the UI: it maps an object's name to a screen point. The name must arrive
    // without its quotes.
    fx.engine().setClickResolver([&](std::string_view n) -> std::optional<glm::vec2> {
        asked = std::string(n);
        return glm::vec2(640, 360);
    });
    int downFrame = -1, upFrame = -1;
    for (int f = 1; f <= 60; ++f) {
        fx.step();
        if (Input::mouseButtonDown(0))
            downFrame = f;
        if (Input::mouseButtonUp(0))
            upFrame = f;
    }
    EXPECT_EQ(asked, "Restart Button");
    // 0.5 s at 60 frames per second is frame 30, and the release 0.1 s later is frame 36.
    EXPECT_EQ(downFrame, 30);
    EXPECT_EQ(upFrame, 36);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(640, 360));
}

TEST(ScriptedInput, EmptyNamesAreMalformed) {
    for (const char* text :
         {"0 click \"\"\n", "0 key \"\" down\n", "0 button \"\" up\n", "0 axis \"\" 1\n"}) {
        SCOPED_TRACE(text);
        std::string err;
        EXPECT_FALSE(ScriptedInput::parse(text, "names.input", err).has_value());
        EXPECT_EQ(err.rfind("names.input:1:", 0), 0u) << err;
    }
}

TEST(ScriptedInput, KeyNamesMatchWhateverTheirCaseInAFileAnyEditorWrote) {
    CoreFixture fx;
    std::string err;
    // The byte-order mark comes before the "#", so unless it is skipped the first line is no
    // comment. The carriage return would likewise cling to "down" if it were not stripped.
    auto s =
        ScriptedInput::parse("\xEF\xBB\xBF# saved with a byte-order mark\r\n0 key Space down\r\n", "t", err);
    ASSERT_TRUE(s) << err;
    fx.engine().setScript(std::move(s));
    fx.step();
    EXPECT_TRUE(Input::keyDown("space")) << "keys go by their lower-case names";
}

TEST(ScriptedInput, AClickOnAMissingObjectTapsNothingAndSaysSo) {
    struct Case {
        const char* what;
        bool withResolver;
    } cases[] = {{"object not on screen", true}, {"no UI to resolve clicks", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CoreFixture fx;
        std::string err;
        auto s = ScriptedInput::parse("0.1 click \"Play Button\"\n", "t", err);
        ASSERT_TRUE(s);
        fx.engine().setScript(std::move(s));
        if (c.withResolver)
            fx.engine().setClickResolver(
                [](std::string_view) -> std::optional<glm::vec2> { return std::nullopt; });
        std::vector<std::string> warnings;
        Log::setSink([&](LogLevel l, std::string_view m) {
            if (l == LogLevel::Warning)
                warnings.emplace_back(m);
        });
        bool tapped = false;
        for (int f = 0; f < 30; ++f) {
            fx.step();
            // Gathered over all 30 frames, since a tap might show on a few of them only.
            tapped |= Input::touchCount() > 0 || Input::mouseButton(0);
        }
        // The sink holds a reference to the local list of warnings, so it must be removed before
        // that list goes out of scope at the end of this pass.
        Log::setSink(nullptr);
        EXPECT_FALSE(tapped);
        // Exactly one: the click is due around frame 6, and the remaining frames must not repeat
        // the warning.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("Play Button"), std::string::npos) << warnings[0];
    }
}

// The runner feeds single-precision frame times; an event must still land on the frame whose
// clock reaches its time, at every common frame rate.
TEST(ScriptedInput, EventsLandOnTheFrameThatReachesTheirTime) {
    for (int fps : {25, 30, 50, 60, 100, 120}) {
        SCOPED_TRACE(fps);
        CoreFixture fx;
        std::string err;
        auto s = ScriptedInput::parse("1.0 key a down\n2.0 key a up\n", "t", err);
        ASSERT_TRUE(s);
        fx.engine().setScript(std::move(s));
        // As a float, 1/100 is slightly below 0.01, so a hundred such frames add up to just under
        // 1 s. A strict comparison with the event time would then press the key on frame 101
        // instead of 100.
        const float dt = 1.0f / static_cast<float>(fps);
        int downAt = -1, upAt = -1;
        for (int f = 1; f <= 3 * fps; ++f) {
            fx.engine().frame(dt);
            if (Input::keyDown("a"))
                downAt = f;
            if (Input::keyUp("a"))
                upAt = f;
        }
        EXPECT_EQ(downAt, fps);
        EXPECT_EQ(upAt, 2 * fps);
    }
}

TEST(ScriptedInput, AWaitLineHoldsTheScriptClockUntilItsObjectIsReady) {
    CoreFixture fx;
    std::string err;
    // The number after the name is the longest wait in seconds. The wait begins at 0.1 s, and the
    // key line is due 0.1 s of script time after it.
    auto s = ScriptedInput::parse("0.1 wait Panel 5\n0.2 key space down\n", "t", err);
    ASSERT_TRUE(s) << err;
    fx.engine().setScript(std::move(s));
    bool ready = false;
    fx.engine().setReadyResolver([&](std::string_view n) { return n == "Panel" && ready; });
    int pressed = -1;
    for (int f = 1; f <= 120; ++f) {
        if (f == 60)
            ready = true; // the panel shows at 1 s
        fx.step();
        if (Input::keyDown("space"))
            pressed = f;
    }
    // 0.1 s after the wait was met on frame 60, not at 0.2 s of the real clock
    EXPECT_EQ(pressed, 66);
    EXPECT_FALSE(fx.engine().script()->failed());
    // Held from 0.1 s to 1 s, so 0.9 s, give or take one frame.
    EXPECT_NEAR(fx.engine().script()->heldSeconds(), 1.0 - 0.1, 1.0 / 60.0 + 1e-6);
}

TEST(ScriptedInput, AWaitThatTimesOutIsAnErrorWithItsLineAndDropsTheRest) {
    CoreFixture fx;
    std::string err;
    auto s = ScriptedInput::parse("# first\n0.1 wait Missing 0.5\n0.2 key space down\n", "demo.input", err);
    ASSERT_TRUE(s) << err;
    fx.engine().setScript(std::move(s));
    fx.engine().setReadyResolver([](std::string_view) { return false; });
    bool pressed = false;
    for (int f = 0; f < 120; ++f) {
        fx.step();
        pressed = pressed || Input::keyDown("space");
    }
    ASSERT_TRUE(fx.engine().script()->failed());
    EXPECT_EQ(fx.engine().script()->error().rfind("demo.input:2: wait Missing", 0), 0u)
        << fx.engine().script()->error();
    EXPECT_FALSE(pressed);
    // A wait needs a name; its limit, if given, must be a number above zero, and nothing may
    // follow it.
    for (const char* bad :
         {"0 wait\n", "0 wait A 0\n", "0 wait A -1\n", "0 wait A soon\n", "0 wait A 1 2\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ScriptedInput::parse(bad, "t", err).has_value());
    }
}

TEST(ScriptedInput, AClickReleasesOnTimeEvenWhenTheNextLineWaitsForWhatItOpens) {
    CoreFixture fx;
    std::string err;
    // The click's release is due at 0.6 s, just when the wait starts to hold the script clock. If
    // the release were held as well, the panel would never open and the wait could end only by
    // timing out.
    auto s = ScriptedInput::parse("0.5 click Open\n0.6 wait Opened 5\n", "t", err);
    ASSERT_TRUE(s) << err;
    fx.engine().setScript(std::move(s));
    fx.engine().setClickResolver(
        [](std::string_view) -> std::optional<glm::vec2> { return glm::vec2(10, 10); });
    bool opened = false;
    fx.engine().setReadyResolver([&](std::string_view) { return opened; });
    // 90 frames are 1.5 s, short of the 5 s limit, so a finished script here means the wait was
    // met.
    for (int f = 1; f <= 90; ++f) {
        fx.step();
        if (Input::mouseButtonUp(0))
            opened = true; // what the click opens shows on its release
    }
    EXPECT_TRUE(opened);
    EXPECT_TRUE(fx.engine().script()->finished());
    EXPECT_FALSE(fx.engine().script()->failed());
}
