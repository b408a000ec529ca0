// The services chain as a run that starts in any scene gets it: the persistent services object,
// the backend's dependency check, analytics, crash reports, remote configuration and the
// update prompt, on the simulated clock.
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "game/ads/FirebaseRemoteConfigInitializer.h"
#include "game/ads/RemoteConfigAdsData.h"
#include "game/ads/VersionUpdater.h"
#include "game/services/FirebaseHandler.h"
#include "game/services/GameEventAsset.h"
#include "game/services/PushAnalytics.h"
#include "game/services/ServicesFixture.h"
#include "platform/AnalyticsOutbox.h"
#include "platform/Backend.h"
#include "platform/Platform.h"
#include "scenes/Services.h"
#include "support/TestNames.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using game::RemoteConfigAdsData;
using game::RemoteConfigAdsKey_Admob;
using nlohmann::json;

// Runs the services chain on a simulated clock and judges it by what it leaves behind: trace
// lines, log lines, the services' own state and the outbox file. A test loads its platform
// settings first, then places the services and simulates some seconds, so that the chain meets
// those settings on its way. The helpers turn JSON trace lines into event names or counts that the
// tests compare. Both a fresh run and the destructor shut the backend down before anything else,
// since it works in the same temporary folder.
class ServicesChain : public ::testing::Test, public testsupport::ServicesFixture {
protected:
    ServicesChain() {
        // The process id and the test name keep test processes running side by side out of each
        // other's folder. Ids can be reused, so whatever an earlier process left under the same
        // name is removed before the folder is created.
        dir_ = fs::temp_directory_path() /
               ("topbins-chain-" + std::to_string(::getpid()) + "-" + testsupport::safeTestName());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        setUpDevice();
    }
    ~ServicesChain() override {
        platform::shutdownBackend(0); // as the game leaves: nothing writes into the folder after
        fs::remove_all(dir_);
    }
    /// A fresh run of the game: a new device on the same data folder, the log and trace cleared.
    void newRun() {
        // The folder itself is not emptied, so files written before this call are still there
        // afterwards. The trace and logs are cleared last, which also drops anything recorded
        // during the restart, and counts begin at zero.
        platform::shutdownBackend(0);
        restartEngine();
        setUpDevice();
        trace.clear();
        logs.clear();
    }
    void setUpDevice() {
        engine::Application::setDataDir(dir_.string());
        platform::Platform::setVerbose(true); // the logs manager would silence what the tests read
    }
    void usePlatform(const json& j) { platform::Platform::loadText(j.dump(), "test-platform.json"); }
    std::string writeFile(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned. Writing the same name again replaces the old content,
        // which is how a test changes a watched file mid-run.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    void start(double seconds = 1.0) {
        scenes::placeServices(true);
        simulate(seconds);
    }
    std::vector<std::string> serviceEvents() const {
        std::vector<std::string> out;
        for (const auto& l : traced("ServiceEvent"))
            out.push_back(json::parse(l)["name"].get<std::string>());
        return out;
    }
    // An outbox that does not open gives an empty list and its error text is dropped, so a caller
    // expecting names fails on the comparison.
    std::vector<std::string> outboxNames() {
        std::string err;
        auto box = platform::AnalyticsOutbox::open((dir_ / platform::Analytics::kOutboxFile).string(), err);
        std::vector<std::string> out;
        if (box)
            for (const auto& e : box->peek(1000))
                out.push_back(e.name);
        return out;
    }
    // One event can leave a trace line for each destination it reached, so name and destination
    // must both match for a line to count.
    int analyticsTo(const std::string& name, const std::string& destination) const {
        int n = 0;
        for (const auto& l : traced("AnalyticsEvent")) {
            const json j = json::parse(l);
            n += j["name"] == name && j["destination"] == destination ? 1 : 0;
        }
        return n;
    }

    fs::path dir_;
};

