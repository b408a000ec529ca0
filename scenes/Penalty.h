#pragma once

namespace engine {
class Animation;
class GameObject;
} // namespace engine

namespace scenes {

/// A kicker figure on `kicker` with its clips: "rest", "shoot" (the player's strike; event
/// "Mykick" when the foot meets the ball) and "Aikick" (a run-up of three strides and the strike;
/// events "Aikick" and "playAudio" at the strike, 1.0 s in).
engine::Animation* addKickerClips(engine::GameObject* kicker);

/// The penalty scene "Penalty": the duel from the penalty spot with animated kickers. The
/// player's kicker ("Userplayer") strikes at the flick; on the computer's turns the second camera
/// takes over and the computer's kicker ("AI_shot") runs up after 2 or 3 s and strikes, which
/// fires the duel's AI shot. The keeper buttons, score rows and result panel are the duel's.
void buildPenalty();
inline constexpr const char* kPenaltySceneName = "Penalty";
/// Distance of the penalty spot from the goal line.
inline constexpr float kPenaltySpotDistance = 11.0f;

/// The keeper test rig "KeeperRig": a match keeper in his goal and a kicker who shoots the match
/// ball at him every 6.3 s (`ShootTest`).
void buildKeeperRig();
inline constexpr const char* kKeeperRigSceneName = "KeeperRig";

} // namespace scenes
