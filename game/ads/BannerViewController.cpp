/*
 * Drives one SDK banner view through loading, showing, hiding and destruction, and draws a
 * background band behind it. LoadAd creates the view when none is held; after that the view's
 * events, together with ShowAd and HideAd, set the flags that update() reads to paint the band or
 * switch it off. The band's rectangle is worked out apart from the painting, when the view fills,
 * opens or is moved. The two subclasses differ in banner size, ad unit and what they do with a
 * paid event.
 */
#include "game/ads/BannerViewController.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/ads/LoadRetry.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {
// Just under the SDK's own views.
constexpr int kBandSortOrder = 879;
// The background's sizes are in units of a 240-dpi screen.
constexpr float kBandDpi = 240.0f;
} // namespace

// The micros are divided in double before narrowing to float, so 2500000 becomes 2.5. A value of 0
// or an empty currency code fails, and failing has no effect here beyond the log line and the
// result.
bool validateAdRevenue(const platform::AdValue& v) {
    const float revenue = static_cast<float>(static_cast<double>(v.valueMicros) / 1000000.0);
    if (revenue > 0.0f && !v.currencyCode.empty())
        return true;
    engine::Log::error(
        engine::str("Invalid ad revenue data: revenue = ", revenue, ", currency = ", v.currencyCode));
    return false;
}

// createView reads the unit id, so while a view is held a change to the id waits until DestroyAd
// and the next load.
BannerViewController::BannerViewController() : BannerControllerBase(false) {
    _adUnitId = platform::testAdUnit(platform::AdFormat::Banner);
}

NativeBannerViewController::NativeBannerViewController() : BannerControllerBase(true) {
    _adUnitId = platform::testAdUnit(platform::AdFormat::Native);
}

// The check serves only its log line here: _onAdPaid, when set, gets the value whether or not it
// passed.
void BannerViewController::paid(const platform::AdValue& v) {
    engine::Log::info(engine::str("Banner paid: ", v.valueMicros, " ", v.currencyCode));
    validateAdRevenue(v);
    if (_onAdPaid)
        _onAdPaid(v);
}

void NativeBannerViewController::paid(const platform::AdValue& v) {
    engine::Log::info(engine::str("Banner paid: ", v.valueMicros, " ", v.currencyCode));
}

// Called from LoadAd when no view is held. The handlers are subscribed before LoadAd requests an
// ad, so the outcome of the first load cannot be missed. They capture this, so they must not
// outlive the controller.
void BannerControllerBase::createView() {
    engine::Log::info("Creating Banner View...");
    const platform::AdSize size =
        medium_ ? platform::AdSize::mediumRectangle() : platform::AdSize::anchoredAdaptive(320);
    _bannerView = platform::BannerView::create(_adUnitId, size, _BannerPostions, medium_);
    // The medium rectangle's handlers stay with the view it made, so a destroyed view keeps them
    // (it raises nothing more); the adaptive banner drops them in DestroyAd.
    viewEvents_.add(_bannerView->onLoaded.subscribe([this] {
        engine::Log::info("Banner Ad Loaded Successfully.");
        // The rectangle may have been computed while there was no view or another size, so each
        // fill rebuilds it.
        recomputeBackground();
        isAdLoading = false;
        retryAttempt = 0; // the retry count is of failures since the last fill
    }));
    viewEvents_.add(_bannerView->onLoadFailed.subscribe([this](const platform::AdError& e) {
        engine::Log::error("Banner failed to load: " + e.text());
        // Clearing the flag lets the next LoadAd or RetryLoadBanner through; nothing is scheduled
        // from here.
        isAdLoading = false;
    }));
    viewEvents_.add(_bannerView->onPaid.subscribe([this](const platform::AdValue& v) { paid(v); }));
    viewEvents_.add(
        _bannerView->onImpression.subscribe([] { engine::Log::info("Banner impression recorded."); }));
    viewEvents_.add(_bannerView->onClicked.subscribe([] { engine::Log::info("Banner clicked."); }));
    // Opening counts as showing, so IsBannerShowing() turns true here even without a ShowAd that
    // found a view.
    viewEvents_.add(_bannerView->onOpened.subscribe([this] {
        isBannerShow = true;
        isBannerBGShow = true;
        recomputeBackground();
        engine::Log::info("Banner Full Screen Content Opened.");
    }));
    viewEvents_.add(
        _bannerView->onClosed.subscribe([] { engine::Log::info("Banner Full Screen Content Closed."); }));
    engine::Log::info("Banner View Created.");
}

// One request runs at a time: isAdLoading stays set until the view reports a fill or a failure, or
// DestroyAd clears it. A view already held is reused for later requests.
void BannerControllerBase::LoadAd() {
    if (isAdLoading) {
        engine::Log::warning("Banner is already loading...");
        return;
    }
    if (!_bannerView)
        createView();
    // Set before loadAd, so that an event raised during that call would not have its reset
    // overwritten.
    isAdLoading = true;
    engine::Log::info("Loading Banner Ad...");
    _bannerView->loadAd(platform::AdRequest{});
}

// With no view this only starts a load and sets neither flag.
void BannerControllerBase::ShowAd() {
    if (!_bannerView) {
        if (isAdLoading)
            engine::Log::warning("Banner is loading, please wait...");
        else
            LoadAd();
        return;
    }
    isBannerShow = true;
    _bannerView->show();
    isBannerBGShow = true;
}

// The view is kept, so a later ShowAd needs neither a new view nor a new load.
void BannerControllerBase::HideAd() {
    if (!_bannerView)
        return;
    isBannerShow = false;
    _bannerView->hide();
    isBannerBGShow = false;
}