TEST_F(ServicesChain, RunsOnceInOrderAndASecondStartInitialisesNothingAgain) {
    start();
    // OnFirebaseAnalyticsAdded is expected twice: early in the chain, and again at the end once
    // the remote configuration fetch is over.
    const std::vector<std::string> chain = {
        "OnFirebaseAdded",       "OnFirebaseAnalyticsAdded",    "OnFirebaseCrashlyticsAdded",
        "OnAdsInitializerAdded", "OnFirebaseRemoteConfigAdded", "OnFirebaseAnalyticsAdded"};
    EXPECT_EQ(serviceEvents(), chain);
    ASSERT_NE(game::FirebaseHandler::instance.get(), nullptr);
    EXPECT_TRUE(game::FirebaseHandler::instance->isFirebaseEnabled);
    EXPECT_TRUE(platform::CrashReports::installed());

    // The handler checks again on every raise; the initialisers do their step once.
    game::OnFirebaseAdded::shared().InvokeEvent();
    simulate(0.5);
    // One check comes from the start and one from the raise just above, while the trigger logs
    // below must stay at one.
    EXPECT_EQ(traced("DependencyCheck").size(), 2u);
    EXPECT_EQ(logCount("Analytics Trigger"), 1);
    EXPECT_EQ(logCount("Crashlytics Trigger"), 1);
    EXPECT_EQ(logCount("Remote Trigger"), 1);
    int adsStarts = 0;
    for (const auto& e : serviceEvents())
        adsStarts += e == "OnAdsInitializerAdded" ? 1 : 0;
    EXPECT_EQ(adsStarts, 1);

    // A second services object (a later scene placing its own) removes itself.
    scenes::placeServices(true);
    engine::GameObject::create("Services")->addComponent<game::FirebaseHandler>();
    // The extra objects are given two frames to remove themselves before the handlers are counted.
    step(2);
    EXPECT_EQ(engine::GameObject::findObjectsOfType<game::FirebaseHandler>().size(), 1u);
}

TEST_F(ServicesChain, TheDependencyCheckCompletesAfterItsLatencyOnTheMainThread) {
    usePlatform({{"backend", {{"latencyMs", 400}}}});
    start(1.5);
    const auto checks = traced("DependencyCheck");
    ASSERT_EQ(checks.size(), 1u);
    const double raisedAt = json::parse(traced("ServiceEvent")[0])["rt"].get<double>();
    // The 400 ms latency is measured from the first service event. A completion is only noticed on
    // a frame, so it may be off by one frame of 1/60 s, plus a little for rounding.
    EXPECT_NEAR(json::parse(checks[0])["rt"].get<double>() - raisedAt, 0.4, 1.0 / 60.0 + 1e-6);
}

TEST_F(ServicesChain, AFailedCheckEndsTheChainAndDropsEveryBackendEvent) {
    for (const char* status : {"missing", "updateRequired", "error"}) {
        SCOPED_TRACE(status);
        newRun();
        usePlatform({{"backend", {{"dependency", status}}}});
        scenes::placeServices(true);
        simulate(1.0);
        // The first event is what asks for the check, so it is still raised; nothing after it may
        // follow.
        EXPECT_EQ(serviceEvents(), std::vector<std::string>{"OnFirebaseAdded"});
        EXPECT_EQ(logCount("Could not resolve all Firebase dependencies: "), 1);
        EXPECT_FALSE(game::FirebaseHandler::instance->isFirebaseEnabled);
        game::sendAnalyticsEvent("MatchWin");
        EXPECT_EQ(analyticsTo("MatchWin", "engine"), 1);
        EXPECT_EQ(analyticsTo("MatchWin", "backend"), 0);
        EXPECT_EQ(platform::Analytics::pending(), 0);
        EXPECT_TRUE(traced("RemoteConfigFetch").empty()) << "no backend, no remote configuration";
    }
    // Each case clears the logs as it begins, so this sees only those of the last one, "error".
    EXPECT_NE(logs.size(), 0u);
}

TEST_F(ServicesChain, AnEventBeforeTheCheckReachesOnlyTheEngineAndLaterOnesReachTheOutbox) {
    usePlatform({{"backend", {{"latencyMs", 1000}}}});
    scenes::placeServices(true);
    simulate(0.8);
    // The check completes at 1.0 s. This event goes out at 0.8 s and the later one at 1.8 s, and
    // the early one must not be held back and delivered afterwards.
    game::sendAnalyticsEvent("Early");
    simulate(1.0);
    game::sendAnalyticsEvent("Late");
    EXPECT_EQ(analyticsTo("Early", "engine"), 1);
    EXPECT_EQ(analyticsTo("Early", "backend"), 0);
    EXPECT_EQ(analyticsTo("Late", "engine"), 1);
    EXPECT_EQ(analyticsTo("Late", "backend"), 1);
    // The backend is stopped before the test opens the outbox file for itself.
    platform::shutdownBackend(0);
    EXPECT_EQ(outboxNames(), std::vector<std::string>{"Late"});
}

