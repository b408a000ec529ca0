/*
 * Draws banner strips, medium rectangles and native overlay cards over the game, and reads the
 * display data they are laid out with. A load goes through AdSdk::requestFill; its callback stores
 * the product, and refresh() then turns the flags into a visible or inactive widget. All widgets
 * hang on one canvas per engine, measured in screen pixels, while sizes are kept in
 * density-independent units and converted in screenRect(). Deferred callbacks hold weak pointers,
 * so a view must be owned by a shared_ptr and may be dropped at any time. The first appearance on
 * screen posts one impression with its payment.
 */
#include "platform/ads/AdViews.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PerEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "platform/Platform.h"
#include "platform/ads/AdUi.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Over the game's canvases, under the ads' loading screens and the full-screen ads.
constexpr int kViewSortOrder = 880;
// At this density one density-independent unit is one pixel; it is also the fallback when the
// reported value is refused.
constexpr float kDefaultDpi = 160.0f;
// Both bounds are inclusive: 60 and 1000 are still used as reported, 59 is not.
constexpr float kMinDpi = 60.0f;
constexpr float kMaxDpi = 1000.0f;
// What every impression of the stand-in earns (micros of a dollar).
constexpr std::int64_t kBannerValueMicros = 1200;
// Paid by the overlay card only. A medium-rectangle banner requests the Native format too, yet
// pays kBannerValueMicros. 2500 micros are 0.0025 dollars.
constexpr std::int64_t kNativeValueMicros = 2500;

// What was read from the display section, plus the shared canvas. Go through display() for the
// density and insets, since it fills them on first use; ds() gives the raw state and may still
// hold the defaults.
struct DisplayState {
    bool read = false;
    float reportedDpi = kDefaultDpi;
    float dpi = kDefaultDpi;
    float insetLeft = 0, insetRight = 0, insetTop = 0, insetBottom = 0;
    engine::Ref<engine::GameObject> canvas;
};

// The current engine's display (each engine is one device).
DisplayState& ds() { return engine::state<DisplayState>(); }

// The initialiser is run for its side effect of registering the section name; the value itself is
// not read, hence maybe_unused.
[[maybe_unused]] const bool kSection = [] {
    Platform::registerSection("display");
    return true;
}();

// Takes the density and the insets from the platform description. The reported density is kept as
// given, even when layout uses another one, so that the game can still see what the device
// claimed.
void readDisplay() {
    DisplayState& s = ds();
    s.read = true;
    const nlohmann::json j = Platform::section("display", {"dpi", "safeArea"});
    s.reportedDpi = static_cast<float>(readNumber(j, "display", "dpi", kDefaultDpi));
    // A density of 0 would make every size zero and divide by zero in anchoredAdaptive, and NaN
    // would spread through the layout, so both end up as 160.
    const bool sane = std::isfinite(s.reportedDpi) && s.reportedDpi >= kMinDpi && s.reportedDpi <= kMaxDpi;
    s.dpi = sane ? s.reportedDpi : kDefaultDpi;
    if (!sane)
        engine::Log::warning(engine::str("display: a density of ", s.reportedDpi,
                                         " dpi cannot be laid out; ads use ", kDefaultDpi, " dpi"));
    if (j.is_object() && j.contains("safeArea") && j["safeArea"].is_object()) {
        const nlohmann::json& a = j["safeArea"];
        // Negative and non-finite insets count as 0: an inset can shrink the safe area but not
        // push it past the screen's edge.
        auto inset = [&](const char* k) {
            const double v = readNumber(a, "display.safeArea", k, 0.0);
            return std::isfinite(v) ? static_cast<float>(std::max(0.0, v)) : 0.0f;
        };
        s.insetLeft = inset("left");
        s.insetRight = inset("right");
        s.insetTop = inset("top");
        s.insetBottom = inset("bottom");
    }
}

DisplayState& display() {
    if (!ds().read)
        readDisplay();
    return ds();
}

