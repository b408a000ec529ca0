#include "platform/Backend.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Routine.h"
#include "platform/AnalyticsOutbox.h"
#include "platform/Http.h"
#include "platform/RemoteConfig.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/Fetch.h"
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace platform {

const char* Analytics::kOutboxFile = "analytics.sqlite";

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kBatchSize = 100;
constexpr long kRequestTimeoutMs = 3000;
[[maybe_unused]] constexpr double kPumpSeconds = 0.5;

double wallSeconds() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()) /
           1000.0;
}

std::string crashDir() {
    const std::string& data = engine::Application::dataDir();
    return (data.empty() ? std::string(".") : data) + "/crashes";
}

// A report is a few kilobytes; anything far larger was not written by the handler.
constexpr std::size_t kMaxReportBytes = 1u << 20;

// The reports in crashes/, oldest name first: plain files only, links never followed (a link
// planted there must not make the game send whatever file it points to).
std::vector<fs::path> reportFiles(const std::string& dir) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (!e.is_symlink(ec) && e.is_regular_file(ec) && e.path().extension() == ".txt")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Reads one report without following a link and only from a plain file of bounded size.
bool readReport(const fs::path& file, std::string& out) {
    std::string why;
    return readRegularFile(file.string(), kMaxReportBytes, out, why, false);
}

/// The poster thread and what it shares with the main thread.
struct Poster {
    std::shared_ptr<AnalyticsOutbox> outbox;
    std::string url; // collector, without a trailing slash
    std::mutex m;
    std::condition_variable cv;     // wakes the poster
    std::condition_variable idleCv; // tells a flush that the outbox is empty
    bool wake = false;              // new events to send
    bool hurry = false;             // a flush: the retry delay is skipped
    bool stop = false;              // leave once nothing is left to send
    bool idle = false;              // nothing left to send (guarded by m)
    std::string crashes;            // folder of crash reports to send (guarded by m)
    bool crashPending = false;      // (guarded by m)
    std::atomic<bool> abort{false};
    int firstDelayMs = 500;
    int longestDelayMs = 30000;
    std::vector<std::pair<engine::LogLevel, std::string>> messages; // for the main thread's log
    std::thread thread;

    // Queues a line for drainMessages instead of writing it from the poster thread. It takes m, so
    // the caller must not hold it.
    void say(engine::LogLevel l, std::string msg) {
        std::lock_guard lock(m);
        messages.emplace_back(l, std::move(msg));
    }

    bool sendCrashReports(const std::string& dir, bool& failed) {
        std::error_code ec;
        if (dir.empty() || !fs::is_directory(dir, ec))
            return false;
        std::vector<fs::path> files = reportFiles(dir);
        int sent = 0;
        for (const auto& f : files) {
            if (abort)
                break;
            std::string text;
            if (!readReport(f, text)) {
                say(engine::LogLevel::Warning,
                    engine::str("Crash reports: ", engine::printable(f.filename().string()),
                                " is not a report written by the game (a link or not a plain file); it is "
                                "not sent"));
                continue;
            }
            const HttpResult r = httpPost(url + "/crashes", text, "text/plain", kRequestTimeoutMs, &abort);
            if (!r.ok()) {
                failed = true;
                break;
            }
            fs::remove(f, ec);
            ++sent;
        }
        if (sent > 0)
            say(engine::LogLevel::Info, engine::str("Crash reports: sent ", sent, " to the collector"));
        return sent > 0;
    }

