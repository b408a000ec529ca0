// Stores written by something else: rows of any kind and type, damaged indexes, locks held by
// another program, read-only files.
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The process id keeps test processes that run side by side apart. Within one process the same
// name gives the same folder, so whatever an earlier case left there is removed first and each
// caller starts empty.
fs::path freshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("topbins-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Collects every log line above or beside Info while it lives. The sink holds a pointer to this
// object, so it must stay where it was built, and two of them must not overlap because the
// destructor clears whichever sink is set. The tests declare it before the local store, so it is
// destroyed after that store and can still take its last messages.
struct Lines {
    std::vector<std::string> all;
    Lines() {
        Log::setSink([this](LogLevel l, std::string_view m) {
            if (l != LogLevel::Info)
                all.emplace_back(m);
        });
    }
    ~Lines() { Log::setSink(nullptr); }
    // Counts lines, not occurrences: a line that holds the text twice adds 1.
    int count(std::string_view part) const {
        int n = 0;
        for (const auto& l : all)
            n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

// A failed ASSERT leaves just this helper, which must return void for that reason; the calling
// test carries on after it.
void sql(sqlite3* db, const std::string& s) {
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, s.c_str(), nullptr, nullptr, &err), SQLITE_OK)
        << (err ? err : "") << " in " << s;
}

// A store made by hand with the table an older build used (no NOT NULL on kind).
void writeRawStore(const std::string& path, const std::string& rows) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The value column has no declared type, so SQLite keeps each value in the type it was
    // inserted with. That lets the cases store 'five' or 2.5 under the kind 'int'.
    sql(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, value)");
    sql(db, rows);
    sqlite3_close(db);
}

// Counts the rows set aside for a key through a connection of its own. The result is -1 when the
// query cannot be prepared, for instance because the prefs_aside table was never created, which
// stays distinct from 0 for a table without that key.
long long asideRows(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    long long n = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs_aside WHERE key = ?1", -1, &st, nullptr) ==
        SQLITE_OK) {
        // SQLITE_TRANSIENT makes SQLite take its own copy of the key's bytes.
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
    }
    // Also reached when the prepare failed; finalizing a null statement does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// One damaged row and the getter to read it with. The insert text is pasted into the SQL as it
// stands, so it carries its own quotes: "'int', 2.5" becomes VALUES('k', 'int', 2.5).
struct RowCase {
    const char* what;
    const char* insert; // kind, value
    enum { Int, Float, String } read;
};

// Holds no state; the class exists to tie the test body to its RowCase parameter.
class StoredRows : public ::testing::TestWithParam<RowCase> {};

// Every row that does not match its kind reads as the default with one log line, and the next
// write keeps it aside instead of silently replacing it.
TEST_P(StoredRows, ABadRowReadsAsTheDefaultAndIsKeptAsideWhenReplaced) {
    const RowCase c = GetParam();
    const auto dir = freshDir("prefs-rows");
    const std::string path = (dir / "prefs.sqlite").string();
    writeRawStore(path, std::string("INSERT INTO prefs VALUES('k', ") + c.insert + ")");
    // Installed before the store opens, so complaints made while opening are caught as well.
    Lines log;
    auto store = makeSqlitePrefs(path);
    ASSERT_TRUE(store);
    Prefs::setBackend(std::move(store));
    // Three reads of the same bad row, to tell one message per key from one message per read. The
    // defaults 7 and "seven" match none of the stored values, so a getter that let the row through
    // would be noticed.
    for (int i = 0; i < 3; ++i) {
        switch (c.read) {
        case RowCase::Int: EXPECT_EQ(Prefs::getInt("k", 7), 7); break;
        case RowCase::Float: EXPECT_EQ(Prefs::getFloat("k", 7.0f), 7.0f); break;
        case RowCase::String: EXPECT_EQ(Prefs::getString("k", "seven"), "seven"); break;
        }
    }
    EXPECT_EQ(log.count("'k' holds"), 1) << "said once, not at every read";
    // The write is an int whatever kind was read above, so the string and float cases also cover
    // replacing a row by another kind.
    Prefs::setInt("k", 1);
    EXPECT_EQ(Prefs::getInt("k"), 1);
    // Lets go of the store before asideRows opens the same file.
    Prefs::setBackend(nullptr);
    EXPECT_EQ(asideRows(path, "k"), 1) << "the replaced row is kept";
    EXPECT_FALSE(fs::exists(path + ".corrupt-1")) << "a bad row is not a damaged file";
    fs::remove_all(dir);
}

