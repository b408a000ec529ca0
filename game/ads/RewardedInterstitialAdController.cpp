/*
 * Runs the load, show and reload cycle of one rewarded interstitial ad. LoadAd() requests an ad,
 * and onLoaded() either stores it and subscribes to its events or passes the failure to
 * RetryLoadAd(). ShowAd() binds the caller's reward list to the ad and starts a cooldown that
 * blocks further shows. The close and failure handlers drop an unpaid list and clear isAdReady,
 * which has to happen before LoadAd() will request again.
 */
#include "game/ads/RewardedInterstitialAdController.h"

#include "engine/core/Log.h"
#include "game/ads/LoadRetry.h"
#include "platform/ads/AdSdk.h"

namespace game {
namespace {

// An answer without an ad is a failure with no text of its own.
constexpr AdLoadTexts kLoadTexts{"Rewarded interstitial ad failed to load: ", nullptr,
                                 "Rewarded interstitial ad loaded successfully."};
// The limit is a compile-time constant of the class, so one fixed set of rules serves each retry.
constexpr AdRetryRules kRetryRules{RewardedInterstitialAdController::maxRetryCount, RetryClock::Real,
                                   "Max retry attempts reached."};

void hideRewardedLoading() {
    if (AdsController* ads = AdsController::current())
        AdsController::hideScreen(ads->_RewardedLoading);
}
} // namespace

void RewardedInterstitialAdController::LoadAd() {
    // An ad that is ready is kept, not replaced. isAdReady also stays set while the ad is on
    // screen, so a load asked for during a show does nothing and leaves that ad alone.
    if (isAdLoading || isAdReady)
        return;
    // An ad still held at this point has been closed or has failed to show, since those handlers
    // clear isAdReady but keep the pointer.
    if (_rewardedInterstitialAd)
        DestroyAd();
    isAdLoading = true;
    engine::Log::info("Loading rewarded interstitial ad...");
    requestFullScreenAd(*this, platform::AdFormat::RewardedInterstitial, _adUnitId,
                        &RewardedInterstitialAdController::onLoaded);
}

void RewardedInterstitialAdController::onLoaded(std::shared_ptr<platform::FullScreenAd> ad,
                                                const platform::AdError* error) {
    isAdLoading = false;
    if (!loadBroughtAd(error, ad, kLoadTexts)) {
        RetryLoadAd();
        return;
    }
    _rewardedInterstitialAd = std::move(ad);
    isAdReady = true;
    currentRetryCount = 0;
    // Ends a retry still waiting, since the ad it was meant to fetch has arrived.
    stopRoutine(retryCoroutine);
    RegisterEventHandlers();
}

void RewardedInterstitialAdController::RetryLoadAd() {
    const std::function<void(float)> say = [this](float delay) {
        engine::Log::info(engine::str("Retrying in ", delay, " seconds (Attempt ", currentRetryCount, "/",
                                      maxRetryCount, ")"));
    };
    retryFailedLoad(*this, retryCoroutine, currentRetryCount, kRetryRules, say, [this] { LoadAd(); });
}

// Not a pure query: when no ad can be shown it calls LoadAd, which itself returns early if
// isAdReady is still set.
bool RewardedInterstitialAdController::IsAdLoaded() {
    if (_rewardedInterstitialAd && _rewardedInterstitialAd->canShow())
        return true;
    if (!isAdLoading)
        LoadAd();
    return false;
}

void RewardedInterstitialAdController::ShowAd() {
    if (_rewardedInterstitialAd && _rewardedInterstitialAd->canShow() && !isOnCooldown) {
        engine::Log::info("Showing rewarded interstitial ad.");
        // Set here as well as in cooldownRoutine, so a second show is refused from this point on,
        // whenever the routine first runs.
        isOnCooldown = true;
        pendingReward_ = std::move(OnUserEarnedRewardEvent);
        OnUserEarnedRewardEvent = nullptr;
        _rewardedInterstitialAd->show([this](const platform::AdReward& r) {
            engine::Log::info(engine::str("Rewarded interstitial ad rewarded: ", r.amount, " ", r.type));
            // Emptying the member before paying means a repeated reward report pays nothing more.
            RewardEvent pay = std::move(pendingReward_);
            pendingReward_ = nullptr;
            if (pay)
                pay();
        });
        stopRoutine(cooldown_);
        cooldown_ = startRoutine(cooldownRoutine());
        return;
    }
    engine::Log::warning("Rewarded interstitial ad not ready or on cooldown. Reloading...");
    OnUserEarnedRewardEvent = nullptr;
    if (!isAdLoading)
        LoadAd();
    hideRewardedLoading();
}

// Restarts the full wait instead of adding to it. With 3 seconds, a call made 2 seconds into a
// running cooldown ends it at second 5; without stopping the old routine, that one would clear the
// flag at second 3.
void RewardedInterstitialAdController::StartCooldown() {
    isOnCooldown = true;
    stopRoutine(cooldown_);
    cooldown_ = startRoutine(cooldownRoutine());
}

engine::Routine RewardedInterstitialAdController::cooldownRoutine() {
    isOnCooldown = true;
    // cooldownTime is read when the wait begins, so a change made during it applies from the next
    // cooldown. Real seconds keep a slowed or paused game from stretching it.
    co_await engine::wait::realSeconds(cooldownTime);
    isOnCooldown = false;
}

void RewardedInterstitialAdController::RegisterEventHandlers() {
    // Each ad object is new, so the handlers of an earlier ad never hear this one.
    auto& ad = *_rewardedInterstitialAd;
    adEvents_ += ad.onPaid.subscribe([](const platform::AdValue& v) {
        engine::Log::info(engine::str("Rewarded interstitial ad paid ", v.valueMicros, " ", v.currencyCode));
    });
    adEvents_ +=
        ad.onImpression.subscribe([] { engine::Log::info("Rewarded interstitial ad impression recorded."); });
    adEvents_ += ad.onClicked.subscribe([] { engine::Log::info("Rewarded interstitial ad clicked."); });
    adEvents_ += ad.onOpened.subscribe([] {
        hideRewardedLoading();
        engine::Log::info("Rewarded interstitial ad opened.");
    });
    adEvents_ += ad.onClosed.subscribe([this] {
        engine::Log::info("Rewarded interstitial ad closed. Reloading...");
        hideRewardedLoading();
        pendingReward_ = nullptr;
        // LoadAd would return at once with this flag still set, and no new ad would follow the
        // closed one.
        isAdReady = false;
        LoadAd();
    });
    adEvents_ += ad.onFailedToShow.subscribe([this](const platform::AdError& e) {
        hideRewardedLoading();
        engine::Log::error("Rewarded interstitial ad failed to open: " + e.text());
        pendingReward_ = nullptr;
        isAdReady = false;
        // The ad that failed is still held while the retry waits; the LoadAd that follows destroys
        // it.
        RetryLoadAd();
    });
}

void RewardedInterstitialAdController::DestroyAd() {
    if (_rewardedInterstitialAd) {
        engine::Log::info("Destroying rewarded interstitial ad.");
        _rewardedInterstitialAd->destroy();
        _rewardedInterstitialAd.reset();
    }
    isAdReady = false;
    // Also stops a waiting retry, so no load starts by itself after the ad is destroyed. A running
    // cooldown goes on.
    stopRoutine(retryCoroutine);
}

void RewardedInterstitialAdController::LogResponseInfo() {
    if (_rewardedInterstitialAd)
        engine::Log::info(_rewardedInterstitialAd->responseInfo());
}

void RewardedInterstitialAdController::onDestroy() {
    // The close and failure handlers capture this, so they are dropped before the ad is destroyed
    // and the component goes away.
    adEvents_.clear();
    if (_rewardedInterstitialAd)
        _rewardedInterstitialAd->destroy();
    _rewardedInterstitialAd.reset();
}

} // namespace game
