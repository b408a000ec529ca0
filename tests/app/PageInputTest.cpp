#include "app/PageInput.h"

#include <gtest/gtest.h>

namespace {

using app::TouchFingers;

// A joystick held with one finger while PASS is tapped twice with another, as in a match.
TEST(TouchFingers, EachTouchPlaysTheLowestFreeFingerUntilItIsLifted) {
    TouchFingers t;
    EXPECT_EQ(t.press(41), 0); // the stick: the primary finger
    EXPECT_EQ(t.press(7), 1);  // PASS
    EXPECT_EQ(t.find(41), 0);
    EXPECT_EQ(t.find(7), 1);
    EXPECT_EQ(t.lift(7), 1);
    EXPECT_FALSE(t.held(1));
    EXPECT_EQ(t.press(9), 1); // the next tap takes the freed finger, the stick keeps finger 0
    EXPECT_EQ(t.lift(41), 0);
    EXPECT_EQ(t.press(12), 0); // a new first touch is the primary finger again
    EXPECT_TRUE(t.held(0));
}

TEST(TouchFingers, RepeatedAndUnknownTouchesChangeNothing) {
    TouchFingers t;
    ASSERT_EQ(t.press(3), 0);
    EXPECT_EQ(t.press(3), -1); // a start seen twice is not a second finger
    EXPECT_EQ(t.lift(99), -1); // an end of a touch never started (begun outside the canvas)
    EXPECT_EQ(t.find(99), -1);
    EXPECT_EQ(t.lift(3), 0);
    EXPECT_EQ(t.lift(3), -1); // an end seen twice
    EXPECT_FALSE(t.held(-1));
    EXPECT_FALSE(t.held(TouchFingers::kFingers));
}

TEST(TouchFingers, TouchesBeyondTheLastFingerAreIgnored) {
    TouchFingers t;
    for (int i = 0; i < TouchFingers::kFingers; ++i)
        ASSERT_EQ(t.press(100 + i), i);
    EXPECT_EQ(t.press(500), -1);
    EXPECT_EQ(t.lift(500), -1);
    EXPECT_EQ(t.lift(104), 4);
    EXPECT_EQ(t.press(500), 4);
}

TEST(PageKeyName, BrowserKeyValuesBecomeTheDesktopsKeyNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"ArrowLeft", "left"},
        {"ArrowRight", "right"},
        {"ArrowUp", "up"},
        {"ArrowDown", "down"},
        {" ", "space"},
        {"Escape", "escape"},
        {"Enter", "return"},
        {"Backspace", "backspace"},
        {"z", "z"},
        {"Z", "z"},
        {"X", "x"},
        {"1", "1"},
        // keys the game does not bind keep their meaning for the browser
        {"F5", ""},
        {"Shift", ""},
        {"", ""},
        {"\x7f", ""},
        {"\xc3\xa9", ""}, // a non-ASCII letter arrives as two bytes
    };
    for (const auto& [key, name] : cases)
        EXPECT_EQ(app::pageKeyName(key), name) << "key '" << key << "'";
}

} // namespace
