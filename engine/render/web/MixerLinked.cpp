// The browser build links SDL2_mixer (built for wasm, WAV only): a page cannot open libraries at
// run time, so the sound output's functions are the linked ones.
#include "engine/render/MixerLibrary.h"

namespace engine {

const MixerLibrary* mixerLibrary(std::string*) {
    static const MixerLibrary lib{
        &Mix_OpenAudio, &Mix_CloseAudio,    &Mix_QuerySpec, &Mix_AllocateChannels, &Mix_MasterVolume,
        &Mix_LoadWAV,   &Mix_QuickLoad_RAW, &Mix_FreeChunk, &Mix_PlayChannel,      &Mix_HaltChannel,
        &Mix_Volume,    &Mix_Pause,         &Mix_Resume,    &Mix_GetChunk};
    return &lib;
}

} // namespace engine
