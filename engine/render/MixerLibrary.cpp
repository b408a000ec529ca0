/*
 * Opens the mixer library at run time and fills a table of its function pointers. mixerLibrary()
 * runs the load once and keeps the outcome, so a failure is remembered rather than tried again.
 */
#include "engine/render/MixerLibrary.h"

#include "engine/core/SharedLibrary.h"

#include <mutex>

namespace engine {

std::shared_ptr<const MixerLibrary> loadMixerLibrary(const char* soname, std::string& error) {
    SharedLibrary so(soname, "install the SDL2_mixer library (libsdl2-mixer-2.0-0) for sound", error);
    if (!so)
        return nullptr;
    auto lib = std::make_shared<MixerLibrary>();
    so.bind("Mix_OpenAudio", lib->openAudio);
    so.bind("Mix_CloseAudio", lib->closeAudio);
    so.bind("Mix_QuerySpec", lib->querySpec);
    so.bind("Mix_AllocateChannels", lib->allocateChannels);
    so.bind("Mix_MasterVolume", lib->masterVolume);
    so.bind("Mix_LoadWAV", lib->loadWav);
    so.bind("Mix_QuickLoad_RAW", lib->quickLoadRaw);
    so.bind("Mix_FreeChunk", lib->freeChunk);
    so.bind("Mix_PlayChannel", lib->playChannel);
    so.bind("Mix_HaltChannel", lib->haltChannel);
    so.bind("Mix_Volume", lib->volume);
    so.bind("Mix_Pause", lib->pause);
    so.bind("Mix_Resume", lib->resume);
    so.bind("Mix_GetChunk", lib->getChunk);
    // Comes after the binds, so a table is handed out once finish() has accepted the lookups as a
    // whole.
    if (!so.finish("SDL2_mixer 2.6 or newer is needed for sound", error))
        return nullptr;
    return lib;
}

const MixerLibrary* mixerLibrary(std::string* error) {
    static std::once_flag once;
    static std::shared_ptr<const MixerLibrary> lib;
    static std::string why;
    // Threads that call meanwhile wait here until the load is done, so lib and why can be read
    // below without a lock.
    std::call_once(once, [] { lib = loadMixerLibrary(kMixerSoname, why); });
    if (!lib && error)
        *error = why;
    return lib.get();
}

} // namespace engine
