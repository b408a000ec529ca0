#pragma once
#include "app/Options.h"

namespace app {

/// Runs the game in the page's canvas (WebGL 2, the OpenGL ES 3.0 path): the options come from the
/// page's query string (web/shell/topbins.js turns them into the command line), the frame is driven
/// by the browser's animation frames, touches and the mouse are the game's fingers, and every
/// committed write of the store is copied to the browser's persistent storage before the next
/// frame runs. With `fixedStep` every frame advances exactly 1/60 s. Returns at once: the page's
/// main loop goes on after it (a non-zero status when the game cannot start).
int runBrowser(const Options& o, bool fixedStep);

/// Whether the page asked for fixed 1/60 s steps (the query string's `fixed`).
bool browserFixedStep();

} // namespace app
