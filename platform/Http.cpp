/*
 * Performs one blocking HTTP request per call through the function table from CurlLibrary. httpGet
 * and httpPost obtain the process-wide table and pass it, with the load error, to httpRequest,
 * which sets up a new easy handle, runs the transfer and frees the handle. A GET gathers the
 * answer in the result, a POST throws the answer body away, and both poll the caller's abort flag
 * through the progress callback.
 */
#include "platform/Http.h"

#include "platform/CurlLibrary.h"

namespace platform {
namespace {

constexpr std::size_t kMaxBody = 1u << 20;

size_t collect(char* data, size_t size, size_t n, void* user) {
    auto* out = static_cast<std::string*>(user);
    const size_t len = size * n;
    // Checked before appending, so the body stays within 1048576 bytes. Returning less than len
    // makes curl report a write error, and httpRequest then clears what was gathered.
    if (out->size() + len > kMaxBody)
        return 0; // aborts the transfer
    out->append(data, len);
    return len;
}

// Reports all bytes as consumed to keep the transfer going; without a write function curl would
// print the answer to stdout.
size_t discard(char*, size_t size, size_t n, void*) { return size * n; }

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* abort = static_cast<const std::atomic<bool>*>(user);
    return abort && abort->load() ? 1 : 0;
}

} // namespace

HttpResult httpRequest(const CurlLibrary* curl, const std::string& unavailable, const std::string& url,
                       const std::string* postBody, const char* contentType, long timeoutMs,
                       const std::atomic<bool>* abort) {
    HttpResult r;
    if (!curl) {
        r.error = unavailable;
        return r;
    }
    CURL* c = curl->easyInit();
    if (!c) {
        r.error = "cannot start an HTTP transfer";
        return r;
    }
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    curl->easySetopt(c, CURLOPT_URL, url.c_str());
    curl->easySetopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl->easySetopt(c, CURLOPT_NOSIGNAL, 1L);
    curl->easySetopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl->easySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl->easySetopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Only the web: an address from a settings file never reaches a file or another protocol.
    curl->easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // curl calls the progress function only while NOPROGRESS is 0, so the abort flag depends on
    // this line.
    curl->easySetopt(c, CURLOPT_NOPROGRESS, 0L);
    curl->easySetopt(c, CURLOPT_XFERINFOFUNCTION, progress);
    curl->easySetopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(abort));
    if (postBody) {
        curl->easySetopt(c, CURLOPT_POST, 1L);
        // curl does not copy POSTFIELDS, so postBody must live until easyPerform returns. The
        // explicit size lets the body contain zero bytes.
        curl->easySetopt(c, CURLOPT_POSTFIELDS, postBody->data());
        curl->easySetopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
        headers = curl->slistAppend(headers, (std::string("Content-Type: ") + contentType).c_str());
        curl->easySetopt(c, CURLOPT_HTTPHEADER, headers);
        curl->easySetopt(c, CURLOPT_WRITEFUNCTION, discard);
    } else {
        curl->easySetopt(c, CURLOPT_HTTPGET, 1L);
        curl->easySetopt(c, CURLOPT_WRITEFUNCTION, collect);
        curl->easySetopt(c, CURLOPT_WRITEDATA, &r.body);
    }
    const CURLcode rc = curl->easyPerform(c);
    if (rc == CURLE_OK) {
        curl->easyGetinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    } else {
        // curl's own message names the host at most, never the user name or password
        r.error = *errbuf ? errbuf : curl->easyStrerror(rc);
        r.body.clear();
    }
    // The header list has to outlive the transfer, so it is freed only here; for a GET it is still
    // null, which curl accepts.
    curl->slistFreeAll(headers);
    curl->easyCleanup(c);
    return r;
}

HttpResult httpPost(const std::string& url, const std::string& body, const char* contentType, long timeoutMs,
                    const std::atomic<bool>* abort) {
    std::string error;
    const CurlLibrary* curl = curlLibrary(&error);
    return httpRequest(curl, error, url, &body, contentType, timeoutMs, abort);
}

HttpResult httpGet(const std::string& url, long timeoutMs, const std::atomic<bool>* abort) {
    std::string error;
    const CurlLibrary* curl = curlLibrary(&error);
    return httpRequest(curl, error, url, nullptr, nullptr, timeoutMs, abort);
}

} // namespace platform