// The range cases lie just outside what the C++ types hold: 3000000000 is above the int maximum of
// 2147483647, and 1e300 is far above the float maximum of about 3.4e38. In int_as_real the column
// type fits a number, but 2.5 is not whole.
INSTANTIATE_TEST_SUITE_P(Prefs, StoredRows,
                         ::testing::Values(RowCase{"null_kind", "NULL, 5", RowCase::Int},
                                           RowCase{"null_kind_string", "NULL, 'x'", RowCase::String},
                                           RowCase{"kind_not_text", "5, 5", RowCase::Int},
                                           RowCase{"unknown_kind", "'double', 5", RowCase::Int},
                                           RowCase{"int_as_text", "'int', 'five'", RowCase::Int},
                                           RowCase{"int_beyond_range", "'int', 3000000000", RowCase::Int},
                                           RowCase{"int_as_real", "'int', 2.5", RowCase::Int},
                                           RowCase{"int_null", "'int', NULL", RowCase::Int},
                                           RowCase{"float_beyond_range", "'float', 1e300", RowCase::Float},
                                           RowCase{"float_as_text", "'float', 'x'", RowCase::Float},
                                           RowCase{"string_as_number", "'string', 12", RowCase::String}),
                         [](const ::testing::TestParamInfo<RowCase>& p) {
                             // The text becomes part of the test's name, so each entry must be
                             // unique and keep to letters, digits and underscores.
                             return std::string(p.param.what);
                         });

TEST(PrefsRows, GoodRowsOfEveryKindPassTheirCheck) {
    std::string why;
    // The values compare exactly: -5 is an int, and 0.25 is a power of two that float and double
    // both hold without rounding.
    EXPECT_EQ(checkStoredPref(StoredPref::of(-5), why), PrefValue(-5));
    EXPECT_EQ(checkStoredPref(StoredPref::of(0.25f), why), PrefValue(0.25f));
    // The explicit length 3 keeps the zero byte in the middle; without it the string would end
    // after "a".
    EXPECT_EQ(checkStoredPref(StoredPref::of(std::string("a\0b", 3)), why),
              PrefValue(std::string("a\0b", 3)));
    // Filled in by hand because of() derives the kind from its argument, and an integer under the
    // kind "float" needs the two to differ.
    StoredPref wholeFloat;
    wholeFloat.kind = "float";
    wholeFloat.type = StoredPref::Type::Integer;
    wholeFloat.integer = 3;
    EXPECT_EQ(checkStoredPref(wholeFloat, why), PrefValue(3.0f)) << "a float counter stored as 3 is 3.0";
}

// SQLite keeps NaN as NULL, which the file refuses: such a write must neither fail forever (and
// hold back every later write) nor replace the key's good value.
TEST(PrefsRows, ANonFiniteFloatIsRefusedAndNeverBlocksLaterWrites) {
    const auto dir = freshDir("prefs-nan");
    // A file store is needed here, since the refusal of NULL comes from the table.
    Prefs::setBackend(makeSqlitePrefs((dir / "prefs.sqlite").string()));
    Lines log;
    // The good value goes in first, so that the two refused writes have something they could
    // wrongly replace.
    Prefs::setFloat("volume", 0.5f);
    Prefs::setFloat("volume", std::nanf(""));
    Prefs::setFloat("volume", -INFINITY);
    EXPECT_EQ(Prefs::getFloat("volume"), 0.5f);
    Prefs::setInt("Goals", 2);
    // Nothing may be left waiting: a refused write that stayed in the queue would show up here.
    EXPECT_FALSE(Prefs::hasUnsaved());
    // NaN and minus infinity are two refusals for one key, yet they give a single line.
    EXPECT_EQ(log.count("refused to store the float"), 1);
    StoredPref nan = StoredPref::of(1.0f);
    // Set after of(1.0f), so the row still carries the float kind. The update below goes straight
    // to the backend and so passes by the check in setFloat; the callback ignores the current row
    // and returns this one.
    nan.real = std::nan("");
    std::optional<StoredPref> out;
    EXPECT_EQ(
        Prefs::backend().update(
            "raw",
            [nan](const std::optional<StoredPref>&, std::string&) { return std::optional<StoredPref>(nan); },
            out),
        PrefWrite::Done)
        << "even a raw NaN row is stored";
    Prefs::setBackend(nullptr);
    fs::remove_all(dir);
}

