#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/ads/AdsController.h"
#include "platform/ads/AdSdk.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game {

/// The rewarded interstitial: driven only through its own operations. Five retries, waiting in
/// real time; no low-RAM unit. Its reward list is bound to the ad it was set for, as for the
/// rewarded video.
class RewardedInterstitialAdController : public engine::Component {
public:
    RewardEvent OnUserEarnedRewardEvent;
    std::shared_ptr<platform::FullScreenAd> _rewardedInterstitialAd;
    bool isAdLoading = false;
    bool isAdReady = false;
    bool isOnCooldown = false;
    std::int32_t currentRetryCount = 0;
    static constexpr std::int32_t maxRetryCount = 5;
    engine::RoutineHandle retryCoroutine;
    float cooldownTime = 3.0f;

    void LoadAd();
    void ShowAd();
    void DestroyAd();
    bool IsAdLoaded();
    void StartCooldown();
    void RetryLoadAd();
    void LogResponseInfo();
    /// The unit requested (a scene sets it; the stand-in's test unit by default).
    void setAdUnitId(std::string id) { _adUnitId = std::move(id); }
    const std::string& adUnitId() const { return _adUnitId; }

    void onDestroy() override;

private:
    void onLoaded(std::shared_ptr<platform::FullScreenAd> ad, const platform::AdError* error);
    void RegisterEventHandlers();
    engine::Routine cooldownRoutine();

    std::string _adUnitId = platform::testAdUnit(platform::AdFormat::RewardedInterstitial);
    engine::SubscriptionBag adEvents_;
    engine::RoutineHandle cooldown_;
    RewardEvent pendingReward_;
};

} // namespace game
