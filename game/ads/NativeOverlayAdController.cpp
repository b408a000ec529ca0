/*
 * Drives one SDK-rendered native ad from request to screen. A finished load stores the ad,
 * subscribes to its events and renders it hidden, so a later show request only has to reveal it.
 * Showing or rendering with no ad held starts a load instead, and that load's callback comes back
 * into rendering. The held pointer decides which path a call takes, while the render flag tells
 * showing whether a template has already been laid out.
 */
#include "game/ads/NativeOverlayAdController.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/ads/BannerViewController.h"

#include <cmath>

namespace game {

NativeOverlayAdController::NativeOverlayAdController() {
    _adUnitId = platform::testAdUnit(platform::AdFormat::Native);
}

// The unit id and options are read when the request is made, so changing them affects the next
// load, not an ad already held.
void NativeOverlayAdController::LoadAd() {
    if (_nativeOverlayAd)
        DestroyAd();
    engine::Log::info("Loading native overlay ad.");
    engine::Ref<NativeOverlayAdController> self = this;
    platform::NativeOverlayAd::load(
        _adUnitId, platform::AdRequest{}, Option,
        [self](std::shared_ptr<platform::NativeOverlayAd> ad, const platform::AdError* error) {
            // The component can be destroyed while the request is in flight. Nobody would own the
            // ad then, so it is destroyed here instead of being stored.
            if (!self) {
                if (ad)
                    ad->destroy();
                return;
            }
            if (error) {
                engine::Log::error("Native Overlay ad failed to load an ad with error : " + error->text());
                return;
            }
            if (!ad) {
                engine::Log::error(
                    "Unexpected error: Native Overlay ad load event fired with  null ad and null error.");
                return;
            }
            engine::Log::info("Native Overlay ad loaded with response : " + ad->responseInfo());
            // The ad must be stored before the next two calls, because both work on the member:
            // registering dereferences it, and rendering with none held would start another load.
            self->_nativeOverlayAd = std::move(ad);
            self->RegisterEventHandlers();
            self->RenderAd();
        });
}

platform::AdSize NativeOverlayAdController::renderSize() const {
    const float dpi = platform::Display::reportedDpi();
    // A density the phone reports as 0 (or nonsense) renders at one unit per pixel.
    const float scale = (std::isfinite(dpi) && dpi > 0.0f) ? platform::Display::dpi() / 240.0f : 1.0f;
    // With a 1080 pixel wide screen, a margin of 0.5 and a density of 480, the scale is 2 and the
    // width is 1080; at scale 1 it would be 540.
    const float w = std::floor(widthMargin * static_cast<float>(engine::Screen::width()) * scale);
    const float h = std::floor(heightMargin * static_cast<float>(engine::Screen::height()) * scale);
    // Converting a float that does not fit into an int is undefined, so NaN, infinite and
    // non-positive values become 0 and large ones stop at 1,000,000 before the cast.
    auto fit = [](float v) {
        return std::isfinite(v) && v > 0.0f ? static_cast<int>(std::min(v, 1.0e6f)) : 0;
    };
    return {fit(w), fit(h)};
}

void NativeOverlayAdController::RenderAd() {
    if (!_nativeOverlayAd) {
        LoadAd();
        return;
    }
    engine::Log::info("Rendering Native Overlay ad.");
    _nativeOverlayAd->renderTemplate(Style, renderSize(), _adPostions);
    // Rendering is followed by hiding so that a freshly loaded ad does not appear before ShowAd
    // asks for it.
    HideAd();
    isRender = true;
}

void NativeOverlayAdController::ShowAd() {
    if (!_nativeOverlayAd) {
        // This request only starts the load. The ad that arrives is rendered hidden, so another
        // ShowAd is needed to see it.
        LoadAd();
        return;
    }
    if (!isRender)
        RenderAd();
    engine::Log::info("Showing Native Overlay ad.");
    if (isRender)
        _nativeOverlayAd->show();
    else
        RenderAd();
}

void NativeOverlayAdController::HideAd() {
    if (!_nativeOverlayAd)
        return;
    engine::Log::info("Hiding Native Overlay ad.");
    _nativeOverlayAd->hide();
}

void NativeOverlayAdController::DestroyAd() {
    if (!_nativeOverlayAd)
        return;
    // Subscriptions go first, so tearing the ad down cannot call back into this component.
    adEvents_.clear();
    engine::Log::info("Destroying Native Overlay ad.");
    _nativeOverlayAd->destroy();
    _nativeOverlayAd.reset();
}

void NativeOverlayAdController::LogResponseInfo() {
    if (_nativeOverlayAd)
        engine::Log::info("Native Overlay ad response : " + _nativeOverlayAd->responseInfo());
}

void NativeOverlayAdController::RegisterEventHandlers() {
    // Dropping earlier subscriptions keeps an event from being handled twice. The handlers capture
    // the bare component pointer, so the bag has to be cleared before the component goes away.
    adEvents_.clear();
    auto& ad = *_nativeOverlayAd;
    adEvents_.add(ad.onPaid.subscribe([this](const platform::AdValue& v) {
        engine::Log::info(engine::str("Native Overlay ad paid ", v.valueMicros, " ", v.currencyCode, "."));
        validateAdRevenue(v);
        if (_onAdPaid)
            _onAdPaid(v);
    }));
    adEvents_.add(ad.onClicked.subscribe([this] {
        engine::Log::info("Native Overlay ad was clicked.");
        if (_onAdClicked)
            _onAdClicked();
    }));
    adEvents_.add(
        ad.onImpression.subscribe([] { engine::Log::info("Native Overlay ad recorded an impression."); }));
    adEvents_.add(
        ad.onOpened.subscribe([] { engine::Log::info("Native Overlay ad full screen content opened."); }));
    adEvents_.add(
        ad.onClosed.subscribe([] { engine::Log::info("Native Overlay ad full screen content closed."); }));
}

void NativeOverlayAdController::onDestroy() {
    adEvents_.clear();
    if (_nativeOverlayAd)
        _nativeOverlayAd->destroy();
    _nativeOverlayAd.reset();
}

} // namespace game