TEST_F(ServicesChain, RemoteValuesReachTheSwitchesAndAChangedFileUpdatesThem) {
    const std::string file =
        writeFile("remote.json", R"({"Rewarded":false,"CP_Native":true,"Tamsor_NativeCP":false,
        "VersionUpdate":"0.2","Banner":"yes"})");
    usePlatform({{"remoteConfig", {{"file", file}}}});
    start();
    RemoteConfigAdsData& d = RemoteConfigAdsData::shared();
    EXPECT_FALSE(d.AdmobAdstatus(RemoteConfigAdsKey_Admob::Rewarded));
    EXPECT_TRUE(d.AdmobAdstatus(RemoteConfigAdsKey_Admob::Banner))
        << "a value of the wrong kind keeps its default";
    EXPECT_EQ(logCount("wrong kind (Banner)"), 1);
    // Pins which switch stands at index 0, because the checks on isUsed go by position.
    EXPECT_EQ(d.bannerNativeCpData[0].remoteConfigAdsKey, game::RemoteConfigAdsKey_CPNative::Tamsor_NativeCP);
    EXPECT_FALSE(d.bannerNativeCpData[0].isUsed);
    EXPECT_TRUE(d.bannerNativeCpData[1].isUsed);
    EXPECT_EQ(d.UpdateVersionStatus(), "0.2");
    ASSERT_NE(game::FirebaseRemoteConfigInitializer::Instance.get(), nullptr);
    EXPECT_TRUE(game::FirebaseRemoteConfigInitializer::Instance->_isRemoteConfigInitialized);

    writeFile("remote.json",
              R"({"Rewarded":true,"CP_Native":true,"Tamsor_NativeCP":false,"VersionUpdate":"0.3"})");
    // Gives the running game time to notice the rewritten file; nothing here asks for a fetch.
    simulate(1.5);
    EXPECT_TRUE(d.AdmobAdstatus(RemoteConfigAdsKey_Admob::Rewarded));
    EXPECT_EQ(d.UpdateVersionStatus(), "0.3");
    const auto updates = traced("RemoteConfigUpdate");
    ASSERT_EQ(updates.size(), 1u);
    // Only values that differ are listed: Rewarded went from false to true and VersionUpdate from
    // 0.2 to 0.3. The two native switches are the same in both files, and Banner, now absent, is
    // not reported.
    EXPECT_EQ(json::parse(updates[0])["keys"], "Rewarded, VersionUpdate");

    // A broken file is an error notice: nothing changes.
    writeFile("remote.json", "{broken");
    simulate(1.5);
    EXPECT_TRUE(d.AdmobAdstatus(RemoteConfigAdsKey_Admob::Rewarded));
    EXPECT_EQ(logCount("Error occurred while listening: MalformedConfig"), 1);
}

TEST_F(ServicesChain, DuplicateEntriesAreAllWrittenButOnlyTheFirstCounts) {
    // The shared data is altered before the services start, so the fetched values are applied to
    // this altered list.
    RemoteConfigAdsData& d = RemoteConfigAdsData::shared();
    d.admobAd.push_back({RemoteConfigAdsKey_Admob::OpenApp, true});
    d.admobAd.erase(d.admobAd.begin() + 5); // no Rewarded entry at all
    const std::string file = writeFile("remote.json", R"({"OpenApp":false,"Rewarded":true})");
    usePlatform({{"remoteConfig", {{"file", file}}}});
    start();
    EXPECT_FALSE(d.admobAd.front().isUsed);
    EXPECT_FALSE(d.admobAd.back().isUsed);
    EXPECT_FALSE(d.AdmobAdstatus(RemoteConfigAdsKey_Admob::Rewarded))
        << "no entry: off whatever the server says";
}

