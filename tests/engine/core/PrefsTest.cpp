/*
 * Exercises the preference store through the static Prefs calls and, where durability matters,
 * through a SQLite store used directly. The installed backend and the log sink are process-wide,
 * so a test that goes through Prefs installs its own backend first, and a sink is removed once the
 * messages it gathers or drops are done with. Tests that need a file work in their own temporary
 * folder, and let go of the store before deleting it.
 */
#include "engine/core/Prefs.h"

#include "engine/core/Log.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The process id keeps parallel runs apart. Removing first clears leftovers of an earlier process
// with the same id, and is no error when nothing is there. The caller deletes the folder.
fs::path freshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("topbins-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

TEST(Prefs, AbsentKeysReadAsDefaultsAndKindsDoNotMix) {
    Prefs::setBackend(makeMemoryPrefs());
    EXPECT_EQ(Prefs::getInt("TotalCOins"), 0);
    EXPECT_EQ(Prefs::getFloat("x"), 0.0f);
    EXPECT_EQ(Prefs::getString("Local"), "");
    // Getting 7 here, after the read above gave 0, shows that reading an absent key does not store
    // its default.
    EXPECT_EQ(Prefs::getInt("TotalCOins", 7), 7);
    Prefs::setFloat("f", 1.5f);
    EXPECT_EQ(Prefs::getInt("f", -1), -1) << "a float key read as int gives the default";
    EXPECT_TRUE(Prefs::hasKey("f"));
    Prefs::deleteKey("f");
    EXPECT_FALSE(Prefs::hasKey("f"));
}

// A store whose writes fail (a full disk, a file gone read-only).
class FailingWrites final : public PrefsBackend {
public:
    // One readable value lets a test tell what came from the store (10) from what was set after it
    // (25).
    std::optional<StoredPref> row(std::string_view key) override {
        return key == "TotalCOins" ? std::optional<StoredPref>(StoredPref::of(10)) : std::nullopt;
    }
    // Neither runs the update nor fills the result. Calls are counted here alone; the other
    // failing writes leave the counter as it is.
    PrefWrite update(std::string_view, const PrefUpdate&, std::optional<StoredPref>&) override {
        ++tries;
        return PrefWrite::Failed;
    }
    int tries = 0;
    PrefWrite updateKeys(const std::vector<std::string>&, const engine::PrefMultiUpdate&) override {
        return PrefWrite::Failed;
    }
    PrefWrite remove(std::string_view) override { return PrefWrite::Failed; }
    PrefWrite removeAll() override { return PrefWrite::Failed; }
};

TEST(Prefs, AFailedWriteIsReportedAndTheValueHoldsForThisRun) {
    Prefs::setBackend(std::make_unique<FailingWrites>());
    std::vector<std::string> errors;
    // The sink holds a reference to the local list, so it must be removed before the test returns.
    // Until then the checks are EXPECTs, which do not leave early.
    Log::setSink([&](LogLevel l, std::string_view m) {
        if (l == LogLevel::Error)
            errors.emplace_back(m);
    });
    EXPECT_EQ(Prefs::getInt("TotalCOins"), 10);
    Prefs::setInt("TotalCOins", 25);
    Prefs::setString("Local", "Brazil");
    EXPECT_EQ(Prefs::getInt("TotalCOins"), 25) << "the game goes on with what it wrote";
    EXPECT_EQ(Prefs::getString("Local"), "Brazil");
    EXPECT_TRUE(Prefs::hasKey("Local"));
    // The store refuses the removal as well, so the key must vanish from what is held for this
    // run.
    Prefs::deleteKey("Local");
    EXPECT_FALSE(Prefs::hasKey("Local"));
    Log::setSink(nullptr);
    ASSERT_EQ(errors.size(), 1u) << "one message, however many writes fail";
    EXPECT_NE(errors[0].find("progress is not being saved"), std::string::npos) << errors[0];
    Prefs::setBackend(makeMemoryPrefs());
    EXPECT_EQ(Prefs::getInt("TotalCOins"), 0) << "a new store starts without the unsaved values";
}

// A write that fails for good is not retried for the whole exit bound (it used to hold exit for
// five seconds, trying thousands of times).
TEST(Prefs, SaveDoesNotWaitOnAWriteThatFailsForGood) {
    auto store = std::make_unique<FailingWrites>();
    // Ownership moves to Prefs on the next line; this pointer may be read until another backend is
    // installed.
    FailingWrites* seen = store.get();
    Prefs::setBackend(std::move(store));
    Log::setSink([](LogLevel, std::string_view) {});
    Prefs::setInt("TotalCOins", 25);
    // Taken after setInt, so a try made by the set itself is not charged to save().
    const int before = seen->tries;
    EXPECT_FALSE(Prefs::save());
    EXPECT_LE(seen->tries - before, 1) << "one more try at exit, not a loop";
    EXPECT_EQ(Prefs::getInt("TotalCOins"), 25);
    Log::setSink(nullptr);
    Prefs::setBackend(makeMemoryPrefs());
}

TEST(Prefs, SqliteStoreKeepsEveryKindAndOddKeysAcrossReopen) {
    const auto dir = freshDir("prefs-kinds");
    const std::string path = (dir / "prefs.sqlite").string();
    const std::string oddKey = "it's \"quoted\"; DROP TABLE prefs; --";
    {
        auto store = makeSqlitePrefs(path);
        ASSERT_TRUE(store);
        Prefs::setBackend(std::move(store));
        Prefs::setInt("MatchPLayed", 3);
        Prefs::setFloat("volume", 0.25f);
        Prefs::setString("Local", "Brazil");
        Prefs::setString(oddKey, "value with 'quotes'");
        // The explicit length is needed: built from the literal alone, the string would end at the
        // zero byte and hold just "a".
        Prefs::setString("bytes", std::string("a\0b", 3));
        Prefs::setFloat("tenth", 0.1f);
        Prefs::setFloat("big", -3.4e38f);
        Prefs::setInt("MatchPLayed", 4);
        // Lets go of the first store before the same path is opened again, so the values below
        // have to come from the file.
        Prefs::setBackend(nullptr);
    }
    auto store = makeSqlitePrefs(path);
    ASSERT_TRUE(store);
    Prefs::setBackend(std::move(store));
    EXPECT_EQ(Prefs::getInt("MatchPLayed"), 4);
    EXPECT_FLOAT_EQ(Prefs::getFloat("volume"), 0.25f);
    EXPECT_EQ(Prefs::getString("Local"), "Brazil");
    EXPECT_EQ(Prefs::getString(oddKey), "value with 'quotes'");
    EXPECT_EQ(Prefs::getString("bytes"), std::string("a\0b", 3)) << "a string keeps every byte";
    // Compared exactly, since EXPECT_FLOAT_EQ would accept a neighbouring float and 0.1 has no
    // exact binary form.
    EXPECT_EQ(Prefs::getFloat("tenth"), 0.1f) << "floats come back bit for bit";
    EXPECT_EQ(Prefs::getFloat("big"), -3.4e38f);
    EXPECT_EQ(Prefs::getInt("tenth", -1), -1) << "a float read as an int gives the default";
    Prefs::setBackend(nullptr);
    fs::remove_all(dir);
}

TEST(Prefs, CorruptFileIsMovedAsideAndAFreshStoreStarts) {
    const auto dir = freshDir("prefs-corrupt");
    const std::string path = (dir / "prefs.sqlite").string();
    {
        // The inner scope closes the stream, so the bytes are in the file before the store opens
        // it.
        std::ofstream out(path, std::ios::binary);
        out << "this is not a database, just bytes that used to be one" << std::string(4096, 'x');
    }
    std::vector<std::string> errors;
    Log::setSink([&](LogLevel l, std::string_view m) {
        if (l == LogLevel::Error)
            errors.emplace_back(m);
    });
    auto store = makeSqlitePrefs(path);
    Log::setSink(nullptr);
    ASSERT_TRUE(store);
    EXPECT_TRUE(fs::exists(path + ".corrupt-1")) << "the damaged file is kept, not overwritten";
    EXPECT_FALSE(errors.empty());
    ASSERT_TRUE(store->set("k", PrefValue(5)));
    EXPECT_EQ(std::get<int>(*store->get("k")), 5);
    store.reset();
    fs::remove_all(dir);
}

// A child writes a counter in a loop and reports each committed value through a pipe; it is
// killed mid-stream. Every value it reported must be in the file.
TEST(Prefs, KilledWriterLosesNoCommittedWrite) {
    const auto dir = freshDir("prefs-kill");
    const std::string path = (dir / "prefs.sqlite").string();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        // Opened after the fork, because a SQLite connection must not be carried into a child
        // process.
        auto store = makeSqlitePrefs(path);
        if (!store)
            ::_exit(3);
        for (int i = 1;; ++i) {
            // Both sets come before the pipe write, so a number the parent reads was already
            // accepted by the store.
            if (!store->set("TotalCOins", PrefValue(i)) ||
                !store->set("last-string", PrefValue(std::to_string(i))))
                ::_exit(4);
            if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i))
                ::_exit(5);
        }
    }
    ::close(fds[1]);
    int last = 0, v = 0;
    // Stops at 150, or earlier if the child exits: the parent has closed its own write end, so the
    // read then reports end of file instead of blocking.
    while (last < 150 && ::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v))
        last = v;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v))
        last = v; // values reported before the kill landed
    ::close(fds[0]);
    ASSERT_GE(last, 150);

    auto store = makeSqlitePrefs(path);
    ASSERT_TRUE(store);
    EXPECT_FALSE(fs::exists(path + ".corrupt-1")) << "a killed writer must not leave a damaged file";
    auto coins = store->get("TotalCOins");
    ASSERT_TRUE(coins);
    // May exceed the last report by one: if 162 was reported and the kill came after 163 was
    // stored but before it was sent, the file holds 163.
    EXPECT_GE(std::get<int>(*coins), last);
    store.reset();
    fs::remove_all(dir);
}

} // namespace

namespace {
// A store that cannot be opened for a reason other than damage (here the path is a folder) is
// left where it is: nothing is moved aside, and the caller falls back to memory.
TEST(Prefs, AStoreThatCannotBeOpenedButIsNotDamagedIsLeftAlone) {
    const auto dir = freshDir("prefs-unopenable");
    const std::string path = (dir / "prefs.sqlite").string();
    // The last path component itself becomes a folder, so the name is taken by something that is
    // not a damaged database.
    fs::create_directories(path);
    Log::setSink([](LogLevel, std::string_view) {});
    auto store = makeSqlitePrefs(path);
    Log::setSink(nullptr);
    EXPECT_FALSE(store);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    fs::remove_all(dir);
}
} // namespace