// A counter of another kind that still reads as a whole number is counted on, not restarted.
TEST(PrefsRows, CountersKeepAWholeNumberStoredUnderAnotherKind) {
    Prefs::setBackend(makeMemoryPrefs());
    // The string "41" reads as a whole number, so the add gives 41 + 1 = 42. A counter that
    // started over would give 1.
    Prefs::setString("Goals", "41");
    EXPECT_EQ(Prefs::addInt("Goals", 1), 42);
    // The same in the other direction: int 3 plus 1.0 gives 4.0, and the stored kind changes to
    // float.
    Prefs::setInt("MatchPLayed", 3);
    EXPECT_EQ(Prefs::addFloat("MatchPLayed", 1.0f), 4.0f);
    EXPECT_EQ(Prefs::getFloat("MatchPLayed"), 4.0f) << "and it is a float again";
    // INT_MAX + 1 does not fit an int, so the counter must stay at its limit.
    Prefs::setInt("Goals", INT_MAX);
    EXPECT_EQ(Prefs::addInt("Goals", 1), INT_MAX) << "held at the top, not wrapped";
    Prefs::setBackend(nullptr);
}

// The lookup goes through the key's index: an index that lost the key reads the balance as 0
// although the table holds it. The open check must see that and rebuild the index.
TEST(PrefsDamage, AnIndexThatLostAKeyIsRebuiltAndTheValueReadsAgain) {
    const auto dir = freshDir("prefs-index");
    const std::string path = (dir / "prefs.sqlite").string();
    {
        // The inner scope closes the store, so the file is at rest before its bytes are changed
        // below.
        auto store = makeSqlitePrefs(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->set("TotalCOins", PrefValue(123456)));
    }
    // Find the index's page and change the key's bytes in it only.
    int root = 0, pageSize = 0;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        // The text primary key is backed by an index that SQLite creates itself; sqlite_master
        // names the page where its tree starts.
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type='index' AND tbl_name='prefs'",
                           -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        root = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        pageSize = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // A filled write-ahead log could hold newer copies of the pages, and SQLite would read those
    // instead of the bytes patched in the main file.
    ASSERT_FALSE(fs::exists(path + "-wal") && fs::file_size(path + "-wal") > 0)
        << "everything is in the main file";
    {
        // Opened for both reading and writing, because opening for output alone would empty the
        // file.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        std::string page(static_cast<std::size_t>(pageSize), '\0');
        // SQLite numbers pages from 1, so page n starts at (n - 1) * pageSize: page 3 with
        // 4096-byte pages starts at byte 8192.
        const auto at = static_cast<std::streamoff>(root - 1) * pageSize;
        f.seekg(at);
        f.read(page.data(), pageSize);
        // With a single row the index fits on its root page, so the key's text is found there.
        const auto k = page.find("TotalCOins");
        ASSERT_NE(k, std::string::npos);
        // Offset 9 is the last of the key's ten letters, which turns it into "TotalCOinz" in the
        // index alone. The length is unchanged, so the page stays well formed and only disagrees
        // with the table.
        page[k + 9] = 'z';
        f.seekp(at);
        f.write(page.data(), pageSize);
    }
    Lines log;
    auto store = makeSqlitePrefs(path);
    ASSERT_TRUE(store);
    // Looks up the original spelling, which the patched index no longer holds; a value here means
    // that the index was made again from the table.
    auto v = store->get("TotalCOins");
    ASSERT_TRUE(v);
    EXPECT_EQ(std::get<int>(*v), 123456);
    EXPECT_EQ(log.count("rebuilt"), 1);
    EXPECT_FALSE(fs::exists(path + ".corrupt-1")) << "a rebuilt index needs no fresh store";
    // The store is closed before its folder is deleted.
    store.reset();
    fs::remove_all(dir);
}

