#include "engine/core/Random.h"
#include "game/ads/AdsWorld.h"
#include "game/ads/LoadRetry.h"
#include "game/ads/RewardedInterstitialAdController.h"
#include "platform/ads/HouseAdView.h"

#include <algorithm>
#include <cmath>

namespace {

using testsupport::AdsWorld;
using FullScreen = AdsWorld;

// A reward button as the scenes wire it: asks whether a video is ready, sets its reward list,
// then plays the video behind the rewarded loading screen.
bool pressRewardButton(game::AdsController& ads, int& paid) {
    if (!ads.IsRewaredVideo())
        return false;
    ads.AddRewardEvent([&paid] { ++paid; });
    ads.ShowWatchVideoAD();
    return true;
}

TEST_F(FullScreen, ARewardIsPaidOnceForAVideoWatchedToItsEndAndNeverByALaterAd) {
    make(R"({"ads":{"durationS":4}})");
    startAds();
    int paid = 0;
    EXPECT_FALSE(pressRewardButton(ads(), paid)); // nothing loaded yet: the press starts a load
    simulate(1.0);
    ASSERT_TRUE(pressRewardButton(ads(), paid));
    EXPECT_TRUE(up(ads()._RewardedLoading));
    simulate(3.1);
    EXPECT_FALSE(up(ads()._RewardedLoading)); // cleared when the video opened
    EXPECT_EQ(paid, 0);
    simulate(4.5);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(adOps("rewarded", "reward"), 1);

    // The next video is loaded after the close; shown without a new list it pays nobody.
    simulate(3.5);
    ASSERT_TRUE(ads().IsRewaredVideo());
    ads().ShowRewaredVideo();
    simulate(5.0);
    EXPECT_EQ(adOps("rewarded", "reward"), 2);
    EXPECT_EQ(paid, 1);

    // Closed before its end: nothing is paid, and the next video loads.
    simulate(3.5);
    int early = 0;
    ASSERT_TRUE(pressRewardButton(ads(), early));
    simulate(3.1 + platform::HouseAdView::kCloseAfterS);
    const int loads = adOps("rewarded", "load");
    click("AdClose");
    simulate(5.0);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(adOps("rewarded", "reward"), 2);
    EXPECT_GT(adOps("rewarded", "load"), loads);
}

TEST_F(FullScreen, AVideoThatFailsOrIsRefusedPaysNothing) {
    make(R"({"ads":{"showFails":true}})");
    startAds();
    ads().RequestRewardBasedVideo();
    simulate(1.0);
    int paid = 0;
    ASSERT_TRUE(pressRewardButton(ads(), paid));
    simulate(10.0);
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(up(ads()._RewardedLoading));
    EXPECT_EQ(logCount("Rewarded ad failed to open: "), 1);

    // Refused by the remote switch: the list is dropped, so a later video cannot pay it.
    make("{}");
    startAds();
    ads().RequestRewardBasedVideo();
    simulate(1.0);
    ASSERT_TRUE(pressRewardButton(ads(), paid));
    game::RemoteConfigAdsData::shared()
        .admobAd[static_cast<int>(game::RemoteConfigAdsKey_Admob::Rewarded)]
        .isUsed = false;
    simulate(3.5);
    EXPECT_FALSE(up(ads()._RewardedLoading));
    game::RemoteConfigAdsData::shared()
        .admobAd[static_cast<int>(game::RemoteConfigAdsKey_Admob::Rewarded)]
        .isUsed = true;
    ads().ShowRewaredVideo();
    simulate(8.0);
    EXPECT_EQ(adOps("rewarded", "reward"), 1);
    EXPECT_EQ(paid, 0);
}

TEST_F(FullScreen, RewardedRetriesFourTimesThenWaitsForTheNextRequest) {
    make(R"({"ads":{"loadError":"noFill","loadLatencyMs":0}})");
    startAds();
    ads().RequestRewardBasedVideo();
    simulate(60.0);
    EXPECT_EQ(adOps("rewarded", "load"), 5);
    EXPECT_EQ(logCount("Max retry attempts reached. Please try again later."), 1);
    EXPECT_FALSE(ads().IsRewaredVideo()); // a new request loads again
    step(2);
    EXPECT_EQ(adOps("rewarded", "load"), 6);
}

TEST_F(FullScreen, LowRamDevicesAskForTheirOwnUnits) {
    make(R"({"device":{"ramMB":1024}})");
    startAds();
    ads().RequestRewardBasedVideo();
    simulate(1.0);
    EXPECT_EQ(ads().interstitial->_adUnitId, ads().interstitial->_adUnitIdStatic);
    EXPECT_EQ(ads().rewardedAd->_adUnitId, ads().rewardedAd->_adUnitIdStatic);
    EXPECT_EQ(logCount("LowRam Device ID: "), 1);
    EXPECT_EQ(logCount("LowRam Device ID tb-"), 1);
}

TEST_F(FullScreen, TheFirstAppOpenAdShowsBehindItsLoadingScreenUnlessTheSwitchIsOff) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        make(R"({"ads":{"durationS":2}})");
        game::RemoteConfigAdsData::shared()
            .admobAd[static_cast<int>(game::RemoteConfigAdsKey_Admob::OpenApp)]
            .isUsed = on;
        startAds(1.6);
        EXPECT_EQ(adOps("appOpen", "loaded"), 1);
        EXPECT_EQ(up(ads()._OpenAppLoadingScreen), on);
        EXPECT_EQ(adOps("appOpen", "show"), 0);
        simulate(3.0);
        EXPECT_EQ(adOps("appOpen", "opened"), on ? 1 : 0);
        simulate(2.5);
        EXPECT_FALSE(up(ads()._OpenAppLoadingScreen)); // closed (or never shown)
    }
}

