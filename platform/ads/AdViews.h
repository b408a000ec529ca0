#pragma once
// The stand-in SDK's views that share the screen with the game: banner views (an adaptive strip
// or a medium rectangle) and the native overlay (a card rendered from a template). They load
// through the same path as the full-screen formats (fill, latency, errors, the "Ad" trace) and
// are drawn as real widgets on their own canvas, in screen pixels, inside the display's safe area.
// A banner view shows itself as soon as it has loaded unless it was hidden.
//
// The display is read from the `display` section of `--platform FILE`: `dpi` (default 160) and
// `safeArea` (insets in pixels: `left`, `right`, `top`, `bottom`; default none). A density of 0,
// a negative one or an absurd one is replaced by a sane value (logged once), and no view is ever
// larger than the safe area.
#include "engine/core/Event.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "platform/ads/AdSdk.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
}

namespace platform {

/// Where a view sits on the screen. Values as the SDK numbers them.
enum class AdPosition : int {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};
/// "Top", "Bottom", ..., "Center"; "Unknown" for other values.
const char* adPositionName(AdPosition p);

/// A view's size in density-independent units (160 units to the inch).
struct AdSize {
    int width = 0;
    int height = 0;
    /// The anchored adaptive banner for the current orientation at `widthDp`: the width clamped to
    /// the safe area, the height a fraction of it between 50 and 90 units.
    static AdSize anchoredAdaptive(int widthDp);
    /// The fixed medium rectangle, 300 x 250.
    static AdSize mediumRectangle();
};

/// The display the views are laid out on.
class Display {
public:
    /// The dots per inch as reported (may be 0 or absurd, as phones report it).
    static float reportedDpi();
    /// The dots per inch used for layout: the reported value, or 160 when it is not a positive
    /// number between 60 and 1000 (warned once per run).
    static float dpi();
    /// Pixels per density-independent unit, `dpi() / 160`.
    static float density();
    /// The safe area in pixels from the screen's top-left corner (never empty).
    static engine::Rect safeArea();
    /// Re-reads the section (tests; `Platform::load` callers).
    static void reload();
};

/// The native ad's options and template (passed on; the card's look is the stand-in's).
struct NativeAdOptions {
    std::string mediaAspectRatio = "any";
    std::string adChoicesPlacement = "topRight";
};
struct NativeTemplateStyle {
    std::string templateId = "medium";
};

/// A banner view. Created by the game, loaded on request; its events arrive on later frames.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    /// `format` is Banner for the adaptive strip and Native for the medium rectangle (the trace's
    /// format names them "banner" and "nativeBanner").
    static std::shared_ptr<BannerView> create(std::string unitId, AdSize size, AdPosition position,
                                              bool mediumRectangle = false);
    ~BannerView();

    engine::Event<> onLoaded;
    engine::Event<AdError> onLoadFailed;
    engine::Event<AdValue> onPaid;
    engine::Event<> onImpression;
    engine::Event<> onClicked;
    engine::Event<> onOpened;
    engine::Event<> onClosed;

    /// Loads an ad; when it arrives it is shown unless the view is hidden.
    void loadAd(const AdRequest& request);
    void show();
    void hide();
    /// Drops the view and its widgets; later calls do nothing.
    void destroy();
    void setPosition(AdPosition position);

    /// Size on the screen in pixels (0 until an ad has loaded).
    float heightInPixels() const;
    float widthInPixels() const;
    /// Where the view is drawn, pixels from the top-left corner.
    engine::Rect screenRect() const;
    /// An ad has loaded, the view is not hidden and not destroyed.
    bool onScreen() const;
    bool loaded() const { return loaded_; }
    AdPosition position() const { return position_; }
    const std::string& unitId() const { return unit_; }
    /// A press on the strip: the click events and the promoted game's store page.
    void click();

    BannerView(std::string unit, AdSize size, AdPosition position, bool mediumRectangle);

private:
    void refresh();
    const char* traceName() const;

    std::string unit_;
    AdSize size_;
    AdPosition position_;
    bool medium_ = false;
    bool loaded_ = false;
    bool loading_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
    bool impression_ = false;
    int product_ = 0;
    engine::Ref<engine::GameObject> widget_;
};

/// A native ad that the SDK renders from a template as an overlay.
class NativeOverlayAd : public std::enable_shared_from_this<NativeOverlayAd> {
public:
    using LoadDone = std::function<void(std::shared_ptr<NativeOverlayAd> ad, const AdError* error)>;
    /// Loads a native ad; `done` runs once on the main thread with the ad or an error.
    static void load(const std::string& unitId, const AdRequest& request, const NativeAdOptions& options,
                     const LoadDone& done);
    ~NativeOverlayAd();

    engine::Event<AdValue> onPaid;
    engine::Event<> onClicked;
    engine::Event<> onImpression;
    engine::Event<> onOpened;
    engine::Event<> onClosed;

    /// Lays the card out at `sizeDp` (clamped to the safe area) at `position`; shown at once.
    void renderTemplate(const NativeTemplateStyle& style, AdSize sizeDp, AdPosition position);
    void show();
    void hide();
    void destroy();
    std::string responseInfo() const;

    bool rendered() const { return rendered_; }
    bool onScreen() const;
    engine::Rect screenRect() const;
    AdSize renderedSize() const { return size_; }
    const HouseProduct& product() const;
    void click();

    NativeOverlayAd(std::string unit, int product);

private:
    void refresh();

    std::string unit_;
    int product_ = 0;
    bool rendered_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
    bool impression_ = false;
    AdSize size_;
    AdPosition position_ = AdPosition::Center;
    engine::Ref<engine::GameObject> widget_;
};

/// The pixel rectangle (from the top-left corner) of a view of `w` x `h` pixels at `position`
/// inside `area`; the size is clamped to the area first.
engine::Rect placeInArea(float w, float h, AdPosition position, const engine::Rect& area);

} // namespace platform
