#include "engine/render/DrawRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

float netFootprintTexels(const glm::mat4& viewProj, const glm::mat4& model, glm::vec2 uvScale,
                         glm::vec2 viewport) {
    const glm::mat4 m = viewProj * model;
    // clip position and its rates along the sheet's two directions: the projection is linear in
    // the sheet's coordinates before the divide
    const glm::vec4 dcdx = m[0], dcdy = m[1];
    // A grid of points over the sheet, its edges included: the footprint of a plane under
    // perspective changes smoothly, and the margin of netSheetNear covers what lies between.
    constexpr int kSteps = 8;
    float worst = 0.0f;
    for (int j = 0; j <= kSteps; ++j)
        for (int i = 0; i <= kSteps; ++i) {
            const float x = static_cast<float>(i) / kSteps - 0.5f, y = static_cast<float>(j) / kSteps - 0.5f;
            const glm::vec4 c = m * glm::vec4(x, y, 0.0f, 1.0f);
            if (c.w <= 1e-4f)
                return std::numeric_limits<float>::infinity();
            // screen position s = half viewport * c.xy / c.w; its rates along the sheet
            const glm::vec2 half = 0.5f * viewport;
            const glm::vec2 sx = half * (glm::vec2(dcdx) * c.w - glm::vec2(c) * dcdx.w) / (c.w * c.w);
            const glm::vec2 sy = half * (glm::vec2(dcdy) * c.w - glm::vec2(c) * dcdy.w) / (c.w * c.w);
            // the sheet's coordinates per pixel: the inverse of [sx sy]
            const float det = sx.x * sy.y - sy.x * sx.y;
            if (std::abs(det) < 1e-12f)
                return std::numeric_limits<float>::infinity();
            // rows: d(sheet x)/d(screen x, screen y) and d(sheet y)/d(screen x, screen y)
            const glm::vec2 ux(sy.y / det, -sy.x / det), uy(-sx.y / det, sx.x / det);
            const float cellsX = kNetCellsPerTile * uvScale.x, cellsY = kNetCellsPerTile * uvScale.y;
            const float fx = cellsX * (std::abs(ux.x) + std::abs(ux.y));
            const float fy = cellsY * (std::abs(uy.x) + std::abs(uy.y));
            worst = std::max(worst, kNetTexelsPerCell * std::max(fx, fy));
        }
    return worst;
}

} // namespace engine
