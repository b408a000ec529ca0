#pragma once

namespace scenes {

/// The free-kick scene "FreeKick": ball, goal, keeper, wall, shot cameras and the automatic turn
/// reset; the player swipes up across the ball to shoot.
void buildFreeKick();

/// Seconds after the scene starts before the swipe is read (the camera has settled by then).
inline constexpr float kFreeKickTouchDelaySeconds = 0.5f;
/// Steering of a kicked ball ends this far (metres) in front of the goal line.
inline constexpr float kFreeKickBallControlLimit = 8.0f;

} // namespace scenes