TEST_F(FullScreen, AReturnFromTheBackgroundShowsAnAppOpenAdUnlessAnOverlayIsUp) {
    make(R"({"ads":{"durationS":1}})");
    startAds(8.0); // the first app-open ad has been shown and a new one loaded
    ASSERT_EQ(adOps("appOpen", "closed"), 1);
    game::AdsController::isAnyAdShowing = true;
    engine().setPaused(true);
    engine().setPaused(false);
    simulate(4.0);
    EXPECT_EQ(adOps("appOpen", "show"), 1);
    game::AdsController::isAnyAdShowing = false;
    engine().setPaused(true);
    engine().setPaused(false);
    simulate(4.0);
    EXPECT_EQ(adOps("appOpen", "show"), 2);
}

TEST_F(FullScreen, AnExpiredAppOpenAdIsNotShownAtOnceButTheRetryShowsIt) {
    make(R"({"ads":{"durationS":1}})");
    game::RemoteConfigAdsData::shared()
        .admobAd[static_cast<int>(game::RemoteConfigAdsKey_Admob::OpenApp)]
        .isUsed = false;
    startAds(2.0); // loaded, not shown (switch off)
    game::RemoteConfigAdsData::shared()
        .admobAd[static_cast<int>(game::RemoteConfigAdsKey_Admob::OpenApp)]
        .isUsed = true;
    auto& open = *ads().openAdController;
    ASSERT_TRUE(open.isAdAvailable);
    open._expireTime = engine::Time::realtimeSinceStartup() - 1.0;
    open.ShowAd();
    EXPECT_EQ(logCount("App open ad is not ready. Trying to load..."), 1);
    simulate(1.9);
    EXPECT_FALSE(up(ads()._OpenAppLoadingScreen));
    simulate(0.2); // the retry 2 s later finds the held ad still showable
    EXPECT_TRUE(up(ads()._OpenAppLoadingScreen));
    simulate(3.1);
    EXPECT_EQ(adOps("appOpen", "opened"), 1);
}

TEST_F(FullScreen, RewardedInterstitialRetriesFiveTimesInRealTime) {
    make(R"({"ads":{"loadError":"network","loadLatencyMs":0}})");
    startAds();
    auto* ri = engine::GameObject::find("RewardedInterstitialAdController")
                   ->getComponent<game::RewardedInterstitialAdController>();
    ri->LoadAd();
    engine::Time::setTimeScale(0.0f);
    simulate(120.0);
    EXPECT_EQ(adOps("rewardedInterstitial", "load"), 6);
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Max retry attempts reached."), 1);
}

TEST_F(FullScreen, AppOpenRetriesThreeTimesThenGivesUp) {
    make(R"({"ads":{"loadError":"network","loadLatencyMs":0}})");
    startAds();
    simulate(60.0);
    EXPECT_EQ(adOps("appOpen", "load"), 4);
    EXPECT_EQ(logCount("Max retry attempts reached. Giving up on loading app open ad."), 1);
    EXPECT_EQ(logCount("Retrying to load ad in "), 3);
}

// Every controller's retries wait 2^n seconds and up to one more, never past 64 s, and the draw
// leaves the game's own random source alone.
TEST_F(FullScreen, RetryBackOffDoublesWithUpToASecondMoreAndStopsAt64) {
    engine::Random::seed(9);
    const std::uint64_t gameNext = engine::Random::next();
    engine::Random::seed(9);
    for (const int n : {1, 2, 3, 4, 5, 6, 7, 10}) {
        SCOPED_TRACE(n);
        const double d = game::retryDelaySeconds(n);
        const double base = std::min(std::pow(2.0, n), 64.0);
        EXPECT_GE(d, base);
        EXPECT_LE(d, std::min(base + 1.0, 64.0));
    }
    EXPECT_EQ(engine::Random::next(), gameNext);
}

} // namespace
