#include "platform/RemoteConfig.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Routine.h"
#include "platform/Http.h"
#include "platform/Platform.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>

namespace platform {
namespace {

using nlohmann::json;

constexpr double kFileCheckSeconds = 1.0;
constexpr long kFetchTimeoutMs = 3000;

struct Fetched { // NOLINT(bugprone-exception-escape): its implicit members only copy values
    bool ok = false;
    json values;       // the template overlaid with the source's good values
    std::string error; // why not ok
};

// Each engine is one device with its own remote config: template, values, watcher and fetches.
struct State {
    json templ = json::object();
    json fetched = json::object();
    json active = json::object();
    FetchInfo info;
    engine::Event<const ConfigUpdate&> updates;
    engine::Engine* watchEngine = nullptr;
    engine::RoutineHandle watch;
    std::string lastFileText;
    std::string lastFileMark; // fileMark of the file when it was last read
    std::shared_ptr<std::atomic<bool>> abort = std::make_shared<std::atomic<bool>>(false);
};

State& st() { return engine::state<State>(); }

std::string nowText() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof(buf), "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

/// Checks a source's values against the shipped kinds; `warn` gives the one warning for the
/// source when something is wrong in it.
Fetched validate(const std::string& text, const std::string& origin, bool warn) {
    Fetched f;
    json raw = json::parse(text, nullptr, false);
    if (raw.is_discarded() || !raw.is_object()) {
        f.error = "MalformedConfig";
        if (warn)
            engine::Log::warning(
                engine::str("Remote config: ", origin, " is not a JSON object; the current values are kept"));
        return f;
    }
    // Starting from the template makes a key that the source leaves out go back to its shipped
    // value, not to the one fetched before.
    f.values = st().templ;
    std::string bad;
    for (auto it = raw.begin(); it != raw.end(); ++it) {
        const json& v = *it;
        auto shipped = st().templ.find(it.key());
        // Only bools and strings can pass, and a shipped key must keep its type. With a template
        // of ads true and title "A", a source of ads "yes", n 3 and title "B" gives ads true and
        // title "B", and bad lists ads, n.
        bool good = v.is_boolean() || v.is_string();
        if (good && shipped != st().templ.end())
            good = shipped->type() == v.type();
        if (good) {
            f.values[it.key()] = v;
        } else {
            if (!bad.empty())
                bad += ", ";
            bad += it.key();
        }
    }
    if (!bad.empty() && warn)
        engine::Log::warning(engine::str("Remote config: ", origin, " has values of the wrong kind (", bad,
                                         "); those keep their shipped values"));
    f.ok = true;
    return f;
}

// A configuration is a few kilobytes; a file far larger is a mistake, not values.
constexpr std::size_t kMaxConfigFileBytes = 1u << 20;

bool readFile(const std::string& path, std::string& out, std::string& why) {
    return readRegularFile(path, kMaxConfigFileBytes, out, why);
}

/// Reads the configured source now (file) or starts its GET (address): the routine waits on it.
struct SourceRead { // NOLINT(bugprone-exception-escape): its implicit members only copy values
    std::shared_ptr<std::future<HttpResult>> pending;
    Fetched result;
};

SourceRead startRead(bool warn) {
    SourceRead r;
    const RemoteConfigInfo& cfg = Platform::remoteConfig();
    if (!cfg.url.empty()) {
        auto abort = st().abort;
        const std::string url = cfg.url;
#ifdef __EMSCRIPTEN__
        // no worker thread in a page: the GET runs when the routine asks for its answer
        constexpr auto launch = std::launch::deferred;
#else
        constexpr auto launch = std::launch::async;
#endif
        r.pending = std::make_shared<std::future<HttpResult>>(
            std::async(launch, [url, abort] { return httpGet(url, kFetchTimeoutMs, abort.get()); }));
        return r;
    }
    if (!cfg.file.empty()) {
        std::string text, why;
        st().lastFileMark = fileMark(cfg.file);
        if (!readFile(cfg.file, text, why)) {
            r.result.error = "SourceUnreadable";
            if (warn)
                engine::Log::warning(engine::str("Remote config: cannot read ", cfg.file, " (", why,
                                                 "); the current values are kept"));
            return r;
        }
        st().lastFileText = text;
        r.result = validate(text, cfg.file, warn);
        return r;
    }
    // No source: the server holds the values the game ships with.
    r.result.ok = true;
    r.result.values = st().templ;
    return r;
}

Fetched finishRead(SourceRead& r, bool warn) {
    if (!r.pending)
        return r.result;
    // get may be called only once per future, so each startRead is paired with one finishRead.
    // Called before ready says yes, it would block the thread that runs the routines.
    HttpResult h = r.pending->get();
    const std::string origin = redactUrl(Platform::remoteConfig().url, true);
    if (!h.ok()) {
        Fetched f;
        f.error = "FetchFailed";
        if (warn)
            engine::Log::warning(engine::str("Remote config: fetching ", origin, " failed (",
                                             h.status ? "HTTP " + std::to_string(h.status) : h.error,
                                             "); the current values are kept"));
        return f;
    }
    return validate(h.body, origin, warn);
}

// A deferred GET (the browser build's) runs when its answer is asked for: it is ready at once.
bool ready(const std::shared_ptr<std::future<HttpResult>>& f) {
    return !f || f->wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
}

// The routines keep what lives across a wait in one heap object: simpler for the compiler's
// coroutine frames than locals declared in inner blocks.
struct ReadJob { // NOLINT(bugprone-exception-escape): its implicit members only copy values
    SourceRead read;
    Fetched result;
};

// done is a by-value parameter, so the coroutine frame owns it after fetchAsync has returned. It
// receives true on failure as well; the outcome is in info().lastFetchStatus, which is set before
// done runs.
engine::Routine fetchRoutine(std::function<void(bool)> done, double latencyS) {
    auto job = std::make_shared<ReadJob>();
    co_await engine::wait::realSeconds(latencyS);
    // Asked after the wait, so a network that dropped during the latency fails this fetch too.
    if (Platform::remoteConfig().fail || !Platform::networkUp()) {
        st().info.lastFetchStatus = FetchStatus::Failure;
        if (done)
            done(true);
        co_return;
    }
    job->read = startRead(true);
    // Named, not a temporary in the co_await expression: GCC 12 destroys such temporaries twice.
    auto answered = engine::wait::until([job] { return ready(job->read.pending); });
    co_await answered;
    job->result = finishRead(job->read, true);
    if (job->result.ok) {
        st().fetched = std::move(job->result.values);
        st().info.lastFetchStatus = FetchStatus::Success;
        st().info.fetchTime = nowText();
    } else {
        st().info.lastFetchStatus = FetchStatus::Failure;
    }
    if (done)
        done(true);
}

engine::Routine activateRoutine(std::function<void()> done) {
    co_await engine::wait::frames(1);
    // A copy, because fetched stays behind as the baseline the watcher compares with. The
    // one-frame wait above keeps the getters' answers unchanged during the call to activate
    // itself.
    st().active = st().fetched;
    if (done)
        done();
}

// Compares in both directions: from {a: true, b: "x"} to {a: false, c: "y"} the first loop gives a
// and c, and the second adds the removed b.
std::vector<std::string> changedKeys(const json& before, const json& after) {
    std::vector<std::string> keys;
    for (auto it = after.begin(); it != after.end(); ++it) {
        auto b = before.find(it.key());
        if (b == before.end() || *b != *it)
            keys.push_back(it.key());
    }
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key()))
            keys.push_back(it.key());
    return keys;
}

