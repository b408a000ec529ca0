/*
 * Builds the pause button, a hidden pause menu and a loading overlay, and hands them to one
 * PauseScript that runs them. The button and RESUME both call its pause(); MAIN MENU goes through
 * its loadScene(). The scene's panels and the Shoot components found at build time fill the
 * script's lists last, so any flick controller must exist before this is called.
 */
#include "scenes/SetPiecePause.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/menus/AdPlacements.h"
#include "game/menus/PauseScript.h"
#include "game/shot/Shoot.h"
#include "scenes/MenuKit.h"
#include "scenes/SceneUI.h"

namespace scenes {

void buildSetPiecePause(engine::GameObject* canvas, const std::vector<engine::GameObject*>& resultPanels,
                        const std::vector<engine::GameObject*>& closablePanels) {
    using namespace ui;
    auto* scriptGo = engine::GameObject::create("PauseScript", canvas);
    auto* script = scriptGo->addComponent<game::PauseScript>();
    // The click handlers hold this Ref and test it, so a click that comes after the script is gone
    // does nothing.
    engine::Ref<game::PauseScript> ps(script);

    auto* pauseButton = button(
        "PauseMenuButton", canvas, {0.0f, 0.5f}, {65.0f, 0.0f}, {100.0f, 70.0f}, "II",
        [ps] {
            if (ps)
                ps->pause();
        },
        engine::Color{0.16f, 0.22f, 0.38f, 0.95f});

    auto* menu = panel("PauseMenu", canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {440.0f, 340.0f},
                       engine::Color{0.05f, 0.08f, 0.14f, 0.96f});
    label("PauseTitle", menu, {0.5f, 1.0f}, {0.0f, -50.0f}, {400.0f, 60.0f}, "PAUSED", 44);
    button("ResumeButton", menu, {0.5f, 0.5f}, {0.0f, 10.0f}, {320.0f, 70.0f}, "RESUME", [ps] {
        if (ps)
            ps->pause();
    });
    button("HomeButton", menu, {0.5f, 0.0f}, {0.0f, 65.0f}, {320.0f, 70.0f}, "MAIN MENU", [ps] {
        // Where no "MainMenu" scene is registered, the active scene is loaded again, so the button
        // still leads out of the pause.
        if (ps)
            ps->loadScene(engine::SceneRegistry::has("MainMenu") ? "MainMenu"
                                                                 : engine::SceneManager::activeSceneName());
    });
    // No app-open ad may cover the paused game on a return.
    menu->addComponent<game::OpenAppChecker>();
    menu->setActive(false);

    script->pausemenu = menu;
    script->pauseButton = pauseButton;
    script->loadingads = menu::loadingOverlay(canvas, "PauseLoading");
    // Null entries are skipped, so a scene may pass a panel it did not build.
    for (engine::GameObject* p : resultPanels)
        if (p)
            script->hideWhile.emplace_back(p);
    for (engine::GameObject* p : closablePanels)
        if (p)
            script->closeFirst.emplace_back(p);
    // the swipe readers of the scene (the ball's flick controller): built before the interface
    for (game::Shoot* s : engine::GameObject::findObjectsOfType<game::Shoot>(true))
        script->stopWhilePaused.emplace_back(s);
}

} // namespace scenes
