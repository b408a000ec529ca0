#pragma once
// The mobile backend's stand-in: the dependency check, analytics and crash reports.
//
// Analytics: every logged event goes first into the durable outbox (analytics.sqlite in the data
// folder). With `backend.url` set, one poster thread sends the outbox in batches to
// `POST <url>/events` (JSON lines {"seq":n,"t":...,"name":"...","params":{...}}); a 2xx answer
// acknowledges the batch and only then is it deleted; every failure (of the post or of the
// delete) retries with a growing delay, and an acknowledged batch is never posted again. The
// outbox is capped with or without a URL, the oldest events dropped first with one warning. At
// exit `shutdown` gives the poster a short, bounded time; what it could not deliver stays for
// the next start.
//
// Crash reports: once installed, a fatal signal or an uncaught exception writes a report into
// crashes/ in the data folder (a folder of the player's alone; written on its own stack, under a
// temporary name renamed when complete, other fatal signals held meanwhile); the next start
// sends them to `POST <url>/crashes` or keeps them. Only plain files are sent, never a link.
//
// Each engine is one device: its analytics session (outbox, poster, settings) is the current
// engine's and goes with it. The crash handlers are the process's (signals are).
//
// Everything here is called on the main thread; completions come back on the main thread.
#include "platform/Platform.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// The dependency check: `done` runs on the main thread `backend.latencyMs` of real time later
/// (at the earliest on the next frame) with the configured status.
void checkDependencies(std::function<void(DependencyStatus)> done);

class Analytics {
public:
    /// Switches collection on: opens the outbox and, with a collector, starts the poster.
    /// Returns false (with an error line) when the outbox cannot be opened; events are then dropped.
    static bool setCollectionEnabled(bool on);
    static bool collectionEnabled();
    static void setUserProperty(const std::string& name, const std::string& value);
    static void setSessionTimeout(double seconds);
    /// Stores one event durably and wakes the poster. `params` is a JSON object. Never waits for
    /// a lock: while another copy of the game holds the outbox the event is held in memory, in
    /// order, and stored on a later frame (or at a bounded exit).
    static void logEvent(std::string_view name, const nlohmann::json& params = nlohmann::json::object());

    /// Events waiting in the outbox (0 when collection is off).
    static std::int64_t pending();
    /// Wakes the poster at once (retry delay skipped) and waits up to `boundMs` real milliseconds
    /// until the outbox is empty; returns whether it is. Used at exit and by tests.
    static bool flush(int boundMs);
    /// Bounded exit: flush for up to `boundMs`, then stop the poster.
    static void shutdown(int boundMs);

    /// Settings for tests: outbox cap (default 10000), the first and the
    /// longest retry delays in ms (default 500 and 30000).
    static void setOutboxCap(std::int64_t cap);
    static void setRetryDelaysMs(int firstMs, int longestMs);
    /// Name of the outbox file in the data folder.
    static const char* kOutboxFile;
};

class CrashReports {
public:
    /// Installs the fatal-signal and uncaught-exception handlers; reports go to
    /// `<data folder>/crashes/`. Then sends the reports waiting from earlier runs (or keeps them
    /// when there is no collector) and logs what it did.
    static void install();
    static bool installed();
    /// The scene named in a report (kept current by the game on every scene load).
    static void setScene(std::string_view scene);
    /// The input recording being made of this session (`--record`), named in a report so that the
    /// crash can be replayed; empty when none is being made.
    static void setRecording(std::string_view path);
    /// Reports waiting in crashes/.
    static int waiting();
    /// Writes a report as the handlers do (tests; the process goes on).
    static void writeReportForTest(const char* what);
    /// Tests only: called half-way through writing a report, inside the handler (it must be safe
    /// in a signal handler).
    static void setWritingHookForTest(void (*hook)());
};

/// Bounded exit of every backend thread (the analytics poster, remote fetches).
void shutdownBackend(int boundMs);

} // namespace platform
