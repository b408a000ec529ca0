#pragma once
// The score board across the top of the shooting scenes (duel, penalties, hurdles).
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <string>
#include <vector>

namespace scenes {

/// The opaque board across the top of `hud`, so nothing of the scene shows through its text.
engine::GameObject* scoreBoard(engine::GameObject* hud, const std::string& name);

/// A five-turn shoot-out's rows on their board: "You" and "CPU", one circle a turn and the goal
/// counts, with the turn counter under `turnLabel` in the middle.
struct ShootOutRows {
    engine::Text* goalsMe = nullptr;
    engine::Text* goalsAI = nullptr;
    engine::Text* turn = nullptr;
    std::vector<engine::Ref<engine::GameObject>> myCircles;
    std::vector<engine::Ref<engine::GameObject>> enemyCircles;
};
ShootOutRows shootOutRows(engine::GameObject* hud, const std::string& boardName, const std::string& turnLabel,
                          int turns);

} // namespace scenes
