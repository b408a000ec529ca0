/*
 * Builds the duel scene: the pitch with its goal, ball, keeper and wall, then the interface, then
 * the logic that ties them together. The world comes first because later parts take earlier ones,
 * such as the goal and the ball. One ShotEngineStage is shared by the match logic, the computer's
 * kicker and the keeper's controls, which all sit on one object. The logic also receives the score
 * rows, the result text and the result panel built here. Restart and Menu both reset the static
 * match values before they go on.
 */
#include "scenes/Duel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchButton.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIKit.h"
#include "engine/ui/Widgets.h"
#include "game/menus/AdPlacements.h"
#include "game/menus/SoundManager.h"
#include "game/modes/DuelDrivers.h"
#include "game/modes/ShotEngineStage.h"
#include "game/modes/SimpleMatchLogic.h"
#include "game/shot/Wall.h"
#include "scenes/KeeperDemoKit.h"
#include "scenes/SceneUI.h"
#include "scenes/ScoreBoard.h"
#include "scenes/SetPiecePause.h"
#include "scenes/ShootOutLogic.h"
#include "scenes/ShotFeedback.h"
#include "scenes/prefabs/SetPiecePrefabs.h"
#include "scenes/prefabs/Stadium.h"

#include <functional>
#include <string>

namespace scenes {
namespace {

using engine::GameObject;

using ui::ClickBinding;

engine::UIRect* widget(GameObject* go, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    return engine::uikit::rect(go, {anchor, pos, size});
}

engine::Text* label(const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size, const std::string& text, int fontSize,
                    engine::TextAlignment align = engine::TextAlignment::MiddleCenter) {
    return engine::uikit::text(name, parent, {anchor, pos, size}, text, fontSize, align);
}

// `name` serves both as the object's name and as the TouchButton's buttonName, while `arrow` is
// only the text shown. "GKLeft", for example, shows "<".
GameObject* keeperButton(const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                         const std::string& arrow) {
    auto* go = engine::uikit::roundButton(name, parent, {anchor, pos, {150.0f, 150.0f}}, arrow,
                                          engine::Color(0.13f, 0.36f, 0.72f, 0.9f), 72);
    go->addComponent<engine::TouchButton>()->buttonName = name;
    return go;
}

} // namespace

void buildDuel() {
    buildSetPiecePitch();
    buildStadium(setPieceStadiumFrame(), chosenStadiumLook());
    // Built before the ball, the keeper and the wall, which all take the goal.
    const GoalRig goal = buildGoal();
    const BallRig ball = buildBall(goal, kDuelBallControlLimit, attachShootAI);
    // The cameras need the ball's transform, and the keeper on the next line needs the back
    // camera's rig, so these lines cannot change places.
    const CameraRig cams = buildShotCameras(ball.ball->transform());
    equipSteeredKeeper(buildKeeper(goal, "Brazil", cams.backCameraRig));
    buildWall(goal, 7, "Germany");

    // Held by shared_ptr because three components use it, and it must outlive this function.
    auto stage = std::make_shared<game::ShotEngineStage>();

    GameObject::create("SoundManager")->addComponent<game::SoundManager>();

    // ---- UI ----
    auto* canvasGo = GameObject::create("DuelCanvas");
    // Positions and sizes further down are chosen for a canvas of 1280 by 720.
    canvasGo->addComponent<engine::Canvas>()->referenceResolution = {1280.0f, 720.0f};

    auto* hud = GameObject::create("DuelHud", canvasGo);
    // Filling the canvas makes the HUD's corner anchors the corners of the screen.
    hud->addComponent<engine::UIRect>()->stretchToParent();
    const ShootOutRows rows = shootOutRows(hud, "DuelHudBoard", "Turn", 5);
    label("LabelLevelAI", hud, {1.0f, 1.0f}, {-130.0f, -40.0f}, {160.0f, 40.0f}, "CPU level", 24);
    engine::Text* levelAI =
        label("LevelShootAI", hud, {1.0f, 1.0f}, {-40.0f, -40.0f}, {40.0f, 40.0f}, "0", 28);

    buildShotFeedback(canvasGo, false);

    auto* keeperButtons = GameObject::create("KeeperButtons", canvasGo);
    // Stretched as well, so that anchors (0, 0) and (1, 0) put the two buttons in the lower
    // corners of the screen.
    keeperButtons->addComponent<engine::UIRect>()->stretchToParent();
    // in the lower corners, clear of the goal mouth the keeper's view looks into
    auto* left = keeperButton("GKLeft", keeperButtons, {0.0f, 0.0f}, {95.0f, 95.0f}, "<");
    auto* right = keeperButton("GKRight", keeperButtons, {1.0f, 0.0f}, {-95.0f, 95.0f}, ">");
    // Only hidden, not removed: the group is handed to DuelKeeperControls below.
    keeperButtons->setActive(false);

    auto* panel = GameObject::create("PanelResult", canvasGo);
    widget(panel, {0.5f, 0.5f}, {0.0f, 0.0f}, {560.0f, 320.0f});
    panel->addComponent<engine::Image>()->color = engine::Color{0.05f, 0.1f, 0.2f, 0.85f};
    engine::Text* result = label("TextResult", panel, {0.5f, 1.0f}, {0.0f, -80.0f}, {500.0f, 90.0f}, "", 64);
    // Switched off separately from the panel, so showing the panel does not by itself show this
    // text.
    result->setEnabled(false);
    auto* restart = GameObject::create("RestartButton", panel);
    // Restart and Menu are 220 wide with centres 260 apart, which leaves 40 between them. Together
    // they span 480 of the panel's 560.
    widget(restart, {0.5f, 0.0f}, {-130.0f, 80.0f}, {220.0f, 80.0f});
    restart->addComponent<engine::Image>()->color = engine::Color{0.2f, 0.6f, 0.25f, 1.0f};
    restart->addComponent<engine::Button>();
    label("RestartLabel", restart, {0.5f, 0.5f}, {0.0f, 0.0f}, {220.0f, 80.0f}, "Restart", 36);
    auto* menu = GameObject::create("MenuButton", panel);
    widget(menu, {0.5f, 0.0f}, {130.0f, 80.0f}, {220.0f, 80.0f});
    menu->addComponent<engine::Image>()->color = engine::Color{0.2f, 0.6f, 0.25f, 1.0f};
    menu->addComponent<engine::Button>();
    label("MenuLabel", menu, {0.5f, 0.5f}, {0.0f, 0.0f}, {220.0f, 80.0f}, "Menu", 36);
    // The finished duel is over for good: the menu starts the next one fresh.
    menu->addComponent<ClickBinding>()->action = [] {
        // The values are static and would outlive the scene, so they have to be reset before the
        // next one loads.
        game::SimpleMatchLogic::ResetValues();
        // Without a registered main menu the duel simply loads itself again.
        engine::SceneManager::loadScene(engine::SceneRegistry::has("MainMenu") ? "MainMenu" : kDuelSceneName);
    };
    // The result shows the cross-promotion strip; no app-open ad covers it on a return.
    panel->addComponent<game::OpenAppChecker>();
    panel->addComponentWith<game::NativeAdScript>([](game::NativeAdScript& n) { n.IsCpBanner = true; });
    // Hidden only after its children and components are in place; the match logic gets the panel
    // further down.
    panel->setActive(false);
    // The banner in the top-right corner: the ball and the keeper's buttons are below.
    canvasGo->addComponentWith<game::BannerPlacement>(
        [](game::BannerPlacement& b) { b.position = platform::AdPosition::TopRight; });
    canvasGo->addComponent<game::AdRequestRemaining>();

    // ---- the duel ----
    game::SimpleMatchLogic* logic = addShootOutLogic(rows, result, panel, ball.ball, stage);
    // Set here because addShootOutLogic() is not given this label.
    logic->textLevelShootAI = levelAI;
    // The kicker and the keeper's controls go on the logic's own object, so the raw `logic`
    // pointers they hold refer to a component beside them.
    GameObject* duel = logic->gameObject();

    auto* kicker = duel->addComponent<game::DuelComputerKicker>();
    kicker->stage = stage;
    kicker->logic = logic;
    kicker->shootAfter = kDuelComputerShootAfterSeconds;

    // Gets the whole group as well as the two buttons, which are looked up as TouchButton
    // components, not as the clickable widgets.
    auto* controls = duel->addComponent<game::DuelKeeperControls>();
    controls->stage = stage;
    controls->logic = logic;
    controls->controls = keeperButtons;
    controls->leftButton = left->getComponent<engine::TouchButton>();
    controls->rightButton = right->getComponent<engine::TouchButton>();

    // A fresh duel: the counters go back to 0 before the restart, so the finished duel is not
    // paid again and the new one starts at turn 1.
    engine::Ref<game::SimpleMatchLogic> logicRef(logic);
    restart->addComponent<ClickBinding>()->action = [logicRef] {
        game::SimpleMatchLogic::ResetValues();
        // The action holds a Ref and asks it again on each click, so a logic that is gone is
        // skipped and not called.
        if (game::SimpleMatchLogic* l = logicRef.get())
            l->OnClick_RestartGame();
    };
    // Stays at the end because it takes both the canvas and the result panel.
    buildSetPiecePause(canvasGo, {panel});
}

} // namespace scenes