    void run() {
        OutboxBackoff backoff(firstDelayMs, longestDelayMs);
        bool reported = false;       // a failure streak is logged once
        bool deleteReported = false; // so is a delivered batch that could not be deleted
        // Delivered and acknowledged but still in the file (its delete failed): never posted
        // again; the delete is retried, after a delay, before anything else is sent.
        std::int64_t acked = 0;
        for (;;) {
            std::string crashDirNow;
            {
                std::unique_lock lock(m);
                // New events do not cut a retry delay short (a busy game would otherwise post on
                // every event while the collector is down); only a flush does.
                if (backoff.delayMs() > 0)
                    cv.wait_for(lock, std::chrono::milliseconds(backoff.delayMs()),
                                [&] { return hurry || stop || abort.load(); });
                wake = false;
                hurry = false;
                if (crashPending) {
                    crashDirNow = crashes;
                    crashPending = false;
                }
            }
            if (abort)
                return;
            bool failed = false;
            if (!crashDirNow.empty()) {
                sendCrashReports(crashDirNow, failed);
                if (failed) {
                    std::lock_guard lock(m);
                    crashPending = true;
                }
            }
            // Newer events still go out while an old delete keeps failing: each batch once.
            bool deleteFailed = false;
            if (!failed && acked > 0) {
                if (outbox->removeThrough(acked))
                    acked = 0;
                else
                    deleteFailed = true;
            }
            std::vector<OutboxEvent> batch;
            if (!failed)
                batch = outbox->peek(kBatchSize, acked);
            failed = failed || deleteFailed;
            if (!batch.empty()) {
                const HttpResult r = httpPost(url + "/events", outboxBatchBody(batch), "application/x-ndjson",
                                              kRequestTimeoutMs, &abort);
                if (r.ok()) {
                    if (reported)
                        say(engine::LogLevel::Info,
                            "Analytics: the collector answers again; sending the waiting events");
                    reported = false;
                    // Deleted only once acknowledged: a lost answer sends the batch again, never
                    // loses it.
                    if (!deleteFailed && outbox->removeThrough(batch.back().seq)) {
                        backoff.succeeded();
                        continue;
                    }
                    acked = batch.back().seq;
                    failed = true;
                    if (!deleteReported)
                        say(engine::LogLevel::Warning,
                            "Analytics: delivered events could not be removed from the outbox; they "
                            "are not sent again and their removal is retried later");
                    deleteReported = true;
                } else {
                    failed = true;
                    if (!reported)
                        say(engine::LogLevel::Warning,
                            engine::str("Analytics: the collector did not take the events (",
                                        r.status ? "HTTP " + std::to_string(r.status) : r.error,
                                        "); they stay in the outbox and are sent again later"));
                    reported = true;
                }
            }
            if (failed) {
                backoff.failed();
                std::unique_lock lock(m);
                if (stop)
                    return; // exit with the rest waiting for the next start
                continue;
            }
            backoff.succeeded();
            std::unique_lock lock(m);
            if (wake || hurry || crashPending)
                continue; // something came in meanwhile
            idle = true;
            idleCv.notify_all();
            if (stop)
                return;
            cv.wait(lock, [&] { return wake || hurry || stop || abort.load(); });
            idle = false;
        }
    }

    void requestCrashReports(const std::string& dir) {
        {
            std::lock_guard lock(m);
            crashes = dir;
            crashPending = true;
            hurry = true;
            idle = false;
        }
        cv.notify_all();
    }

    /// Waits until the poster has nothing left to send, or `until`.
    bool waitIdle(std::chrono::steady_clock::time_point until) {
        {
            std::lock_guard lock(m);
            hurry = true;
            idle = false;
        }
        cv.notify_all();
        std::unique_lock lock(m);
        return idleCv.wait_until(lock, until, [&] { return idle; });
    }

#ifdef __EMSCRIPTEN__
    // A page has no threads: the main loop's pump steps the poster (stepInPage), one request in
    // flight at a time through fetch, with the same batches, back-off and bounds as run().
    int inFlight = 0;
    std::int64_t inFlightLast = 0;
    std::int64_t pageAcked = 0; // delivered but not yet removed: never posted again
    double nextTryAt = 0.0;
    OutboxBackoff pageBackoff{firstDelayMs, longestDelayMs};
    bool pageReported = false;

    void pageFailed() {
        pageBackoff.failed();
        nextTryAt = wallSeconds() + pageBackoff.delayMs() / 1000.0;
    }

