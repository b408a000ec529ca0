#include "engine/core/Trace.h"

#include "EngineFixture.h"
#include "engine/core/Application.h"

#include <cstdio>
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

// A snapshot written in the trace's number form goes out unparsed: the line must be the very one
// that parsing the same numbers would give, whatever their sign, size and trailing zeros.
TEST_F(TraceLines, FormattedFieldsWriteTheLineParsingWouldWrite) {
    CoreFixture fx;
    fx.step(2);
    const double values[] = {0.0, -0.0, 2.0, -24.385, 0.0004, -0.0004, 0.001, 12.34, 105.0, -3.1005, 1e6};
    for (double v : values) {
        SCOPED_TRACE(v);
        char fixed[64];
        std::snprintf(fixed, sizeof fixed, "%.3f", v);
        std::string ours = "{\"ball\":[";
        ASSERT_TRUE(Trace::appendNumber(ours, v, 3));
        ours += "],\"state\":\"PLAYING\"}";
        Trace::emitJson("Snapshot", std::string("{\"ball\":[") + fixed + "],\"state\":\"PLAYING\"}");
        Trace::emitFormatted("Snapshot", ours);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], lines[0]);
        lines.clear();
    }
    std::string none;
    EXPECT_FALSE(Trace::appendNumber(none, std::numeric_limits<double>::infinity(), 3));
    EXPECT_TRUE(none.empty());
    Trace::emitFormatted("Snapshot", "{}");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "Snapshot");
}

} // namespace
