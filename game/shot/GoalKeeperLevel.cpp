#include "game/shot/GoalKeeperLevel.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/GoalKeeperHorizontalFly.h"

#include <cstddef>

namespace game {

const std::array<LevelGK, kKeeperLevelCount> &keeperLevelTable() {
    // Level 13 is the keeper the player steers: a middling walk and a short fly, since the
    // player does the reading of the shot.
    static const std::array<LevelGK, kKeeperLevelCount> table{{
        {1.2f, 0.2f, 0.5f},
        {1.5f, 0.5f, 0.9f},
        {1.8f, 0.8f, 1.1f},
        {2.1f, 1.1f, 1.2f},
        {2.4f, 1.4f, 1.3f},
        {2.7f, 1.7f, 1.4f},
        {3.0f, 2.0f, 1.5f},
        {3.0f, 2.3f, 1.6f},
        {3.2f, 2.6f, 1.7f},
        {3.4f, 2.9f, 1.8f},
        {3.6f, 3.0f, 1.9f},
        {3.8f, 3.0f, 2.0f},
        {4.0f, 3.0f, 2.1f},
        {3.0f, 2.6f, 1.1f},
    }};
    return table;
}

float GoalKeeperLevel::delayFactorForLevel(int level) {
    // A shorter planned dive makes the keeper decide later: the weakest levels react late.
    if (level == 0)
        return 0.3f;
    if (level == 1)
        return 0.7f;
    return 1.0f;
}

void GoalKeeperLevel::awake() {
    share = this;
    _level = 10;
    _previousLevel = 9;
    if (!_animator)
        _animator = getComponent<engine::Animator>();
}

void GoalKeeperLevel::start() {
    if (GoalKeeperClone *twin = GoalKeeperClone::share.get())
        _animatorClone = twin->getComponent<engine::Animator>();
    startRoutine(settle());
}

engine::Routine GoalKeeperLevel::settle() {
    co_await engine::wait::seconds(kSettleSeconds);
    setLevel(kSettleLevel);
    // Off the engine's callbacks from here on; `share` still serves setLevel.
    detachFromCallbacks();
}

std::optional<LevelGK> GoalKeeperLevel::getLevelGK(int level) const {
    // A negative level is as far outside the table as one beyond its end.
    if (level < 0 || static_cast<std::size_t>(level) >= _levels.size()) {
        engine::Log::warning(engine::str("Level ", level, " excceed tha max level : ", _levels.size()));
        return std::nullopt;
    }
    return _levels[static_cast<std::size_t>(level)];
}

void GoalKeeperLevel::setLevel(int level) {
    const std::optional<LevelGK> entry = getLevelGK(level);
    if (!entry)
        return;
    // Level 13 never becomes the previous level, so leaving player control restores the
    // computer's level even after two switches to the player in a row.
    if (_level != getMaxLevel())
        _previousLevel = _level;
    _level = level;

    GoalKeeper *keeper = getComponent<GoalKeeper>();
    if (!keeper)
        keeper = GoalKeeper::share.get();
    if (keeper)
        keeper->_delayFactor = delayFactorForLevel(level);

    if (GoalKeeperHorizontalFly *fly = GoalKeeperHorizontalFly::share.get())
        fly->setFlyDistance(entry->_flyDistance);

    const auto index = static_cast<std::size_t>(level);
    if (engine::Animator *a = _animator.get())
        if (index < _animatorControllers.size() && _animatorControllers[index])
            a->setController(_animatorControllers[index]);
    if (engine::Animator *a = _animatorClone.get())
        if (index < _animatorControllerClones.size() && _animatorControllerClones[index])
            a->setController(_animatorControllerClones[index]);

    TB_TRACE("EventChangeLevel", {"level", engine::Trace::v(level)},
             {"responsive", engine::Trace::v(entry->_responsive)},
             {"moveSpeed", engine::Trace::v(entry->_moveSpeed)},
             {"flyDistance", engine::Trace::v(entry->_flyDistance)});
    EventChangeLevel.raise(*entry, level);
}

} // namespace game