    void stepInPage() {
        if (abort)
            return;
        if (inFlight != 0) {
            HttpResult r;
            if (!web::fetchPoll(inFlight, r))
                return;
            inFlight = 0;
            if (r.ok()) {
                if (pageReported)
                    say(engine::LogLevel::Info,
                        "Analytics: the collector answers again; sending the waiting events");
                pageReported = false;
                if (outbox->removeThrough(inFlightLast)) {
                    pageBackoff.succeeded();
                    nextTryAt = 0.0;
                } else {
                    pageAcked = inFlightLast;
                    pageFailed();
                }
            } else {
                if (!pageReported)
                    say(engine::LogLevel::Warning,
                        engine::str("Analytics: the collector did not take the events (",
                                    r.status ? "HTTP " + std::to_string(r.status) : r.error,
                                    "); they stay in the outbox and are sent again later"));
                pageReported = true;
                pageFailed();
            }
        }
        if (wallSeconds() < nextTryAt)
            return;
        if (pageAcked > 0) {
            if (!outbox->removeThrough(pageAcked)) {
                pageFailed();
                return;
            }
            pageAcked = 0;
        }
        const std::vector<OutboxEvent> batch = outbox->peek(kBatchSize);
        idle = batch.empty();
        if (batch.empty())
            return;
        const std::string body = outboxBatchBody(batch);
        inFlightLast = batch.back().seq;
        inFlight = web::fetchStart(url + "/events", &body, "application/x-ndjson", kRequestTimeoutMs);
    }
    void start() { pageBackoff = OutboxBackoff(firstDelayMs, longestDelayMs); }
#else
    void start() {
        thread = std::thread([this] { run(); });
    }
#endif
    void poke() {
        {
            std::lock_guard lock(m);
            wake = true;
            idle = false;
        }
        cv.notify_all();
    }
    void halt(bool hard) {
        {
            std::lock_guard lock(m);
            stop = true;
            if (hard)
                abort = true;
        }
        cv.notify_all();
#ifdef __EMSCRIPTEN__
        web::fetchAbort(inFlight); // what it carried stays in the outbox for the next start
        inFlight = 0;
#endif
        if (thread.joinable())
            thread.join();
    }
};

/// An event the outbox could not take yet (another copy of the game held its lock).
struct HeldEvent {
    double t = 0.0;
    std::string name;
    std::string params;
};

// Each engine is one device with its own analytics session: outbox, poster, held events.
struct AnalyticsState {
    bool enabled = false;
    std::deque<HeldEvent> held; // kept in order until the outbox takes them
    bool toldFull = false;      // the cap's drop was said (once a run)
    bool toldFailed = false;    // a failed write was said (once a run)
    std::shared_ptr<AnalyticsOutbox> outbox;
    std::unique_ptr<Poster> poster;
    std::int64_t cap = 10000;
    int firstDelayMs = 500;
    int longestDelayMs = 30000;
    std::string userPropertyName, userPropertyValue;
    double sessionTimeoutS = 1800.0;
    engine::Engine* pumpEngine = nullptr;
    engine::RoutineHandle pump;

    // A std::thread destroyed while joinable calls std::terminate, so a poster still running at
    // process exit is stopped and joined first.
    ~AnalyticsState() {
        if (poster)
            poster->halt(true);
    }
};

AnalyticsState& an() { return engine::state<AnalyticsState>(); }

// The queue is swapped out under the lock and written after its release, so slow logging does not
// hold up the poster.
void drainMessages() {
    Poster* p = an().poster.get();
    if (!p)
        return;
    std::vector<std::pair<engine::LogLevel, std::string>> msgs;
    {
        std::lock_guard lock(p->m);
        msgs.swap(p->messages);
    }
    for (auto& [level, text] : msgs)
        engine::Log::write(level, text);
}

// Keeps the newest `cap` events, saying so once a run when some are dropped.
void dropOldest(std::int64_t dropped) {
    AnalyticsState& s = an();
    if (dropped <= 0 || s.toldFull)
        return;
    s.toldFull = true;
    engine::Log::warning(engine::str("Analytics: the outbox is full (", s.cap,
                                     " events); dropped the oldest ", dropped,
                                     " and keeps dropping the oldest while it stays full"));
}

// Moves held events into the outbox, oldest first; false while some are still held.
bool storeHeld() {
    AnalyticsState& s = an();
    while (!s.held.empty()) {
        const HeldEvent& e = s.held.front();
        OutboxWrite why = OutboxWrite::Done;
        if (s.outbox->append(e.t, e.name, e.params, &why) == 0) {
            if (why == OutboxWrite::Busy)
                return false;
            if (!s.toldFailed)
                engine::Log::error(engine::str("Analytics: the outbox could not store '",
                                               engine::printable(e.name),
                                               "'; events that cannot be stored are lost"));
            s.toldFailed = true;
        }
        s.held.pop_front();
    }
    dropOldest(s.outbox->trimTo(s.cap));
    return true;
}

