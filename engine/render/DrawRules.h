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

} // namespace engine
