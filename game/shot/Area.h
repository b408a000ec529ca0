#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

namespace game {

/// Where a shot went in. `Normal` and `None` are ordinary outcomes; every other value is a
/// high-scoring ("critical") area.
enum class Area : std::int32_t {
    Top = 0,
    Left = 1,
    Right = 2,
    Normal = 3,
    CornerLeft = 4,
    CornerRight = 5,
    None = 6
};

/// The area's name as the trace and the logs write it ("Top", "CornerLeft", ...).
constexpr std::string_view areaName(Area a) {
    switch (a) {
    case Area::Top: return "Top";
    case Area::Left: return "Left";
    case Area::Right: return "Right";
    case Area::Normal: return "Normal";
    case Area::CornerLeft: return "CornerLeft";
    case Area::CornerRight: return "CornerRight";
    case Area::None: return "None";
    }
    return "None";
}

/// True for the high-scoring areas (everything but `Normal` and `None`).
constexpr bool isCriticalArea(Area a) { return a != Area::Normal && a != Area::None; }

/// Callback type of the end-of-shot event: whether it was a goal, and the area it went in.
using GoalEvent = std::function<void(bool isGoal, Area area)>;

} // namespace game