// The canvas the views are drawn on: one reference unit is one screen pixel.
engine::GameObject* viewCanvas() {
    // Uses ds() rather than display(), because creating the canvas needs neither density nor
    // insets.
    DisplayState& s = ds();
    if (s.canvas)
        return s.canvas.get();
    engine::GameObject* root = engine::GameObject::create("AdViews");
    auto* canvas = root->addComponent<engine::Canvas>();
    canvas->scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
    canvas->sortOrder = kViewSortOrder;
    // The views are placed in screen pixels; the game's canvases are laid out around them.
    canvas->keepsClearOfReserved = false;
    // Keeps the canvas, and with it the views below it, through scene changes.
    engine::GameObject::dontDestroyOnLoad(root);
    s.canvas = root;
    return root;
}

// Forwards the press on a view's widget to the view.
class AdViewPress : public engine::Component {
public:
    std::function<void()> press;
    engine::SubscriptionBag subs;
};

// Adds the "Ad" badge two pixels in from the parent's top-left corner. Its size is fixed in pixels
// and does not follow the density.
void marker(engine::GameObject* parent) {
    engine::GameObject* m = adui::panel("AdMarker", parent, {0.0f, 1.0f}, {2.0f, -2.0f}, {34.0f, 20.0f},
                                        {0.95f, 0.75f, 0.1f, 1.0f});
    adui::label("Label", m, {0.5f, 0.5f}, {0.0f, 0.0f}, {34.0f, 20.0f}, "Ad", 14)->color = {0, 0, 0, 1};
}

// Lays a widget out at a pixel rectangle measured from the top-left corner.
void placeWidget(engine::GameObject* go, const engine::Rect& r) {
    // Rectangles count y downwards from the top, while the canvas counts it upwards from the
    // anchor, so y is negated: a view 20 pixels below the top edge gets the position -20.
    go->getComponent<engine::UIRect>()->place({0.0f, 1.0f}, {r.x, -r.y}, {r.width, r.height});
}

// Makes the clickable root of a view on the shared canvas. It starts as a 1 x 1 panel in the
// corner, so the caller must follow with placeWidget to give it its real rectangle.
engine::GameObject* pressable(const std::string& name, engine::Color c, std::function<void()> press) {
    engine::GameObject* go = adui::panel(name, viewCanvas(), {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, c);
    go->setTag(std::string(engine::UISystem::kAdViewTag));
    auto* b = go->addComponent<engine::Button>();
    b->targetGraphic = go->getComponent<engine::Image>();
    // The handler and its subscription live in a component of the same widget that the lambda
    // points to, so the raw pointer and the subscription share one lifetime.
    auto* p = go->addComponent<AdViewPress>();
    p->press = std::move(press);
    p->subs.add(b->onClick.subscribe([p] {
        if (p->press)
            p->press();
    }));
    return go;
}

} // namespace

const char* adPositionName(AdPosition p) {
    switch (p) {
    case AdPosition::Top: return "Top";
    case AdPosition::Bottom: return "Bottom";
    case AdPosition::TopLeft: return "TopLeft";
    case AdPosition::TopRight: return "TopRight";
    case AdPosition::BottomLeft: return "BottomLeft";
    case AdPosition::BottomRight: return "BottomRight";
    case AdPosition::Center: return "Center";
    }
    return "Unknown";
}

// ---- display ----

float Display::reportedDpi() { return display().reportedDpi; }
float Display::dpi() { return display().dpi; }
// 320 dpi gives 2, so a 50-unit banner is 100 pixels high.
float Display::density() { return dpi() / kDefaultDpi; }

engine::Rect Display::safeArea() {
    const DisplayState& s = display();
    // At least one pixel each way, so the area stays non-empty even when the window reports a size
    // of 0.
    const float w = static_cast<float>(std::max(1, engine::Screen::width()));
    const float h = static_cast<float>(std::max(1, engine::Screen::height()));
    // Insets that leave nothing would leave no room for anything: they are ignored.
    const float l = s.insetLeft, r = s.insetRight, t = s.insetTop, b = s.insetBottom;
    // On a 1280-pixel-wide screen, insets of 700 and 600 add up to 1300 and the whole screen is
    // returned. One bad pair drops all four insets, not just that pair.
    if (l + r >= w || t + b >= h)
        return {0.0f, 0.0f, w, h};
    return {l, t, w - l - r, h - t - b};
}

// Reads the section again at once. A banner already drawn keeps its rectangle until its next
// refresh().
void Display::reload() { readDisplay(); }

