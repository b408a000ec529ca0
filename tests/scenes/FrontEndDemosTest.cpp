/*
 * Plays scripted input from the main menu through the headless runner and judges each run by its
 * exit code and its traced JSON events. Each test works in a data folder of its own, which it
 * deletes at the end; the shop test puts coins there before the run. The last test writes a script
 * that cannot be fulfilled and expects the run to fail.
 */
#include "app/Options.h"
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Trace.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;

struct DemoRun {
    int rc = -1;
    std::vector<nlohmann::json> events;
    // An empty key accepts any event of that name. Otherwise the key must exist and hold the
    // value; contains comes first because reading a missing key from constant JSON is undefined.
    bool has(const std::string& event, const std::string& key = "", const nlohmann::json& value = {}) const {
        for (auto& e : events)
            if (e["event"] == event && (key.empty() || (e.contains(key) && e[key] == value)))
                return true;
        return false;
    }
    // Searches from the end. The pointer refers into events, so it is good only while this run
    // exists and its list is unchanged; null means no such event.
    const nlohmann::json* last(const std::string& event) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if ((*it)["event"] == event)
                return &*it;
        return nullptr;
    }
};

// Removes what an earlier process with the same id may have left, then creates the folder so a
// test can place files in it before the run.
fs::path freshDir(const std::string& tag) {
    const fs::path d = fs::temp_directory_path() / ("topbins-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// The demo as the README runs it: headless, from the main menu, traced.
DemoRun demo(const std::string& input, const fs::path& data) {
    DemoRun r;
    // Lines are parsed as they arrive, so one that is not valid JSON throws.
    engine::Trace::setSink([&r](const std::string& l) { r.events.push_back(nlohmann::json::parse(l)); });
    app::Options o;
    o.headless = true;
    o.scene = "MainMenu";
    o.trace = true;
    o.input = std::string(TOPBINS_SOURCE_DIR) + "/assets/demo/" + input;
    o.dataDir = data.string();
    r.rc = app::runHeadless(o);
    engine::Trace::setSink(nullptr);
    engine::Trace::setOn(false);
    return r;
}

TEST(FrontEndDemos, AFriendlyFromTheMenuReachesTheMatchAgainstAnotherSide) {
    const fs::path d = freshDir("demo-friendly");
    DemoRun r = demo("menu-friendly.input", d);
    EXPECT_EQ(r.rc, 0);
    for (const char* scene : {"MainMenu", "SelectTeams", "matchstart", "Football_Match"})
        EXPECT_TRUE(r.has("SceneLoaded", "name", scene)) << scene;
    EXPECT_TRUE(r.has("MatchIntroEnd", "skipped", true));
    const auto* summary = r.last("Summary");
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ((*summary)["scene"], "Football_Match");
    std::string local, visit;
    // A later choice replaces an earlier one for the same side, which leaves the teams finally
    // chosen. Any key other than "Local" counts as the visitors.
    for (auto& e : r.events)
        if (e["event"] == "TeamSelected")
            (e["key"] == "Local" ? local : visit) = e["team"];
    EXPECT_FALSE(local.empty());
    EXPECT_NE(local, visit);
    const auto* ui = r.last("Ui");
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ((*ui)["scene"], "Football_Match");
    fs::remove_all(d);
}

TEST(FrontEndDemos, TheShopBuysTheFirstBallWithExactlyItsPriceAndPutsItInUse) {
    const fs::path d = freshDir("demo-shop");
    {
        // The scope closes the store before the run opens the same file. With 50 coins put in and
        // a balance of 0 expected, the first ball must cost exactly 50.
        auto store = engine::makeSqlitePrefs((d / "prefs.sqlite").string());
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->set("TotalCOins", engine::PrefValue(50)));
    }
    DemoRun r = demo("shop-buy.input", d);
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.has("ShopBuy", "bought", true));
    EXPECT_TRUE(r.has("PrefSet", "key", "Ball_Street"));
    EXPECT_TRUE(r.has("Coins", "balance", 0));
    EXPECT_TRUE(r.has("BallInUse", "texture", "Textures/Ball_Street"));
    EXPECT_TRUE(r.has("SceneLoaded", "name", "7.SimpleMatchLogic"));
    fs::remove_all(d);
}

TEST(FrontEndDemos, TheMenuTourVisitsEveryScreenAndEndsOnTheMainMenu) {
    const fs::path d = freshDir("demo-tour");
    DemoRun r = demo("menu-tour.input", d);
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.has("ShopBuy", "bought", false)) << "too few coins: the coins panel";
    EXPECT_TRUE(r.has("SceneLoaded", "name", "SelectTeams"));
    EXPECT_TRUE(r.has("SceneLoaded", "name", "tournament selection"));
    EXPECT_TRUE(r.has("OpenURL"));
    const auto* ui = r.last("Ui");
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ((*ui)["scene"], "MainMenu");
    // The last Ui event lists what was on screen at the end, so the quit question must be missing
    // from it while the friendly button is present.
    bool quitAsked = false, menuShown = false;
    for (auto& item : (*ui)["items"]) {
        quitAsked = quitAsked || item["name"] == "QuitQuestion";
        menuShown = menuShown || item["name"] == "FriendlyButton";
    }
    EXPECT_TRUE(menuShown);
    EXPECT_FALSE(quitAsked) << "the second Escape dismissed the quit question";
    fs::remove_all(d);
}

TEST(FrontEndDemos, AWaitForSomethingThatNeverShowsFailsTheRunWithItsLine) {
    const fs::path d = freshDir("demo-wait");
    // The script waits for a button that does not exist, so the runner has to return 1 instead of
    // playing on.
    const fs::path f = d / "bad.input";
    { std::ofstream(f) << "0.1 wait NoSuchButton 1\n"; }
    app::Options o;
    o.headless = true;
    o.scene = "MainMenu";
    o.input = f.string();
    o.dataDir = d.string();
    EXPECT_EQ(app::runHeadless(o), 1);
    fs::remove_all(d);
}

} // namespace
