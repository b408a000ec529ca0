#pragma once
/// The touch-controls kit: on-screen joystick and buttons, key and game-pad bindings.
#include "engine/input/Joystick.h"
#include "engine/input/KeyBindings.h"
#include "engine/input/TouchButton.h"
#include "engine/input/TouchControls.h"
