#pragma once
#include <glm/glm.hpp>
#include <vector>

namespace scenes {

/// A target of a hurdle layout: centre x and height y on the goal mouth, side length, points.
struct HurdleTarget {
    float x, y, size;
    int points;
};
/// A fixed obstacle ("cubewall"): centre x, distance z (negative, in front of the goal), width
/// and height.
struct HurdleWall {
    float x, z, width, height;
};
/// One layout of the hurdle levels.
struct HurdleLevel {
    int number;
    glm::vec2 spot; ///< ball spot (x, z)
    float keeperRate;
    int required;
    std::vector<HurdleTarget> targets;
    std::vector<HurdleWall> walls;
    /// Obstacles placed on a random side of the middle.
    int randomWalls;
};
/// Layout 0 (no level chosen) and levels 1 to 10.
const std::vector<HurdleLevel>& hurdleLevels();

/// The hurdle scene "soccer hurdles": the free-kick pieces without the wall, the keeper with its
/// scripted glide, the detection planes, the bulging net, one layout per level (targets,
/// obstacles, the ball's spot) chosen by `Level_manager`, the five-shot `SimpleMatchLogic`, the
/// level HUD, the instruction panel and flick hint, the next-level buttons and the finish panel.
void buildHurdles();

inline constexpr const char* kHurdleSceneName = "soccer hurdles";

} // namespace scenes
