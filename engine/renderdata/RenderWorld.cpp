#include "engine/renderdata/RenderWorld.h"

#include "engine/renderdata/RenderSettings.h"

namespace engine {

// A scene's look belongs to that scene: the next scene starts from the defaults and its builder
// sets what it wants.
void RenderDataSystem::sceneUnloading() { RenderSettings::reset(); }

} // namespace engine
