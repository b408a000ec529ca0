#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/ads/AdsController.h"
#include "platform/ads/AdSdk.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace game {

/// The rewarded video: like the interstitial, but a later show request can always start a new
/// load, and the reward list set by a button is paid when the player has watched the ad to its
/// end. The list belongs to the ad it was set for: it is paid at most once, and dropped when that
/// ad closes early, fails or is refused, so a later ad never pays it again.
class RewardedAdController : public engine::Component {
public:
    std::string _adUnitId = platform::testAdUnit(platform::AdFormat::Rewarded);
    std::string _adUnitIdStatic = platform::testAdUnit(platform::AdFormat::Rewarded);
    std::shared_ptr<platform::FullScreenAd> _rewardedAd;
    RewardEvent OnUserEarnedRewardEvent;
    bool isAdLoading = false;
    bool isAdReady = false;
    bool isOnCooldown = false;
    std::int32_t maxRetryCount = 4;
    std::int32_t currentRetryCount = 0;
    engine::RoutineHandle retryCoroutine;
    float cooldownTime = 3.0f;
    std::function<void(platform::AdValue)> _onAdPaid;
    std::function<void()> _onAdClicked;

    void LoadAd();
    void ShowAd();
    void DestroyAd();
    bool IsAdLoaded();
    void RetryLoadAd();
    void LogResponseInfo();
    bool showing() const { return showing_; }

    void onDestroy() override;

private:
    void onLoaded(std::shared_ptr<platform::FullScreenAd> ad, const platform::AdError* error);
    void RegisterEventHandlers();
    void onReward(const platform::AdReward& reward);
    engine::Routine cooldownRoutine();

    engine::SubscriptionBag adEvents_;
    engine::RoutineHandle cooldown_;
    RewardEvent pendingReward_; // the list of the ad on screen
    bool showing_ = false;
};

} // namespace game
