/*
 * Lays out the score display of a shoot-out along the top of the screen. The board goes in first
 * as the background, then captions, counters and circles are added to the same `hud`. Only the
 * widgets that change during play are returned; the fixed captions are left to their parent.
 */
#include "scenes/ScoreBoard.h"

#include "engine/ui/UIKit.h"

namespace scenes {
namespace {

using engine::GameObject;

engine::Text* label(const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size, const std::string& text, int fontSize,
                    engine::TextAlignment align = engine::TextAlignment::MiddleCenter) {
    return engine::uikit::text(name, parent, {anchor, pos, size}, text, fontSize, align);
}

// One row of result circles in the top-left corner.
std::vector<engine::Ref<GameObject>> circleRow(const std::string& prefix, GameObject* parent, float y,
                                               int count) {
    // Index i is turn i + 1, so the order of this list is part of its meaning.
    std::vector<engine::Ref<GameObject>> out;
    for (int i = 0; i < count; ++i) {
        auto* go = GameObject::create(prefix + std::to_string(i), parent);
        // Circles of 34 at steps of 44 leave gaps of 10. Five run from x = 150 to 326, clear of
        // the goal count at 380; a sixth at 370 would run into it.
        engine::uikit::rect(go, {{0.0f, 1.0f}, {150.0f + 44.0f * static_cast<float>(i), y}, {34.0f, 34.0f}});
        auto* img = go->addComponent<engine::RawImage>();
        img->texture = "Textures/circle";
        img->raycastTarget = false;
        out.emplace_back(go);
    }
    return out;
}

} // namespace

GameObject* scoreBoard(GameObject* hud, const std::string& name) {
    GameObject* board = engine::uikit::panel(name, hud, {{0.5f, 1.0f}, {0.0f, -10.0f}, {1250.0f, 112.0f}});
    // The board is only a background, so it must not catch touches meant for what lies under it.
    board->getComponent<engine::Image>()->raycastTarget = false;
    return board;
}

ShootOutRows shootOutRows(GameObject* hud, const std::string& boardName, const std::string& turnLabel,
                          int turns) {
    // The returned board is not needed here, since the rows hang on `hud` and not on the board.
    scoreBoard(hud, boardName);
    ShootOutRows r;
    label("LabelMe", hud, {0.0f, 1.0f}, {70.0f, -40.0f}, {110.0f, 40.0f}, "You", 28,
          engine::TextAlignment::MiddleLeft);
    label("LabelAI", hud, {0.0f, 1.0f}, {70.0f, -90.0f}, {110.0f, 40.0f}, "CPU", 28,
          engine::TextAlignment::MiddleLeft);
    // A side's caption, circles and count share one height: -40 for the player, -90 for the
    // computer. Change all three together.
    r.goalsMe = label("CountGoalMe", hud, {0.0f, 1.0f}, {380.0f, -40.0f}, {60.0f, 40.0f}, "0", 32);
    r.goalsAI = label("CountGoalAI", hud, {0.0f, 1.0f}, {380.0f, -90.0f}, {60.0f, 40.0f}, "0", 32);
    label("LabelTurn", hud, {0.5f, 1.0f}, {-40.0f, -40.0f}, {120.0f, 40.0f}, turnLabel, 28);
    // Starts at "1" while the goal counts start at "0", as the first turn is already under way.
    r.turn = label("CountTurn", hud, {0.5f, 1.0f}, {40.0f, -40.0f}, {60.0f, 40.0f}, "1", 32);
    r.myCircles = circleRow("MyCircle", hud, -40.0f, turns);
    r.enemyCircles = circleRow("EnemyCircle", hud, -90.0f, turns);
    return r;
}

} // namespace scenes
