/*
 * Resolves libcurl's entry points at run time into a table of function pointers and keeps one
 * initialised table for the whole process. loadCurlLibrary fills a fresh table from the named
 * library; curlLibrary runs it once, adds the global initialisation, and gives each later caller
 * the same pointer or the same failure text.
 */
#include "platform/CurlLibrary.h"

#include "engine/core/SharedLibrary.h"

#include <mutex>

namespace platform {

using engine::SharedLibrary;

std::shared_ptr<const CurlLibrary> loadCurlLibrary(const char* soname, std::string& error) {
    SharedLibrary so(soname, "install libcurl (libcurl4) to send analytics and fetch remote settings", error);
    if (!so)
        return nullptr;
    auto lib = std::make_shared<CurlLibrary>();
    so.bind("curl_global_init", lib->globalInit);
    so.bind("curl_easy_init", lib->easyInit);
    so.bind("curl_easy_setopt", lib->easySetopt);
    so.bind("curl_easy_perform", lib->easyPerform);
    so.bind("curl_easy_getinfo", lib->easyGetinfo);
    so.bind("curl_easy_strerror", lib->easyStrerror);
    so.bind("curl_easy_cleanup", lib->easyCleanup);
    so.bind("curl_slist_append", lib->slistAppend);
    so.bind("curl_slist_free_all", lib->slistFreeAll);
    if (!so.finish("it is not the libcurl the game needs", error))
        return nullptr;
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
            // Dropping the table makes a failed initialisation look like a failed load, so callers
            // need to test only for a null pointer.
            lib.reset();
            why = std::string(kCurlSoname) + " could not be initialised";
        }
    });
    if (!lib && error)
        *error = why;
    return lib.get();
}

} // namespace platform