engine::Routine pumpLoop() {
    for (;;) {
#ifdef __EMSCRIPTEN__
        co_await engine::wait::frames(1);
        if (Poster* p = an().poster.get())
            p->stepInPage();
#else
        co_await engine::wait::realSeconds(kPumpSeconds);
#endif
        drainMessages();
        if (an().outbox && !an().held.empty() && storeHeld() && an().poster)
            an().poster->poke();
    }
}

void ensurePump() {
    engine::Engine* e = engine::Engine::tryCurrent();
    if (!e || (!an().poster && an().held.empty()))
        return;
    if (an().pumpEngine == e && engine::Routines::running(an().pump))
        return;
    an().pumpEngine = e;
    an().pump = engine::Routines::start(pumpLoop());
}

void stopAnalytics(int boundMs) {
    AnalyticsState& s = an();
    if (s.outbox && !s.held.empty()) {
        // a short, bounded wait for another copy's lock: the game is leaving
        s.outbox->setLockWaitMs(std::clamp(boundMs, 0, 200));
        if (!storeHeld())
            engine::Log::warning(engine::str("Analytics: ", s.held.size(),
                                             " events could not be stored (the outbox stayed locked)"));
        s.outbox->setLockWaitMs(0);
    }
    s.held.clear();
    if (s.poster) {
        if (boundMs > 0)
            Analytics::flush(boundMs);
        s.poster->halt(true);
        drainMessages();
        s.poster.reset();
    }
    if (engine::Engine* e = engine::Engine::tryCurrent(); e && e == s.pumpEngine)
        engine::Routines::stop(s.pump);
    s.pumpEngine = nullptr;
    s.pump = {};
    s.outbox.reset();
    s.enabled = false;
    s.toldFull = false;
    s.toldFailed = false;
}

// The arguments are taken by value, so they live in the coroutine frame across the wait.
engine::Routine dependencyCheck(std::function<void(DependencyStatus)> done, double seconds,
                                DependencyStatus s) {
    co_await engine::wait::realSeconds(seconds);
    if (done)
        done(s);
}

// ---- crash reports ----
// The handlers may only use what is safe in a signal handler: fixed buffers, write(2), _exit.
// Signal handlers and their stack belong to the process, so what they read stays process-wide on
// purpose: the folder, version, scene and recording of the last install and scene load.

char gCrashDir[1024] = {};
char gVersion[64] = {};
char gScene[256] = {};
char gRecording[1024] = {};
std::atomic<bool> gCrashWritten{false}; // a report is being written (or was)
std::atomic<bool> gCrashDone{false};    // and it is complete
bool gCrashInstalled = false;
void (*gWritingHook)() = nullptr;
#ifndef __EMSCRIPTEN__
// The handler's own stack: a stack overflow leaves none to run it on.
constexpr std::size_t kAltStackBytes = std::size_t{64} * 1024;
alignas(16) char gAltStack[kAltStackBytes];
#endif
std::terminate_handler gPreviousTerminate = nullptr;
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

// Cuts long text to cap - 1 bytes and always terminates it: with a cap of 64, at most 63 bytes are
// kept. cap must be at least 1, or cap - 1 wraps around.
void copyTo(char* dst, std::size_t cap, std::string_view src) {
    const std::size_t n = std::min(cap - 1, src.size());
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

void put(int fd, const char* s) {
    std::size_t len = std::strlen(s);
    while (len > 0) {
        // write may take only part of the text, so the loop offers the rest again.
        const ssize_t w = ::write(fd, s, len);
        if (w <= 0)
            return;
        s += w;
        len -= static_cast<std::size_t>(w);
    }
}

void putNumber(int fd, long long v) {
    char buf[24];
    int i = 23;
    buf[i] = '\0';
    const bool neg = v < 0;
    // Adding 1 before negating keeps the smallest long long from overflowing: -5 becomes 4, then
    // 5.
    unsigned long long u =
        neg ? static_cast<unsigned long long>(-(v + 1)) + 1 : static_cast<unsigned long long>(v);
    do {
        buf[--i] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u && i > 1);
    if (neg)
        buf[--i] = '-';
    put(fd, buf + i);
}

const char* signalName(int sig) {
    switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGABRT: return "SIGABRT (abort)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGBUS: return "SIGBUS (bus error)";
    default: return "fatal signal";
    }
}

