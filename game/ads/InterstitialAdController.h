#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "platform/ads/AdSdk.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace game {

/// Keeps at most one loaded interstitial, loads a new one after every show, retries failed
/// loads with a growing delay (game time; after four failures in a row it loads nothing more
/// this run) and refuses a second show within `cooldownTime` seconds of real time.
class InterstitialAdController : public engine::Component {
public:
    std::string _adUnitId = platform::testAdUnit(platform::AdFormat::Interstitial);
    std::string _adUnitIdStatic = platform::testAdUnit(platform::AdFormat::Interstitial);
    std::shared_ptr<platform::FullScreenAd> _interstitialAd;
    bool isAdLoading = false;
    bool isAdReady = false;
    float retryDelay = 4.0f;
    float cooldownTime = 3.0f;
    bool isOnCooldown = false;
    std::int32_t retryCount = 0;
    static constexpr std::int32_t maxRetryAttempts = 4;
    engine::RoutineHandle retryCoroutine;
    std::function<void(platform::AdValue)> _onAdPaid;
    std::function<void()> _onAdClicked;

    void LoadAd();
    void ShowAd();
    void DestroyAd();
    void StartCooldown();
    void RetryLoadAd();
    void LogResponseInfo();
    /// The held ad is on the screen now.
    bool showing() const { return showing_; }

    void onDestroy() override;

private:
    void onLoaded(std::shared_ptr<platform::FullScreenAd> ad, const platform::AdError* error);
    void RegisterEventHandlers();
    engine::Routine cooldownRoutine();

    engine::SubscriptionBag adEvents_;
    engine::RoutineHandle cooldown_;
    bool showing_ = false;
};

} // namespace game
