#pragma once
// The native ad the SDK renders from a template as an overlay. Every load drops the held ad
// first; a loaded ad is rendered at once and kept hidden until it is shown. Load failures are
// logged, not retried: the next request tries again. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/AdViews.h"

#include <functional>
#include <memory>
#include <string>

namespace game {

class NativeOverlayAdController : public engine::Component {
public:
    NativeOverlayAdController();

    std::string _adUnitId;
    platform::AdPosition _adPostions = platform::AdPosition::Center;
    /// Fractions of the screen's width and height the overlay takes.
    float widthMargin = 0.5f;
    float heightMargin = 0.9f;
    bool isRender = false;
    std::function<void(platform::AdValue)> _onAdPaid;
    std::function<void()> _onAdClicked;
    platform::NativeAdOptions Option;
    platform::NativeTemplateStyle Style;
    std::shared_ptr<platform::NativeOverlayAd> _nativeOverlayAd;

    void LoadAd();
    void ShowAd();
    void RenderAd();
    void HideAd();
    void DestroyAd();
    void LogResponseInfo();
    /// The size the overlay is rendered at for the screen in force (units of the SDK).
    platform::AdSize renderSize() const;

    void onDestroy() override;

private:
    void RegisterEventHandlers();
    engine::SubscriptionBag adEvents_;
};

} // namespace game
