/*
 * Runs an interstitial ad through a repeating cycle: load, hold, show, and load again once it
 * closes. LoadAd sends the request and onLoaded takes the answer, either keeping the ad and
 * subscribing to its events or handing over to RetryLoadAd, whose wait ends in LoadAd again. The
 * flags isAdLoading, isAdReady, showing_ and isOnCooldown decide which step may run, so the event
 * handlers must keep them in step with the ad.
 */
#include "game/ads/InterstitialAdController.h"

#include "engine/core/Log.h"
#include "game/ads/AdsController.h"
#include "game/ads/LoadRetry.h"
#include "platform/ads/AdSdk.h"

namespace game {
namespace {

constexpr AdLoadTexts kLoadTexts{"Interstitial ad failed to load: ", "Unexpected error: Loaded ad is null.",
                                 "Interstitial ad loaded successfully."};
// On the game clock a pending retry stands still while the time scale is 0.
constexpr AdRetryRules kRetryRules{InterstitialAdController::maxRetryAttempts, RetryClock::Game,
                                   "Max retry limit reached. No more attempts."};

} // namespace

// With a limit of 4, the first three failures in a row lead to new requests after 2, 4 and 8
// seconds plus the random part. The fourth raises retryCount to 4, so the LoadAd at the end of its
// wait stops at the limit check.
void InterstitialAdController::LoadAd() {
    if (isAdLoading)
        return;
    // Retries used up: the interstitial loads nothing more this run.
    if (retriesUsedUp(retryCount, maxRetryAttempts)) {
        engine::Log::error("Max retry attempts reached. No further load attempts.");
        return;
    }
    // Only one ad is held, so the old one goes before the new request. DestroyAd also cancels a
    // retry still waiting.
    if (_interstitialAd)
        DestroyAd();
    isAdLoading = true;
    if (AdsController* ads = AdsController::current(); ads && ads->lowRam) {
        // This overwrites _adUnitId for later loads as well; nothing here puts the earlier id
        // back.
        _adUnitId = _adUnitIdStatic;
        engine::Log::info("LowRam Device ID: " + _adUnitId);
    }
    engine::Log::info("Loading interstitial ad...");
    requestFullScreenAd(*this, platform::AdFormat::Interstitial, _adUnitId,
                        &InterstitialAdController::onLoaded);
}

// isAdLoading is cleared before the outcome is judged, because a retry ends in LoadAd, which
// returns at once while the flag is set.
void InterstitialAdController::onLoaded(std::shared_ptr<platform::FullScreenAd> ad,
                                        const platform::AdError* error) {
    isAdLoading = false;
    if (!loadBroughtAd(error, ad, kLoadTexts)) {
        RetryLoadAd();
        return;
    }
    _interstitialAd = std::move(ad);
    isAdReady = true;
    retryCount = 0;
    // A retry left waiting would call LoadAd, which destroys the held ad, and so would throw away
    // the one that has just arrived.
    stopRoutine(retryCoroutine);
    RegisterEventHandlers();
}

// retryFailedLoad raises retryCount before it calls say, so the first retry is logged as attempt
// 1.
void InterstitialAdController::RetryLoadAd() {
    const std::function<void(float)> say = [this](float delay) {
        retryDelay = delay;
        engine::Log::info(engine::str("Retrying interstitial ad load in ", retryDelay,
                                      " seconds... Attempt: ", retryCount));
    };
    retryFailedLoad(*this, retryCoroutine, retryCount, kRetryRules, say, [this] { LoadAd(); });
}

void InterstitialAdController::ShowAd() {
    if (isAdReady && _interstitialAd && _interstitialAd->canShow() && !isOnCooldown) {
        engine::Log::info("Showing interstitial ad.");
        // Set before show(), so that a failure reported during that call would not have its reset
        // overwritten.
        showing_ = true;
        _interstitialAd->show();
        StartCooldown();
        return;
    }
    engine::Log::warning("Interstitial ad not ready or on cooldown. Reloading...");
    // An ad still on the screen is not torn down by a reload (the reload follows its close).
    if (!isAdLoading && !showing_)
        LoadAd();
    // No opened event will come from this path to take the loading screen away, so it is hidden
    // here.
    if (AdsController* ads = AdsController::current())
        AdsController::hideScreen(ads->_LoadingScreen);
}

// The cooldown runs from the show, not from the close. Stopping the earlier wait keeps it from
// ending the new cooldown too soon.
void InterstitialAdController::StartCooldown() {
    isOnCooldown = true;
    stopRoutine(cooldown_);
    cooldown_ = startRoutine(cooldownRoutine());
}

engine::Routine InterstitialAdController::cooldownRoutine() {
    co_await engine::wait::realSeconds(cooldownTime);
    isOnCooldown = false;
    // A show the SDK never answered leaves no ad on the screen: the next request may reload.
    if (!platform::FullScreenAd::anyShowing())
        showing_ = false;
}

// Dropping the old subscriptions first leaves handlers on the current ad alone. The events call
// through _onAdPaid and _onAdClicked, so a callback put there takes effect without subscribing
// again, but it lasts only until the next load or DestroyAd.
void InterstitialAdController::RegisterEventHandlers() {
    adEvents_.clear();
    _onAdPaid = nullptr;
    _onAdClicked = nullptr;
    auto& ad = *_interstitialAd;
    _onAdPaid = [](const platform::AdValue& v) {
        engine::Log::info(engine::str("Interstitial ad paid ", v.valueMicros, " ", v.currencyCode));
    };
    _onAdClicked = [] { engine::Log::info("Interstitial ad clicked."); };
    adEvents_ += ad.onPaid.subscribe([this](const platform::AdValue& v) {
        if (_onAdPaid)
            _onAdPaid(v);
    });
    adEvents_ += ad.onClicked.subscribe([this] {
        if (_onAdClicked)
            _onAdClicked();
    });
    adEvents_ += ad.onImpression.subscribe([] { engine::Log::info("Interstitial ad impression recorded."); });
    adEvents_ += ad.onOpened.subscribe([] {
        if (AdsController* ads = AdsController::current())
            AdsController::hideScreen(ads->_LoadingScreen);
        engine::Log::info("Interstitial ad opened.");
    });
    adEvents_ += ad.onClosed.subscribe([this] {
        engine::Log::info("Interstitial ad closed. Reloading...");
        if (AdsController* ads = AdsController::current())
            AdsController::hideScreen(ads->_LoadingScreen);
        // LoadAd can return before it reaches DestroyAd, for instance while another load runs, so
        // the flags are cleared here and not left to it.
        showing_ = false;
        isAdReady = false;
        LoadAd();
    });
    adEvents_ += ad.onFailedToShow.subscribe([this](const platform::AdError& e) {
        if (AdsController* ads = AdsController::current())
            AdsController::hideScreen(ads->_LoadingScreen);
        engine::Log::error("Interstitial ad failed to open: " + e.text());
        showing_ = false;
        isAdReady = false;
        // A failed show goes through the back-off instead of loading at once; counting from the 0
        // that onLoaded set, the first wait is 2 to 3 seconds.
        RetryLoadAd();
    });
}

// Handlers are dropped before destroy(), so tearing the ad down raises nothing here. The flags and
// the pending retry are reset even with no ad held, while retryCount and the cooldown carry on.
void InterstitialAdController::DestroyAd() {
    if (_interstitialAd) {
        engine::Log::info("Destroying interstitial ad.");
        adEvents_.clear();
        _onAdPaid = nullptr;
        _onAdClicked = nullptr;
        _interstitialAd->destroy();
        _interstitialAd.reset();
    }
    showing_ = false;
    isAdReady = false;
    stopRoutine(retryCoroutine);
}

void InterstitialAdController::LogResponseInfo() {
    if (_interstitialAd)
        engine::Log::info(_interstitialAd->responseInfo());
}

// The handlers capture this, so they go before the ad does.
void InterstitialAdController::onDestroy() {
    adEvents_.clear();
    if (_interstitialAd)
        _interstitialAd->destroy();
    _interstitialAd.reset();
}

} // namespace game
