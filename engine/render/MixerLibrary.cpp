#include "engine/render/MixerLibrary.h"

#include <dlfcn.h>
#include <mutex>

namespace engine {
namespace {

template <class Fn> void find(void* handle, const char* name, Fn& fn, std::string& missing) {
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!fn && missing.empty())
        missing = name;
}

} // namespace

std::shared_ptr<const MixerLibrary> loadMixerLibrary(const char* soname, std::string& error) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = std::string("cannot load ") + soname + " (" + (why ? why : "not found") +
                "); install the SDL2_mixer library (libsdl2-mixer-2.0-0) for sound";
        return nullptr;
    }
    auto lib = std::make_shared<MixerLibrary>();
    std::string missing;
    find(handle, "Mix_OpenAudio", lib->openAudio, missing);
    find(handle, "Mix_CloseAudio", lib->closeAudio, missing);
    find(handle, "Mix_QuerySpec", lib->querySpec, missing);
    find(handle, "Mix_AllocateChannels", lib->allocateChannels, missing);
    find(handle, "Mix_MasterVolume", lib->masterVolume, missing);
    find(handle, "Mix_LoadWAV", lib->loadWav, missing);
    find(handle, "Mix_QuickLoad_RAW", lib->quickLoadRaw, missing);
    find(handle, "Mix_FreeChunk", lib->freeChunk, missing);
    find(handle, "Mix_PlayChannel", lib->playChannel, missing);
    find(handle, "Mix_HaltChannel", lib->haltChannel, missing);
    find(handle, "Mix_Volume", lib->volume, missing);
    find(handle, "Mix_Pause", lib->pause, missing);
    find(handle, "Mix_Resume", lib->resume, missing);
    find(handle, "Mix_GetChunk", lib->getChunk, missing);
    if (!missing.empty()) {
        error = std::string(soname) + " has no " + missing + "; SDL2_mixer 2.6 or newer is needed for sound";
        dlclose(handle);
        return nullptr;
    }
    return lib;
}

const MixerLibrary* mixerLibrary(std::string* error) {
    static std::once_flag once;
    static std::shared_ptr<const MixerLibrary> lib;
    static std::string why;
    std::call_once(once, [] { lib = loadMixerLibrary(kMixerSoname, why); });
    if (!lib && error)
        *error = why;
    return lib.get();
}

} // namespace engine
