#pragma once
// The durable outbox of analytics events: a table in an SQLite file in the data folder. Every
// event is committed before `append` returns, so a crash or a kill loses nothing logged. Safe to
// use from the main thread and the poster thread at once.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct OutboxEvent {
    std::int64_t seq = 0; ///< order of logging; never reused
    double t = 0.0;       ///< wall-clock time of logging, Unix seconds
    std::string name;
    std::string paramsJson; ///< a JSON object
};

class AnalyticsOutbox {
public:
    /// Opens (creating if needed) the outbox file; nullptr with `error` set when it cannot.
    static std::unique_ptr<AnalyticsOutbox> open(const std::string& path, std::string& error);
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    /// Stores one event; returns its seq, or 0 when the write failed.
    std::int64_t append(double t, const std::string& name, const std::string& paramsJson);
    /// The oldest `limit` events, in order.
    std::vector<OutboxEvent> peek(int limit);
    /// Deletes the events with seq up to and including `lastSeq` (an acknowledged batch).
    bool removeThrough(std::int64_t lastSeq);
    std::int64_t count();
    /// Keeps only the newest `cap` events; returns how many old ones were dropped.
    std::int64_t trimTo(std::int64_t cap);

    struct Impl;

private:
    explicit AnalyticsOutbox(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
