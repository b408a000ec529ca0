#pragma once
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/renderdata/Material.h"
#include "engine/renderdata/RenderRegistry.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {

/// One recorded trail point: world position and the game time it was recorded at.
struct TrailPoint {
    glm::vec3 position{0.0f};
    double time = 0.0;
};

/// A ribbon behind a moving object (the ball's flight). In its late update, while `time` > 0,
/// the object is enabled and `emitting` is on, the transform's world position is added when it
/// moved at least `minVertexDistance` from the last point; points older than `time` seconds of
/// game time drop off the tail, also while not emitting.
class TrailRenderer : public Component, public RenderRegistered<TrailRenderer> {
public:
    /// How long a point stays, seconds of game time. 0 or less records nothing.
    float time = 5.0f;
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    /// Colour at the head (newest point) and at the tail.
    Color startColor{1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.1f;
    bool emitting = true;
    MaterialPtr sharedMaterial;

    /// Sets both the head and tail colour (tail keeps alpha 0 for a fade).
    void setColor(Color c);

    /// Drops every point (the trail starts again from the current position).
    void clear();
    /// Points, oldest first.
    const std::vector<TrailPoint> &points() const { return points_; }
    int positionCount() const { return static_cast<int>(points_.size()); }
    /// Width at a fraction along the trail (0 = head/newest, 1 = tail/oldest).
    float widthAt(float fraction) const;

    void lateUpdate() override;

private:
    std::vector<TrailPoint> points_;
};

/// A polyline through given points (aim guides, debug lines).
class LineRenderer : public Component, public RenderRegistered<LineRenderer> {
public:
    /// Points in world space, or in the object's local space when `useWorldSpace` is false.
    std::vector<glm::vec3> positions;
    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor{1.0f};
    Color endColor{1.0f};
    bool loop = false;
    MaterialPtr sharedMaterial;

    void setPositions(std::vector<glm::vec3> p) { positions = std::move(p); }
    void setPosition(int index, const glm::vec3 &p);
    int positionCount() const { return static_cast<int>(positions.size()); }
    /// Resizes the point list (new points at the origin).
    void setPositionCount(int n);
    void setWidth(float start, float end);
    void setColors(Color start, Color end);
    /// A point in world space, whatever `useWorldSpace` says.
    glm::vec3 worldPosition(int index) const;
};

} // namespace engine