void writeReport(const char* kind, const char* what) {
    if (gCrashWritten.exchange(true)) {
        // Another thread is writing its report: let it finish (bounded) before this one dies.
        for (int i = 0; i < 200 && !gCrashDone.load(); ++i) {
            const struct timespec tenMs { 0, 10L * 1000 * 1000 };
            ::nanosleep(&tenMs, nullptr);
        }
        return;
    }
    // crashes/crash-<unix seconds>-<pid>.txt, written under a temporary name first so the
    // next start never sends half a report
    char path[1200];
    char tmp[1210];
    {
        char num[64];
        int n = 0;
        auto append = [&](long long v) {
            char b[24];
            int i = 23;
            b[i] = '\0';
            unsigned long long u = static_cast<unsigned long long>(v < 0 ? 0 : v);
            do {
                b[--i] = static_cast<char>('0' + u % 10);
                u /= 10;
            } while (u && i > 0);
            for (const char* c = b + i; *c && n < 62; ++c)
                num[n++] = *c;
        };
        append(static_cast<long long>(::time(nullptr)));
        num[n++] = '-';
        append(static_cast<long long>(::getpid()));
        num[n] = '\0';
        path[0] = '\0';
        std::strncat(path, gCrashDir, sizeof(path) - 1);
        std::strncat(path, "/crash-", sizeof(path) - std::strlen(path) - 1);
        std::strncat(path, num, sizeof(path) - std::strlen(path) - 1);
        std::strncat(path, ".txt", sizeof(path) - std::strlen(path) - 1);
        tmp[0] = '\0';
        std::strncat(tmp, path, sizeof(tmp) - 1);
        std::strncat(tmp, ".part", sizeof(tmp) - std::strlen(tmp) - 1);
    }
    // The player's file: theirs alone, never through a link someone left in the folder.
    const int fd = ::open(tmp, O_CREAT | O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        gCrashDone = true;
        return;
    }
    put(fd, "Top Bins crash report\n");
    put(fd, kind);
    put(fd, ": ");
    put(fd, what);
    put(fd, "\nversion: ");
    put(fd, gVersion);
    put(fd, "\nscene: ");
    put(fd, gScene);
    if (gRecording[0] != '\0') {
        put(fd, "\nrecording: ");
        put(fd, gRecording);
    }
    put(fd, "\npid: ");
    putNumber(fd, ::getpid());
    if (gWritingHook)
        gWritingHook();
    put(fd, "\nbacktrace:\n");
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, n, fd);
    ::fsync(fd);
    ::close(fd);
    ::rename(tmp, path);
    gCrashDone = true;
}

void onFatalSignal(int sig) {
    // The other fatal signals are held while this runs (the handler's mask), so a second one
    // cannot cut the report short; it is delivered, with its default action, once this returns.
    writeReport("signal", signalName(sig));
    // Die of the same signal, as without the handler: raised now, delivered when the handler
    // returns and the signal is unblocked (a fault re-executes and dies the same way).
    for (int s : kFatalSignals)
        std::signal(s, SIG_DFL);
    ::raise(sig);
}

// Reports cut short by a kill (SIGKILL, power loss) leave a .part behind: a part whose process
// is gone is never finished, so it goes.
void removeStaleParts(const std::string& dir) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() < 5 || name.compare(name.size() - 5, 5, ".part") != 0 || e.is_symlink(ec) ||
            !e.is_regular_file(ec))
            continue;
        // crash-<seconds>-<pid>.txt.part
        const std::size_t dash = name.rfind('-');
        const long pid = dash == std::string::npos ? 0 : std::strtol(name.c_str() + dash + 1, nullptr, 10);
        const bool alive =
            pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (!alive)
            fs::remove(e.path(), ec);
    }
}

// Not a signal handler, so it may use std::string. Rethrowing the current exception is how its
// type and message are recovered.
void onTerminate() {
    std::string text = "unknown exception";
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            text = std::string("uncaught exception: ") + ex.what();
        } catch (...) {
            text = "uncaught exception of an unknown type";
        }
    } else {
        text = "std::terminate without an exception";
    }
    writeReport("exception", text.c_str());
    // With the default action back, abort ends the process without entering onFatalSignal.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