// Clamps the size first and derives the edges from the clamped size, so the result cannot leave
// the area. In an area of 1280 x 720 at the origin, a 640 x 100 view at Bottom lands at x 320, y
// 620. The area's width and height must not be negative, or the clamp bounds would be reversed.
engine::Rect placeInArea(float w, float h, AdPosition position, const engine::Rect& area) {
    // A non-finite size becomes 0, because NaN would pass through the clamp unchanged.
    w = std::clamp(std::isfinite(w) ? w : 0.0f, 0.0f, area.width);
    h = std::clamp(std::isfinite(h) ? h : 0.0f, 0.0f, area.height);
    const float left = area.x, right = area.x + area.width - w;
    const float top = area.y, bottom = area.y + area.height - h;
    // Rounded down so that centring adds no half pixel: a spare width of 641 gives an offset of
    // 320.
    const float midX = area.x + std::floor((area.width - w) / 2.0f);
    const float midY = area.y + std::floor((area.height - h) / 2.0f);
    switch (position) {
    case AdPosition::Top: return {midX, top, w, h};
    case AdPosition::Bottom: return {midX, bottom, w, h};
    case AdPosition::TopLeft: return {left, top, w, h};
    case AdPosition::TopRight: return {right, top, w, h};
    case AdPosition::BottomLeft: return {left, bottom, w, h};
    case AdPosition::BottomRight: return {right, bottom, w, h};
    case AdPosition::Center: break;
    }
    // Center comes here, and so does a value outside the enumeration.
    return {midX, midY, w, h};
}

// ---- sizes ----

AdSize AdSize::anchoredAdaptive(int widthDp) {
    const engine::Rect area = Display::safeArea();
    // The safe width in units, cut to a whole number: 1280 pixels at density 2 allow 640. The
    // minimum of 1 keeps the clamp below valid on a very narrow area.
    const int maxW = std::max(1, static_cast<int>(area.width / Display::density()));
    const int w = std::clamp(widthDp, 1, maxW);
    // 15% of the width, held between 50 and 90: width 320 gives 48 and so 50, width 360 gives 54,
    // width 728 gives 109 and so 90.
    const int h = std::clamp(static_cast<int>(std::lround(w * 0.15)), 50, 90);
    return {w, h};
}

AdSize AdSize::mediumRectangle() { return {300, 250}; }

// ---- banner view ----

std::shared_ptr<BannerView> BannerView::create(std::string unitId, AdSize size, AdPosition position,
                                               bool mediumRectangle) {
    // The view has to be made by make_shared, since loadAd() and refresh() call weak_from_this(),
    // which would otherwise yield an empty pointer and silence every callback.
    auto v = std::make_shared<BannerView>(std::move(unitId), size, position, mediumRectangle);
    AdSdk::trace(v->traceName(), "create", v->unit_);
    return v;
}

BannerView::BannerView(std::string unit, AdSize size, AdPosition position, bool mediumRectangle)
    : unit_(std::move(unit)), size_(size), position_(position), medium_(mediumRectangle) {}

// Removes the widget when the last owner lets go without calling destroy(). After destroy() the
// reference is already empty and nothing happens here.
BannerView::~BannerView() {
    if (widget_)
        engine::GameObject::destroy(widget_.get());
}

const char* BannerView::traceName() const { return medium_ ? "nativeBanner" : "banner"; }

// Requests a fill and returns; the outcome arrives through the callback. A view already showing an
// ad keeps it while the request runs, and also when the request fails, because the error branch
// leaves loaded_ and product_ alone.
void BannerView::loadAd(const AdRequest&) {
    if (destroyed_)
        return;
    AdSdk::trace(traceName(), "load", unit_);
    loading_ = true;
    // A weak pointer, so a pending request does not keep a dropped view alive. The callback also
    // checks destroyed_, since the game may still own a view it has destroyed.
    std::weak_ptr<BannerView> weak = weak_from_this();
    AdSdk::requestFill(medium_ ? AdFormat::Native : AdFormat::Banner, unit_,
                       [weak](const AdError* error, int product) {
                           auto self = weak.lock();
                           if (!self || self->destroyed_)
                               return;
                           self->loading_ = false;
                           if (error) {
                               AdSdk::trace(self->traceName(), "failed", self->unit_, error);
                               self->onLoadFailed.raise(*error);
                               return;
                           }
                           self->loaded_ = true;
                           // Each new ad earns its own impression, even in a view that has already
                           // counted one.
                           self->impression_ = false;
                           self->product_ = product;
                           AdSdk::trace(self->traceName(), "loaded", self->unit_);
                           // Drawn before the event is raised, so a listener finds the widget in
                           // place and can hide or move it straight away.
                           self->refresh();
                           self->onLoaded.raise();
                       });
}

