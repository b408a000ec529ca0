#include "engine/renderdata/RenderWorld.h"

#include "engine/renderdata/RenderSettings.h"

#include <mutex>

namespace engine {

RenderDataSystem::RenderDataSystem() {
    static std::once_flag once;
    std::call_once(once, [] { Engine::registerStaticReset(&RenderSettings::reset); });
}

// A scene's look belongs to that scene: the next scene starts from the defaults and its builder
// sets what it wants.
void RenderDataSystem::sceneUnloading() { RenderSettings::reset(); }

} // namespace engine