int countReports(const std::string& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return 0;
    return static_cast<int>(reportFiles(dir).size());
}

// Does nothing without a collector URL, without an open outbox or when a poster exists, so callers
// check s.poster afterwards.
void startPoster() {
    AnalyticsState& s = an();
    const std::string& url = Platform::backend().url;
    if (url.empty() || s.poster || !s.outbox)
        return;
    auto p = std::make_unique<Poster>();
    p->outbox = s.outbox;
    // The paths appended later begin with a slash, so base/ is stored as base and gives
    // base/events.
    p->url = url.back() == '/' ? url.substr(0, url.size() - 1) : url;
    p->firstDelayMs = s.firstDelayMs;
    p->longestDelayMs = s.longestDelayMs;
    // The fields must be set by now, as the thread reads the URL and delays without a lock. Delays
    // changed later reach the next poster, not this one.
    p->start();
    s.poster = std::move(p);
    ensurePump();
}

} // namespace

void checkDependencies(std::function<void(DependencyStatus)> done) {
    const BackendInfo& b = Platform::backend();
    engine::Routines::start(dependencyCheck(std::move(done), b.latencyMs / 1000.0, b.dependency));
}

bool Analytics::setCollectionEnabled(bool on) {
    AnalyticsState& s = an();
    if (!on) {
        s.enabled = false;
        return true;
    }
    if (!s.outbox) {
        const std::string& data = engine::Application::dataDir();
        std::error_code ec;
        if (!data.empty() && !fs::exists(data, ec) && fs::create_directories(data, ec))
            fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace, ec);
        // Without a data folder (a bare test engine) the outbox lives in memory for the run.
        const std::string path = data.empty() ? std::string(":memory:") : data + "/" + kOutboxFile;
        std::string err;
        bool damaged = false;
        auto box = AnalyticsOutbox::open(path, err, &damaged);
        // A damaged outbox would keep analytics off at every start: it is moved aside, kept for
        // a look, and a fresh one starts.
        if (!box && damaged && !data.empty() && fs::is_regular_file(path, ec)) {
            for (int n = 1; n < 1000; ++n) {
                const std::string aside = path + ".corrupt-" + std::to_string(n);
                if (fs::exists(aside, ec))
                    continue;
                fs::rename(path, aside, ec);
                for (const char* side : {"-wal", "-shm"})
                    if (fs::exists(path + side, ec))
                        fs::rename(path + side, aside + side, ec);
                engine::Log::warning(engine::str("Analytics: the outbox ", path, " could not be used (", err,
                                                 "); it was moved to ", aside, " and a fresh one started"));
                box = AnalyticsOutbox::open(path, err);
                break;
            }
        }
        if (!box) {
            engine::Log::error(engine::str("Analytics: cannot open the outbox ", path, " (", err,
                                           "); events of this run are not kept"));
            return false;
        }
        s.outbox = std::move(box);
        if (const std::int64_t waiting = s.outbox->count(); waiting > 0)
            engine::Log::info(engine::str("Analytics: ", waiting, " events wait from an earlier run"));
    }
    s.enabled = true;
    if (const std::int64_t dropped = s.outbox->trimTo(s.cap); dropped > 0)
        engine::Log::warning(engine::str("Analytics: the outbox keeps the newest ", s.cap,
                                         " events and dropped ", dropped, " older ones"));
    if (!Platform::backend().url.empty()) {
        startPoster();
        if (s.poster)
            s.poster->poke();
    }
    return true;
}

bool Analytics::collectionEnabled() { return an().enabled; }

void Analytics::setUserProperty(const std::string& name, const std::string& value) {
    an().userPropertyName = name;
    an().userPropertyValue = value;
}

void Analytics::setSessionTimeout(double seconds) { an().sessionTimeoutS = seconds; }

void Analytics::logEvent(std::string_view name, const nlohmann::json& params) {
    AnalyticsState& s = an();
    if (!s.enabled || !s.outbox)
        return;
    drainMessages();
    // Game code may pass any bytes: stored as given, made valid only where they are sent.
    const std::string p =
        params.is_object() ? params.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : "{}";
    // Never wait in the frame loop: while another copy holds the outbox, events queue here in
    // order (bounded like the outbox) and are stored on a later frame.
    s.held.push_back(HeldEvent{wallSeconds(), std::string(name), p});
    if (static_cast<std::int64_t>(s.held.size()) > s.cap) {
        s.held.pop_front();
        dropOldest(1);
    }
    const bool stored = storeHeld();
    if (s.poster && stored)
        s.poster->poke();
    if (!stored || s.poster)
        ensurePump();
}

