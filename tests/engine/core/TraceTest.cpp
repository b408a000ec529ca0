/*
 * Captures trace lines in memory and parses them back to check their format. Trace calls and
 * analytics events both end up in the same sink, one JSON object each, stamped with the game
 * clock, the real clock and the frame number ahead of the event's own fields.
 */
#include "engine/core/Trace.h"

#include "EngineFixture.h"
#include "engine/core/Application.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

using namespace engine;
using testsupport::CoreFixture;

namespace {

class TraceLines : public ::testing::Test {
protected:
    TraceLines() {
        // The sink captures this fixture, so the destructor has to remove it before the vector it
        // writes to is gone.
        Trace::setSink([this](const std::string &l) { lines.push_back(l); });
        Trace::setOn(true);
    }
    ~TraceLines() override {
        Trace::setOn(false);
        Trace::setSink(nullptr);
    }
    std::vector<std::string> lines;
};

TEST_F(TraceLines, EveryLineIsOneJsonObjectWithTheClocksFirst) {
    CoreFixture fx;
    Time::setTimeScale(0.5f);
    fx.step(3);
    // A name read from a damaged save may hold bytes that are not UTF-8; the line must still be
    // written, and be valid JSON.
    TB_TRACE("EventShoot", {"name", Trace::v(std::string("Bra\xffzil"))},
             {"speed", Trace::v(std::numeric_limits<float>::quiet_NaN())}, {"turn", Trace::v(2)},
             {"ballScreen", Trace::point(640.0, 96.5)});
    Application::analyticsEvent("match_end", {{"goals", Trace::v(3)}});
    ASSERT_EQ(lines.size(), 2u);
    // The ordered parser keeps keys as written. The plain json type sorts them, which would hide a
    // wrong order.
    const auto j = nlohmann::ordered_json::parse(lines[0]);
    std::vector<std::string> keys;
    for (auto &[k, v] : j.items())
        keys.push_back(k);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"t", "rt", "frame", "event", "name", "speed", "turn", "ballScreen"}));
    EXPECT_EQ(j["ballScreen"], nlohmann::ordered_json::parse("[640.0, 96.5]"))
        << "a point is a two-number array";
    // Three frames of 1/60 s at scale 0.5 give 1.5/60 s.
    EXPECT_NEAR(j["t"].get<double>(), 1.5 / 60.0, 1e-6) << "t is the scaled game clock";
    EXPECT_NEAR(j["rt"].get<double>(), 3.0 / 60.0, 1e-6);
    EXPECT_EQ(j["frame"], 3);
    // JSON has no number for NaN, so it is written as a string.
    EXPECT_EQ(j["speed"], "NaN");
    const auto a = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(a["event"], "AnalyticsEvent");
    EXPECT_EQ(a["name"], "match_end");
    EXPECT_EQ(a["goals"], 3);
}

} // namespace
