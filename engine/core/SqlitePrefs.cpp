// The only file that talks to SQLite.
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

#include <filesystem>
#include <sqlite3.h>

namespace engine {
namespace {

class SqlitePrefs final : public PrefsBackend {
public:
    ~SqlitePrefs() override { close(); }

    // Opens and checks the file; false when it cannot be used (the caller moves it aside).
    bool open(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            fail("open");
            return false;
        }
        sqlite3_busy_timeout(db_, 2000);
        if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL"))
            return false;
        if (!exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)"))
            return false;
        // A quick structural check: a damaged file fails here rather than mid-game.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
            fail("check");
            return false;
        }
        bool ok = sqlite3_step(st) == SQLITE_ROW &&
                  std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        sqlite3_finalize(st);
        if (!ok) {
            lastError_ = "integrity check failed";
            corrupt_ = true;
            return false;
        }
        return prepare(get_, "SELECT kind, value FROM prefs WHERE key = ?1") &&
               prepare(set_, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                             "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value") &&
               prepare(del_, "DELETE FROM prefs WHERE key = ?1") && prepare(delAll_, "DELETE FROM prefs");
    }

    const std::string& lastError() const { return lastError_; }
    /// True when the failure says the file itself is damaged (not locked, unreadable or missing
    /// rights): only then is it moved aside.
    bool corrupt() const { return corrupt_; }

    std::optional<PrefValue> get(std::string_view key) override {
        sqlite3_reset(get_);
        sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        std::optional<PrefValue> out;
        if (sqlite3_step(get_) == SQLITE_ROW) {
            const std::string kind = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
            if (kind == "int")
                out = static_cast<int>(sqlite3_column_int64(get_, 1));
            else if (kind == "float")
                out = static_cast<float>(sqlite3_column_double(get_, 1));
            else if (kind == "string") {
                // By length: a string may hold any byte, NUL included.
                const auto* t = sqlite3_column_text(get_, 1);
                const int n = sqlite3_column_bytes(get_, 1);
                const auto* text = reinterpret_cast<const char*>(t);
                out = t ? std::string(text, static_cast<std::size_t>(n)) : std::string();
            }
        }
        sqlite3_reset(get_);
        return out;
    }

    bool set(std::string_view key, const PrefValue& v) override {
        sqlite3_reset(set_);
        sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        switch (v.index()) {
        case 0:
            sqlite3_bind_text(set_, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int64(set_, 3, std::get<int>(v));
            break;
        case 1:
            sqlite3_bind_text(set_, 2, "float", -1, SQLITE_STATIC);
            sqlite3_bind_double(set_, 3, static_cast<double>(std::get<float>(v)));
            break;
        default: {
            const auto& s = std::get<std::string>(v);
            sqlite3_bind_text(set_, 2, "string", -1, SQLITE_STATIC);
            sqlite3_bind_text(set_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        }
        return stepDone(set_);
    }

    bool remove(std::string_view key) override {
        sqlite3_reset(del_);
        sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        return stepDone(del_);
    }

    bool removeAll() override {
        sqlite3_reset(delAll_);
        return stepDone(delAll_);
    }

    void close() {
        for (auto** s : {&get_, &set_, &del_, &delAll_})
            if (*s) {
                sqlite3_finalize(*s);
                *s = nullptr;
            }
        if (db_) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }

private:
    bool stepDone(sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE) {
            fail("write");
            return false;
        }
        return true;
    }
    bool exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            fail(sql);
            return false;
        }
        return true;
    }
    bool prepare(sqlite3_stmt*& st, const char* sql) {
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
            fail("prepare");
            return false;
        }
        return true;
    }
    void fail(const char* what) {
        lastError_ = std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_) : "no database");
        const int code = db_ ? (sqlite3_extended_errcode(db_) & 0xff) : SQLITE_CANTOPEN;
        corrupt_ = corrupt_ || code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    sqlite3_stmt* delAll_ = nullptr;
    std::string lastError_;
    bool corrupt_ = false;
};

// Moves a damaged store out of the way, keeping it for inspection: never overwritten, never lost.
bool moveAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        const std::string target = path + ".corrupt-" + std::to_string(n);
        if (fs::exists(target, ec))
            continue;
        fs::rename(path, target, ec);
        if (ec)
            return false;
        for (const char* side : {"-wal", "-shm"})
            if (fs::exists(path + side, ec))
                fs::rename(path + side, target + side, ec);
        Log::error(str("Prefs: the saved data file ", path, " could not be read; it was moved to ", target,
                       " and a fresh store was started"));
        return true;
    }
    return false;
}
} // namespace

std::unique_ptr<PrefsBackend> makeSqlitePrefs(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty())
        fs::create_directories(parent, ec);
    auto store = std::make_unique<SqlitePrefs>();
    if (store->open(path))
        return store;
    const std::string why = store->lastError();
    store->close();
    Log::error(str("Prefs: cannot use ", path, " (", why, ")"));
    if (!store->corrupt()) {
        // Locked by another running copy of the game, read-only or not permitted: the file may be
        // fine, so it is left exactly where it is.
        return nullptr;
    }
    if (!fs::exists(path, ec) || !moveAside(path))
        return nullptr;
    store = std::make_unique<SqlitePrefs>();
    if (store->open(path))
        return store;
    Log::error(str("Prefs: cannot create a fresh store at ", path, " (", store->lastError(), ")"));
    return nullptr;
}

} // namespace engine
