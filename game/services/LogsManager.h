#pragma once
#include "engine/core/Component.h"

namespace game {

/// Switches the game's log output: on exactly when `enableLogs` is set (or the run was started
/// with --verbose, the developer's view). With the default the game writes no log at all; the
/// trace is not affected.
class LogsManager : public engine::Component {
public:
    bool enableLogs = false;

    void awake() override;
};

} // namespace game
