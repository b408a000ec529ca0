#pragma once
#include "app/Options.h"

namespace app {

/// Runs the game in a desktop window (SDL2 + OpenGL 3.3): the scene named by the options (or
/// the first scene), mouse as the primary touch, keyboard and game pad through the touch-controls
/// kit, sound through the sound card when there is one.
/// With `--screenshot FILE --at S` it runs on a fixed 1/60 s step without user input, saves the
/// frame at S seconds of run time as PNG and exits (0 on success).
/// With `--seconds S` or `--frames N` the window closes by itself after that long.
/// Returns the process exit status; 1 when no window can be opened (the message says why).
int runDesktop(const Options& o);

} // namespace app
