/*
 * Each enabling of the component adds its coins first and then, if flag and scene allow, counts
 * the win; both happen on every showing.
 */
#include "game/modes/GiveReward.h"

#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "game/menus/GameData.h"

namespace game {

void GiveReward::onEnable() {
    const int balance = GameData::addCoins(Reward);
    if (countsWin && engine::SceneManager::activeSceneName() == "Football_Match")
        GameData::incrementFloatCounter(keys::Matchwon);
    TB_TRACE("GiveReward", {"reward", engine::Trace::v(Reward)}, {"coins", engine::Trace::v(balance)});
}

} // namespace game
