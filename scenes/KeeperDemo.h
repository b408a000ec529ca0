#pragma once

namespace scenes {

inline constexpr const char *kKeeperDemoSceneName = "KeeperDemo";
/// Steering of the computer's shot ends this far (metres) in front of the goal line.
inline constexpr float kKeeperDemoBallControlLimit = 8.0f;
/// Seconds from a new turn to the computer's shot.
inline constexpr float kKeeperDemoShootAfterSeconds = 1.5f;

/// "KeeperDemo": the computer shoots on its own after every new turn and the player keeps goal
/// with the on-screen left and right arrows (or the arrow keys), seen from behind the goal.
void buildKeeperDemo();

} // namespace scenes
