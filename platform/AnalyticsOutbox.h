#pragma once
// The durable outbox of analytics events: a table in an SQLite file in the data folder. Every
// event is committed before `append` returns, so a crash or a kill loses nothing logged. Safe to
// use from the main thread and the poster thread at once. Nothing here waits for a lock another
// program holds: such a step reports `Busy` and the caller tries again later.
//
// The batch format and the retry policy are plain code with no thread of their own, so that a
// build whose HTTP is asynchronous and single-threaded can drive them from its own loop.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct OutboxEvent {
    std::int64_t seq = 0;   ///< order of logging; never reused
    double t = 0.0;         ///< wall-clock time of logging, Unix seconds
    std::string name;       ///< as stored: any bytes, not necessarily UTF-8
    std::string paramsJson; ///< a JSON object as stored: may be anything
};

/// Outcome of one outbox write.
enum class OutboxWrite { Done, Busy, Failed };

class AnalyticsOutbox {
public:
    /// Opens (creating if needed) the outbox file; nullptr with `error` set when it cannot, and
    /// `damaged` set when the file itself is at fault (not a lock, rights or a full disk).
    static std::unique_ptr<AnalyticsOutbox> open(const std::string& path, std::string& error,
                                                 bool* damaged = nullptr);
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    /// Stores one event; returns its seq, or 0 when the write did not happen (`why` says whether
    /// another program holds the lock or the write failed). Never waits for a lock.
    std::int64_t append(double t, const std::string& name, const std::string& paramsJson,
                        OutboxWrite* why = nullptr);
    /// The oldest `limit` events with a seq above `afterSeq`, in order.
    std::vector<OutboxEvent> peek(int limit, std::int64_t afterSeq = 0);
    /// Deletes the events with seq up to and including `lastSeq` (an acknowledged batch).
    bool removeThrough(std::int64_t lastSeq);
    std::int64_t count();
    /// Keeps only the newest `cap` events; returns how many old ones were dropped. Cheap enough to
    /// call after every append (seqs only ever grow and events leave oldest first).
    std::int64_t trimTo(std::int64_t cap);
    /// How long a write may wait for another program's lock (0, the default, for the frame loop;
    /// a bounded wait at exit).
    void setLockWaitMs(int ms);

    struct Impl;

private:
    explicit AnalyticsOutbox(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

/// The body of one POST: a JSON line per event, {"seq":n,"t":...,"name":"...","params":{...}}.
/// Stored text is never trusted: bytes that are not UTF-8 are replaced (U+FFFD), params that are
/// not a JSON object become {}, a time that is not finite becomes 0. Never throws on any row.
std::string outboxBatchBody(const std::vector<OutboxEvent>& batch);

/// Retry delays of the poster: every failure, of whatever step, waits before the next attempt,
/// doubling from `firstMs` up to `longestMs`; a success starts again from no delay.
class OutboxBackoff {
public:
    OutboxBackoff(int firstMs, int longestMs);
    /// The delay to wait before the next attempt, in milliseconds (0 after a success).
    int delayMs() const { return delayMs_; }
    /// A step failed: the next attempt waits longer.
    void failed();
    void succeeded() { delayMs_ = 0; }

private:
    int firstMs_;
    int longestMs_;
    int delayMs_ = 0;
};

} // namespace platform
