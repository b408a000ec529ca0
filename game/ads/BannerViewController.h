#pragma once
// The banner along a screen edge (an adaptive strip) and its twin, the medium-rectangle banner.
// Each owns one banner view of the ad SDK, created on the first load, and paints a background
// band behind the banner so that it sits on a solid strip. A failed load is not retried by
// itself: the next request tries again. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/AdViews.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
}

namespace game {

class BannerControllerBase : public engine::Component {
public:
    std::string _adUnitId;
    platform::AdPosition _BannerPostions = platform::AdPosition::Bottom;
    /// Texture resource stretched over `bannerRect` (empty: a flat dark band).
    std::string tex;
    float heightPadding = 15.0f;
    float widthPadding = 30.0f;
    std::shared_ptr<platform::BannerView> _bannerView;
    bool isBannerShow = false;
    bool isAdLoading = false;
    bool isBannerBGShow = false;
    float height = 0.0f;
    float width = 0.0f;
    /// The background band in screen pixels from the top-left corner.
    engine::Rect bannerRect;
    std::int32_t retryAttempt = 0;
    std::int32_t maxRetryAttempts = 5;

    void LoadAd();
    void ShowAd();
    void HideAd();
    void DestroyAd();
    void RetryLoadBanner();
    void ChangeBannerPosition(platform::AdPosition adPosition);
    bool IsBannerShowing() const;
    void BannerBG(bool status);
    /// Recomputes `height`, `width` and `bannerRect` from the view's size and the screen.
    void recomputeBackground();
    /// The same for a banner of the given size in screen pixels.
    void recomputeBackground(float pixelWidth, float pixelHeight);

    void update() override;
    void onDestroy() override;

protected:
    explicit BannerControllerBase(bool medium) : medium_(medium) {}
    virtual void paid(const platform::AdValue& v) = 0;

private:
    void createView();
    void paintBackground();

    bool medium_;
    engine::SubscriptionBag viewEvents_;
    engine::Ref<engine::GameObject> band_;
};

/// The adaptive banner, reached by `AdsController`'s banner operations.
class BannerViewController : public BannerControllerBase {
public:
    BannerViewController();
    std::function<void(platform::AdValue)> _onAdPaid;

protected:
    void paid(const platform::AdValue& v) override;
};

/// The medium-rectangle banner; reached only through its own operations.
class NativeBannerViewController : public BannerControllerBase {
public:
    NativeBannerViewController();

protected:
    void paid(const platform::AdValue& v) override;
};

/// Writes "Invalid ad revenue data: ..." when an impression's value is not positive or has no
/// currency; returns whether it was valid.
bool validateAdRevenue(const platform::AdValue& v);

} // namespace game
