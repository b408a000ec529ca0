#pragma once

namespace scenes {

/// The duel scene "7.SimpleMatchLogic": the free-kick pieces (pitch, goal, ball, keeper, wall,
/// shot cameras) with `SimpleMatchLogic`, `SimpleSoundLogic` and the sound manager, the score
/// labels and result circles, the result panel with its restart button ("RestartButton"), and the
/// keeper buttons "GKLeft" / "GKRight" shown on the computer's turns (arrow keys press them).
void buildDuel();

/// The duel's scene name.
inline constexpr const char* kDuelSceneName = "7.SimpleMatchLogic";
/// Steering of a kicked ball ends this far (metres) in front of the goal line.
inline constexpr float kDuelBallControlLimit = 8.0f;
/// Seconds from the computer's turn being prepared to its kick.
inline constexpr float kDuelComputerShootAfterSeconds = 1.5f;

} // namespace scenes