// Before an ad has loaded this only clears the hidden flag, and the load then displays the ad by
// itself.
void BannerView::show() {
    if (destroyed_)
        return;
    hidden_ = false;
    AdSdk::trace(traceName(), "show", unit_);
    refresh();
}

// The flag also holds for later loads: an ad that arrives while the view is hidden is stored but
// not drawn until show().
void BannerView::hide() {
    if (destroyed_)
        return;
    hidden_ = true;
    AdSdk::trace(traceName(), "hide", unit_);
    refresh();
}

void BannerView::destroy() {
    if (destroyed_)
        return;
    // Set before anything else, so a listener or a pending callback that reaches the view from
    // here on finds it closed.
    destroyed_ = true;
    AdSdk::trace(traceName(), "destroy", unit_);
    if (widget_)
        engine::GameObject::destroy(widget_.get());
    widget_ = nullptr;
}

void BannerView::setPosition(AdPosition position) {
    if (destroyed_)
        return;
    position_ = position;
    refresh();
}

// The size after clamping to the safe area, which may be less than the requested one. A hidden
// view still reports it, since only loaded_ is asked.
float BannerView::widthInPixels() const { return loaded_ ? screenRect().width : 0.0f; }

float BannerView::heightInPixels() const { return loaded_ ? screenRect().height : 0.0f; }

// Computed anew on each call from the units, the density and the safe area, so it follows a change
// of position or window size without stored pixels.
engine::Rect BannerView::screenRect() const {
    const float d = Display::density();
    return placeInArea(static_cast<float>(size_.width) * d, static_cast<float>(size_.height) * d, position_,
                       Display::safeArea());
}

bool BannerView::onScreen() const { return loaded_ && !hidden_ && !destroyed_; }

// Also callable without a press, hence the check that the ad is on screen. Listeners run before
// the store page opens.
void BannerView::click() {
    if (!onScreen())
        return;
    AdSdk::trace(traceName(), "clicked", unit_);
    onClicked.raise();
    openStorePage(houseProducts()[static_cast<std::size_t>(product_)].identifier);
}

