/*
 * Starts and stops the replay of the last shot in two stages: the click resets the turn at the
 * recorded spot, and a delayed routine then starts the camera and both recordings.
 */
#include "game/tools/ReplayTool.h"

#include "engine/core/Log.h"
#include "game/shot/CameraManager.h"
#include "game/shot/DemoShoot.h"
#include "game/shot/GoalKeeperRecord.h"
#include "game/shot/Shoot.h"
#include "game/shot/ShootRecord.h"

namespace game {

void ReplayTool::OnClick_Replay() {
    ShootRecord *rec = ShootRecord::share.get();
    if (!rec || rec->ballRecordPosRot.empty()) {
        engine::Log::info("Replay: no shot has been recorded yet");
        return;
    }
    // The spot is set before the reset, so that the turn is prepared with the recorded position.
    if (Shoot *s = Shoot::share.get()) {
        s->setBallPositionX(rec->posBallReplay.x);
        s->setBallPositionZ(rec->posBallReplay.z);
    }
    if (DemoShoot *d = DemoShoot::share.get())
        d->Reset(false);
    // A second click within the delay restarts the wait instead of starting two replays.
    stopRoutine(pending_);
    pending_ = startRoutine(replayLater());
}

engine::Routine ReplayTool::replayLater() {
    co_await engine::wait::seconds(kReplayAfterSeconds);
    if (CameraManager *cm = CameraManager::share.get())
        cm->MoveCameraWhenShoot();
    if (ShootRecord *rec = ShootRecord::share.get())
        rec->shouldReplay = true;
    if (GoalKeeperRecord *gk = GoalKeeperRecord::share.get())
        gk->Replay();
}

void ReplayTool::OnClick_StopReplay() {
    // Without this, a replay still waiting would start after the stop.
    stopRoutine(pending_);
    if (ShootRecord *rec = ShootRecord::share.get())
        rec->shouldReplay = false;
    if (GoalKeeperRecord *gk = GoalKeeperRecord::share.get())
        gk->StopReplay();
}

} // namespace game
