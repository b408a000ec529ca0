// The only file that talks to SQLite.
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

// At start-up a copy that is committing may hold the lock for a moment; waiting here holds no
// frame, since no frame has run yet.
constexpr int kOpenLockWaitMs = 500;

// The tables exactly as the game creates them (SQLite keeps this text in the file).
constexpr const char* kPrefsTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)";
constexpr const char* kAsideTable = "CREATE TABLE prefs_aside(key TEXT, kind, value, reason TEXT)";
// Earlier builds made the table without NOT NULL; such a file is used as it is.
constexpr const char* kOlderPrefsTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, value)";

// A path as an SQLite URI (file names may hold '?', '#' or '%').
std::string uriOf(const std::string& path, const char* query) {
    std::string out = "file:";
    static const char* kHex = "0123456789ABCDEF";
    for (unsigned char c : path) {
        if (c == '?' || c == '#' || c == '%' || c < 0x20) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "?" + query;
}

class SqlitePrefs final : public PrefsBackend {
public:
    ~SqlitePrefs() override { close(); }

    // Opens and checks the file for writing; false when it cannot be used that way (the caller
    // then moves a damaged file aside or opens it for reading only).
    bool open(const std::string& path, int lockWaitMs = kOpenLockWaitMs) {
        path_ = path;
        readOnly_ = false;
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            fail("open");
            return false;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, lockWaitMs);
        // The store holds a few dozen short rows: a page cache of 64 KiB holds all of it (SQLite's
        // default of 2 MB is sized for databases; a phone's memory is not).
        if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL") ||
            !exec("PRAGMA cache_size=-64"))
            return false;
        if (!exec("BEGIN IMMEDIATE"))
            return false;
        // Writing the header's user version back as it is proves the file takes writes at all: a
        // header byte out of range makes SQLite take a writable file for read-only, and only a
        // write shows it.
        if (!sanitize() || !rewriteUserVersion() ||
            !exec((std::string("CREATE TABLE IF NOT EXISTS") + (kPrefsTable + 12)).c_str()) ||
            !exec((std::string("CREATE TABLE IF NOT EXISTS") + (kAsideTable + 12)).c_str()) ||
            !exec("COMMIT")) {
            (void)sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        (void)::chmod(path.c_str(), S_IRUSR | S_IWUSR); // the player's data; the -wal file follows it
        if (!checkAndRepair())
            return false;
        return prepareAll();
    }

    // Opens the file for reading only (a read-only folder, or a file another program keeps
    // locked): what was saved still shows, and no write is tried.
    bool openReadOnly(const std::string& path, int lockWaitMs = kOpenLockWaitMs) {
        path_ = path;
        readOnly_ = true;
        for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
            close();
            const std::string uri = uriOf(path, query);
            if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
                SQLITE_OK) {
                fail("open for reading");
                continue;
            }
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, lockWaitMs);
            if (prepare(get_, "SELECT kind, value FROM prefs WHERE key = ?1")) {
                // a first read proves the file can be read at all
                sqlite3_bind_text(get_, 1, "", 0, SQLITE_STATIC);
                const int rc = sqlite3_step(get_);
                sqlite3_reset(get_);
                if (rc == SQLITE_ROW || rc == SQLITE_DONE)
                    return true;
                fail("read");
            }
        }
        close();
        return false;
    }

    const std::string& lastError() const { return lastError_; }
    /// True when the failure says the file itself is damaged (not locked, unreadable or missing
    /// rights): only then is it moved aside.
    bool corrupt() const { return corrupt_; }
    /// True when the failure was another program's lock.
    bool lockedOut() const { return locked_; }
    /// True when SQLite refused to write the file ("attempt to write a readonly database").
    bool refusedReadOnly() const { return refusedReadOnly_; }
    /// True when SQLite said the disk is full.
    bool refusedFull() const { return refusedFull_; }

    std::optional<StoredPref> row(std::string_view key) override {
        if (!get_)
            return std::nullopt;
        sqlite3_reset(get_);
        sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        std::optional<StoredPref> out;
        const int rc = sqlite3_step(get_);
        if (rc == SQLITE_ROW)
            out = readRow(get_, 0);
        sqlite3_reset(get_);
        sqlite3_clear_bindings(get_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            // Another program holds the file for a moment: what this run last read still stands
            // (a balance must not show as 0 while the file is busy).
            auto it = lastRead_.find(key);
            return it == lastRead_.end() ? std::nullopt : it->second;
        }
        lastRead_.insert_or_assign(std::string(key), out);
        return out;
    }

    PrefWrite update(std::string_view key, const PrefUpdate& fn, std::optional<StoredPref>& result) override {
        if (readOnly_ && !upgrade())
            return reopenable_ ? PrefWrite::Locked : PrefWrite::Failed;
        // IMMEDIATE takes the write lock before the read, so no other copy's step can fall
        // between this read and this write.
        if (const PrefWrite w = begin(); w != PrefWrite::Done)
            return w;
        const auto cur = row(key);
        std::string aside;
        auto next = fn(cur, aside);
        if (!aside.empty() && cur) {
            sqlite3_reset(aside_);
            sqlite3_bind_text(aside_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            bindRow(aside_, 2, *cur);
            sqlite3_bind_text(aside_, 4, aside.data(), static_cast<int>(aside.size()), SQLITE_TRANSIENT);
            if (!stepDone(aside_))
                return rollback();
        }
        if (next) {
            sqlite3_reset(set_);
            sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            bindRow(set_, 2, *next);
            if (!stepDone(set_))
                return rollback();
        }
        const PrefWrite w = commit();
        if (w == PrefWrite::Done) {
            result = next ? next : cur;
            lastRead_.insert_or_assign(std::string(key), result);
        }
        return w;
    }

    PrefWrite updateKeys(const std::vector<std::string>& keys, const PrefMultiUpdate& fn) override {
        if (readOnly_ && !upgrade())
            return reopenable_ ? PrefWrite::Locked : PrefWrite::Failed;
        // One transaction: a kill at any point leaves every key as it was or every key written.
        if (const PrefWrite w = begin(); w != PrefWrite::Done)
            return w;
        std::vector<std::optional<StoredPref>> cur;
        cur.reserve(keys.size());
        for (const auto& k : keys)
            cur.push_back(row(k));
        const auto next = fn(cur);
        for (std::size_t i = 0; i < next.size() && i < keys.size(); ++i) {
            if (!next[i])
                continue;
            sqlite3_reset(set_);
            sqlite3_bind_text(set_, 1, keys[i].data(), static_cast<int>(keys[i].size()), SQLITE_TRANSIENT);
            bindRow(set_, 2, *next[i]);
            if (!stepDone(set_))
                return rollback();
        }
        const PrefWrite w = commit();
        if (w == PrefWrite::Done)
            for (std::size_t i = 0; i < next.size() && i < keys.size(); ++i)
                if (next[i])
                    lastRead_.insert_or_assign(keys[i], next[i]);
        return w;
    }

    PrefWrite remove(std::string_view key) override {
        if (readOnly_ && !upgrade())
            return reopenable_ ? PrefWrite::Locked : PrefWrite::Failed;
        sqlite3_reset(del_);
        sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (!stepDone(del_))
            return lastWrite_;
        lastRead_.insert_or_assign(std::string(key), std::nullopt);
        return PrefWrite::Done;
    }

    PrefWrite removeAll() override {
        if (readOnly_ && !upgrade())
            return reopenable_ ? PrefWrite::Locked : PrefWrite::Failed;
        sqlite3_reset(delAll_);
        if (!stepDone(delAll_))
            return lastWrite_;
        lastRead_.clear();
        return PrefWrite::Done;
    }

    void setLockWait(int ms) override {
        lockWait_ = ms;
        if (db_)
            sqlite3_busy_timeout(db_, ms);
    }
    // A file that was only locked when the game started takes writes once the lock is gone.
    bool writable() const override { return !readOnly_ || reopenable_; }
    /// Opened for reading because another program held the lock: writing is tried again later.
    void setReopenable(bool on) { reopenable_ = on; }
    std::string where() const override { return path_; }

    void close() {
        for (auto** s : {&get_, &set_, &del_, &delAll_, &aside_, &begin_, &commit_, &rollback_})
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
    // Tries to open the file for writing again (now and then while frames run, at once when a
    // save may wait); back to reading on failure.
    bool upgrade() {
        if (!reopenable_)
            return false;
        if (lockWait_ == 0 && ++upgradeTries_ % 16 != 1)
            return false;
        const std::string path = path_;
        auto keep = std::move(lastRead_);
        close();
        if (open(path, lockWait_)) {
            lastRead_ = std::move(keep);
            reopenable_ = false;
            Log::info(str("Prefs: ", path, " can be written again"));
            return true;
        }
        const bool damaged = corrupt_;
        close();
        corrupt_ = false;
        if (!openReadOnly(path, lockWait_))
            reopenable_ = false; // gone altogether: nothing more to try
        reopenable_ = reopenable_ && !damaged;
        lastRead_ = std::move(keep);
        return false;
    }

    static StoredPref readRow(sqlite3_stmt* st, int col) {
        StoredPref r;
        if (sqlite3_column_type(st, col) == SQLITE_TEXT) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            r.kind =
                k ? std::string(k, static_cast<std::size_t>(sqlite3_column_bytes(st, col))) : std::string();
        }
        using T = StoredPref::Type;
        switch (sqlite3_column_type(st, col + 1)) {
        case SQLITE_INTEGER:
            r.type = T::Integer;
            r.integer = sqlite3_column_int64(st, col + 1);
            break;
        case SQLITE_FLOAT:
            r.type = T::Real;
            r.real = sqlite3_column_double(st, col + 1);
            break;
        case SQLITE_TEXT: {
            r.type = T::Text;
            // By length: a string may hold any byte, NUL included.
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col + 1));
            const int n = sqlite3_column_bytes(st, col + 1);
            if (t)
                r.text.assign(t, static_cast<std::size_t>(n));
            break;
        }
        case SQLITE_BLOB: {
            r.type = T::Blob;
            const auto* b = static_cast<const char*>(sqlite3_column_blob(st, col + 1));
            const int n = sqlite3_column_bytes(st, col + 1);
            if (b)
                r.text.assign(b, static_cast<std::size_t>(n));
            break;
        }
        default: r.type = T::Null; break;
        }
        return r;
    }

    // Binds kind and value of a row at parameters `at` and `at + 1`.
    static void bindRow(sqlite3_stmt* st, int at, const StoredPref& r) {
        if (r.kind)
            sqlite3_bind_text(st, at, r.kind->data(), static_cast<int>(r.kind->size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(st, at, "", 0, SQLITE_STATIC); // the column takes no NULL
        using T = StoredPref::Type;
        switch (r.type) {
        case T::Integer: sqlite3_bind_int64(st, at + 1, r.integer); break;
        case T::Real:
            // SQLite stores NaN as NULL, which the value column refuses: the write would fail
            // every time it was retried. It is kept as text, which reads back as a failed check.
            if (std::isnan(r.real))
                sqlite3_bind_text(st, at + 1, "NaN", 3, SQLITE_STATIC);
            else
                sqlite3_bind_double(st, at + 1, r.real);
            break;
        case T::Text:
            sqlite3_bind_text(st, at + 1, r.text.data(), static_cast<int>(r.text.size()), SQLITE_TRANSIENT);
            break;
        case T::Blob:
            sqlite3_bind_blob(st, at + 1, r.text.data(), static_cast<int>(r.text.size()), SQLITE_TRANSIENT);
            break;
        case T::Null: sqlite3_bind_text(st, at + 1, "", 0, SQLITE_STATIC); break;
        }
    }

    // The file may hold what this game never made: triggers (one planted on prefs can reset the
    // coins at every write), views, other tables and indexes (a unique index on the value column
    // makes writes fail), or a prefs table with other constraints. They go before anything is
    // read; rows of a prefs table of another shape are copied into one of ours, and a table whose
    // columns are not ours counts as damage.
    bool sanitize() {
        struct Object {
            std::string type, name, sql;
            std::string key; // SQLite's names ignore ASCII case: "Prefs" is our prefs table
        };
        auto lower = [](std::string t) {
            for (char& c : t)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            return t;
        };
        std::vector<Object> objects;
        {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db_, "SELECT type, name, sql FROM sqlite_master", -1, &st, nullptr) !=
                SQLITE_OK) {
                fail("read the schema");
                return false;
            }
            auto text = [st](int c) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                return t ? std::string(t) : std::string();
            };
            int rc = 0;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                objects.push_back({text(0), text(1), text(2), lower(text(1))});
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE) {
                fail("read the schema");
                return false;
            }
        }
        auto quoted = [](const std::string& name) {
            std::string q = "\"";
            for (char c : name)
                q += c == '"' ? std::string("\"\"") : std::string(1, c);
            return q + "\"";
        };
        for (const Object& o : objects) {
            const bool ours = o.key == "prefs" || o.key == "prefs_aside" || o.key.rfind("sqlite_", 0) == 0;
            if (ours && (o.type == "table" || o.type == "index"))
                continue;
            if (ours) { // a view or trigger under our table's name: the rows are not where we keep them
                lastError_ =
                    "'" + printable(o.name) + "' is a " + printable(o.type) + ", not the game's table";
                corrupt_ = true;
                return false;
            }
            const char* drop = o.type == "trigger" ? "DROP TRIGGER IF EXISTS "
                               : o.type == "view"  ? "DROP VIEW IF EXISTS "
                               : o.type == "index" ? "DROP INDEX IF EXISTS "
                                                   : "DROP TABLE IF EXISTS ";
            if (!exec((drop + quoted(o.name)).c_str()))
                return false;
            Log::warning(str("Prefs: removed the ", o.type, " '", printable(o.name), "' from ", path_,
                             "; the game does not use it"));
        }
        for (const Object& o : objects) {
            if (o.type != "table")
                continue;
            // A row without kind or value is kept with an empty one: it then fails its check,
            // reads as the default and is kept aside when replaced, as in a table of ours.
            if (o.key == "prefs" && o.sql != kPrefsTable && o.sql != kOlderPrefsTable &&
                !rebuild("prefs", kPrefsTable, "key, kind, value",
                         "key, COALESCE(kind, ''), COALESCE(value, '')", "key IS NOT NULL"))
                return false;
            if (o.key == "prefs_aside" && o.sql != kAsideTable &&
                !rebuild("prefs_aside", kAsideTable, "key, kind, value, reason", "key, kind, value, reason",
                         "1"))
                return false;
        }
        return true;
    }

    bool rewriteUserVersion() {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &st, nullptr) != SQLITE_OK) {
            fail("read the user version");
            return false;
        }
        const int version = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
        sqlite3_finalize(st);
        return exec(("PRAGMA user_version = " + std::to_string(version)).c_str());
    }

    // Copies a table's rows into a fresh one of our own shape; a table without our columns is
    // damage (the caller moves the file aside).
    bool rebuild(const std::string& name, const char* create, const char* columns, const char* values,
                 const char* where) {
        const std::string fresh = name + "_rebuilt";
        const std::string createFresh = std::string("CREATE TABLE ") + fresh + (create + 13 + name.size());
        if (!exec(("DROP TABLE IF EXISTS " + fresh).c_str()) || !exec(createFresh.c_str()))
            return false;
        const std::string copy = "INSERT OR REPLACE INTO " + fresh + "(" + columns + ") SELECT " + values +
                                 " FROM " + name + " WHERE " + where;
        if (sqlite3_exec(db_, copy.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            lastError_ = "the table " + name + " is not the game's (" + sqlite3_errmsg(db_) + ")";
            corrupt_ = true;
            return false;
        }
        if (!exec(("DROP TABLE " + name).c_str()) ||
            !exec(("ALTER TABLE " + fresh + " RENAME TO " + name).c_str()))
            return false;
        Log::warning(str("Prefs: the table ", name, " in ", path_,
                         " had another shape; its rows were copied into a table of the game's own"));
        return true;
    }

    // The full check reads every index against its table: a lookup through a damaged index
    // finds nothing (coins read as 0 while the table holds them), which the quick check misses.
    // Index damage alone is rebuilt; anything else counts as a damaged file.
    bool checkAndRepair() {
        std::vector<std::string> problems;
        if (!integrity(problems))
            return false;
        if (problems.empty())
            return true;
        bool indexOnly = true;
        for (const auto& p : problems)
            indexOnly = indexOnly && p.find("index") != std::string::npos;
        if (indexOnly && exec("REINDEX")) {
            std::vector<std::string> after;
            if (integrity(after) && after.empty()) {
                Log::warning(str("Prefs: the index of the saved data in ", path_, " was damaged (",
                                 printable(problems.front()), "); it was rebuilt and no value was lost"));
                return true;
            }
        }
        lastError_ = "integrity check failed: " + problems.front();
        corrupt_ = true;
        return false;
    }

    bool integrity(std::vector<std::string>& problems) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check(20)", -1, &st, nullptr) != SQLITE_OK) {
            fail("check");
            return false;
        }
        int rc = 0;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const std::string line = t ? t : "";
            if (line != "ok")
                problems.push_back(line);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            fail("check");
            return false;
        }
        return true;
    }

    bool prepareAll() {
        return prepare(get_, "SELECT kind, value FROM prefs WHERE key = ?1") &&
               prepare(set_, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                             "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value") &&
               prepare(aside_, "INSERT INTO prefs_aside(key, kind, value, reason) VALUES(?1, ?2, ?3, ?4)") &&
               prepare(del_, "DELETE FROM prefs WHERE key = ?1") && prepare(delAll_, "DELETE FROM prefs") &&
               prepare(begin_, "BEGIN IMMEDIATE") && prepare(commit_, "COMMIT") &&
               prepare(rollback_, "ROLLBACK");
    }

    PrefWrite begin() { return stepDone(begin_) ? PrefWrite::Done : lastWrite_; }
    PrefWrite commit() {
        if (stepDone(commit_))
            return PrefWrite::Done;
        return rollback();
    }
    PrefWrite rollback() {
        const PrefWrite w = lastWrite_;
        if (!sqlite3_get_autocommit(db_)) {
            sqlite3_reset(rollback_);
            (void)sqlite3_step(rollback_);
            sqlite3_reset(rollback_);
        }
        return w;
    }

    bool stepDone(sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW)
            return true;
        const int code = rc & 0xff;
        lastWrite_ = code == SQLITE_BUSY || code == SQLITE_LOCKED ? PrefWrite::Locked : PrefWrite::Failed;
        if (lastWrite_ == PrefWrite::Failed && !reportedWrite_) {
            reportedWrite_ = true; // said once; the preference layer says what it means for play
            Log::error(str("Prefs: a write to ", path_, " failed (", sqlite3_errmsg(db_), ")"));
        }
        return false;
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
        corrupt_ = corrupt_ || damage(code);
        locked_ = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        refusedReadOnly_ = refusedReadOnly_ || code == SQLITE_READONLY;
        refusedFull_ = refusedFull_ || code == SQLITE_FULL;
    }
    static bool damage(int code) { return sqliteCodeMeansDamage(code); }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    sqlite3_stmt* delAll_ = nullptr;
    sqlite3_stmt* aside_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::map<std::string, std::optional<StoredPref>, std::less<>> lastRead_;
    std::string path_;
    std::string lastError_;
    PrefWrite lastWrite_ = PrefWrite::Failed;
    bool corrupt_ = false;
    bool locked_ = false;
    bool refusedReadOnly_ = false;
    bool refusedFull_ = false;
    bool readOnly_ = false;
    bool reopenable_ = false;
    int lockWait_ = kOpenLockWaitMs;
    unsigned upgradeTries_ = 0;
    bool reportedWrite_ = false;
};

