#include "platform/AnalyticsOutbox.h"

#include "engine/core/Prefs.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/stat.h>

namespace platform {

struct AnalyticsOutbox::Impl {
    sqlite3* db = nullptr;
    std::mutex mutex;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* counter = nullptr;
    sqlite3_stmt* trim = nullptr;

    // Statements go before the connection, because sqlite3_close refuses to close while one is
    // still open. Finalizing a null pointer does nothing, so this also cleans up after an open
    // that failed halfway.
    ~Impl() {
        for (sqlite3_stmt* s : {insert, select, remove, counter, trim})
            sqlite3_finalize(s);
        if (db)
            sqlite3_close(db);
    }
    bool prepare(const char* sql, sqlite3_stmt*& out) {
        return sqlite3_prepare_v2(db, sql, -1, &out, nullptr) == SQLITE_OK;
    }
};

namespace {
constexpr int kOpenLockWaitMs = 500;

// Resets a statement on every way out, so the next use starts clean.
struct Reset {
    sqlite3_stmt* s;
    // Declared after the lock in the methods, so it runs first on return, while the mutex is still
    // held.
    ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};
} // namespace

std::unique_ptr<AnalyticsOutbox> AnalyticsOutbox::open(const std::string& path, std::string& error,
                                                       bool* damaged) {
    auto failed = [&](sqlite3* db) {
        if (damaged)
            *damaged = db && engine::sqliteCodeMeansDamage(sqlite3_extended_errcode(db) & 0xff);
    };
    auto impl = std::make_unique<Impl>();
    if (sqlite3_open_v2(path.c_str(), &impl->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error = impl->db ? sqlite3_errmsg(impl->db) : "cannot open";
        failed(impl->db);
        return nullptr;
    }
    // The outbox is the player's data: nobody else on the machine reads it.
    if (path != ":memory:")
        (void)::chmod(path.c_str(), S_IRUSR | S_IWUSR);
    // Setting up may wait a moment for a copy of the game starting at the same time.
    sqlite3_busy_timeout(impl->db, kOpenLockWaitMs);
    // WAL with a full sync: each logged event is on disk when append returns.
    const char* setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS events(seq INTEGER PRIMARY KEY AUTOINCREMENT, t REAL NOT NULL,"
        " name TEXT NOT NULL, params TEXT NOT NULL);";
    char* msg = nullptr;
    if (sqlite3_exec(impl->db, setup, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : "cannot set up the outbox table";
        sqlite3_free(msg);
        failed(impl->db);
        return nullptr;
    }
    if (!impl->prepare("INSERT INTO events(t, name, params) VALUES(?1, ?2, ?3)", impl->insert) ||
        !impl->prepare("SELECT seq, t, name, params FROM events WHERE seq > ?2 ORDER BY seq LIMIT ?1",
                       impl->select) ||
        !impl->prepare("DELETE FROM events WHERE seq <= ?1", impl->remove) ||
        !impl->prepare("SELECT COUNT(*) FROM events", impl->counter) ||
        !impl->prepare("DELETE FROM events WHERE seq <= (SELECT MAX(seq) FROM events) - ?1", impl->trim)) {
        error = sqlite3_errmsg(impl->db);
        failed(impl->db);
        return nullptr;
    }
    // From here no wait for a lock: the main thread logs from the frame loop, and a step that
    // finds the file locked by another copy of the game is tried again later by its caller.
    sqlite3_busy_timeout(impl->db, 0);
    return std::unique_ptr<AnalyticsOutbox>(new AnalyticsOutbox(std::move(impl)));
}

AnalyticsOutbox::AnalyticsOutbox(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AnalyticsOutbox::~AnalyticsOutbox() = default;

std::int64_t AnalyticsOutbox::append(double t, const std::string& name, const std::string& paramsJson,
                                     OutboxWrite* why) {
    std::lock_guard lock(impl_->mutex);
    sqlite3_stmt* s = impl_->insert;
    Reset r{s};
    sqlite3_bind_double(s, 1, t);
    sqlite3_bind_text(s, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, paramsJson.data(), static_cast<int>(paramsJson.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) {
        if (why)
            *why = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED ? OutboxWrite::Busy
                                                                              : OutboxWrite::Failed;
        return 0;
    }
    if (why)
        *why = OutboxWrite::Done;
    return sqlite3_last_insert_rowid(impl_->db);
}

std::vector<OutboxEvent> AnalyticsOutbox::peek(int limit, std::int64_t afterSeq) {
    std::lock_guard lock(impl_->mutex);
    sqlite3_stmt* s = impl_->select;
    Reset r{s};
    sqlite3_bind_int(s, 1, limit);
    sqlite3_bind_int64(s, 2, afterSeq);
    std::vector<OutboxEvent> out;
    while (sqlite3_step(s) == SQLITE_ROW) {
        OutboxEvent e;
        e.seq = sqlite3_column_int64(s, 0);
        e.t = sqlite3_column_double(s, 1);
        // By length: a damaged or planted row may hold any byte, NUL included, or a blob.
        if (auto* n = sqlite3_column_text(s, 2))
            e.name.assign(reinterpret_cast<const char*>(n),
                          static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
        if (auto* p = sqlite3_column_text(s, 3))
            e.paramsJson.assign(reinterpret_cast<const char*>(p),
                                static_cast<std::size_t>(sqlite3_column_bytes(s, 3)));
        out.push_back(std::move(e));
    }
    return out;
}

// Also true when no row matched, since a DELETE that finds nothing still finishes with
// SQLITE_DONE.
bool AnalyticsOutbox::removeThrough(std::int64_t lastSeq) {
    std::lock_guard lock(impl_->mutex);
    sqlite3_stmt* s = impl_->remove;
    Reset r{s};
    sqlite3_bind_int64(s, 1, lastSeq);
    return sqlite3_step(s) == SQLITE_DONE;
}

std::int64_t AnalyticsOutbox::count() {
    std::lock_guard lock(impl_->mutex);
    sqlite3_stmt* s = impl_->counter;
    Reset r{s};
    return sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
}

std::int64_t AnalyticsOutbox::trimTo(std::int64_t cap) {
    std::lock_guard lock(impl_->mutex);
    sqlite3_stmt* s = impl_->trim;
    Reset r{s};
    sqlite3_bind_int64(s, 1, cap);
    if (sqlite3_step(s) != SQLITE_DONE)
        return 0;
    return sqlite3_changes(impl_->db);
}

void AnalyticsOutbox::setLockWaitMs(int ms) {
    std::lock_guard lock(impl_->mutex);
    sqlite3_busy_timeout(impl_->db, std::max(0, ms));
}

std::string outboxBatchBody(const std::vector<OutboxEvent>& batch) {
    using nlohmann::json;
    std::string body;
    for (const auto& e : batch) {
        json params = json::parse(e.paramsJson, nullptr, false);
        if (params.is_discarded() || !params.is_object())
            params = json::object();
        const double t = std::isfinite(e.t) ? e.t : 0.0;
        json line = {{"seq", e.seq}, {"t", t}, {"name", e.name}, {"params", std::move(params)}};
        // A name is stored as it was logged, and the file may have been damaged or written by
        // hand since: its bytes need not be UTF-8, which a plain dump would throw on.
        body += line.dump(-1, ' ', false, json::error_handler_t::replace);
        body += '\n';
    }
    return body;
}

OutboxBackoff::OutboxBackoff(int firstMs, int longestMs)
    : firstMs_(std::max(1, firstMs)), longestMs_(std::max(firstMs_, longestMs)) {}

void OutboxBackoff::failed() { delayMs_ = delayMs_ == 0 ? firstMs_ : std::min(longestMs_, delayMs_ * 2); }

} // namespace platform
