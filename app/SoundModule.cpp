// libtopbins_audio.so: the sound card through SDL2_mixer, opened by the first sound a window
// plays (app/Modules.h).
#include "app/Modules.h"
#include "engine/render/SdlAudioOutput.h"

extern "C" engine::AudioOutput* topbinsSoundOutput() { return engine::makeSdlAudioOutput().release(); }
