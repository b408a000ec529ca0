#pragma once
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace engine {

/// How a canvas maps its reference units to screen pixels.
enum class CanvasScaleMode {
    /// One reference unit is one screen pixel.
    ConstantPixelSize,
    /// Units scale with the screen: the canvas is laid out at `referenceResolution` and stretched
    /// by a factor blended (logarithmically) between the width ratio and the height ratio of the
    /// screen; a canvas that keeps clear of reserved edges is shrunk by the share of the screen
    /// they take on the tighter axis.
    ScaleWithScreenSize,
};

/// The root of a UI tree. Put it on a root object (or any object); every descendant with a
/// `UIRect` is one of its widgets. The canvas itself covers the whole screen.
/// Canvases are drawn and hit-tested in `sortOrder` (higher on top; equal orders keep creation
/// order). A canvas nested inside another canvas's tree is laid out and drawn as part of the
/// outer one (its own scale settings and order are ignored).
class Canvas : public Component {
public:
    /// Size of the layout in reference units (scene authors lay widgets out against this).
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    /// 0 matches the screen width, 1 the height, in between a logarithmic blend.
    float matchWidthOrHeight = 0.0f;
    /// Higher values are drawn later and hit first.
    int sortOrder = 0;
    /// Lays the canvas out inside the screen's free area (`UILayout::reservedInsets()` taken off:
    /// the device's unsafe edges and the bands that ads hold). The canvases that draw those
    /// bands and the full-screen overlays above them turn it off and take the whole screen.
    bool keepsClearOfReserved = true;

    /// Changes whenever a canvas is made (or copied) or freed anywhere: with the objects' epoch
    /// it tells a remembered list of the scene's canvases that it must be found again.
    static std::uint64_t lifeEpoch();

    /// Screen pixels per reference unit for the current layout area (always > 0).
    float scaleFactor() const;
    /// Size of the canvas in its own units (layout area / scaleFactor()).
    glm::vec2 size() const;
    /// The whole screen in pixels, y up from the bottom.
    Rect screenRect() const;
    /// Where the canvas is laid out, in screen pixels with y up: the whole screen, or the free area
    /// when `keepsClearOfReserved` (never empty: insets that leave nothing are ignored).
    Rect layoutRect() const;
    /// The outermost canvas this object belongs to (itself when it is a root canvas).
    Canvas *rootCanvas() const;

private:
    // Counts the canvas's birth and death whichever constructor makes it.
    struct LifeMark {
        LifeMark();
        LifeMark(const LifeMark &);
        LifeMark &operator=(const LifeMark &) = default;
        ~LifeMark();
    };
    LifeMark life_;
};

/// The anchored rectangle of a widget, laid out inside its parent's rectangle (or the canvas).
/// Positions are canvas units, x right and y up:
/// - the anchors pick a box inside the parent, as fractions of the parent's size
///   (anchorMin = anchorMax gives a point, 0..1 on an axis stretches along it);
/// - `sizeDelta` is the size added to the anchor box (for point anchors: the widget's size);
/// - `pivot` (fractions of the widget's own size) is the point placed at the anchor reference
///   point plus `anchoredPosition`.
/// The transform's local scale (x, y) scales the widget and its children about the pivot.
/// The transform's positions are not used for layout.
class UIRect : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    /// The rectangle in its parent's local units, lower-left corner relative to the parent's
    /// lower-left corner (before this widget's own scale).
    Rect localRect() const;
    /// The rectangle in screen pixels (y up from the bottom, like engine::Input positions),
    /// from the parent chain and the canvas scale. Without a canvas above it, the screen is the
    /// parent area and one unit is one pixel.
    Rect screenRect() const;
    /// The canvas this widget lives in (nearest Canvas up the chain), or nullptr.
    Canvas *canvas() const;

    /// Convenience: anchors stretch over the whole parent with no margin.
    void stretchToParent();
    /// Convenience: point anchors and pivot at `anchor`, at `position` with `size`.
    void place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
};

} // namespace engine
