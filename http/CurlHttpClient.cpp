#include "http/CurlHttpClient.h"

#include "engine/core/Log.h"

#include <curl/curl.h>
#include <mutex>

namespace http {
namespace {

using platform::HttpResult;

size_t collect(char* data, size_t size, size_t n, void* user) {
    auto* out = static_cast<std::string*>(user);
    const size_t len = size * n;
    if (out->size() + len > platform::kMaxHttpBody)
        return 0; // aborts the transfer
    out->append(data, len);
    return len;
}

size_t discard(char*, size_t size, size_t n, void*) { return size * n; }

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* abort = static_cast<const std::atomic<bool>*>(user);
    return abort && abort->load() ? 1 : 0;
}

class CurlHttpClient : public platform::HttpClient {
public:
    HttpResult request(const std::string& url, const std::string* postBody, const char* contentType,
                       long timeoutMs, const std::atomic<bool>* abort) override {
        HttpResult r;
        CURL* c = curl_easy_init();
        if (!c) {
            r.error = "cannot start an HTTP transfer";
            return r;
        }
        char errbuf[CURL_ERROR_SIZE] = {};
        curl_slist* headers = nullptr;
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        // Only the web: an address from a settings file never reaches a file or another protocol.
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(abort));
        if (postBody) {
            curl_easy_setopt(c, CURLOPT_POST, 1L);
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, postBody->data());
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
            headers = curl_slist_append(headers, (std::string("Content-Type: ") + contentType).c_str());
            curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
        } else {
            curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
            curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
        }
        const CURLcode rc = curl_easy_perform(c);
        if (rc == CURLE_OK) {
            curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
        } else {
            // curl's own message names the host at most, never the user name or password
            r.error = *errbuf ? errbuf : curl_easy_strerror(rc);
            r.body.clear();
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(c);
        return r;
    }
};

} // namespace

std::shared_ptr<platform::HttpClient> curlHttpClient() {
    static std::once_flag once;
    static std::shared_ptr<platform::HttpClient> client;
    // curl_global_init is not thread-safe itself; call_once makes it run exactly once
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK)
            client = std::make_shared<CurlHttpClient>();
        else
            engine::Log::warning("HTTP: libcurl could not be initialised; requests fail as refused ones do");
    });
    return client;
}

} // namespace http