// Brings the widget in line with the flags; every change of state ends here. Off screen the widget
// is only switched off. On screen it is replaced by a new one, so no old picture, text or
// rectangle can remain.
void BannerView::refresh() {
    if (!onScreen()) {
        if (widget_)
            widget_->setActive(false);
        return;
    }
    // Without a current engine there is nowhere to create objects. The impression is not posted
    // either, so it remains due for a later refresh.
    if (!engine::Engine::tryCurrent())
        return;
    const HouseProduct& p = houseProducts()[static_cast<std::size_t>(product_)];
    // Built afresh for the product and the place in force (on a load, a show or a move).
    if (widget_)
        engine::GameObject::destroy(widget_.get());
    // The widget belongs to the view, so its press handler holds the view weakly; a strong pointer
    // would form a cycle that keeps both alive.
    std::weak_ptr<BannerView> weak = weak_from_this();
    widget_ = pressable(medium_ ? "NativeBannerView" : "BannerView", {0.08f, 0.1f, 0.16f, 1.0f}, [weak] {
        if (auto self = weak.lock())
            self->click();
    });
    engine::GameObject* go = widget_.get();
    const engine::Rect r = screenRect();
    placeWidget(go, r);
    if (medium_) {
        // Medium rectangle: the picture fills the top 60%, with title and tagline below it. At 300
        // x 250 pixels the picture gets 300 x 150. All parts scale with the height, and the fonts
        // have a floor to stay legible.
        engine::GameObject* pic = adui::panel("AdPicture", go, {0.5f, 1.0f}, {0.0f, 0.0f},
                                              {r.width, r.height * 0.6f}, {1, 1, 1, 1});
        pic->getComponent<engine::Image>()->sprite = p.picture;
        pic->getComponent<engine::Image>()->preserveAspect = true;
        adui::label("AdTitle", go, {0.5f, 0.0f}, {0.0f, r.height * 0.28f}, {r.width, r.height * 0.14f},
                    p.name, std::max(8, static_cast<int>(r.height * 0.1f)))
            ->bold = true;
        adui::label("AdTagline", go, {0.5f, 0.0f}, {0.0f, r.height * 0.14f}, {r.width, r.height * 0.12f},
                    p.tagline, std::max(6, static_cast<int>(r.height * 0.06f)));
    } else {
        // Strip: picture on the left, text beside it. At 360 x 50 pixels the picture is 80 wide
        // around x 45, so it covers 5 to 85; the title is 260 wide around x 220 and covers 90 to
        // 350.
        engine::GameObject* pic = adui::panel("AdPicture", go, {0.0f, 0.5f}, {r.height * 0.9f, 0.0f},
                                              {r.height * 1.6f, r.height * 0.9f}, {1, 1, 1, 1});
        // The x position above is meant as the picture's centre, so the pivot is moved to the
        // middle.
        pic->getComponent<engine::UIRect>()->pivot = {0.5f, 0.5f};
        pic->getComponent<engine::Image>()->sprite = p.picture;
        pic->getComponent<engine::Image>()->preserveAspect = true;
        adui::label("AdTitle", go, {0.5f, 0.5f}, {r.height * 0.8f, 0.0f},
                    {r.width - r.height * 2.0f, r.height}, engine::str(p.name, " - ", p.tagline),
                    std::max(8, static_cast<int>(r.height * 0.3f)));
    }
    marker(go);
    go->setActive(true);
    if (!impression_) {
        // Set when the impression is posted, not when it is raised, so several refreshes within
        // one frame post only one.
        impression_ = true;
        AdSdk::post(0.0, [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            if (!self->onScreen()) {
                self->impression_ = false; // hidden before it was seen: the next show counts
                return;
            }
            AdSdk::trace(self->traceName(), "impression", self->unit_);
            self->onImpression.raise();
            self->onPaid.raise(AdValue{kBannerValueMicros, "USD"});
        });
    }
}

// ---- native overlay ----

void NativeOverlayAd::load(const std::string& unitId, const AdRequest&, const NativeAdOptions&,
                           const LoadDone& done) {
    AdSdk::trace("nativeOverlay", "load", unitId);
    AdSdk::requestFill(AdFormat::Native, unitId, [unitId, done](const AdError* error, int product) {
        if (error) {
            AdSdk::trace("nativeOverlay", "failed", unitId, error);
            if (done)
                done(nullptr, error);
            return;
        }
        AdSdk::trace("nativeOverlay", "loaded", unitId);
        // The callback receives the only lasting owner: if the game does not keep the pointer, the
        // ad is gone when this lambda ends.
        auto ad = std::make_shared<NativeOverlayAd>(unitId, product);
        if (done)
            done(ad, nullptr);
    });
}

NativeOverlayAd::NativeOverlayAd(std::string unit, int product) : unit_(std::move(unit)), product_(product) {}

NativeOverlayAd::~NativeOverlayAd() {
    if (widget_)
        engine::GameObject::destroy(widget_.get());
}

const HouseProduct& NativeOverlayAd::product() const {
    return houseProducts()[static_cast<std::size_t>(product_)];
}

std::string NativeOverlayAd::responseInfo() const {
    return engine::str("{ adapter: HouseAds, unit: ", unit_, ", product: ", product().name, " }");
}

// Makes the ad eligible for the screen: rendered_ is set only here, and an earlier hide() is
// cancelled. The style has no effect on the card.
void NativeOverlayAd::renderTemplate(const NativeTemplateStyle&, AdSize sizeDp, AdPosition position) {
    if (destroyed_)
        return;
    // Negative sizes become 0. The upper limit is applied later by placeInArea, so renderedSize()
    // returns the requested units, not the clamped ones.
    size_ = {std::max(0, sizeDp.width), std::max(0, sizeDp.height)};
    position_ = position;
    rendered_ = true;
    hidden_ = false;
    AdSdk::trace("nativeOverlay", "render", unit_);
    refresh();
}

void NativeOverlayAd::show() {
    // An ad without a rendered template has no size yet, so showing it does nothing and leaves no
    // trace line.
    if (destroyed_ || !rendered_)
        return;
    hidden_ = false;
    AdSdk::trace("nativeOverlay", "show", unit_);
    refresh();
}

