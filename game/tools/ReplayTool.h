#pragma once
#include "engine/core/Component.h"

namespace game {

/// The instant replay of the last shot (two on-screen buttons of the tuning scenes): puts the
/// ball back on the kick's spot, prepares the turn again, and a second later glides the camera
/// and replays the ball's and the keeper's recordings. Needs `ShootRecord` (and, for the keeper,
/// `GoalKeeperRecord`) in the scene; with nothing recorded it does nothing.
class ReplayTool : public engine::Component {
public:
    static constexpr float kReplayAfterSeconds = 1.0f;

    void OnClick_Replay();
    void OnClick_StopReplay();

private:
    engine::Routine replayLater();
    engine::RoutineHandle pending_;
};

} // namespace game