TEST_F(ServicesChain, AFailedOrMalformedFetchKeepsTheDefaultsAndTheChainGoesOn) {
    struct Case {
        const char* name;
        bool fail;
        const char* fileText; // nullptr: no file
        int warnings;
    };
    for (const Case c : {Case{"fail", true, nullptr, 0}, Case{"malformed", false, "[1,", 1},
                         Case{"missing file", false, "", 1}}) {
        SCOPED_TRACE(c.name);
        newRun();
        json rc = {{"fail", c.fail}};
        // A null pointer leaves the file setting out, so only the fail flag acts. Text with
        // content is written to bad.json; otherwise the setting names none.json, which this test
        // never creates.
        if (c.fileText)
            rc["file"] = *c.fileText ? writeFile("bad.json", c.fileText) : (dir_ / "none.json").string();
        usePlatform({{"remoteConfig", rc}});
        scenes::placeServices(true);
        simulate(1.0);
        const auto fetches = traced("RemoteConfigFetch");
        ASSERT_EQ(fetches.size(), 1u);
        EXPECT_EQ(json::parse(fetches[0])["status"], "Failure");
        EXPECT_EQ(serviceEvents().back(), "OnFirebaseAnalyticsAdded") << "a failed fetch still raises it";
        EXPECT_EQ(logCount("FetchComplete was unsuccessful\nLastFetchStatus: Failure"), 1);
        // A fetch told to fail logs no such warning, while an unreadable or absent file logs one;
        // all three end with the same Failure status.
        EXPECT_EQ(logCount("Remote config: "), c.warnings);
        EXPECT_TRUE(RemoteConfigAdsData::shared().AdmobAdstatus(RemoteConfigAdsKey_Admob::Rewarded));
        EXPECT_FALSE(game::FirebaseRemoteConfigInitializer::Instance->_isRemoteConfigInitialized);
    }
}

TEST_F(ServicesChain, TheUpdatePromptComparesVersionsAndOpensTheStorePage) {
    // The cases below are chosen around 0.1, so another version would make their expected results
    // meaningless.
    ASSERT_EQ(engine::Application::version(), "0.1");
    // A copy of its own keeps the versions set here out of the shared data. The updater holds a
    // pointer to it, so it must outlive the calls below.
    RemoteConfigAdsData data = RemoteConfigAdsData::authored();
    engine::GameObject* panel = engine::GameObject::create("UpdatePanel");
    auto* v = engine::GameObject::create("Updater")->addComponentWith<game::VersionUpdater>(
        [&](game::VersionUpdater& u) {
            u.remoteConfigAdsData = &data;
            u._Pannel = panel;
        });
    struct Case {
        const char* remote;
        bool before;
        bool after;
    };
    // 0.2 is above 0.1 and shows the panel; the equal 0.1 hides it. 0.05 hides it too, so versions
    // compare as decimal numbers: part by part, 5 against 1 would count as newer. 1.2.3 is not one
    // decimal number and leaves a hidden panel hidden.
    for (const Case c :
         {Case{"0.2", false, true}, Case{"0.1", true, false}, Case{"0.05", true, false}, Case{"", true, true},
          Case{"", false, false}, Case{"1.2.3", false, false}, Case{"0.2beta", true, true}}) {
        SCOPED_TRACE(c.remote);
        // Sets the starting state for each case, so a panel left as it was can be told from one
        // that was switched.
        panel->setActive(c.before);
        data.UpdateVersionStatus(c.remote);
        v->IsUpdateVersionAvailable();
        EXPECT_EQ(panel->activeSelf(), c.after);
    }
    std::vector<std::string> opened;
    platform::Hooks hooks;
    hooks.openUrl = [&](const std::string& u) {
        opened.push_back(u);
        return true;
    };
    platform::setHooks(hooks);
    v->VersionUpdateLink();
    // The hook refers to a local list, so it is taken out again before the test ends.
    platform::setHooks({});
    EXPECT_EQ(opened,
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.topbins.football"});
}

TEST_F(ServicesChain, TheNetworkCanGoMidRun) {
    usePlatform({{"network", {{"up", true}, {"dropAfterS", 2}}}});
    // The drop is set for 2 s: the network is looked at just before, at 1.9 s, and just after, at
    // 2.1 s.
    simulate(1.9);
    EXPECT_TRUE(platform::Platform::networkUp());
    simulate(0.2);
    EXPECT_FALSE(platform::Platform::networkUp());
}

} // namespace
