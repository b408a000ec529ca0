#pragma once
// The one place that speaks HTTP (libcurl). Blocking calls: use them from a worker thread only.
#include <atomic>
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

} // namespace platform
