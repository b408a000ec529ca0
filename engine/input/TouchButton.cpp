/*
 * Lets one finger at a time hold the button; the finger id changes before the event is raised, so
 * listeners already see the new state.
 */
#include "engine/input/TouchButton.h"

#include "engine/input/TouchControls.h"

namespace engine {

void TouchButton::press(int finger) {
    if (finger_ >= 0)
        return;
    finger_ = finger;
    onPress.raise();
}

void TouchButton::releaseFinger() {
    if (finger_ < 0)
        return;
    finger_ = -1;
    onRelease.raise();
}

void TouchButton::onEnable() { TouchControlsSystem::track(this); }

void TouchButton::onDisable() {
    releaseFinger();
    TouchControlsSystem::untrack(this);
}

} // namespace engine
