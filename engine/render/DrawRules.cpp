#include "engine/render/DrawRules.h"

namespace engine {

FigurePartLook figurePartLook(const Figure& figure, FigurePart part) {
    FigurePartLook look;
    const Color c = figure.partColor(part);
    look.kit = !figure.kitTexture.empty() &&
               (part == FigurePart::Shirt || part == FigurePart::Shorts || part == FigurePart::Socks);
    // the kit sheet brings the colours; the part's alpha still says how see-through it is
    look.color = look.kit ? glm::vec4(1.0f, 1.0f, 1.0f, c.a) : glm::vec4(c);
    look.blended = look.color.a < 1.0f;
    return look;
}

glm::vec4 additiveColor(const glm::vec4& color, const glm::vec4& tint) { return 2.0f * color * tint; }

} // namespace engine
