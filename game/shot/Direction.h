#pragma once

namespace game {

/// Side of the goal a computer shot goes to.
enum class Direction : int { Left = 0, Right = 1, Both = 2 };

} // namespace game
