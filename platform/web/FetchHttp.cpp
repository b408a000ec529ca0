// The browser's HTTP: fetch for the requests the main loop polls (the analytics poster), and a
// synchronous XMLHttpRequest for the blocking calls of Http.h (the remote configuration's GET,
// which the desktop makes on a worker thread; a page has none). Only http and https addresses
// are asked for, and redirects are not followed, as on the desktop.
#include "platform/web/Fetch.h"

#include <cstdlib>
#include <emscripten.h>
#include <string_view>

// clang-format off
EM_JS(int, tb_fetch_start, (const char* url, const char* body, int bodyLen, const char* type, int timeoutMs), {
    const all = Module["topbinsFetches"] || (Module["topbinsFetches"] = {next: 1, live: {}});
    const id = all.next++;
    const req = {done: false, status: 0, body: "", error: ""};
    all.live[id] = req;
    const ctl = new AbortController();
    const timer = setTimeout(() => ctl.abort(), timeoutMs);
    const init = {method: bodyLen >= 0 ? "POST" : "GET", redirect: "manual", signal: ctl.signal,
                  cache: "no-store"};
    if (bodyLen >= 0) {
        // Copied into a JavaScript string before the call returns, so the caller's buffer may go
        // away while the request runs. The body has to be text, since the copy stops at a zero
        // byte.
        init.body = UTF8ToString(body, bodyLen);
        init.headers = {"Content-Type": UTF8ToString(type)};
    }
    req.abort = () => ctl.abort();
    fetch(UTF8ToString(url), init)
        .then(r => { req.status = r.type === "opaqueredirect" ? 0 : r.status;
                     if (!req.status) req.error = "redirect not followed";
                     return r.text(); })
        .then(t => { req.body = t.length > 1048576 ? "" : t; req.done = true; })
        .catch(e => { req.status = 0; req.error = String(e && e.name === "AbortError" ? "timed out" : e);
                      req.done = true; })
        .finally(() => clearTimeout(timer));
    return id;
});
// An id no longer in the table counts as done. A poll after an abort therefore ends, with status 0
// and "request forgotten", instead of waiting for ever.
EM_JS(int, tb_fetch_done, (int id), {
    const all = Module["topbinsFetches"];
    const req = all && all.live[id];
    return !req || req.done ? 1 : 0;
});
// 0 means failure. A request that breaks off while its body is being read has its status set back
// to 0, so read this only after tb_fetch_done says yes.
EM_JS(int, tb_fetch_status, (int id), {
    const req = Module["topbinsFetches"].live[id];
    return req ? req.status : 0;
});
// `which` picks the body (0) or the error (1). The text is a new block on the C heap that the
// caller must free, as take() does. Its size is counted in UTF-8 bytes plus the terminator, so "é"
// needs 3.
EM_JS(char*, tb_fetch_text, (int id, int which), {
    const req = Module["topbinsFetches"].live[id];
    const s = req ? (which ? req.error : req.body) : (which ? "request forgotten" : "");
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// Serves both a collected and an abandoned request; only one still running is aborted. Its late
// callbacks write to an object that the table no longer holds.
EM_JS(void, tb_fetch_forget, (int id), {
    const all = Module["topbinsFetches"];
    const req = all && all.live[id];
    if (req && !req.done && req.abort) req.abort();
    if (all) delete all.live[id];
});
EM_JS(char*, tb_xhr, (const char* url, const char* body, int bodyLen, const char* type, int* status), {
    let text = "", code = 0, error = "";
    try {
        const x = new XMLHttpRequest();
        // The `false` makes the request synchronous: send() holds the main thread until it ends.
        // The header below can be set only after open().
        x.open(bodyLen >= 0 ? "POST" : "GET", UTF8ToString(url), false);
        if (bodyLen >= 0) x.setRequestHeader("Content-Type", UTF8ToString(type));
        x.send(bodyLen >= 0 ? UTF8ToString(body, bodyLen) : null);
        code = x.status;
        text = x.responseText || "";
        // An answer over 1048576 characters comes back empty but keeps its status, the same as in
        // the polled path.
        if (text.length > 1048576) text = "";
    } catch (e) {
        // When open() or send() throws, `code` is still 0, and this text is returned in place of a
        // body.
        error = String(e);
    }
    HEAP32[status >> 2] = code;
    const s = code ? text : (error || "no answer");
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// clang-format on

namespace platform {
namespace {

bool webAddress(const std::string& url) {
    const std::string_view u(url);
    return u.starts_with("http://") || u.starts_with("https://");
}

// Takes ownership of a block allocated on the JavaScript side: copies it, then frees it. Null
// gives an empty string.
std::string take(char* p) {
    std::string s = p ? p : "";
    std::free(p);
    return s;
}

// A null body is passed as length -1 and becomes a GET; an empty but present body has length 0 and
// is still a POST.
HttpResult blocking(const std::string& url, const std::string* body, const char* contentType) {
    HttpResult r;
    if (!webAddress(url)) {
        r.error = "only http and https addresses are asked for";
        return r;
    }
    int status = 0;
    std::string text =
        take(tb_xhr(url.c_str(), body ? body->data() : nullptr, body ? static_cast<int>(body->size()) : -1,
                    contentType ? contentType : "", &status));
    r.status = status;
    if (status)
        r.body = std::move(text);
    else
        r.error = std::move(text);
    return r;
}

class SyncRequestClient final : public HttpClient {
public:
    // The time limit and the cancel flag go unused, as nothing can step in while the synchronous
    // call holds the thread.
    HttpResult request(const std::string& url, const std::string* postBody, const char* contentType, long,
                       const std::atomic<bool>*) override {
        return blocking(url, postBody, contentType);
    }
};

} // namespace

namespace web {

std::shared_ptr<HttpClient> browserHttpClient() { return std::make_shared<SyncRequestClient>(); }

// Real ids start at 1, which leaves 0 free to mean a refused address; fetchPoll() turns it into an
// error.
int fetchStart(const std::string& url, const std::string* body, const char* contentType, long timeoutMs) {
    if (!webAddress(url))
        return 0; // polls as a refused request
    return tb_fetch_start(url.c_str(), body ? body->data() : nullptr,
                          body ? static_cast<int>(body->size()) : -1, contentType ? contentType : "",
                          static_cast<int>(timeoutMs));
}

// `out` is cleared on every call, even when the answer is not in yet.
bool fetchPoll(int id, HttpResult& out) {
    out = {};
    if (id == 0) {
        out.error = "only http and https addresses are asked for";
        return true;
    }
    if (!tb_fetch_done(id))
        return false;
    out.status = tb_fetch_status(id);
    if (out.status)
        out.body = take(tb_fetch_text(id, 0));
    else
        out.error = take(tb_fetch_text(id, 1));
    // Comes after the texts are read, because they are looked up by the same id.
    tb_fetch_forget(id);
    return true;
}

void fetchAbort(int id) {
    if (id != 0)
        tb_fetch_forget(id);
}

} // namespace web
} // namespace platform