/// One look at the source for the watcher: a notice to raise, or nothing.
bool watchStep(ReadJob& job, ConfigUpdate& notice, bool byUrl) {
    job.result = finishRead(job.read, false);
    if (!job.result.ok) {
        // an address that is down for a while is no news; a broken file is
        if (byUrl)
            return false;
        notice.error = job.result.error;
        return true;
    }
    // Compared with fetched and not with active, so a change is announced once even if no handler
    // activates it.
    notice.updatedKeys = changedKeys(st().fetched, job.result.values);
    if (notice.updatedKeys.empty())
        return false;
    st().fetched = std::move(job.result.values);
    return true;
}

bool sourceChanged(bool byUrl) {
    if (byUrl)
        return true;
    // Looked at every second from the frame loop: only a file whose size, time or inode changed
    // is read again. A file that did not change is no notice (nor one that cannot be read).
    const std::string& file = Platform::remoteConfig().file;
    const std::string mark = fileMark(file);
    if (mark.empty() || mark == st().lastFileMark)
        return false;
    st().lastFileMark = mark;
    std::string text, why;
    return readFile(file, text, why) && text != st().lastFileText;
}

engine::Routine watchRoutine() {
    auto job = std::make_shared<ReadJob>();
    for (;;) {
        const bool byUrl = !Platform::remoteConfig().url.empty();
        co_await engine::wait::realSeconds(byUrl ? Platform::remoteConfig().refreshS : kFileCheckSeconds);
        // A skipped round leaves lastFileText alone, so a file edited while no handler was
        // subscribed can still be noticed later.
        if (st().updates.handlerCount() == 0 || Platform::remoteConfig().fail || !Platform::networkUp() ||
            !sourceChanged(byUrl))
            continue;
        job->read = startRead(false);
        auto answered = engine::wait::until([job] { return ready(job->read.pending); });
        co_await answered;
        ConfigUpdate notice;
        if (watchStep(*job, notice, byUrl))
            st().updates.raise(notice);
    }
}

