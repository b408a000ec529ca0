/*
 * Routes each GET and POST through one installed client. httpGet and httpPost end in send, which
 * takes the client pointer under the mutex and makes the request after the lock is released;
 * setHttpClient swaps that pointer under the same mutex.
 */
#include "platform/Http.h"

#include <mutex>

namespace platform {
namespace {

// The program's transport, installed once by main (or a test) for every engine and thread: kept
// process-wide on purpose.
struct Installed {
    std::mutex mutex;
    std::shared_ptr<HttpClient> client;
};

Installed& installed() {
    static Installed i;
    return i;
}

std::shared_ptr<HttpClient> currentClient() {
    Installed& i = installed();
    std::lock_guard lock(i.mutex);
    return i.client;
}

HttpResult send(const std::string& url, const std::string* postBody, const char* contentType, long timeoutMs,
                const std::atomic<bool>* abort) {
    // The copied shared_ptr keeps the client alive until the request returns, even if
    // setHttpClient replaces it meanwhile.
    const std::shared_ptr<HttpClient> client = currentClient();
    if (!client) {
        // status stays 0, so ok() is false.
        HttpResult r;
        r.error = "this program speaks no HTTP (no client installed)";
        return r;
    }
    return client->request(url, postBody, contentType, timeoutMs, abort);
}

} // namespace

void setHttpClient(std::shared_ptr<HttpClient> client) {
    Installed& i = installed();
    std::lock_guard lock(i.mutex);
    i.client = std::move(client);
}

HttpResult httpPost(const std::string& url, const std::string& body, const char* contentType, long timeoutMs,
                    const std::atomic<bool>* abort) {
    return send(url, &body, contentType, timeoutMs, abort);
}

HttpResult httpGet(const std::string& url, long timeoutMs, const std::atomic<bool>* abort) {
    // The null body is what makes this a GET.
    return send(url, nullptr, nullptr, timeoutMs, abort);
}

} // namespace platform
