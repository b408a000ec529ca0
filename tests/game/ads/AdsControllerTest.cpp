/*
 * Runs the ad controller against a simulated platform, from start-up and consent to showing ads,
 * retries and fallbacks. A test describes the device, network, consent and ad behaviour in JSON,
 * builds the controller with make, usually starts the services with startAds, then advances time
 * and checks logs, traced ad operations, panels and the time scale. make clears logs and trace, so
 * counts start from the latest make. Several flows stop the game by setting the time scale to 0,
 * so it matters whether a wait runs on game time or real time.
 */
#include "engine/core/Routine.h"
#include "game/ads/AdsWorld.h"
#include "game/ads/VersionUpdater.h"
#include "platform/ads/Consent.h"

namespace {

using testsupport::AdsWorld;
using Ads = AdsWorld;

TEST_F(Ads, TheEndOfTheServicesChainStartsConsentTheSdkAndThePreloads) {
    make("{}");
    EXPECT_FALSE(ads().isAdmobInitialized);
    startAds(0.3);
    EXPECT_EQ(logCount("Ads Trigger"), 1);
    EXPECT_FALSE(ads().isAdmobInitialized); // consent and the SDK take their time
    simulate(1.0);
    EXPECT_TRUE(ads().isAdmobInitialized);
    EXPECT_EQ(game::AdsController::_isInitialized, std::optional<bool>(true));
    EXPECT_EQ(logCount("Adapter HouseAds is Ready"), 1);
    // App-open first, the interstitial 0.3 s of game time later.
    auto at = [&](const char* format) {
        // Takes the first load traced for the format and reads the number after the four
        // characters of "t":. Without such a line the result is -1, which the ASSERT_GT below
        // catches for the app-open ad.
        for (auto& l : traced("Ad"))
            if (l.find(std::string("\"format\":\"") + format + "\",\"op\":\"load\"") != std::string::npos)
                return std::stod(l.substr(l.find("\"t\":") + 4));
        return -1.0;
    };
    ASSERT_GT(at("appOpen"), 0.0);
    EXPECT_NEAR(at("interstitial") - at("appOpen"), 0.3, 0.02);

    // Starting again keeps one connection test, and the SDK is not started twice.
    const engine::RoutineHandle first = ads().tryToTestConnection;
    ads().InitializedSDK();
    ads().InitializedSDK();
    // A new call ends the routine that was running and stores a new handle, so repeated calls do
    // not pile up connection tests.
    EXPECT_FALSE(engine::Routines::running(first));
    EXPECT_TRUE(engine::Routines::running(ads().tryToTestConnection));
    simulate(1.0);
    // The one initialize comes from startAds; the two direct calls above add none.
    EXPECT_EQ(adOps("sdk", "initialize"), 1);
}

TEST_F(Ads, LowRamAndFreeMemoryAtTheirBoundaries) {
    struct Case {
        int ramMB, freeMB;
        bool lowRam, enough;
    };
    // 1024 MB still counts as low RAM and needs 200 MB free; from 1025 MB on, 300 MB is needed.
    // Each pair sits on the boundary: 200 passes and 199 fails, 300 passes and 299 fails.
    for (const Case c : {Case{1024, 200, true, true}, Case{1024, 199, true, false},
                         Case{1025, 300, false, true}, Case{1025, 299, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.ramMB << " MB, " << c.freeMB << " free");
        const std::string json = "{\"device\":{\"ramMB\":" + std::to_string(c.ramMB) +
                                 ",\"freeMB\":" + std::to_string(c.freeMB) + "}}";
        make(json.c_str());
        EXPECT_EQ(ads().lowRam, c.lowRam);
        EXPECT_EQ(ads().IsLowRamDevice(), c.lowRam);
        EXPECT_EQ(ads().IsMemorySufficient(), c.enough);
    }
    // A memory query the device refuses counts as not enough, and says so.
    make(R"({"device":{"memoryQueryFails":true}})");
    EXPECT_FALSE(ads().IsMemorySufficient());
    EXPECT_EQ(logCount("memory could not be read"), 1);
}

TEST_F(Ads, ExcludedDevicesByModelWordOrSmallMemory) {
    struct Case {
        const char* model;
        int ramMB;
        bool listOn;
        bool excluded;
    };
    // The listed word matches whatever its case, but only as a word of its own: "SM-A105F" and "sm
    // a105" match, "SMA105" does not. Separately, 599 MB of RAM excludes a device and 600 does
    // not. With the switch off, neither rule applies, as the last case shows.
    for (const Case c : {Case{"SM-A105F", 2048, true, true}, Case{"sm a105", 2048, true, true},
                         Case{"SMA105", 2048, true, false}, Case{"Pixel 7", 599, true, true},
                         Case{"Pixel 7", 600, true, false}, Case{"SM-A105F", 599, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.ramMB << " " << c.listOn);
        const std::string json = std::string("{\"device\":{\"model\":\"") + c.model +
                                 "\",\"ramMB\":" + std::to_string(c.ramMB) + "}}";
        // The list is set through the tweak so that it is in place before the controller's first
        // frame, which make runs before it returns.
        make(json.c_str(), [&](game::AdsController& a) {
            a.StopShowingAdsOnThisDevices = c.listOn;
            a.ExculdeDevicesList = {"SM"};
        });
        EXPECT_EQ(ads().isDeviceExculded, c.excluded);
        // An excluded device gets no interstitial load even after the full start-up.
        if (c.excluded) {
            startAds();
            EXPECT_FALSE(ads().AdAvailability());
            EXPECT_EQ(adOps("interstitial", "load"), 0);
        }
    }
}

// In the table, form says whether the consent form appears, adsStart whether the SDK is started
// afterwards, and error whether a failure is logged. A decline closes the form without an error
// and without ads, while consent obtained earlier skips the form.
TEST_F(Ads, ConsentPausesTheGameAndOnlyAnAcceptStartsTheAds) {
    struct Case {
        const char* json;
        float paceBefore;
        bool form;
        bool adsStart;
        bool error;
    };
    const Case cases[] = {
        {R"({"consent":{"status":"required","answer":"accept"}})", 1.0f, true, true, false},
        {R"({"consent":{"status":"required","answer":"decline"}})", 1.0f, true, false, false},
        {R"({"consent":{"status":"required","formFails":true}})", 1.0f, false, false, true},
        // A pace the player chose (a pause menu at 0.5 here) is what comes back, not 1.
        {R"({"consent":{"status":"required","answer":"accept"}})", 0.5f, true, true, false},
        {R"({"consent":{"status":"obtained"}})", 1.0f, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.json << " pace " << c.paceBefore);
        make(c.json);
        engine::Time::setTimeScale(c.paceBefore);
        // Half a second is enough for the form to appear but not for its answer, so the paused
        // state can be seen.
        startAds(0.5);
        EXPECT_EQ(platform::ConsentForm::showing(), c.form);
        if (c.form) {
            EXPECT_EQ(engine::Time::timeScale(), 0.0f); // the game stands still behind the form
        }
        // The time scale is 0 while the form is up, so its answer has to arrive without game time
        // passing.
        simulate(2.5);
        EXPECT_FALSE(platform::ConsentForm::showing());
        EXPECT_EQ(engine::Time::timeScale(), c.paceBefore);
        EXPECT_EQ(ads().isAdmobInitialized, c.adsStart);
        EXPECT_EQ(adOps("sdk", "initialize"), c.adsStart ? 1 : 0);
        EXPECT_EQ(logCount("Failed to gather consent with error: "), c.error ? 1 : 0);
    }
}

TEST_F(Ads, OfflineTheWarningPausesTryAgainToastsThenResumesAndStartsTheSdk) {
    make(R"({"network":false})");
    engine::Time::setTimeScale(0.8f);
    startAds(1.0);
    EXPECT_EQ(logCount("Failed to gather consent with error: "), 1);
    EXPECT_FALSE(ads().isAdmobInitialized);
    EXPECT_FALSE(up(ads()._InternetWarningPannel));
    // simulate takes unscaled seconds: at a pace of 0.8, 5 s of game time need 5 / 0.8 = 6.25 s.
    simulate(5.0 / 0.8); // one ping interval of game time
    EXPECT_TRUE(up(ads()._InternetWarningPannel));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    // Still offline: the press gives a toast, and the panel and the pause stay.
    click("TryAgain");
    ASSERT_EQ(traced("Toast").size(), 1u);
    EXPECT_NE(traced("Toast")[0].find("No Internet Connection"), std::string::npos);
    EXPECT_TRUE(up(ads()._InternetWarningPannel));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    // Replaces the platform under the running controller. Calling make here would build a new
    // controller and lose the open panel and the remembered pace.
    platform::Platform::loadText("{}", "test"); // the network is back
    click("TryAgain");
    EXPECT_FALSE(up(ads()._InternetWarningPannel));
    // The pace from before the warning comes back, not 1.
    EXPECT_EQ(engine::Time::timeScale(), 0.8f);
    simulate(2.0);
    EXPECT_TRUE(ads().isAdmobInitialized);
}

TEST_F(Ads, TheNetworkDroppingMidRunStopsTheAdsAndRaisesTheWarning) {
    make(R"({"network":{"dropAfterS":3}})");
    startAds();
    ASSERT_TRUE(ads().isAdmobInitialized);
    EXPECT_TRUE(ads().AdAvailability());
    // 2 s of start-up plus 1.5 s is 3.5 s, past the drop at 3 s. Availability is already false
    // here, before the warning panel is checked.
    simulate(1.5);
    EXPECT_FALSE(ads().AdAvailability());
    // Raised by hand so that the call below has something to clear although no ad can be shown.
    ads()._LoadingScreen->setActive(true);
    ads().ShowInterstitial();
    EXPECT_FALSE(up(ads()._LoadingScreen));
    EXPECT_EQ(adOps("interstitial", "show"), 0);
    // Brings the total to 5.5 s, past the 5 s ping interval, which is when the warning is due.
    simulate(2.0);
    EXPECT_TRUE(up(ads()._InternetWarningPannel));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(Ads, EveryOtherNotificationFollowUpAsksForAnAppOpenAd) {
    // With no fill, an app-open ad is never ready, so each request for one leaves a log line that
    // can be counted.
    make(R"({"ads":{"fill":0}})");
    startAds();
    // Start-up may log the same line, so the check below uses the difference.
    const int before = logCount("App open ad is not ready");
    for (int i = 0; i < 3; ++i)
        ads().ShowErrorMsg("No video right now", true);
    EXPECT_EQ(logCount("Call Notification"), 3);
    // The three calls log the counter as 2, 3 and 4, and the even values ask for an ad: 2 on the
    // first call, 4 on the third.
    EXPECT_EQ(logCount("OpenAPp Counter: 2"), 1);
    EXPECT_EQ(logCount("OpenAPp Counter: 4"), 1);
    EXPECT_EQ(logCount("App open ad is not ready") - before, 2); // after the first and the third
    EXPECT_TRUE(up(ads()._noAdsAvailablePannel));
    EXPECT_EQ(ads()._notificationText->text, "No video right now");
    ads().ShowErrorMsg("quiet", false);
    // Still three counter lines: a message sent with false does not advance the counter.
    EXPECT_EQ(logCount("OpenAPp Counter:"), 3);
}

// However an interstitial ends (or never starts), the loading screen in front of it goes, so
// the script waiting behind it goes on.
TEST_F(Ads, TheLoadingScreenNeverOutlivesTheInterstitial) {
    struct Case {
        const char* name;
        const char* json;
        bool dropController;
        bool holdShows;
        // Time allowed after ShowInterstitial, with one more frame added below. 0.0 therefore
        // means the screen is gone by the next frame.
        double clearedWithinS;
    };
    const Case cases[] = {
        {"ad opens", R"({"ads":{"durationS":3}})", false, false, 0.1},
        {"no fill", R"({"ads":{"fill":0}})", false, false, 0.0},
        {"every load fails", R"({"ads":{"loadError":"internal"}})", false, false, 0.0},
        {"slow loads", R"({"ads":{"loadLatencyMs":60000}})", false, false, 0.0},
        {"show fails", R"({"ads":{"showFails":true}})", false, false, 0.5},
        {"memory query fails", R"({"device":{"memoryQueryFails":true}})", false, false, 0.0},
        {"missing controller", R"({})", true, false, 0.0},
        {"ad never answers", R"({})", false, true, game::AdsController::kLoadingScreenLimitS + 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.json);
        startAds();
        // Dropped after start-up, so the controller is missing only when the interstitial is
        // requested.
        if (c.dropController)
            ads().interstitial = nullptr;
        // This switch belongs to the SDK and not to the controller, so it is turned off again at
        // the end of each pass.
        platform::AdSdk::setHoldShows(c.holdShows);
        ads()._LoadingScreen->setActive(true);
        ads().ShowInterstitial();
        // For the ad that never answers, the allowance is the controller's limit plus 0.5 s. The
        // screen must first be seen to stay up for 5 s, or clearing it too early would pass
        // unnoticed.
        if (c.clearedWithinS > 1.0) {
            simulate(5.0);
            EXPECT_TRUE(up(ads()._LoadingScreen)); // still waiting for the ad
        }
        simulate(c.clearedWithinS);
        step();
        EXPECT_FALSE(up(ads()._LoadingScreen));
        // Confirms that the other cases really ended without an ad on the screen.
        EXPECT_EQ(adOps("interstitial", "opened"), std::string(c.name) == "ad opens" ? 1 : 0);
        platform::AdSdk::setHoldShows(false);
    }
    // Before the SDK is up nothing is shown and the screen is cleared too.
    make("{}");
    ads()._LoadingScreen->setActive(true);
    ads().ShowInterstitial();
    EXPECT_FALSE(up(ads()._LoadingScreen));
}

TEST_F(Ads, ASecondInterstitialWithinTheCooldownIsRefused) {
    // The ad lasts 1 s, shorter than the cooldown, so it has closed before the second request.
    make(R"({"ads":{"durationS":1}})");
    startAds();
    ads().ShowInterstitial();
    step(2);
    EXPECT_EQ(adOps("interstitial", "opened"), 1);
    simulate(1.5); // closed, and a new one loaded, still inside the 3 s cooldown
    ads()._LoadingScreen->setActive(true);
    ads().ShowInterstitial();
    EXPECT_FALSE(up(ads()._LoadingScreen));
    EXPECT_EQ(logCount("Interstitial ad not ready or on cooldown. Reloading..."), 1);
    // The refusal comes before the SDK is asked: the count of shows stays at 1.
    EXPECT_EQ(adOps("interstitial", "show"), 1);
    // About 1.5 + 2.0 = 3.5 s after the first show, so the 3 s cooldown is over.
    simulate(2.0);
    ads().ShowInterstitial();
    step(2);
    EXPECT_EQ(adOps("interstitial", "opened"), 2);
}

TEST_F(Ads, InterstitialRetriesThreeTimesInGameTimeThenGivesUpForTheRun) {
    make(R"({"ads":{"loadError":"network","loadLatencyMs":0}})");
    // Long enough for the first interstitial load, which fails at once with zero latency, but too
    // short for its first retry.
    startAds(1.0);
    EXPECT_EQ(adOps("interstitial", "load"), 1);
    // A stopped game holds the interstitial's retry; the app-open retry runs on real time.
    engine::Time::setTimeScale(0.0f);
    const int appOpenLoads = adOps("appOpen", "load");
    // Ten seconds pass with the game stopped: the interstitial count stays at 1 while app-open
    // loads go on.
    simulate(10.0);
    EXPECT_EQ(adOps("interstitial", "load"), 1);
    EXPECT_GT(adOps("appOpen", "load"), appOpenLoads);
    engine::Time::setTimeScale(1.0f);
    simulate(60.0);
    // The first load plus three retries makes 4.
    EXPECT_EQ(adOps("interstitial", "load"), 4);
    EXPECT_EQ(logCount("Max retry attempts reached. No further load attempts."), 1);
    // Once the retries are used up, a request to show does not start another load.
    ads().ShowInterstitial();
    simulate(30.0);
    EXPECT_EQ(adOps("interstitial", "load"), 4);
}

} // namespace

namespace {

TEST_F(Ads, CrossPromotionStandsInWhereTheRemoteSwitchesSendIt) {
    make("{}");
    startAds();
    auto& remote = game::RemoteConfigAdsData::shared();
    // Turning off these two placements sends their requests to the cross-promotion objects created
    // below.
    remote.admobAd[static_cast<int>(game::RemoteConfigAdsKey_Admob::Interstitial_Campaign)].isUsed = false;
    remote.admobAd[static_cast<int>(game::RemoteConfigAdsKey_Admob::BannerNative)].isUsed = false;
    ads()._CPInterstitalAd = engine::GameObject::create("CPInterstitial");
    ads()._CPNativeAd = engine::GameObject::create("CPNative");
    // Both start inactive, so finding them active later proves that the call showed them.
    ads()._CPInterstitalAd->setActive(false);
    ads()._CPNativeAd->setActive(false);

    // A pace other than 1 tells restoring the earlier value from resetting to normal speed.
    engine::Time::setTimeScale(0.7f);
    ads().ShowInterstitialCampaignWithLoading();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(up(ads()._CPInterstitalAd));
    EXPECT_FALSE(up(ads()._LoadingScreen));
    ads().HideCPInterstitial();
    EXPECT_EQ(engine::Time::timeScale(), 0.7f);
    EXPECT_FALSE(up(ads()._CPInterstitalAd));

    ads().ShowBannerNative();
    EXPECT_TRUE(up(ads()._CPNativeAd));
    EXPECT_TRUE(ads().isBannerNativeCPShowing);
    ads().HideBannerNative();
    EXPECT_FALSE(up(ads()._CPNativeAd));
    EXPECT_FALSE(ads().isBannerNativeCPShowing);
}

TEST_F(Ads, TheUpdatePromptComparesVersionsAsNumbers) {
    struct Case {
        const char* remote;
        int shown; // 1 shown, 0 hidden, -1 left as it was
    };
    make("{}");
    ads()._UpdateVersionPannel->appVersion = "1.4";
    // Against app version 1.4, 1.5 shows the prompt, while 1.4 and 1.3 hide it. The empty text and
    // "1.2.3" do not read as a single number and leave the panel as it was.
    for (const Case c : {Case{"1.5", 1}, Case{"1.4", 0}, Case{"1.3", 0}, Case{"", -1}, Case{"1.2.3", -1}}) {
        SCOPED_TRACE(c.remote);
        // Both starting states are needed: from a hidden panel alone, hiding it and leaving it
        // alone would look the same.
        for (bool before : {false, true}) {
            ads()._UpdateVersionPannel->_Pannel->setActive(before);
            game::RemoteConfigAdsData::shared().UpdateVersionStatus(c.remote);
            ads().IsUpdateVersionAvailable();
            EXPECT_EQ(up(ads()._UpdateVersionPannel->_Pannel), c.shown < 0 ? before : c.shown == 1);
        }
    }
    EXPECT_GE(logCount("Call Version Update"), 1);
}

TEST_F(Ads, TheConsentRequestCarriesTheTestDevicesFromTheSettings) {
    make(R"({"consent":{"status":"required"}})");
    startAds();
    const auto& ids = platform::ConsentInformation::lastRequest().debugSettings.testDeviceHashedIds;
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], "SIMULATOR");
    // Only the length of the second id is checked, so its value can change without touching this
    // test.
    EXPECT_EQ(ids[1].size(), 32u);
    EXPECT_FALSE(platform::ConsentInformation::lastRequest().tagForUnderAgeOfConsent);
}

} // namespace