// Another program holds the write lock: no write waits for it, the game reads its own writes,
// says once that progress is not being saved, and writes everything once the lock is gone.
TEST(PrefsLock, AWriteLockHeldElsewhereNeverWaitsAndIsCaughtUpLater) {
    const auto dir = freshDir("prefs-lock");
    const std::string path = (dir / "prefs.sqlite").string();
    {
        // Creates the table and the starting balance, then closes, so the lock test begins with a
        // settled file.
        auto store = makeSqlitePrefs(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->set("TotalCOins", PrefValue(1000)));
    }
    Lines log;
    auto store = makeSqlitePrefs(path);
    ASSERT_TRUE(store);
    Prefs::setBackend(std::move(store));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Takes the write lock at once, without waiting for a first write, and holds it until the
    // COMMIT below.
    sql(other, "BEGIN IMMEDIATE");
    // Two kinds of write are mixed: an add, where each call matters, and a set, where just the
    // latest value does. The balance seen by the game grows from 1000 to 1200.
    for (int i = 0; i < 200; ++i) {
        Prefs::addInt("TotalCOins", 1);
        Prefs::setInt("OppoKit", i % 6); // written every frame
        Prefs::retryPending();
    }
    EXPECT_EQ(Prefs::getInt("TotalCOins"), 1200) << "the game sees what it earned";
    EXPECT_EQ(Prefs::getInt("OppoKit"), 199 % 6);
    EXPECT_TRUE(Prefs::hasUnsaved());
    // At most 200 waiting adds plus one entry for OppoKit, however often that key was set.
    EXPECT_LE(Prefs::pendingWrites(), 201u) << "every win waits, a value written every frame only once";
    EXPECT_EQ(log.count("progress is not being saved"), 1);
    // the other program also wins coins before it lets go
    sql(other, "UPDATE prefs SET value = value + 5 WHERE key = 'TotalCOins'");
    sql(other, "COMMIT");
    sqlite3_close(other);
    EXPECT_TRUE(Prefs::save());
    EXPECT_FALSE(Prefs::hasUnsaved());
    // The store is given up first, so the reader below sees what reached the file and not values
    // held in memory.
    Prefs::setBackend(nullptr);
    auto reader = makeSqlitePrefs(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(std::get<int>(*reader->get("TotalCOins")), 1205) << "both programs' coins count";
    EXPECT_EQ(std::get<int>(*reader->get("OppoKit")), 199 % 6);
    reader.reset();
    fs::remove_all(dir);
}

// A program that keeps the file locked for itself when the game starts: the saved values are
// still read, and what the game earns meanwhile is written once the program lets go.
TEST(PrefsLock, AFileLockedAtStartIsStillReadAndWrittenOnceFree) {
    const auto dir = freshDir("prefs-exclusive");
    const std::string path = (dir / "prefs.sqlite").string();
    {
        auto store = makeSqlitePrefs(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->set("TotalCOins", PrefValue(1050)));
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Leaves write-ahead logging, in which readers can pass a writer. With a rollback journal an
    // exclusive transaction shuts readers out too.
    sql(other, "PRAGMA journal_mode=DELETE");
    // In this mode the connection keeps its file locks after a transaction ends, so the rollback
    // alone does not free the file; closing the connection does.
    sql(other, "PRAGMA locking_mode=EXCLUSIVE");
    sql(other, "BEGIN EXCLUSIVE");
    // Writes the value back to itself: the transaction has really changed a page, but the balance
    // stays 1050.
    sql(other, "UPDATE prefs SET value = value WHERE key = 'TotalCOins'");
    Lines log;
    auto store = makeSqlitePrefs(path);
    ASSERT_TRUE(store) << "a locked file is not a reason to play on empty data";
    Prefs::setBackend(std::move(store));
    EXPECT_EQ(Prefs::getInt("TotalCOins"), 1050);
    // The 50 coins are added once, at frame 10, and 190 or so further rounds of retries must
    // neither lose them nor add them again: 1050 + 50 = 1100.
    for (int frame = 0; frame < 200; ++frame) {
        if (frame == 10)
            Prefs::addInt("TotalCOins", 50);
        Prefs::setInt("Goals", 1);
        Prefs::retryPending();
    }
    EXPECT_EQ(Prefs::getInt("TotalCOins"), 1100);
    EXPECT_EQ(log.count("progress is not being saved"), 1);
    sql(other, "ROLLBACK");
    // From here on the file is free, so the save below can write what was waiting.
    sqlite3_close(other);
    EXPECT_TRUE(Prefs::save());
    Prefs::setBackend(nullptr);
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    // A new store on the same file shows what was written, apart from anything the first one kept
    // in memory.
    auto reader = makeSqlitePrefs(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(std::get<int>(*reader->get("TotalCOins")), 1100) << "the win made while locked out counts";
    EXPECT_EQ(std::get<int>(*reader->get("Goals")), 1);
    reader.reset();
    fs::remove_all(dir);
}

/// A store holding 1050 coins, then changed by `damage` (bytes or SQL done behind the game's back).
struct DamageCase {
    const char* what;
    void (*damage)(const std::string& path);
};

void flipByte(const std::string& path, long at, char to) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.put(to);
}

void onFile(const std::string& path, const char* text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sql(db, text);
    sqlite3_close(db);
}

class DamagedStores : public ::testing::TestWithParam<DamageCase> {};

// A store the game cannot use, whatever is wrong with it, is moved aside and a fresh one takes the
// later wins; the player is told once. (A file left in place used to keep the run in memory only.)
TEST_P(DamagedStores, AreMovedAsideAndAFreshStoreKeepsLaterWins) {
    const auto dir = freshDir("prefs-damaged");
    const std::string path = (dir / "prefs.sqlite").string();
    {
        auto store = makeSqlitePrefs(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->set("TotalCOins", PrefValue(1050)));
        (void)store->set("Name", PrefValue(std::string("Ana")));
    }
    GetParam().damage(path);
    (void)Prefs::takePlayerNotice();
    {
        Lines log;
        auto store = makeSqlitePrefs(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->writable());
        Prefs::setBackend(std::move(store));
        Prefs::addInt("TotalCOins", 50);
        EXPECT_TRUE(Prefs::save());
        EXPECT_FALSE(Prefs::hasUnsaved()) << "the win is in the file, not held in memory";
        Prefs::setBackend(nullptr);
        EXPECT_EQ(log.count("moved to"), 1);
    }
    EXPECT_TRUE(fs::exists(path + ".corrupt-1")) << "the damaged file is kept for a look";
    EXPECT_NE(Prefs::takePlayerNotice().find("new one was started"), std::string::npos);
    EXPECT_EQ(Prefs::takePlayerNotice(), "") << "told once";
    auto reader = makeSqlitePrefs(path);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->get("TotalCOins"));
    EXPECT_EQ(std::get<int>(*reader->get("TotalCOins")), 50);
    reader.reset();
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, DamagedStores,
    ::testing::Values(
        // "unsupported file format": the schema format number of the header is out of range
        DamageCase{"schema_format_byte", [](const std::string& p) { flipByte(p, 47, '\x7f'); }},
        DamageCase{"read_version_byte", [](const std::string& p) { flipByte(p, 19, '\x09'); }},
        // a write version out of range: SQLite takes the file for read-only
        DamageCase{"write_version_byte", [](const std::string& p) { flipByte(p, 18, '\x09'); }},
        DamageCase{"magic", [](const std::string& p) { flipByte(p, 0, 'X'); }},
        DamageCase{"renamed_column",
                   [](const std::string& p) { onFile(p, "ALTER TABLE prefs RENAME COLUMN value TO valu"); }},
        DamageCase{"no_prefs_table_but_a_view",
                   [](const std::string& p) {
                       onFile(p, "ALTER TABLE prefs RENAME TO old; CREATE VIEW prefs AS SELECT * FROM old");
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& p) { return std::string(p.param.what); });

// Triggers, views and tables the game never made are removed before the store is used, and a prefs
// table with other constraints is rebuilt with its rows: a planted trigger once reset the coins.
TEST(PrefsDamage, ObjectsTheGameNeverMadeAreRemovedAndTheRowsKept) {
    const auto dir = freshDir("prefs-planted");
    const std::string path = (dir / "prefs.sqlite").string();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sql(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL "
                "CHECK(typeof(value) != 'integer' OR value < 2000))");
        sql(db, "INSERT INTO prefs VALUES('TotalCOins', 'int', 1050), ('Name', 'string', 'Ana')");
        sql(db, "CREATE TRIGGER reset AFTER UPDATE ON prefs BEGIN UPDATE prefs SET value = 0 WHERE key = "
                "'TotalCOins'; END");
        sql(db, "CREATE TABLE spare(x); CREATE VIEW everything AS SELECT * FROM prefs");
        sql(db, "CREATE UNIQUE INDEX one_value ON prefs(value)");
        sqlite3_close(db);
    }
    Lines log;
    auto store = makeSqlitePrefs(path);
    ASSERT_TRUE(store);
    Prefs::setBackend(std::move(store));
    EXPECT_EQ(Prefs::getInt("TotalCOins"), 1050);
    Prefs::addInt("TotalCOins", 1000); // past the planted CHECK
    Prefs::setInt("Goals", 1050);      // the same value as another row: past the planted index
    EXPECT_FALSE(Prefs::hasUnsaved());
    Prefs::setBackend(nullptr);
    EXPECT_FALSE(fs::exists(path + ".corrupt-1")) << "nothing of the player's was wrong";
    EXPECT_EQ(log.count("removed the"), 4) << "trigger, table, view and index, one line each";

    auto reader = makeSqlitePrefs(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(std::get<int>(*reader->get("TotalCOins")), 2050);
    EXPECT_EQ(std::get<std::string>(*reader->get("Name")), "Ana");
    reader.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'", -1,
                                 &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 2) << "prefs and prefs_aside only";
    sqlite3_finalize(st);
    sqlite3_close(db);
    fs::remove_all(dir);
}

// SQLite's names ignore case: a table written as "Prefs" is the player's table, never dropped as
// one the game did not make.
TEST(PrefsDamage, ATableNamedInOtherCapitalsIsThePlayersTable) {
    const auto dir = freshDir("prefs-capitals");
    const std::string path = (dir / "prefs.sqlite").string();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sql(db, "CREATE TABLE Prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)");
        sql(db, "INSERT INTO Prefs VALUES('TotalCOins', 'int', 1050)");
        sqlite3_close(db);
    }
    auto store = makeSqlitePrefs(path);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->get("TotalCOins"));
    EXPECT_EQ(std::get<int>(*store->get("TotalCOins")), 1050);
    store.reset();
    fs::remove_all(dir);
}