void ensureWatcher() {
    const RemoteConfigInfo& cfg = Platform::remoteConfig();
    if (cfg.file.empty() && cfg.url.empty())
        return;
    engine::Engine* e = engine::Engine::tryCurrent();
    if (!e)
        return;
    // Keeps one watcher however many handlers subscribe. The handle is asked only for the engine
    // it was started on; a different engine gets a new watcher.
    if (st().watchEngine == e && engine::Routines::running(st().watch))
        return;
    st().watchEngine = e;
    st().watch = engine::Routines::start(watchRoutine());
}

} // namespace

const char* fetchStatusName(FetchStatus s) {
    switch (s) {
    case FetchStatus::Success: return "Success";
    case FetchStatus::Failure: return "Failure";
    case FetchStatus::Pending: return "Pending";
    }
    return "Failure";
}

void RemoteConfig::setServerTemplate(nlohmann::json values) {
    st().templ = values.is_object() ? std::move(values) : json::object();
}

void RemoteConfig::fetchAsync(double cacheAgeS, std::function<void(bool)> done) {
    (void)cacheAgeS; // the stand-in keeps no cache: every fetch asks the source
    st().abort->store(false);
    engine::Routines::start(fetchRoutine(std::move(done), Platform::remoteConfig().latencyMs / 1000.0));
}

json RemoteConfig::checkValues(const std::string& text, const std::string& origin) {
    Fetched f = validate(text, origin, true);
    // A null value, not an empty object, tells the caller that the text was no JSON object.
    return f.ok ? std::move(f.values) : json();
}

const FetchInfo& RemoteConfig::info() { return st().info; }

void RemoteConfig::activate(std::function<void()> done) {
    engine::Routines::start(activateRoutine(std::move(done)));
}

bool RemoteConfig::getBool(const std::string& key) {
    auto it = st().active.find(key);
    return it != st().active.end() && it->is_boolean() && it->get<bool>();
}

std::string RemoteConfig::getString(const std::string& key) {
    auto it = st().active.find(key);
    if (it == st().active.end())
        return "";
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_boolean())
        return it->get<bool>() ? "true" : "false";
    return "";
}

engine::Subscription RemoteConfig::onConfigUpdate(std::function<void(const ConfigUpdate&)> handler) {
    auto sub = st().updates.subscribe(std::move(handler));
    ensureWatcher();
    return sub;
}

void RemoteConfig::shutdown() {
    // A future from std::async waits for its thread when it is destroyed, so the flag goes up
    // before the routine is stopped. The GET can then end early instead of running to its 3000 ms
    // limit.
    st().abort->store(true);
    if (engine::Engine* e = engine::Engine::tryCurrent(); e && e == st().watchEngine)
        engine::Routines::stop(st().watch);
    st().watchEngine = nullptr;
    st().watch = {};
}

} // namespace platform