// The flags are reset even when no view is held. Clearing isAdLoading lets a new load start
// although the old request never reported back. retryAttempt is left alone, so destroying the view
// grants no new retries.
void BannerControllerBase::DestroyAd() {
    if (_bannerView) {
        engine::Log::info("Destroying Banner View...");
        if (!medium_)
            viewEvents_.clear();
        _bannerView->destroy();
        _bannerView.reset();
    }
    isBannerShow = false;
    isAdLoading = false;
    isBannerBGShow = false;
}

// With the default limit of 5, calls that find retryAttempt at 0 to 4 each count up and load; at 5
// a call only logs, until a fill resets the count. A banner that is showing or loading uses up no
// attempt.
void BannerControllerBase::RetryLoadBanner() {
    if (IsBannerShowing() || isAdLoading)
        return;
    if (retriesUsedUp(retryAttempt, maxRetryAttempts)) {
        engine::Log::error(engine::str("Banner retries used up (", maxRetryAttempts, "); not retrying."));
        return;
    }
    ++retryAttempt;
    engine::Log::info(
        engine::str("Retrying Banner Load... Attempt ", retryAttempt, " of ", maxRetryAttempts));
    LoadAd();
}

// With no view the position is only stored, and createView hands it over later.
void BannerControllerBase::ChangeBannerPosition(platform::AdPosition adPosition) {
    _BannerPostions = adPosition;
    if (_bannerView)
        _bannerView->setPosition(adPosition);
    recomputeBackground();
}

bool BannerControllerBase::IsBannerShowing() const { return isBannerShow; }

void BannerControllerBase::BannerBG(bool status) { isBannerBGShow = status; }

// Without a view the banner's size counts as 0, which leaves a rectangle made of the paddings
// alone.
void BannerControllerBase::recomputeBackground() {
    recomputeBackground(_bannerView ? _bannerView->widthInPixels() : 0.0f,
                        _bannerView ? _bannerView->heightInPixels() : 0.0f);
}

void BannerControllerBase::recomputeBackground(float pw, float px) {
    using P = platform::AdPosition;
    const float dpi = platform::Display::dpi(); // never 0: the display falls back to a sane density
    // Pixels are rescaled by density: at 320 dpi, a banner of 640 by 100 pixels becomes 480 by 75
    // units.
    height = px / dpi * kBandDpi;
    width = pw / dpi * kBandDpi;
    const float W = static_cast<float>(engine::Screen::width());
    const float H = static_cast<float>(engine::Screen::height());
    const float bw = width + widthPadding;
    const float bh = height + heightPadding;
    const float half = std::floor(W / 2.0f);
    switch (_BannerPostions) {
    // Half the padding goes to each side. With W = 1080, width 480 and widthPadding 30, x is 540 -
    // 240 - 15 = 285 and the band ends at 795, which leaves 285 on the right too.
    case P::Top: bannerRect = {half - width / 2 - widthPadding / 2, 0.0f, bw, bh}; break;
    case P::Bottom:
        // The band ends at the screen's lower edge: with H = 1920, height 75 and heightPadding 15,
        // y is 1830 and bh is 90.
        bannerRect = {half - width / 2 - widthPadding / 2, H - height - heightPadding, bw, bh};
        break;
    case P::TopLeft: bannerRect = {0.0f, 0.0f, bw, bh}; break;
    case P::TopRight: bannerRect = {W - width - widthPadding, 0.0f, bw, bh}; break;
    case P::BottomLeft: bannerRect = {0.0f, H - height - heightPadding, bw, bh}; break;
    case P::BottomRight: bannerRect = {W - width - widthPadding, H - height - heightPadding, bw, bh}; break;
    default: break; // other positions get no background of their own
    }
}

// The band's objects are built on the first paint and kept; later paints only place them. tex is
// read while building, so changing it afterwards does not alter a band that exists.
void BannerControllerBase::paintBackground() {
    if (!band_) {
        engine::GameObject* root = engine::GameObject::create("BannerBackground", gameObject());
        auto* canvas = root->addComponent<engine::Canvas>();
        canvas->scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
        canvas->sortOrder = kBandSortOrder;
        engine::GameObject* band = engine::GameObject::create("Band", root);
        band->addComponent<engine::UIRect>();
        auto* img = band->addComponent<engine::Image>();
        // White leaves the texture's own colours untinted; without a texture the dark colour is
        // the band itself.
        img->color = tex.empty() ? engine::Color(0.06f, 0.07f, 0.1f, 1.0f) : engine::Color(1, 1, 1, 1);
        img->sprite = tex;
        // Keeps the band from catching touches meant for what lies beneath it.
        img->raycastTarget = false;
        band_ = band;
    }
    // bannerRect counts y downwards from the top while the placement counts upwards, hence the
    // minus: 1830 becomes -1830. The clamp matters when a negative padding exceeds the banner's
    // size.
    band_->getComponent<engine::UIRect>()->place(
        {0.0f, 1.0f}, {bannerRect.x, -bannerRect.y},
        {std::max(0.0f, bannerRect.width), std::max(0.0f, bannerRect.height)});
}

void BannerControllerBase::update() {
    // The band follows isBannerBGShow; a view that never filled leaves nothing to sit on.
    const bool want = isBannerBGShow && _bannerView && _bannerView->loaded();
    // Placing comes before switching on, so the band appears at its current rectangle, and
    // repeating it lets the band follow later moves.
    if (want)
        paintBackground();
    if (band_ && band_->activeSelf() != want)
        band_->setActive(want);
}

// The subscriptions go first, for both kinds of banner, so destroying the view cannot call into a
// controller that is going away.
void BannerControllerBase::onDestroy() {
    viewEvents_.clear();
    if (_bannerView)
        _bannerView->destroy();
    _bannerView.reset();
}

} // namespace game
