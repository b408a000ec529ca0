/*
 * Creates the object that runs a shoot-out and copies the board's texts and circles, the verdict
 * text, its panel and the ball into the logic.
 */
#include "scenes/ShootOutLogic.h"

namespace scenes {

game::SimpleMatchLogic* addShootOutLogic(const ShootOutRows& rows, engine::Text* result,
                                         engine::GameObject* panel, engine::GameObject* ball,
                                         std::shared_ptr<game::DuelStage> stage) {
    auto* duel = engine::GameObject::create("SimpleMatchLogic");
    auto* logic = duel->addComponent<game::SimpleMatchLogic>();
    logic->textCountGoalMe = rows.goalsMe;
    logic->textCountGoalAI = rows.goalsAI;
    logic->textCountTurn = rows.turn;
    logic->textResult = result;
    logic->panelResult = panel;
    logic->ball = ball;
    // Fixed here, not taken from `rows`: the board should have been built with five circles a
    // side.
    logic->maxTurn = 5;
    logic->mycircles = rows.myCircles;
    logic->EnemyCircles = rows.enemyCircles;
    logic->stage = stage;
    // The move comes last: the logic already holds its own copy, and moving `stage` earlier would
    // have left it an empty pointer.
    duel->addComponent<game::SimpleSoundLogic>()->stage = std::move(stage);
    return logic;
}

} // namespace scenes