std::int64_t Analytics::pending() { return an().outbox ? an().outbox->count() : 0; }

bool Analytics::flush(int boundMs) {
    AnalyticsState& s = an();
    if (!s.outbox)
        return true;
    if (!s.poster)
        return s.outbox->count() == 0;
#ifdef __EMSCRIPTEN__
    (void)boundMs; // a page cannot wait for an answer: what is not sent yet goes at the next start
    s.poster->stepInPage();
#else
    (void)s.poster->waitIdle(std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs));
#endif
    drainMessages();
    return s.outbox->count() == 0;
}

void Analytics::shutdown(int boundMs) { stopAnalytics(boundMs); }

void Analytics::setOutboxCap(std::int64_t cap) { an().cap = std::max<std::int64_t>(1, cap); }

void Analytics::setRetryDelaysMs(int firstMs, int longestMs) {
    an().firstDelayMs = std::max(1, firstMs);
    an().longestDelayMs = std::max(an().firstDelayMs, longestMs);
}

void CrashReports::install() {
    if (engine::Application::dataDir().empty()) {
        engine::Log::warning("Crash reports: no data folder to keep reports in; crash reports are off");
        return;
    }
    const std::string dir = crashDir();
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    removeStaleParts(dir);
    copyTo(gCrashDir, sizeof(gCrashDir), dir);
    copyTo(gVersion, sizeof(gVersion), engine::Application::version());
    if (!gCrashInstalled) {
        // backtrace loads its unwinder on first use: do that now, not inside a signal handler
        void* warm[2];
        (void)::backtrace(warm, 2);
#ifndef __EMSCRIPTEN__ // a page has no signal stacks (nor stack overflows that raise a signal)
        stack_t alt;
        std::memset(&alt, 0, sizeof(alt));
        alt.ss_sp = gAltStack;
        alt.ss_size = sizeof(gAltStack);
        (void)::sigaltstack(&alt, nullptr);
#endif
        struct sigaction sa;
        std::memset(&sa, 0, sizeof(sa));
        sa.sa_handler = onFatalSignal;
        sigemptyset(&sa.sa_mask);
        for (int sig : kFatalSignals)
            sigaddset(&sa.sa_mask, sig);
        sa.sa_flags = SA_ONSTACK;
        for (int sig : kFatalSignals)
            ::sigaction(sig, &sa, nullptr);
        gPreviousTerminate = std::set_terminate(onTerminate);
        gCrashInstalled = true;
    }
    const int waitingReports = countReports(dir);
    if (waitingReports > 0) {
        if (Platform::backend().url.empty()) {
            engine::Log::info(engine::str("Crash reports: ", waitingReports, " kept in ", dir,
                                          " (no collector to send them to)"));
        } else {
            engine::Log::info(
                engine::str("Crash reports: ", waitingReports, " from earlier runs are being sent"));
            startPoster();
            if (an().poster)
                an().poster->requestCrashReports(dir);
            else
                engine::Log::warning(
                    "Crash reports: analytics is off, so nothing can send them; they are kept");
        }
    }
}

bool CrashReports::installed() { return gCrashInstalled; }

void CrashReports::setScene(std::string_view scene) { copyTo(gScene, sizeof(gScene), scene); }

void CrashReports::setRecording(std::string_view path) { copyTo(gRecording, sizeof(gRecording), path); }

int CrashReports::waiting() { return countReports(crashDir()); }

void CrashReports::writeReportForTest(const char* what) {
    gCrashWritten = false;
    gCrashDone = false;
    writeReport("test", what);
    gCrashWritten = false;
    gCrashDone = false;
}

void CrashReports::setWritingHookForTest(void (*hook)()) { gWritingHook = hook; }

// boundMs limits the analytics flush; RemoteConfig::shutdown runs first and takes no bound.
void shutdownBackend(int boundMs) {
    RemoteConfig::shutdown();
    stopAnalytics(boundMs);
}

} // namespace platform
