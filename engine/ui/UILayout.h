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

/// Layout helpers shared by the UI system, the touch controls and the renderer.
class UILayout {
public:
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
