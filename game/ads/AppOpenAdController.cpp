/*
 * Keeps one app-open ad on hand and shows it behind a loading screen. OnAppStateRegister
 * subscribes to foreground and background notices and starts the first load; onLoaded then stores
 * the ad, stamps its expiry and shows it at once if it is the first. A later return to the
 * foreground goes through OnAppStateChanged to ShowAd, which hands over to delayedShow, or to
 * retryShow when no ad is ready. Closing the ad destroys it and loads the next, while a failed
 * load or a failed show goes to retryLoad. The flags isAdLoading and isAdAvailable keep loads from
 * overlapping, and two routine handles hold the pending waits.
 */
#include "game/ads/AppOpenAdController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ads/AdsController.h"
#include "game/ads/LoadRetry.h"
#include "game/ads/RemoteConfigAdsData.h"
#include "platform/ads/AdSdk.h"

namespace game {
namespace {

constexpr AdLoadTexts kLoadTexts{"App open ad failed to load: ", "Unexpected error: Loaded ad is null.",
                                 "App open ad loaded successfully."};
// The app-open delay is 2^min(6, n) + r rather than min(2^n + r, 64); the two agree up to the
// fifth retry, and the app-open ad makes three.
static_assert(AppOpenAdController::maxRetryAttempts <= 5);
constexpr AdRetryRules kRetryRules{AppOpenAdController::maxRetryAttempts, RetryClock::Real,
                                   "Max retry attempts reached. Giving up on loading app open ad."};

constexpr double kLoadingScreenS = 3.0;
constexpr double kRetryShowS = 2.0;
// A held ad this close to its expiry is reloaded before a show is tried.
constexpr double kStaleMarginS = 60.0;

// Expiry is stamped and tested on this same real clock, so a paused or slowed game does not
// lengthen an ad's life.
double now() { return engine::Time::realtimeSinceStartup(); }

// Does nothing when no AdsController is live, so the ad callbacks can call it at any time.
void hideOpenAppLoading() {
    if (AdsController* ads = AdsController::current())
        AdsController::hideScreen(ads->_OpenAppLoadingScreen);
}

} // namespace

void AppOpenAdController::OnAppStateRegister() {
    engine::Ref<AppOpenAdController> self = this;
    // The handler tests a Ref instead of using a bare this, so a notice that finds the Ref empty
    // is dropped.
    appState_ = platform::AppStateNotifier::changed().subscribe([self](platform::AppState s) {
        if (self)
            self->OnAppStateChanged(s);
    });
    LoadAd();
}

// Refuses while a load is running or an ad is held. A held ad must first go through DestroyAd,
// which clears isAdAvailable.
void AppOpenAdController::LoadAd() {
    if (isAdLoading || isAdAvailable) {
        engine::Log::warning("Ad is already loading or available.");
        return;
    }
    // Set before the request goes out, so that an answer arriving at once can clear it in onLoaded
    // without being overwritten here.
    isAdLoading = true;
    // The switch to the static unit overwrites _adUnitId, so later loads of this component keep
    // using it.
    if (AdsController* ads = AdsController::current(); ads && ads->lowRam)
        _adUnitId = _adUnitIdStatic;
    engine::Log::info("Loading app open ad...");
    requestFullScreenAd(*this, platform::AdFormat::AppOpen, _adUnitId, &AppOpenAdController::onLoaded);
}

void AppOpenAdController::onLoaded(std::shared_ptr<platform::FullScreenAd> ad,
                                   const platform::AdError* error) {
    isAdLoading = false;
    if (!loadBroughtAd(error, ad, kLoadTexts)) {
        retryLoad();
        return;
    }
    _appOpenAd = std::move(ad);
    isAdAvailable = true;
    // With the default TIMEOUT of 14400 s, an ad loaded at 100 s on the real clock expires at
    // 14500 s.
    _expireTime = now() + TIMEOUT;
    RegisterEventHandlers();
    // A success restores the full retry allowance: after two failures and a load, the next run of
    // failures starts counting from zero.
    retryAttempt = 0;
    stopRoutine(retryCoroutine);
    if (isFirstLoad) {
        // Cleared before ShowAd, so later loads leave their ad waiting for a return to the
        // foreground.
        isFirstLoad = false;
        ShowAd();
    }
}

void AppOpenAdController::retryLoad() {
    const std::function<void(double)> say = [this](double delay) {
        engine::Log::info(engine::str("Retrying to load ad in ", delay, " seconds (Attempt ", retryAttempt,
                                      "/", maxRetryAttempts, ")"));
    };
    retryFailedLoad(*this, retryCoroutine, retryAttempt, kRetryRules, say, [this] { LoadAd(); });
}

void AppOpenAdController::ShowAd() {
    if (_appOpenAd && _appOpenAd->canShow() && now() < _expireTime) {
        AdsController* ads = AdsController::current();
        // A missing controller is treated like short memory: the ad stays held and no loading
        // screen comes up.
        if (!ads || !ads->IsMemorySufficient()) {
            engine::Log::info("Memory not sufficient to show ad.");
            return;
        }
        // Restarting the wait keeps two calls in quick succession from each running a countdown to
        // the same ad.
        stopRoutine(openAdDelayCoroutine);
        openAdDelayCoroutine = startRoutine(delayedShow());
        engine::Log::info("Showing app open ad.");
        return;
    }
    engine::Log::warning("App open ad is not ready. Trying to load...");
    if (!isAdLoading)
        LoadAd();
    // This handle is also given to retryLoad, so a load retry still waiting is dropped in favour
    // of the show retry.
    stopRoutine(retryCoroutine);
    retryCoroutine = startRoutine(retryShow());
}

// Runs after ShowAd has accepted the ad. The remote switch is tested before the loading screen is
// raised, so a switched-off format leaves nothing on screen to clear.
engine::Routine AppOpenAdController::delayedShow() {
    AdsController* ads = AdsController::current();
    if (!ads || !ads->remoteOn(static_cast<int>(RemoteConfigAdsKey_Admob::OpenApp)))
        co_return;
    if (ads->_OpenAppLoadingScreen)
        ads->_OpenAppLoadingScreen->setActive(true);
    // The wait is in real seconds, so it also ends while the game's time scale is zero. The ad is
    // tested again afterwards because it may have been destroyed in the meantime.
    co_await engine::wait::realSeconds(kLoadingScreenS);
    if (_appOpenAd)
        _appOpenAd->show();
    else
        hideOpenAppLoading(); // the ad went meanwhile: nothing will clear the screen
}

engine::Routine AppOpenAdController::retryShow() {
    co_await engine::wait::realSeconds(kRetryShowS);
    if (_appOpenAd && _appOpenAd->canShow()) {
        stopRoutine(openAdDelayCoroutine);
        openAdDelayCoroutine = startRoutine(delayedShow());
        co_return;
    }
    hideOpenAppLoading();
    engine::Log::error("Ad still not ready after retry.");
}

void AppOpenAdController::OnAppStateChanged(platform::AppState state) {
    engine::Log::info(
        engine::str("App State changed to: ", platform::appStateName(state),
                    " | Is Another Ad Showing: ", AdsController::isAnyAdShowing ? "True" : "False"));
    AdsController* ads = AdsController::current();
    if (state != platform::AppState::Foreground || AdsController::isAnyAdShowing || !ads ||
        !ads->isAdmobInitialized)
        return;
    if (!_appOpenAd || !_appOpenAd->canShow() || now() > _expireTime - kStaleMarginS)
        LoadAd();
    // With no ad held, the LoadAd above has normally set isAdLoading, so ShowAd skips a second
    // request and just schedules retryShow.
    ShowAd();
}

void AppOpenAdController::RegisterEventHandlers() {
    // Drops the subscriptions to an earlier ad, so its events no longer reach this component.
    adEvents_.clear();
    auto& ad = *_appOpenAd;
    _onAdPaid = [](const platform::AdValue& v) {
        // The amount is logged in micros, millionths of the currency unit: 5000 stands for 0.005.
        engine::Log::info(engine::str("App open ad paid ", v.valueMicros, " ", v.currencyCode, "."));
    };
    _onAdClicked = [] { engine::Log::info("App open ad was clicked."); };
    adEvents_ += ad.onPaid.subscribe([this](const platform::AdValue& v) {
        if (_onAdPaid)
            _onAdPaid(v);
    });
    adEvents_ += ad.onClicked.subscribe([this] {
        if (_onAdClicked)
            _onAdClicked();
    });
    adEvents_ += ad.onImpression.subscribe([] { engine::Log::info("App open ad recorded an impression."); });
    adEvents_ += ad.onOpened.subscribe([] { engine::Log::info("App open ad full screen content opened."); });
    adEvents_ += ad.onClosed.subscribe([this] {
        engine::Log::info("App open ad full screen content closed.");
        hideOpenAppLoading();
        // DestroyAd comes before LoadAd because LoadAd turns back while isAdAvailable is still
        // true.
        DestroyAd();
        LoadAd();
    });
    adEvents_ += ad.onFailedToShow.subscribe([this](const platform::AdError& e) {
        hideOpenAppLoading();
        engine::Log::error("App open ad failed to open full screen content with error: " + e.text());
        DestroyAd();
        // Must follow DestroyAd, which stops retryCoroutine and would cancel a retry scheduled
        // before it.
        retryLoad();
    });
}

void AppOpenAdController::DestroyAd() {
    if (_appOpenAd) {
        adEvents_.clear();
        _onAdPaid = nullptr;
        _onAdClicked = nullptr;
        engine::Log::info("Destroying app open ad.");
        _appOpenAd->destroy();
        _appOpenAd.reset();
    }
    // Outside the check, so the flag and both waits are reset even when no ad is held.
    isAdAvailable = false;
    stopRoutine(retryCoroutine);
    stopRoutine(openAdDelayCoroutine);
}

void AppOpenAdController::LogResponseInfo() {
    if (_appOpenAd)
        engine::Log::info(_appOpenAd->responseInfo());
}

void AppOpenAdController::onDestroy() {
    // Both kinds of subscription end before the ad is destroyed, so its destruction cannot call
    // back into this component.
    appState_.reset();
    adEvents_.clear();
    if (_appOpenAd)
        _appOpenAd->destroy();
    _appOpenAd.reset();
}

} // namespace game
