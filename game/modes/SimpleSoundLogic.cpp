/*
 * Turns the stage's events into sound effects. The callbacks registered at start look up the
 * shared SoundManager at each event and stay silent while there is none.
 */
#include "game/menus/SoundManager.h"
#include "game/modes/SimpleMatchLogic.h"

namespace game {

void SimpleSoundLogic::start() {
    if (!stage)
        return;
    // The callbacks capture `this`, so the subscriptions must not outlive the component;
    // `onDestroy` resets them.
    hitKeeper_ = stage->onBallHitKeeper([this] { ballHitKeeper(); });
    finishShoot_ = stage->onFinishShoot([this](bool isGoal, Area area) { shootFinish(isGoal, area); });
    kicked_ = stage->onShoot([this] { shootKicked(); });
}

void SimpleSoundLogic::onDestroy() {
    hitKeeper_.reset();
    finishShoot_.reset();
    kicked_.reset();
}

void SimpleSoundLogic::ballHitKeeper() {
    if (SoundManager* sm = SoundManager::share.get())
        sm->playSoundSFX(SOUND_NAME::GoalKeeper_Catch);
}

void SimpleSoundLogic::shootFinish(bool isGoal, Area area) {
    SoundManager* sm = SoundManager::share.get();
    if (!sm)
        return;
    if (isGoal) {
        // A goal plays two effects: the area's hit sound, then the crowd.
        sm->playSoundSFX(isCriticalArea(area) ? SOUND_NAME::Ball_Hit_Goal_Extra : SOUND_NAME::Ball_Hit_Goal);
        sm->playSoundSFX(SOUND_NAME::Crowd_Goal);
    } else {
        sm->playSoundSFX(SOUND_NAME::Crowd_Out);
    }
}

} // namespace game
