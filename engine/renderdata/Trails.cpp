/*
 * Keeps the timed points of a moving ribbon and the editable points of a line. A trail's late
 * update drops expired points from the front, then may append the current position at the back, so
 * points stay oldest first and expiry can stop at the first survivor.
 */
#include "engine/renderdata/Trails.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <glm/gtx/norm.hpp>

namespace engine {

void TrailRenderer::setColor(Color c) {
    startColor = c;
    endColor = Color(c.r, c.g, c.b, 0.0f);
}

void TrailRenderer::clear() { points_.clear(); }

float TrailRenderer::widthAt(float fraction) const {
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    return startWidth + (endWidth - startWidth) * f;
}

void TrailRenderer::lateUpdate() {
    if (time <= 0.0f) {
        points_.clear();
        return;
    }
    const double now = Time::time();
    const double cutoff = now - static_cast<double>(time);
    auto firstKept =
        std::find_if(points_.begin(), points_.end(), [&](const TrailPoint &p) { return p.time > cutoff; });
    points_.erase(points_.begin(), firstKept);
    if (!emitting)
        return;
    const glm::vec3 here = transform()->position();
    // Squared lengths spare a square root. Once every point has expired, even a resting object
    // gets a new one.
    if (points_.empty() ||
        glm::distance2(points_.back().position, here) >= minVertexDistance * minVertexDistance)
        points_.push_back({here, now});
}

void LineRenderer::setPosition(int index, const glm::vec3 &p) {
    if (index >= 0 && index < positionCount())
        positions[static_cast<std::size_t>(index)] = p;
}

void LineRenderer::setPositionCount(int n) {
    positions.resize(static_cast<std::size_t>(std::max(0, n)), glm::vec3(0.0f));
}

void LineRenderer::setWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
}

void LineRenderer::setColors(Color start, Color end) {
    startColor = start;
    endColor = end;
}

glm::vec3 LineRenderer::worldPosition(int index) const {
    // at() throws for a bad index, including a negative one, which the cast makes huge;
    // setPosition ignores such an index.
    const glm::vec3 p = positions.at(static_cast<std::size_t>(index));
    return useWorldSpace ? p : transform()->transformPoint(p);
}

} // namespace engine
