#pragma once
#include "engine/anim/AnimationClip.h"
#include "engine/core/Geometry.h"

#include <glm/glm.hpp>
#include <map>
#include <string>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {
class Ball;
class CoreGame;
} // namespace game

namespace scenes {

/// The clips of the match figures, shared by every player (or keeper) of one scene.
using MatchClips = std::map<std::string, engine::AnimationClipPtr>;
/// Clips of an outfield player (lengths at speed 1; the players set their own speeds).
MatchClips makeOutfieldClips();
/// Clips of a match keeper.
MatchClips makeKeeperClips();

/// Dimensions of the match pitch (metres); the long axis runs along x, the local side attacks +x.
struct MatchPitch {
    static constexpr float kHalfLength = 32.0f;
    static constexpr float kHalfWidth = 20.0f;
    static constexpr float kGoalHalfWidth = 3.66f;
    static constexpr float kGoalHeight = 2.44f;
    static constexpr float kGoalDepth = 2.0f;
    static constexpr float kPenaltyDepth = 14.0f;
    static constexpr float kPenaltyHalfWidth = 14.0f;
    static constexpr float kGoalKickSpotDistance = 5.5f;
    static constexpr float kBallRadius = 0.11f;
    static constexpr float kBallMassKg = 6.5f;
    static constexpr float kBallDragPerSecond = 0.2f;
    /// Layers: players and keepers; the keepers' dive sensors, which only the ball concerns.
    static constexpr int kPlayerLayer = 9;
    static constexpr int kSensorLayer = 8;
    /// The pitch's fixed objects (boards, goal frames and nets) and its trigger volumes.
    static constexpr int kSceneryLayer = 10;
    /// The ground plane, which only the ball rolls on (players and keepers are moved by the game).
    static constexpr int kGroundLayer = 11;
};

/// An outfield player: tag "PlayerTeam1" or "OponentTeam", kinematic capsule, clips, audio source,
/// a Player component (not yet given its ball or goal) and the bones "RightToeBase" (the throw-in
/// hold, above the head) and "Bip001 Head".
engine::GameObject* makeMatchPlayer(const std::string& name, bool local, const glm::vec3& home,
                                    const MatchClips& clips, engine::Color shirt, engine::Color shorts,
                                    int number);
/// A match keeper with his dive sensor child and smoke; `local` picks the tag.
engine::GameObject* makeMatchKeeper(const std::string& name, bool local, const glm::vec3& pos,
                                    float yawDegrees, const MatchClips& clips, engine::Color shirt);
/// The match ball (tag "Ball") at `pos`.
engine::GameObject* makeMatchBall(const glm::vec3& pos);

} // namespace scenes
