// libtopbins_desktop.so: the window, the renderer and the windowed game loop, opened when the game
// starts without --headless (app/Modules.h). It runs on the executable's engine and game.
#include "app/Desktop.h"
#include "app/Modules.h"

extern "C" int topbinsRunDesktop(const app::Options* o) { return app::runDesktop(*o); }
