#pragma once
// The one place that speaks HTTP (libcurl, opened on the first request). Blocking calls: use them
// from a worker thread only.
#include <atomic>
#include <memory>
#include <string>

namespace platform {

struct HttpResult {
    long status = 0;   ///< HTTP status; 0 when no answer came (refused, timed out, aborted)
    std::string body;  ///< answer body (GET), capped at 1 MB
    std::string error; ///< why no answer came, without the address's credentials
    bool ok() const { return status >= 200 && status < 300; }
};

/// POSTs `body` to `url`. Gives up after `timeoutMs`, or as soon as `abort` becomes true.
HttpResult httpPost(const std::string& url, const std::string& body, const char* contentType, long timeoutMs,
                    const std::atomic<bool>* abort = nullptr);
/// GETs `url` (redirects are not followed: an address is only ever the one configured).
HttpResult httpGet(const std::string& url, long timeoutMs, const std::atomic<bool>* abort = nullptr);

struct CurlLibrary; // libcurl's functions, looked up when the first request is made

/// Opens libcurl under `soname` and looks up every function the calls above use. nullptr when the
/// library or one of its functions is missing, with `error` saying which (nothing stays open
/// then). The calls above open the game's own libcurl themselves; this is for tests and checks.
std::shared_ptr<const CurlLibrary> loadCurlLibrary(const char* soname, std::string& error);
/// One request through `curl` (a POST when `postBody` is given, else a GET). With a null `curl`
/// (no libcurl) it fails at once as a refused connection does: status 0, `unavailable` as the error.
HttpResult httpRequest(const CurlLibrary* curl, const std::string& unavailable, const std::string& url,
                       const std::string* postBody, const char* contentType, long timeoutMs,
                       const std::atomic<bool>* abort = nullptr);

} // namespace platform
