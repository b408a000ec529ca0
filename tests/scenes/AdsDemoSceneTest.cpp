/*
 * Plays the ads demo twice through the headless runner, once with an empty platform file and once
 * with an ad fill of 0, and compares what the two runs traced. Both must load the free kick scene
 * exactly once and end in it, whether or not an interstitial was opened on the way.
 */
#include "app/Options.h"
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "platform/Platform.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct DemoRun {
    std::vector<std::string> lines;
    int count(const std::string& part) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        }));
    }
};

// The ads demo played headless: the player presses "Play a free kick", which loads the free
// kick through an ad-gated load.
DemoRun runDemo(const std::string& platformJson) {
    namespace fs = std::filesystem;
    // The length of the JSON, 2 for "{}" and 18 for the no-fill text, keeps the files and data
    // folders of the two runs apart within one process; two texts of equal length would share
    // them.
    const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(platformJson.size());
    const fs::path file = fs::temp_directory_path() / ("topbins-ads-" + tag + ".json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the runner reads it.
    std::ofstream(file) << platformJson;
    DemoRun run;
    engine::Trace::setSink([&](const std::string& l) { run.lines.push_back(l); });
    app::Options o;
    o.headless = true;
    o.scene = "AdsDemo";
    o.seconds = 25;
    o.seed = 3;
    o.trace = true;
    o.input = TOPBINS_SOURCE_DIR "/assets/demo/ads-gated-load.input";
    o.platformFile = file.string();
    o.dataDir = (fs::temp_directory_path() / ("topbins-ads-data-" + tag)).string();
    EXPECT_EQ(app::runHeadless(o), 0);
    engine::Trace::setSink(nullptr);
    engine::Trace::setOn(false);
    fs::remove(file);
    fs::remove_all(o.dataDir);
    return run;
}

TEST(AdsDemoScene, WithAdsOnAndWithNoFillTheAdGatedLoadReachesTheSameScene) {
    const DemoRun on = runDemo("{}");
    const DemoRun off = runDemo(R"({"ads":{"fill":0}})");
    for (const DemoRun* r : {&on, &off}) {
        ASSERT_FALSE(r->lines.empty());
        EXPECT_NE(r->lines.back().find("\"scene\":\"FreeKick\""), std::string::npos) << r->lines.back();
        EXPECT_EQ(r->count("\"event\":\"SceneLoaded\",\"name\":\"FreeKick\""), 1);
    }
    // With ads on the player saw the interstitial in front of the load; with no fill nothing.
    EXPECT_EQ(on.count("\"format\":\"interstitial\",\"op\":\"opened\""), 1);
    EXPECT_EQ(off.count("\"op\":\"opened\""), 0);
    EXPECT_GT(off.count("\"error\":\"noFill\""), 0);
}

} // namespace
