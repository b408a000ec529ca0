#pragma once
// The five-turn logic the duel and the penalty shoot-out share.
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/modes/DuelStage.h"
#include "game/modes/SimpleMatchLogic.h"
#include "scenes/ScoreBoard.h"

#include <memory>

namespace scenes {

/// A new "SimpleMatchLogic" object with the five-turn logic and its sound logic, both following
/// `stage`: the logic counts on the board's `rows`, moves `ball`, and writes its verdict in
/// `result` on `panel`. The scene adds its own drivers to the object after these two.
game::SimpleMatchLogic* addShootOutLogic(const ShootOutRows& rows, engine::Text* result,
                                         engine::GameObject* panel, engine::GameObject* ball,
                                         std::shared_ptr<game::DuelStage> stage);

} // namespace scenes
