#include "scenes/AllScenes.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "scenes/Sandbox.h"

namespace scenes {

void installSystems(engine::Engine& e) {
    (void)e;
}

void registerAll() {
    engine::SceneRegistry::add("Sandbox", buildSandbox);
}

std::string firstScene() {
    for (const char* s : {"Splash", "FreeKick"})
        if (engine::SceneRegistry::has(s))
            return s;
    return "Sandbox";
}

} // namespace scenes
