#include "platform/CurlLibrary.h"

#include <dlfcn.h>
#include <mutex>

namespace platform {
namespace {

template <class Fn> void find(void* handle, const char* name, Fn& fn, std::string& missing) {
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!fn && missing.empty())
        missing = name;
}

} // namespace

std::shared_ptr<const CurlLibrary> loadCurlLibrary(const char* soname, std::string& error) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = std::string("cannot load ") + soname + " (" + (why ? why : "not found") +
                "); install libcurl (libcurl4) to send analytics and fetch remote settings";
        return nullptr;
    }
    auto lib = std::make_shared<CurlLibrary>();
    std::string missing;
    find(handle, "curl_global_init", lib->globalInit, missing);
    find(handle, "curl_easy_init", lib->easyInit, missing);
    find(handle, "curl_easy_setopt", lib->easySetopt, missing);
    find(handle, "curl_easy_perform", lib->easyPerform, missing);
    find(handle, "curl_easy_getinfo", lib->easyGetinfo, missing);
    find(handle, "curl_easy_strerror", lib->easyStrerror, missing);
    find(handle, "curl_easy_cleanup", lib->easyCleanup, missing);
    find(handle, "curl_slist_append", lib->slistAppend, missing);
    find(handle, "curl_slist_free_all", lib->slistFreeAll, missing);
    if (!missing.empty()) {
        error = std::string(soname) + " has no " + missing + "; it is not the libcurl the game needs";
        dlclose(handle);
        return nullptr;
    }
    return lib;
}

const CurlLibrary* curlLibrary(std::string* error) {
    static std::once_flag once;
    static std::shared_ptr<const CurlLibrary> lib;
    static std::string why;
    std::call_once(once, [] {
        lib = loadCurlLibrary(kCurlSoname, why);
        // curl_global_init is not thread-safe itself; call_once makes it run exactly once
        if (lib && lib->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            lib.reset();
            why = std::string(kCurlSoname) + " could not be initialised";
        }
    });
    if (!lib && error)
        *error = why;
    return lib.get();
}

} // namespace platform
