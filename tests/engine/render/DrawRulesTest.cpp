// The net sheet's on-screen footprint, against one measured the long way: the pixel next to a
// point cast back onto the sheet.
#include "engine/render/DrawRules.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

using engine::netFootprintTexels;
using engine::netSheetNear;

constexpr glm::vec2 kViewport(1280.0f, 720.0f);

struct SheetView {
    const char* name;
    glm::vec3 eye;
    glm::vec3 centre;
    float yawDegrees; // the sheet's turn about the vertical
    glm::vec2 size;   // metres
};

glm::mat4 viewProjOf(const SheetView& v) {
    return glm::perspective(glm::radians(45.0f), kViewport.x / kViewport.y, 0.3f, 1000.0f) *
           glm::lookAt(v.eye, glm::vec3(0.0f, 1.2f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::mat4 modelOf(const SheetView& v) {
    return glm::translate(glm::mat4(1.0f), v.centre) *
           glm::rotate(glm::mat4(1.0f), glm::radians(v.yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f)) *
           glm::scale(glm::mat4(1.0f), glm::vec3(v.size, 1.0f));
}

glm::vec2 uvScaleOf(const SheetView& v) { return v.size / 0.48f; }

// The sheet's own coordinates where the ray through a pixel meets its plane.
glm::vec2 sheetAt(const glm::mat4& viewProj, const glm::mat4& model, glm::vec2 pixel) {
    const glm::mat4 inv = glm::inverse(viewProj * model);
    const glm::vec2 ndc = pixel / kViewport * 2.0f - 1.0f;
    glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f), b = inv * glm::vec4(ndc, 1.0f, 1.0f);
    a /= a.w;
    b /= b.w;
    const float t = a.z / (a.z - b.z); // the sheet is its local z = 0
    return glm::vec2(a + t * (b - a));
}

// The largest footprint over pixels on the sheet, each from its neighbours one pixel away.
float measuredFootprint(const SheetView& v) {
    const glm::mat4 vp = viewProjOf(v), model = modelOf(v);
    const glm::vec2 cells = engine::kNetCellsPerTile * uvScaleOf(v);
    float worst = 0.0f;
    for (int j = 0; j <= 20; ++j)
        for (int i = 0; i <= 20; ++i) {
            const glm::vec4 c = vp * model *
                                glm::vec4(static_cast<float>(i) / 20.0f - 0.5f,
                                          static_cast<float>(j) / 20.0f - 0.5f, 0.0f, 1.0f);
            const glm::vec2 px = (glm::vec2(c) / c.w * 0.5f + 0.5f) * kViewport;
            const glm::vec2 at = sheetAt(vp, model, px);
            const glm::vec2 dx = (sheetAt(vp, model, px + glm::vec2(1, 0)) - at) * cells;
            const glm::vec2 dy = (sheetAt(vp, model, px + glm::vec2(0, 1)) - at) * cells;
            const float fx = std::abs(dx.x) + std::abs(dy.x), fy = std::abs(dx.y) + std::abs(dy.y);
            worst = std::max(worst, engine::kNetTexelsPerCell * std::max(fx, fy));
        }
    return worst;
}

TEST(NetFootprint, MatchesThePixelStepsMeasuredOnTheSheetAndPicksTheNearProfileOnlyWhereItHolds) {
    // the goal's back net from behind it, the same far up the field, a side net seen slanting,
    // and the back net turned almost edge on
    const SheetView views[] = {
        {"back net, close behind", {0.0f, 2.2f, 6.0f}, {0.0f, 1.22f, 2.1f}, 0.0f, {7.7f, 2.54f}},
        {"back net, far", {0.0f, 2.2f, 60.0f}, {0.0f, 1.22f, 2.1f}, 0.0f, {7.7f, 2.54f}},
        {"side net, slanting", {0.0f, 2.2f, 6.0f}, {-3.8f, 1.22f, 1.0f}, 90.0f, {2.1f, 2.54f}},
        {"back net, edge on", {0.0f, 2.2f, 6.0f}, {0.0f, 1.22f, 2.1f}, 88.0f, {7.7f, 2.54f}},
    };
    bool sawNear = false, sawFar = false;
    for (const SheetView& v : views) {
        SCOPED_TRACE(v.name);
        const float worked = netFootprintTexels(viewProjOf(v), modelOf(v), uvScaleOf(v), kViewport);
        const float measured = measuredFootprint(v);
        ASSERT_TRUE(std::isfinite(worked));
        // a pixel's step differs from the rate at its start by the curve of the projection,
        // most when edge on
        EXPECT_NEAR(worked, measured, 0.1f * measured);
        // the near profile only where the finest pixel of the sheet stays under the floor
        if (netSheetNear(worked)) {
            EXPECT_LT(measured, engine::kNetFloorTexels);
            sawNear = true;
        } else {
            sawFar = true;
        }
    }
    EXPECT_TRUE(sawNear && sawFar) << "the views should take both profiles";
}

TEST(NetFootprint, ASheetReachingBehindTheEyeIsNeverNear) {
    // the eye stands inside the sheet's span, so part of it lies behind the eye plane
    const SheetView v{"through the eye", {0.0f, 1.2f, 2.0f}, {0.0f, 1.2f, 2.0f}, 90.0f, {7.7f, 2.54f}};
    const float worked = netFootprintTexels(viewProjOf(v), modelOf(v), uvScaleOf(v), kViewport);
    EXPECT_FALSE(netSheetNear(worked));
}

} // namespace
