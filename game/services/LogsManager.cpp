/*
 * Turns log output on or off once, when the component awakes.
 */
#include "game/services/LogsManager.h"

#include "engine/core/Log.h"
#include "platform/Platform.h"

namespace game {

void LogsManager::awake() { engine::Log::setEnabled(enableLogs || platform::Platform::verbose()); }

} // namespace game