void readOnlyFolderIsStillRead() {
    const auto dir = freshDir("prefs-ro");
    const std::string path = (dir / "prefs.sqlite").string();
    {
        auto store = makeSqlitePrefs(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->set("TotalCOins", PrefValue(1050)));
    }
    fs::permissions(path, fs::perms::owner_read);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    {
        Lines log;
        auto store = makeSqlitePrefs(path);
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->writable());
        Prefs::setBackend(std::move(store));
        EXPECT_EQ(Prefs::getInt("TotalCOins"), 1050);
        Prefs::addInt("TotalCOins", 50);
        EXPECT_EQ(Prefs::getInt("TotalCOins"), 1100) << "the run goes on with its win";
        EXPECT_EQ(log.count("progress is not being saved"), 1);
        Prefs::setBackend(nullptr);
    }
    EXPECT_FALSE(fs::exists(path + ".corrupt-1")) << "a file that is only read-only is no damage";
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
}

// File modes do not bind the super-user, and CI runs as root: there the check runs in a child
// that has given up root for an ordinary user (as setpriv would).
TEST(PrefsReadOnly, AReadOnlyFolderIsStillRead) {
    if (::geteuid() != 0) {
        readOnlyFolderIsStillRead();
        return;
    }
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(77);
        readOnlyFolderIsStillRead();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "running as root and cannot become an ordinary user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the check failed as an ordinary user (see above)";
}

} // namespace
