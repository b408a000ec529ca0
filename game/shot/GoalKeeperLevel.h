#pragma once
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"

#include <array>
#include <optional>
#include <vector>

namespace engine {
class Animator;
}

namespace game {

/// One keeper skill level.
struct LevelGK {
    float _responsive = 0.0f;
    /// Sidestep speed factor (see GoalKeeperRootMotion).
    float _moveSpeed = 0.0f;
    /// Extra dive reach beyond the save animation, metres.
    float _flyDistance = 0.0f;
};

/// The fourteen keeper levels: 0 (weakest) to 12 for the computer keeper, 13 for the keeper the
/// player steers.
inline constexpr int kKeeperLevelCount = 14;
/// The level of the player-steered keeper.
inline constexpr int kHumanKeeperLevel = kKeeperLevelCount - 1;

/// The fixed level table, index = level.
const std::array<LevelGK, kKeeperLevelCount> &keeperLevelTable();

/// Keeper skill: a level picks the keeper's (and its twin's) animation controller, how far the
/// steered keeper flies beyond its animation and how late the dive is decided. Sits on the keeper.
///
/// One second after its first frame it sets level 9 and takes itself off the engine's callbacks;
/// it stays reachable through `share` and keeps serving `setLevel`.
class GoalKeeperLevel : public engine::Component {
public:
    /// The scene's instance (the last created), empty once destroyed.
    static inline engine::PerEngine<engine::Ref<GoalKeeperLevel>> share;
    /// Raised after every level change with the level's entry and its index.
    static inline engine::PerEngine<engine::Event<LevelGK, int>> EventChangeLevel;

    /// The table (fixed; a copy of keeperLevelTable()).
    std::array<LevelGK, kKeeperLevelCount> _levels = keeperLevelTable();
    /// One controller per level for the keeper and for its twin (scene-set, fourteen each).
    std::vector<engine::AnimatorControllerPtr> _animatorControllers;
    std::vector<engine::AnimatorControllerPtr> _animatorControllerClones;
    /// The keeper's (taken when created, from the own object) and the twin's (first frame).
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Animator> _animatorClone;
    int _level = 10;
    /// The last level other than 13 that was replaced.
    int _previousLevel = 9;

    /// Game seconds after the first frame at which level 9 is set.
    static constexpr float kSettleSeconds = 1.0f;
    static constexpr int kSettleLevel = 9;

    void awake() override;
    void start() override;

    /// The table entry, or nothing (with the warning "Level <n> excceed tha max level : 14") for
    /// a level outside the table; negative levels are refused the same way.
    std::optional<LevelGK> getLevelGK(int level) const;
    /// Number of levels - 1 (13).
    int getMaxLevel() const { return static_cast<int>(_levels.size()) - 1; }
    /// Applies a level: keeper dive delay, steered keeper fly distance, both controllers, then
    /// `EventChangeLevel`. A level outside the table changes nothing.
    void setLevel(int level);
    void setGKControlByHuman() { setLevel(kHumanKeeperLevel); }
    void setGKPreviousLevel() { setLevel(_previousLevel); }

    /// The free-kick keeper's dive delay factor for a level.
    static float delayFactorForLevel(int level);

private:
    engine::Routine settle();
};

} // namespace game
