#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "platform/ads/AdSdk.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace game {

/// The app-open ad: loaded once the SDK is up, shown as soon as the first one has loaded and
/// whenever the player returns to the game from the background (behind a 3 s loading screen),
/// unless an ad overlay is up, it has expired (4 hours), memory is short or the remote switch
/// `OpenApp` is off. Three retries, waiting in real time.
class AppOpenAdController : public engine::Component {
public:
    std::string _adUnitId = platform::testAdUnit(platform::AdFormat::AppOpen);
    std::string _adUnitIdStatic = platform::testAdUnit(platform::AdFormat::AppOpen);
    /// Seconds an ad stays fresh.
    double TIMEOUT = 4.0 * 3600.0;
    /// Real clock (seconds since start) after which the loaded ad is stale.
    double _expireTime = 0.0;
    std::shared_ptr<platform::FullScreenAd> _appOpenAd;
    bool isAdLoading = false;
    bool isAdAvailable = false;
    bool isFirstLoad = true;
    std::int32_t retryAttempt = 0;
    static constexpr std::int32_t maxRetryAttempts = 3;
    engine::RoutineHandle retryCoroutine;
    engine::RoutineHandle openAdDelayCoroutine;
    std::function<void(platform::AdValue)> _onAdPaid;
    std::function<void()> _onAdClicked;

    void OnAppStateRegister();
    void LoadAd();
    void ShowAd();
    void DestroyAd();
    void LogResponseInfo();
    /// The app-state notice (foreground / background).
    void OnAppStateChanged(platform::AppState state);

    void onDestroy() override;

private:
    void onLoaded(std::shared_ptr<platform::FullScreenAd> ad, const platform::AdError* error);
    void RegisterEventHandlers();
    void retryLoad();
    engine::Routine delayedShow();
    engine::Routine retryShow();

    engine::SubscriptionBag adEvents_;
    engine::Subscription appState_;
};

} // namespace game
