#pragma once
// The game's one way to speak HTTP: the collector's posts and the remote configuration's fetch go
// through the client the program installs at start. The desktop game installs one that opens
// libcurl's (http/CurlHttpClient.h) on the first request, from a module beside the executable
// (app/Modules.h); a build for another platform installs its own. Without one, every
// request fails as a refused connection does. Blocking calls: use them from a worker thread only.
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

/// Largest GET answer body a client keeps; a longer answer fails.
inline constexpr std::size_t kMaxHttpBody = 1u << 20;

/// What speaks HTTP for the game. Implementations are called from worker threads, several at once.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    /// One request to `url`: a POST of `*postBody` as `contentType` when `postBody` is given, else
    /// a GET whose body comes back (at most kMaxHttpBody). Redirects are not followed and only
    /// http and https are spoken. Gives up after `timeoutMs`, or as soon as `abort` becomes true.
    virtual HttpResult request(const std::string& url, const std::string* postBody, const char* contentType,
                               long timeoutMs, const std::atomic<bool>* abort) = 0;
};

/// Installs the client every request goes through from now on (null: none). Requests under way
/// finish on the client they started with.
void setHttpClient(std::shared_ptr<HttpClient> client);

/// POSTs `body` to `url`. Gives up after `timeoutMs`, or as soon as `abort` becomes true.
HttpResult httpPost(const std::string& url, const std::string& body, const char* contentType, long timeoutMs,
                    const std::atomic<bool>* abort = nullptr);
/// GETs `url` (redirects are not followed: an address is only ever the one configured).
HttpResult httpGet(const std::string& url, long timeoutMs, const std::atomic<bool>* abort = nullptr);

} // namespace platform
