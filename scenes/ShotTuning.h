#pragma once

namespace scenes {

inline constexpr const char *kShotTuningSceneName = "ShotTuning";
inline constexpr float kShotTuningBallControlLimit = 8.0f;

/// "ShotTuning": the free-kick stage with the tuning panels of the flick (`ShootDebug`), the
/// computer shooter (`ShootAIDebug`), the keeper (`GKDebug`) and the steered keeper
/// (`GKHorizontalFlyDebug`), the new-turn and wall controls, the instant replay, and the
/// computer's automatic shot (`DemoShootAI`, off until its toggle is switched on).
void buildShotTuning();

} // namespace scenes
