#pragma once
#include "engine/core/Geometry.h"

#include <glm/glm.hpp>

namespace engine {

class Canvas;
class GameObject;
class UIRect;

/// A layout frame: the local space an object's children are laid out in, and how it maps to
/// screen pixels (point * scale + offset). `size` is the frame's extent in local units; its
/// lower-left corner is the local origin.
struct UIFrame {
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 toScreen(glm::vec2 local) const { return local * scale + offset; }
    /// The whole frame in screen pixels.
    Rect screenRect() const {
        const glm::vec2 p = toScreen(glm::vec2(0.0f));
        return Rect{p.x, p.y, size.x * scale.x, size.y * scale.y};
    }
};

/// Screen edges that the game's canvases keep clear of, in pixels from each edge.
struct ScreenInsets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool operator==(const ScreenInsets &) const = default;
};

/// Layout helpers shared by the UI system, the touch controls and the renderer.
class UILayout {
public:
    /// The edges the canvases with `keepsClearOfReserved` lay out around (the safe area's insets
    /// and an ad's band, set by the game each frame; the current engine's, none in a new engine).
    /// Negative or non-finite values count as 0.
    static void setReservedInsets(const ScreenInsets &insets);
    static const ScreenInsets &reservedInsets();
    /// The screen without the reserved edges, in pixels with y up; the whole screen when the
    /// insets would leave no room.
    static Rect freeArea();
    /// The frame of a root canvas (the whole screen at the canvas scale).
    static UIFrame canvasFrame(const Canvas &c);
    /// The whole screen, one unit per pixel.
    static UIFrame screenFrame();
    /// The frame of a widget laid out in `parent` (anchors, pivot, size, local scale).
    static UIFrame childFrame(const UIFrame &parent, const UIRect &r);
    /// The frame of any object: its own UIRect's frame, or its parent's frame when it has none
    /// (root canvases give the canvas frame; objects under no canvas start from the screen).
    static UIFrame frameOf(const GameObject &go);
};

} // namespace engine
