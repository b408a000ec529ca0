#include "scenes/LevelMenu.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/menus/AdGatedLoad.h"
#include "game/menus/StaticValues.h"
#include "scenes/MenuKit.h"

#include <string>

namespace scenes {

engine::GameObject* buildLevelMenuPanel(engine::GameObject* parent, menu::Wiring& wiring) {
    using namespace menu;
    auto* p = panel("LevelMenuPanel", parent, {0.5f, 0.5f}, {0, 0}, {900, 520}, kPanel);
    text("LevelMenuTitle", p, {0.5f, 1.0f}, {0, -50}, {600, 60}, "LEVELS", 40, kGold);
    constexpr int kLevels = 10;
    for (int i = 0; i < kLevels; ++i) {
        const int level = i + 1;
        const std::string name = "Level" + std::to_string(level);
        const glm::vec2 pos{-320.0f + static_cast<float>(i % 5) * 160.0f, 60.0f - static_cast<float>(i / 5) * 150.0f};
        button(name.c_str(), p, {0.5f, 0.5f}, pos, {130, 110}, std::to_string(level), wiring, [level] {
            game::StaticValues::Level_manager::levelNum = level;
            if (game::sceneExists("soccer hurdles"))
                engine::SceneManager::loadScene("soccer hurdles");
        }, kButtonAlt, 36);
    }
    engine::Ref<engine::GameObject> self(p);
    button("LevelMenuClose", p, {0.5f, 0.0f}, {0, 50}, {220, 56}, "BACK", wiring, [self] {
        if (self)
            self->setActive(false);
    });
    p->setActive(false);
    return p;
}

} // namespace scenes
