/*
 * Builds a panel of numbered level buttons, all but the first covered by a lock. The panel itself
 * carries the level manager and the lock list, which the loop fills as it creates the buttons. A
 * click passes the level number on and then loads the hurdle scene.
 */
#include "scenes/LevelMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/modes/Hurdles.h"
#include "scenes/Hurdles.h"
#include "scenes/MenuKit.h"
#include "scenes/SceneUI.h"

namespace scenes {

engine::GameObject* buildLevelMenu(engine::GameObject* parent, bool visible) {
    using namespace ui;
    auto* menu = panel("LevelMenu", parent, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 520.0f},
                       engine::Color{0.05f, 0.08f, 0.14f, 1.0f});
    menu::blockBehind(menu);
    label("LevelMenuTitle", menu, {0.5f, 1.0f}, {0.0f, -50.0f}, {600.0f, 60.0f}, "Levels", 44);
    auto* manager = menu->addComponent<game::Level_manager>();
    auto* locks = menu->addComponent<game::Lockmanager>();
    // Level n uses slot n - 1. Slot 0 keeps its default value because level 1 gets no lock, so
    // code walking the list must allow for that entry.
    locks->locks.resize(game::Level_manager::kLastLevel);
    engine::Ref<game::Level_manager> managerRef(manager);
    for (int n = 1; n <= game::Level_manager::kLastLevel; ++n) {
        // Five to a row: level 7 gets column 1, row 1, which puts it at (-160, -100).
        const int col = (n - 1) % 5, row = (n - 1) / 5;
        const glm::vec2 pos{-320.0f + 160.0f * static_cast<float>(col),
                            60.0f - 160.0f * static_cast<float>(row)};
        auto* b = button("LevelButton" + std::to_string(n), menu, {0.5f, 0.5f}, pos, {130.0f, 130.0f},
                         std::to_string(n), [managerRef, n] {
                             // The level is handed over before the scene load is requested; this
                             // static call needs no live manager, unlike setlevel below.
                             game::Level_manager::beginLevel(n);
                             if (game::Level_manager* m = managerRef.get())
                                 m->setlevel(n);
                             engine::SceneManager::loadScene(kHurdleSceneName);
                         });
        b->addComponent<game::Level_name>();
        if (n == 1)
            continue; // level 1 is always open
        // The lock over level n opens once level n - 1 is completed ("unlockstatus" >= n - 1); it
        // covers the button and takes its clicks.
        auto* lock = panel("Lock" + std::to_string(n), b, {0.5f, 0.5f}, {0.0f, 0.0f}, {130.0f, 130.0f},
                           engine::Color{0.1f, 0.1f, 0.1f, 0.85f});
        label("LockLabel", lock, {0.5f, 0.5f}, {0.0f, 0.0f}, {130.0f, 130.0f}, std::to_string(n) + "\nlocked",
              24);
        // No handler is attached here, so a press landing on the lock starts no level.
        lock->addComponent<engine::Button>();
        locks->locks[static_cast<std::size_t>(n - 1)] = lock;
    }
    engine::Ref<engine::GameObject> menuRef(menu);
    button(
        "LevelMenuClose", menu, {1.0f, 1.0f}, {-50.0f, -50.0f}, {70.0f, 70.0f}, "X",
        [menuRef] {
            // Closing only deactivates the panel, so the same one can be shown again.
            if (engine::GameObject* m = menuRef.get())
                m->setActive(false);
        },
        engine::Color{0.7f, 0.2f, 0.2f, 1.0f});
    menu->setActive(visible);
    return menu;
}

} // namespace scenes
