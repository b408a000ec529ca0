/*
 * Keeps events in one SQLite table behind one connection, whose statements are compiled once in
 * open and reused by the methods. A sequence number given on insert orders the table, so reads
 * take the lowest numbers first and an acknowledged batch is deleted by its highest one. The
 * statements carry bindings and a cursor, so the methods serialise on one mutex and reset their
 * statement before releasing it.
 */
#include "platform/AnalyticsOutbox.h"

#include <mutex>
#include <sqlite3.h>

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

std::unique_ptr<AnalyticsOutbox> AnalyticsOutbox::open(const std::string& path, std::string& error) {
    auto impl = std::make_unique<Impl>();
    if (sqlite3_open_v2(path.c_str(), &impl->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite hands back a handle even when opening fails, unless it has no memory for one, so
        // the message is read from it before Impl closes it.
        error = impl->db ? sqlite3_errmsg(impl->db) : "cannot open";
        return nullptr;
    }
    sqlite3_busy_timeout(impl->db, 2000);
    // WAL with a full sync: each logged event is on disk when append returns.
    const char* setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS events(seq INTEGER PRIMARY KEY AUTOINCREMENT, t REAL NOT NULL,"
        " name TEXT NOT NULL, params TEXT NOT NULL);";
    char* msg = nullptr;
    if (sqlite3_exec(impl->db, setup, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : "cannot set up the outbox table";
        sqlite3_free(msg);
        return nullptr;
    }
    if (!impl->prepare("INSERT INTO events(t, name, params) VALUES(?1, ?2, ?3)", impl->insert) ||
        !impl->prepare("SELECT seq, t, name, params FROM events ORDER BY seq LIMIT ?1", impl->select) ||
        !impl->prepare("DELETE FROM events WHERE seq <= ?1", impl->remove) ||
        !impl->prepare("SELECT COUNT(*) FROM events", impl->counter) ||
        !impl->prepare("DELETE FROM events WHERE seq IN (SELECT seq FROM events ORDER BY seq LIMIT ?1)",
                       impl->trim)) {
        error = sqlite3_errmsg(impl->db);
        return nullptr;
    }
    return std::unique_ptr<AnalyticsOutbox>(new AnalyticsOutbox(std::move(impl)));
}

AnalyticsOutbox::AnalyticsOutbox(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AnalyticsOutbox::~AnalyticsOutbox() = default;

std::int64_t AnalyticsOutbox::append(double t, const std::string& name, const std::string& paramsJson) {
    std::lock_guard lock(impl_->mutex);
    sqlite3_stmt* s = impl_->insert;
    Reset r{s};
    sqlite3_bind_double(s, 1, t);
    sqlite3_bind_text(s, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, paramsJson.data(), static_cast<int>(paramsJson.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s) != SQLITE_DONE)
        return 0;
    // This is the connection's latest rowid, so it is read under the same lock as the insert. seq
    // is an alias of it and starts at 1, which leaves 0 free to mean failure.
    return sqlite3_last_insert_rowid(impl_->db);
}

std::vector<OutboxEvent> AnalyticsOutbox::peek(int limit) {
    std::lock_guard lock(impl_->mutex);
    sqlite3_stmt* s = impl_->select;
    Reset r{s};
    sqlite3_bind_int(s, 1, limit);
    std::vector<OutboxEvent> out;
    while (sqlite3_step(s) == SQLITE_ROW) {
        OutboxEvent e;
        e.seq = sqlite3_column_int64(s, 0);
        e.t = sqlite3_column_double(s, 1);
        if (auto* n = sqlite3_column_text(s, 2))
            e.name = reinterpret_cast<const char*>(n);
        if (auto* p = sqlite3_column_text(s, 3))
            e.paramsJson = reinterpret_cast<const char*>(p);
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
    // count takes the mutex itself, and std::mutex is not recursive, so this must come before the
    // lock. With 10005 rows and a cap of 10000, the 5 lowest seq values are deleted.
    const std::int64_t n = count();
    if (n <= cap)
        return 0;
    std::lock_guard lock(impl_->mutex);
    sqlite3_stmt* s = impl_->trim;
    Reset r{s};
    sqlite3_bind_int64(s, 1, n - cap);
    if (sqlite3_step(s) != SQLITE_DONE)
        return 0;
    return sqlite3_changes(impl_->db);
}

} // namespace platform
