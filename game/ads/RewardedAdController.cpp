/*
 * Keeps one rewarded ad loaded, shows it on request and pays the reward list set for it. LoadAd()
 * sends a request and onLoaded() takes the answer: an ad is stored and its events subscribed, a
 * failure goes to RetryLoadAd(). ShowAd() moves the caller's list into pendingReward_, so that
 * list must be set before the call. Closing the ad starts the next load, and a failed show goes
 * through the retry path.
 */
#include "game/ads/RewardedAdController.h"

#include "engine/core/Log.h"
#include "game/ads/LoadRetry.h"
#include "platform/ads/AdSdk.h"

namespace game {
namespace {

constexpr AdLoadTexts kLoadTexts{"Rewarded ad failed to load: ", "Unexpected error: Rewarded ad is null.",
                                 "Rewarded ad loaded successfully."};

} // namespace

void RewardedAdController::LoadAd() {
    if (isAdLoading)
        return;
    if (_rewardedAd)
        DestroyAd();
    // Set before the request goes out, so that an answer arriving within the call could still
    // clear it in onLoaded.
    isAdLoading = true;
    if (AdsController* ads = AdsController::current(); ads && ads->lowRam) {
        // This overwrites the unit for good: later loads keep the static unit even if lowRam is
        // switched off again.
        _adUnitId = _adUnitIdStatic;
        engine::Log::info("LowRam Device ID " + _adUnitId);
    }
    engine::Log::info("Loading rewarded ad...");
    requestFullScreenAd(*this, platform::AdFormat::Rewarded, _adUnitId, &RewardedAdController::onLoaded);
}

void RewardedAdController::onLoaded(std::shared_ptr<platform::FullScreenAd> ad,
                                    const platform::AdError* error) {
    // Must be cleared before RetryLoadAd, because LoadAd returns at once while it is set.
    isAdLoading = false;
    if (!loadBroughtAd(error, ad, kLoadTexts)) {
        RetryLoadAd();
        return;
    }
    _rewardedAd = std::move(ad);
    isAdReady = true;
    currentRetryCount = 0;
    // A retry still waiting would call LoadAd later, and that would destroy the ad just stored.
    stopRoutine(retryCoroutine);
    RegisterEventHandlers();
}

// Failed loads and failed shows both come here and share currentRetryCount, which onLoaded sets
// back to zero when an ad arrives.
void RewardedAdController::RetryLoadAd() {
    // A scene may set the limit, so the rules are read at each retry.
    const AdRetryRules rules{maxRetryCount, RetryClock::Game,
                             "Max retry attempts reached. Please try again later."};
    const std::function<void(float)> say = [this](float delay) {
        engine::Log::info(
            engine::str("Retrying rewarded ad load in ", delay, " seconds... Attempt: ", currentRetryCount));
    };
    retryFailedLoad(*this, retryCoroutine, currentRetryCount, rules, say, [this] { LoadAd(); });
}

// Asking has a side effect: without a showable ad it starts a load, unless one is already under
// way.
bool RewardedAdController::IsAdLoaded() {
    if (_rewardedAd && _rewardedAd->canShow())
        return true;
    if (!isAdLoading)
        LoadAd();
    return false;
}

void RewardedAdController::ShowAd() {
    if (isAdReady && _rewardedAd && _rewardedAd->canShow() && !isOnCooldown) {
        engine::Log::info("Showing rewarded ad.");
        // The list the button set is this ad's, paid at most once.
        pendingReward_ = std::move(OnUserEarnedRewardEvent);
        OnUserEarnedRewardEvent = nullptr;
        showing_ = true;
        _rewardedAd->show([this](const platform::AdReward& r) { onReward(r); });
        stopRoutine(cooldown_);
        // The cooldown counts from the show, not from the close: with the default 3 seconds, it is
        // over long before a 30 second ad ends.
        cooldown_ = startRoutine(cooldownRoutine());
        return;
    }
    engine::Log::warning("Rewarded ad not ready or on cooldown. Reloading...");
    OnUserEarnedRewardEvent = nullptr;
    // LoadAd destroys the ad it holds, so loading during a show would take away the ad on screen
    // and drop its pending reward.
    if (!isAdLoading && !showing_)
        LoadAd();
    if (AdsController* ads = AdsController::current())
        AdsController::hideScreen(ads->_RewardedLoading);
}

// The list is moved out and the member cleared before the call, so a second report, or one raised
// from inside a callback, finds nothing to pay.
void RewardedAdController::onReward(const platform::AdReward& reward) {
    RewardEvent pay = std::move(pendingReward_);
    pendingReward_ = nullptr;
    if (pay)
        pay();
    engine::Log::info(engine::str("Rewarded ad granted a reward: ", reward.amount, " ", reward.type));
}

engine::Routine RewardedAdController::cooldownRoutine() {
    isOnCooldown = true;
    co_await engine::wait::realSeconds(cooldownTime);
    isOnCooldown = false;
    // A show the SDK never answered leaves no ad on the screen: the next request may reload.
    if (!platform::FullScreenAd::anyShowing())
        showing_ = false;
}

void RewardedAdController::RegisterEventHandlers() {
    adEvents_.clear();
    auto& ad = *_rewardedAd;
    _onAdPaid = [](const platform::AdValue& v) {
        engine::Log::info(engine::str("Rewarded ad paid ", v.valueMicros, " ", v.currencyCode));
    };
    _onAdClicked = [] { engine::Log::info("Rewarded ad clicked."); };
    // The handler looks up _onAdPaid when the event fires, so replacing or clearing that member
    // works without subscribing again.
    adEvents_ += ad.onPaid.subscribe([this](const platform::AdValue& v) {
        if (_onAdPaid)
            _onAdPaid(v);
    });
    adEvents_ += ad.onClicked.subscribe([this] {
        if (_onAdClicked)
            _onAdClicked();
    });
    adEvents_ += ad.onImpression.subscribe([] { engine::Log::info("Rewarded ad impression recorded."); });
    adEvents_ += ad.onOpened.subscribe([] {
        if (AdsController* ads = AdsController::current())
            AdsController::hideScreen(ads->_RewardedLoading);
        engine::Log::info("Rewarded ad opened.");
    });
    adEvents_ += ad.onClosed.subscribe([this] {
        engine::Log::info("Rewarded ad closed. Reloading...");
        if (AdsController* ads = AdsController::current())
            AdsController::hideScreen(ads->_RewardedLoading);
        pendingReward_ = nullptr; // closed before its end: nothing is paid
        showing_ = false;
        isAdReady = false;
        LoadAd();
    });
    adEvents_ += ad.onFailedToShow.subscribe([this](const platform::AdError& e) {
        if (AdsController* ads = AdsController::current())
            AdsController::hideScreen(ads->_RewardedLoading);
        engine::Log::error("Rewarded ad failed to open: " + e.text());
        pendingReward_ = nullptr;
        showing_ = false;
        isAdReady = false;
        // Going through the retry rules instead of straight to LoadAd keeps an ad that fails at
        // each show from reloading without a pause.
        RetryLoadAd();
    });
}

void RewardedAdController::DestroyAd() {
    if (_rewardedAd) {
        engine::Log::info("Destroying rewarded ad.");
        // Handlers go before destroy(), so an event raised while the ad is torn down does not
        // reach this controller.
        adEvents_.clear();
        _onAdPaid = nullptr;
        _onAdClicked = nullptr;
        _rewardedAd->destroy();
        _rewardedAd.reset();
    }
    pendingReward_ = nullptr;
    showing_ = false;
    isAdReady = false;
    stopRoutine(retryCoroutine);
}

void RewardedAdController::LogResponseInfo() {
    if (_rewardedAd)
        engine::Log::info(_rewardedAd->responseInfo());
}

void RewardedAdController::onDestroy() {
    adEvents_.clear();
    if (_rewardedAd)
        _rewardedAd->destroy();
    _rewardedAd.reset();
}

} // namespace game
