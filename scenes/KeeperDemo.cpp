/*
 * Sets up a scene in which the computer shoots and the player moves the keeper, by building the
 * shared keeper stage and laying a control panel over it. Slider and toggle changes go to the
 * panel component, and a click on the shoot button goes to the computer shooter. The stage has to
 * come first, because the recorders need its keeper rig.
 */
#include "scenes/KeeperDemo.h"

#include "engine/core/GameObject.h"
#include "engine/input/TouchButton.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/shot/ShootAI.h"
#include "game/tools/DebugPanels.h"
#include "game/tools/DemoDrivers.h"
#include "game/tools/WidgetBinding.h"
#include "scenes/KeeperDemoKit.h"
#include "scenes/ShotFeedback.h"

namespace scenes {

void buildKeeperDemo() {
    const KeeperStage stage = buildKeeperStage(kKeeperDemoBallControlLimit);
    addShotRecorders(stage.keeper);

    auto *canvas = buildCanvas("KeeperDemoCanvas");
    buildShotFeedback(canvas, false);
    auto *panelGo = engine::GameObject::create("GKHorizontalFlyDebug", canvas);
    panelGo->addComponent<engine::UIRect>()->stretchToParent();
    // Anchor x 0 is the left edge and 1 the right, so the arrows mirror each other: 95 units
    // inwards from one side, -95 from the other.
    engine::TouchButton *left =
        panelTouchButton("GKLeft", panelGo, {{0.0f, 0.0f}, {95.0f, 95.0f}, {150.0f, 150.0f}}, "<");
    engine::TouchButton *right =
        panelTouchButton("GKRight", panelGo, {{1.0f, 0.0f}, {-95.0f, 95.0f}, {150.0f, 150.0f}}, ">");
    engine::Button *shoot =
        panelButton("ButtonShoot", panelGo, {{0.5f, 0.0f}, {0.0f, 60.0f}, {200.0f, 60.0f}}, "Shoot");
    // Starts hidden but is still bound below, so a click shoots once something activates it.
    shoot->gameObject()->setActive(false);
    engine::Toggle *beKeeper = panelToggle(
        "ToggleBeGoalKeeper", panelGo, {{0.0f, 1.0f}, {130.0f, -40.0f}, {220.0f, 40.0f}}, "Keep goal", true);
    panelLabel("LabelFly", panelGo, {{1.0f, 1.0f}, {-330.0f, -40.0f}, {120.0f, 30.0f}}, "Fly");
    engine::Text *flyLabel =
        panelLabel("LabelGKDeltaDistance", panelGo, {{1.0f, 1.0f}, {-60.0f, -40.0f}, {100.0f, 30.0f}}, "");
    engine::Slider *fly =
        panelSlider("SliderGKDeltaDistance", panelGo, {{1.0f, 1.0f}, {-190.0f, -40.0f}, {160.0f, 26.0f}});

    auto *panel = panelGo->addComponentWith<game::GKHorizontalFlyDebug>([&](game::GKHorizontalFlyDebug &p) {
        p._sliderGKDeltaDistance = fly;
        p._labelGKDeltaDistance = flyLabel;
        p._buttonGKLeft = left->gameObject();
        p._buttonGKRight = right->gameObject();
        p._buttonShoot = shoot->gameObject();
    });
    // The callbacks run after this function has returned, so they hold a reference they can test
    // and do nothing once the panel is gone.
    engine::Ref<game::GKHorizontalFlyDebug> panelRef(panel);
    game::WidgetBinding::onValueChanged(beKeeper, [panelRef](bool b) {
        if (panelRef)
            panelRef->OnToggle_BeGoalKeeper(b);
    });
    game::WidgetBinding::onValueChanged(fly, [panelRef](float v) {
        if (panelRef)
            panelRef->onValueChange_GKDeltaDistance(v);
    });
    // Looks the shooter up at each click, so a click without one is ignored.
    game::WidgetBinding::onClick(shoot, [] {
        if (game::ShootAI *s = game::ShootAI::shareAI.get())
            s->shoot();
    });
    bindKeeperArrows(left, right);

    // Created last: its end-of-first-frame hand-over follows the steered keeper's own start.
    engine::GameObject::create("DemoGoalKeeper")
        ->addComponentWith<game::DemoGoalKeeper>([](game::DemoGoalKeeper &d) {
            d.shootAfter = kKeeperDemoShootAfterSeconds;
            d.forceGKAtInit = true;
        });
}

} // namespace scenes
