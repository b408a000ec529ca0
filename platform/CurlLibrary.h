#pragma once
// libcurl, opened when the game first speaks HTTP instead of at start: linked, it and the libraries
// it pulls in cost every start of the game several milliseconds of loading, and most runs (a
// headless match, a test) never send a request.
#include "platform/Http.h"

#include <curl/curl.h>
#include <string>

namespace platform {

/// The libcurl functions the HTTP layer calls, looked up in the loaded library.
struct CurlLibrary {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
};

/// The library the game opens: the runtime name of the libcurl it was built against.
inline constexpr const char* kCurlSoname = "libcurl.so.4";

/// kCurlSoname, loaded and initialised once, on the first call from any thread. nullptr when it
/// cannot be loaded; `error` (if given) then says why, the same text on every call.
const CurlLibrary* curlLibrary(std::string* error = nullptr);

} // namespace platform