// Far more free space than a store of a few kilobytes could ever need.
bool roomOnDisk(const std::string& folder) {
    struct statvfs fs {};
    constexpr unsigned long long kRoomBytes = 64ull << 20;
    return ::statvfs(folder.c_str(), &fs) == 0 &&
           static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize >= kRoomBytes;
}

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
        Prefs::tellPlayer(str("Your saved game could not be read, so a new one was started. The old file is "
                              "kept as ",
                              target, "."));
        return true;
    }
    return false;
}
} // namespace

std::unique_ptr<PrefsBackend> makeSqlitePrefs(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    // A data folder the game makes is the player's alone; one given to it keeps its own modes.
    if (!parent.empty() && !fs::exists(parent, ec) && fs::create_directories(parent, ec))
        fs::permissions(parent, fs::perms::owner_all, fs::perm_options::replace, ec);
    auto store = std::make_unique<SqlitePrefs>();
    if (store->open(path))
        return store;
    const std::string why = store->lastError();
    store->close();
    Log::error(str("Prefs: cannot write to ", path, " (", why, ")"));
    // A header whose write version is out of range makes SQLite treat a file as read-only that the
    // game may write: with both the file and its folder writable, that is damage, not rights.
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    // Likewise "disk full" from a header that claims sizes out of range, on a disk with room.
    const bool damaged = store->corrupt() ||
                         (store->refusedReadOnly() && ::access(path.c_str(), W_OK) == 0 &&
                          ::access(folder.c_str(), W_OK) == 0) ||
                         (store->refusedFull() && roomOnDisk(folder));
    if (!damaged) {
        // Locked by another program, read-only or not permitted: the file may be fine, so it is
        // left exactly where it is and read as far as it can be.
        if (fs::is_regular_file(path, ec)) {
            auto reader = std::make_unique<SqlitePrefs>();
            if (reader->openReadOnly(path)) {
                // a lock passes; missing rights do not (a read-only folder stays read-only)
                reader->setReopenable(store->lockedOut());
                Log::warning(str("Prefs: ", path, " is opened for reading only",
                                 store->lockedOut() ? " until another program lets go of it" : ""));
                return reader;
            }
        }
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

// "Out of memory" counts as damage: SQLite answers it for some damaged headers (sizes out of
// range), and a store of a few kilobytes does not exhaust a machine's memory.
bool sqliteCodeMeansDamage(int code) {
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT: return false;
    default: return true;
    }
}

} // namespace engine
