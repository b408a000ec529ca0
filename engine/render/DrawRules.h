#pragma once
// Small colour and routing rules of the 3D pass, kept free of OpenGL so that they can be tested.
#include "engine/renderdata/Figure.h"

#include <glm/glm.hpp>

namespace engine {

/// How one body part of a figure is drawn.
struct FigurePartLook {
    /// Colour the part's primitive is drawn in (multiplied with its texture). A part wearing the
    /// kit texture draws white, keeping the part colour's alpha.
    glm::vec4 color{1.0f};
    /// The part wears the figure's kit texture (shirt, shorts and socks when it has one).
    bool kit = false;
    /// The part is drawn in the blended pass (sorted back to front, no depth write) because its
    /// colour is see-through (alpha < 1); else it is drawn opaque.
    bool blended = false;
};

/// The look of a figure's part: its colour, whether the kit texture covers it, and its draw list.
[[nodiscard]] FigurePartLook figurePartLook(const Figure& figure, FigurePart part);

/// The tint an additive material draws with when it sets no "_TintColor": mid grey, which leaves
/// its colour as it is.
inline constexpr glm::vec4 kAdditiveDefaultTint{0.5f};

/// The colour an additive particle material draws with: colour x tint x 2 on every channel, so
/// that a tint of mid grey (or alpha 0.5) leaves the colour as it is. The result is not clamped;
/// the frame buffer clamps what it blends.
[[nodiscard]] glm::vec4 additiveColor(const glm::vec4& color, const glm::vec4& tint);

/// Cells of the net per unit of its texture coordinate: four to a tile.
inline constexpr float kNetCellsPerTile = 4.0f;
/// Texels of the net's texture across one cell.
inline constexpr float kNetTexelsPerCell = 16.0f;
/// The footprint, in net texels per pixel, at and under which the net's cords take their
/// narrowest profile: a finer footprint changes nothing in the picture.
inline constexpr float kNetFloorTexels = 2.0f;

/// The largest footprint, in net texels per pixel, that a net sheet shows anywhere on screen:
/// the sum over the screen's two axes of how far its cell coordinate moves in one pixel, the
/// larger of the sheet's two directions (as the shader's footprint is taken). The sheet is the
/// unit quad (x and y from -0.5 to 0.5, texture coordinate 0 to 1) placed by `model` and tiled
/// `uvScale` times; `viewport` is the camera's size in pixels. Worked out at points spread over
/// the sheet, and infinite when part of the sheet lies at or behind the camera's eye plane.
[[nodiscard]] float netFootprintTexels(const glm::mat4& viewProj, const glm::mat4& model, glm::vec2 uvScale,
                                       glm::vec2 viewport);

/// A net sheet whose footprint stays at or under the narrowest profile's with a margin, so that
/// the shader can leave the footprint out and draw the same picture.
[[nodiscard]] inline bool netSheetNear(float footprintTexels) {
    return footprintTexels * 1.25f <= kNetFloorTexels;
}

} // namespace engine