void NativeOverlayAd::hide() {
    if (destroyed_)
        return;
    hidden_ = true;
    AdSdk::trace("nativeOverlay", "hide", unit_);
    refresh();
}

void NativeOverlayAd::destroy() {
    if (destroyed_)
        return;
    destroyed_ = true;
    AdSdk::trace("nativeOverlay", "destroy", unit_);
    if (widget_)
        engine::GameObject::destroy(widget_.get());
    widget_ = nullptr;
}

// Needs no loaded flag as the banner does, since an overlay object is created only after a
// successful fill.
bool NativeOverlayAd::onScreen() const { return rendered_ && !hidden_ && !destroyed_; }

engine::Rect NativeOverlayAd::screenRect() const {
    const float d = Display::density();
    return placeInArea(static_cast<float>(size_.width) * d, static_cast<float>(size_.height) * d, position_,
                       Display::safeArea());
}

void NativeOverlayAd::click() {
    if (!onScreen())
        return;
    AdSdk::trace("nativeOverlay", "clicked", unit_);
    onClicked.raise();
    openStorePage(product().identifier);
}

void NativeOverlayAd::refresh() {
    if (!onScreen()) {
        if (widget_)
            widget_->setActive(false);
        return;
    }
    if (!engine::Engine::tryCurrent())
        return;
    if (!widget_) {
        std::weak_ptr<NativeOverlayAd> weak = weak_from_this();
        widget_ = pressable("NativeOverlayView", {0.1f, 0.12f, 0.18f, 0.98f}, [weak] {
            if (auto self = weak.lock())
                self->click();
        });
        const engine::Rect r = screenRect();
        engine::GameObject* go = widget_.get();
        placeWidget(go, r);
        const HouseProduct& p = product();
        engine::GameObject* pic = adui::panel("AdPicture", go, {0.5f, 1.0f}, {0.0f, -r.height * 0.05f},
                                              {r.width * 0.9f, r.height * 0.55f}, {1, 1, 1, 1});
        pic->getComponent<engine::Image>()->sprite = p.picture;
        pic->getComponent<engine::Image>()->preserveAspect = true;
        // 6% of the card's height, between 8 and 40: a card 250 pixels high gets 15, and its
        // tagline two thirds of that, 10.
        const int font = std::clamp(static_cast<int>(r.height * 0.06f), 8, 40);
        adui::label("AdTitle", go, {0.5f, 0.0f}, {0.0f, r.height * 0.3f}, {r.width, r.height * 0.08f}, p.name,
                    font)
            ->bold = true;
        adui::label("AdTagline", go, {0.5f, 0.0f}, {0.0f, r.height * 0.2f}, {r.width, r.height * 0.08f},
                    p.tagline, std::max(6, font * 2 / 3));
        // Only a picture of a button: it has no handler of its own, as the click handler sits on
        // the card's root.
        adui::panel("AdInstall", go, {0.5f, 0.0f}, {0.0f, r.height * 0.08f},
                    {r.width * 0.5f, r.height * 0.09f}, {0.1f, 0.6f, 0.25f, 1.0f});
        adui::label("AdInstallLabel", go, {0.5f, 0.0f}, {0.0f, r.height * 0.08f},
                    {r.width * 0.5f, r.height * 0.09f}, "Install", std::max(6, font * 2 / 3));
        marker(go);
        // The ad-choices mark in the top-right corner.
        adui::label("AdChoices", go, {1.0f, 1.0f}, {-4.0f, -2.0f}, {24.0f, 20.0f}, "i", 14);
    }
    widget_->setActive(true);
    // An overlay carries one product for life, so once the impression has been raised the flag
    // stays set and hiding and showing again pays nothing more.
    if (!impression_) {
        impression_ = true;
        std::weak_ptr<NativeOverlayAd> weak = weak_from_this();
        AdSdk::post(0.0, [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            // Hidden or destroyed before the posted call ran: nothing is raised, and the cleared
            // flag lets the next refresh on screen post again.
            if (!self->onScreen()) {
                self->impression_ = false;
                return;
            }
            AdSdk::trace("nativeOverlay", "impression", self->unit_);
            self->onImpression.raise();
            self->onPaid.raise(AdValue{kNativeValueMicros, "USD"});
        });
    }
}

} // namespace platform
