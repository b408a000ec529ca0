#pragma once
// SDL2_mixer, opened when the game first opens its sound output instead of at start: linked, it and
// the codec libraries it pulls in cost every start (a headless run, a test) several milliseconds of
// loading for a library that only a game in a window uses.
#include "engine/render/SdlAudioOutput.h"

#include <SDL_mixer.h>
#include <string>

namespace engine {

/// The SDL2_mixer functions the sound output calls, looked up in the loaded library.
struct MixerLibrary {
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_QuerySpec) querySpec = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_MasterVolume) masterVolume = nullptr;
    decltype(&Mix_LoadWAV) loadWav = nullptr;
    decltype(&Mix_QuickLoad_RAW) quickLoadRaw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannel) playChannel = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_Pause) pause = nullptr;
    decltype(&Mix_Resume) resume = nullptr;
    decltype(&Mix_GetChunk) getChunk = nullptr;
};

/// The library the game opens: the runtime name of the SDL2_mixer it was built against.
inline constexpr const char* kMixerSoname = "libSDL2_mixer-2.0.so.0";

/// kMixerSoname, loaded once, on the first call (safe from any thread). nullptr when it cannot be
/// loaded; `error` (if given) then says why, the same text on every call.
const MixerLibrary* mixerLibrary(std::string* error = nullptr);

} // namespace engine
