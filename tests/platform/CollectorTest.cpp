// The analytics outbox, its poster and the crash reports against a real HTTP collector on the
// loopback address (tests/platform/collector.py, started per test and bounded in time).
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "http/CurlHttpClient.h"
#include "platform/AnalyticsOutbox.h"
#include "platform/Backend.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "platform/RemoteConfig.h"
#include "support/ScratchDevice.h"
#include "support/TestNames.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using nlohmann::json;

constexpr int kBoundMs = 8000; // a generous bound on waits for the poster thread

class Collector {
public:
    explicit Collector(int port = 0) {
        platform::setHttpClient(
            http::curlHttpClient()); // the game's own HTTP, as the desktop game installs it
        const std::string cmd = std::string("python3 ") + TOPBINS_SOURCE_DIR +
                                "/tests/platform/collector.py --timeout 60 --port " + std::to_string(port);
        pipe_ = ::popen(cmd.c_str(), "r");
        if (pipe_ && std::fscanf(pipe_, "%d", &port_) != 1)
            port_ = 0;
    }
    ~Collector() { quit(); }
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    bool up() const { return port_ > 0; }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void setMode(const std::string& m) { (void)platform::httpPost(url() + "/mode", m, "text/plain", 2000); }
    void setConfig(const json& j) {
        (void)platform::httpPost(url() + "/config", j.dump(), "application/json", 2000);
    }
    json received() {
        const auto r = platform::httpGet(url() + "/received", 2000);
        return r.ok() ? json::parse(r.body) : json::object();
    }
    std::vector<std::string> eventNames() {
        std::vector<std::string> out;
        const json got = received();
        for (const auto& e : got["events"])
            out.push_back(e["name"].get<std::string>());
        return out;
    }
    void quit() {
        if (!pipe_)
            return;
        (void)platform::httpGet(url() + "/quit", 2000);
        ::pclose(pipe_);
        pipe_ = nullptr;
    }

private:
    FILE* pipe_ = nullptr;
    int port_ = 0;
};

/// A device (a headless engine) with a fresh data folder; `useCollector` points its platform at
/// a collector with quick retries.
class Outbox : public testsupport::ScratchDevice {
protected:
    Outbox() : ScratchDevice("outbox") {}
    /// The next start of the game: a new device on the same data folder.
    void restartDevice() {
        platform::shutdownBackend(0);
        restartEngine();
        engine::Application::setDataDir(dir_.string());
    }
    void useCollector(const std::string& url) {
        platform::Platform::loadText(json{{"backend", {{"url", url}}}}.dump(), "test");
        platform::Analytics::setRetryDelaysMs(20, 200);
    }
    static void logNumbered(int from, int to) {
        for (int i = from; i < to; ++i)
            platform::Analytics::logEvent("e" + std::to_string(i), json{{"i", i}});
    }
    static std::vector<std::string> numbered(int from, int to) {
        std::vector<std::string> out;
        for (int i = from; i < to; ++i)
            out.push_back("e" + std::to_string(i));
        return out;
    }
    std::vector<std::string> waitingNames() {
        std::string err;
        auto box = platform::AnalyticsOutbox::open((dir_ / platform::Analytics::kOutboxFile).string(), err);
        std::vector<std::string> out;
        if (box)
            for (const auto& e : box->peek(100000))
                out.push_back(e.name);
        return out;
    }
};

TEST_F(Outbox, EventsArriveOnceAndInOrderInBatches) {
    Collector c;
    ASSERT_TRUE(c.up());
    useCollector(c.url());
    ASSERT_TRUE(platform::Analytics::setCollectionEnabled(true));
    logNumbered(0, 250); // more than one batch
    ASSERT_TRUE(platform::Analytics::flush(kBoundMs));
    const json got = c.received();
    ASSERT_EQ(got["events"].size(), 250u);
    std::int64_t last = 0;
    for (std::size_t i = 0; i < got["events"].size(); ++i) {
        const json& e = got["events"][i];
        EXPECT_EQ(e["name"], "e" + std::to_string(i));
        EXPECT_EQ(e["params"]["i"], static_cast<int>(i));
        EXPECT_GT(e["seq"].get<std::int64_t>(), last) << "in order, none twice";
        last = e["seq"].get<std::int64_t>();
        EXPECT_GT(e["t"].get<double>(), 1.6e9);
    }
    EXPECT_EQ(platform::Analytics::pending(), 0);
}

TEST_F(Outbox, ACollectorAnswering500LosesNothingAndTheOutboxDrainsWhenItRecovers) {
    Collector c;
    ASSERT_TRUE(c.up());
    c.setMode("500");
    useCollector(c.url());
    ASSERT_TRUE(platform::Analytics::setCollectionEnabled(true));
    logNumbered(0, 5);
    EXPECT_FALSE(platform::Analytics::flush(300));
    EXPECT_EQ(platform::Analytics::pending(), 5);
    EXPECT_TRUE(c.eventNames().empty());
    c.setMode("ok");
    logNumbered(5, 7);
    ASSERT_TRUE(platform::Analytics::flush(kBoundMs));
    EXPECT_EQ(c.eventNames(), numbered(0, 7));
    // the failure streak is reported once, not at every retry
    int warnings = 0;
    for (const auto& l : logs)
        warnings += l.find("did not take the events (HTTP 500)") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
}

TEST_F(Outbox, ACollectorThatIsDownLosesNothingAndTheOutboxDrainsWhenItComesBack) {
    int port = 0;
    {
        Collector gone;
        ASSERT_TRUE(gone.up());
        port = gone.port();
    } // nothing listens on the port now
    useCollector("http://127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(platform::Analytics::setCollectionEnabled(true));
    logNumbered(0, 3);
    EXPECT_FALSE(platform::Analytics::flush(300));
    EXPECT_EQ(platform::Analytics::pending(), 3);

    Collector back(port);
    ASSERT_TRUE(back.up());
    ASSERT_TRUE(platform::Analytics::flush(kBoundMs));
    EXPECT_EQ(back.eventNames(), numbered(0, 3));
}

TEST_F(Outbox, ABoundedExitKeepsWhatItCouldNotDeliverForTheNextStart) {
    Collector c;
    ASSERT_TRUE(c.up());
    c.setMode("500");
    useCollector(c.url());
    ASSERT_TRUE(platform::Analytics::setCollectionEnabled(true));
    logNumbered(0, 4);
    platform::shutdownBackend(200);
    EXPECT_EQ(waitingNames(), numbered(0, 4));

    // the next start sends them
    c.setMode("ok");
    ASSERT_TRUE(platform::Analytics::setCollectionEnabled(true));
    ASSERT_TRUE(platform::Analytics::flush(kBoundMs));
    EXPECT_EQ(c.eventNames(), numbered(0, 4));
    EXPECT_TRUE(waitingNames().empty());
}

int countLines(const std::vector<std::string>& logs, std::string_view part) {
    int n = 0;
    for (const auto& l : logs)
        n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// With or without a collector (one that is down keeps everything waiting), the outbox never grows
// past its cap: the oldest go first, said once.
TEST_F(Outbox, TheOutboxKeepsOnlyTheNewestEventsInEveryMode) {
    for (const bool withCollector : {false, true}) {
        SCOPED_TRACE(withCollector ? "collector answering 500" : "no collector");
        Collector c;
        if (withCollector) {
            ASSERT_TRUE(c.up());
            c.setMode("500");
            useCollector(c.url());
        }
        platform::Analytics::setOutboxCap(5);
        ASSERT_TRUE(platform::Analytics::setCollectionEnabled(true));
        logNumbered(0, 8);
        logs.clear();
        logNumbered(8, 12);
        platform::shutdownBackend(100);
        EXPECT_EQ(waitingNames(), numbered(7, 12));
        EXPECT_LE(countLines(logs, "dropped the oldest"), 1);
        restartDevice();
        fs::remove(dir_ / platform::Analytics::kOutboxFile);
    }
}

/// Runs SQL on the outbox file from a second connection, as another program would.
void onOutboxFile(const fs::path& file, const char* sqlText) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sqlText, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// A stored name that is not UTF-8 (a flipped high bit) used to throw in the poster thread at every
// start; it is sent with the bad bytes replaced, and the events behind it go too.
TEST_F(Outbox, ARowThatIsNotUtf8IsSentAndNeverStopsTheGame) {
    Collector c;
    ASSERT_TRUE(c.up());
    c.setMode("500"); // keep everything waiting while the row is planted
    useCollector(c.url());
    ASSERT_TRUE(platform::Analytics::setCollectionEnabled(true));
    platform::Analytics::logEvent("MatchWin");
    onOutboxFile(dir_ / platform::Analytics::kOutboxFile,
                 "INSERT INTO events(t, name, params) VALUES(1.7e9, CAST(X'4D61746368ED57696E' AS TEXT),"
                 " CAST(X'7B2261223A22FF227D' AS TEXT))");
    platform::Analytics::logEvent("MatchLose");
    c.setMode("ok");
    ASSERT_TRUE(platform::Analytics::flush(kBoundMs));
    const std::vector<std::string> want{"MatchWin", "Match\xEF\xBF\xBDWin", "MatchLose"};
    EXPECT_EQ(c.eventNames(), want);
    EXPECT_TRUE(c.received()["events"][1]["params"].empty()) << "params that are not JSON are sent as {}";
}

// A delete that keeps failing after the collector took the batch used to post it again at once,
// tens of thousands of times a second: the batch is delivered once and the delete waits its turn.
TEST_F(Outbox, ADeliveredBatchWhoseDeleteFailsIsNeverPostedAgain) {
    Collector c;
    ASSERT_TRUE(c.up());
    c.setMode("500");
    useCollector(c.url());
    ASSERT_TRUE(platform::Analytics::setCollectionEnabled(true));
    logNumbered(0, 3);
    onOutboxFile(dir_ / platform::Analytics::kOutboxFile,
                 "CREATE TRIGGER keep BEFORE DELETE ON events BEGIN SELECT RAISE(ABORT, 'kept'); END");
    c.setMode("ok");
    EXPECT_FALSE(platform::Analytics::flush(600)) << "the events are still in the file";
    logNumbered(3, 5);
    EXPECT_FALSE(platform::Analytics::flush(600));
    EXPECT_EQ(c.eventNames(), numbered(0, 5)) << "each event posted once, the new ones too";
    EXPECT_EQ(countLines(logs, "could not be removed from the outbox"), 1);

    onOutboxFile(dir_ / platform::Analytics::kOutboxFile, "DROP TRIGGER keep");
    ASSERT_TRUE(platform::Analytics::flush(kBoundMs));
    EXPECT_EQ(c.eventNames(), numbered(0, 5));
}

// An outbox the game cannot use (a flipped header byte, a renamed column) used to keep analytics
// off at every start; it is moved aside and a fresh one keeps the events.
TEST_F(Outbox, ADamagedOutboxIsMovedAsideAndAFreshOneKeepsTheEvents) {
    const fs::path file = dir_ / platform::Analytics::kOutboxFile;
    for (const char* damage : {"header", "column"}) {
        SCOPED_TRACE(damage);
        ASSERT_TRUE(platform::Analytics::setCollectionEnabled(true));
        logNumbered(0, 2);
        platform::shutdownBackend(0);
        if (std::string(damage) == "header") {
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(47);
            f.put('\x7f'); // "unsupported file format"
        } else {
            onOutboxFile(file, "ALTER TABLE events RENAME COLUMN name TO nam");
        }
        ASSERT_TRUE(platform::Analytics::setCollectionEnabled(true));
        logNumbered(2, 3);
        platform::shutdownBackend(0);
        EXPECT_EQ(waitingNames(), numbered(2, 3));
        EXPECT_TRUE(fs::exists(dir_ / (std::string(platform::Analytics::kOutboxFile) + ".corrupt-1")));
        restartDevice();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
}

// Another program holding the outbox's lock used to hold logEvent for two seconds and then drop
// the event; the events wait in order and are stored once the lock is gone.
TEST_F(Outbox, AnOutboxLockedByAnotherProgramLosesNoEvent) {
    ASSERT_TRUE(platform::Analytics::setCollectionEnabled(true));
    logNumbered(0, 2);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / platform::Analytics::kOutboxFile).string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO events(t, name, params) VALUES(0, 'x', '{}')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    logNumbered(2, 5);
    EXPECT_EQ(countLines(logs, "is lost"), 0);
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    logNumbered(5, 6);
    EXPECT_EQ(waitingNames(), numbered(0, 6));
}

TEST_F(Outbox, AKilledGameLosesNoLoggedEvent) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!platform::Analytics::setCollectionEnabled(true))
            ::_exit(3);
        logNumbered(0, 20);
        ::kill(::getpid(), SIGKILL); // no exit path, no flush, no close
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(waitingNames(), numbered(0, 20));
}

// ---- crash reports ----

[[noreturn]] void throwIt() { throw std::runtime_error("the ball left the universe"); }
// Nothing above catches it (the test framework would catch it in the test body).
void throwUncaught() noexcept { throwIt(); }

struct CrashCase {
    const char* name;
    void (*crash)();
    const char* says;
};

class CrashReport : public Outbox, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashReport, IsWrittenBeforeTheProcessDiesAndSentAtTheNextStart) {
    const CrashCase& c = GetParam();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::CrashReports::setScene("Football_Match");
        platform::CrashReports::setRecording("/tmp/session.input");
        platform::CrashReports::install();
        c.crash();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the process still dies of its crash";

    std::vector<fs::path> reports;
    for (const auto& e : fs::directory_iterator(dir_ / "crashes"))
        reports.push_back(e.path());
    ASSERT_EQ(reports.size(), 1u);
    std::ifstream in(reports[0]);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_NE(text.find("version: " + engine::Application::version()), std::string::npos) << text;
    EXPECT_NE(text.find("scene: Football_Match"), std::string::npos) << text;
    EXPECT_NE(text.find("recording: /tmp/session.input"), std::string::npos) << text;
    EXPECT_NE(text.find("backtrace:\n"), std::string::npos) << text;

    // Next start without a collector: kept, and said so.
    platform::CrashReports::install();
    EXPECT_EQ(platform::CrashReports::waiting(), 1);
    bool kept = false;
    for (const auto& l : logs)
        kept = kept || l.find("1 kept in") != std::string::npos;
    EXPECT_TRUE(kept);

    // Next start with a collector: sent once, then gone from the folder.
    Collector col;
    ASSERT_TRUE(col.up());
    useCollector(col.url());
    ASSERT_TRUE(platform::Analytics::setCollectionEnabled(true));
    platform::CrashReports::install();
    ASSERT_TRUE(platform::Analytics::flush(kBoundMs));
    const json got = col.received();
    ASSERT_EQ(got["crashes"].size(), 1u);
    EXPECT_NE(got["crashes"][0].get<std::string>().find(c.says), std::string::npos);
    EXPECT_EQ(platform::CrashReports::waiting(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CrashReport,
    ::testing::Values(CrashCase{"Segfault", [] { ::raise(SIGSEGV); }, "signal: SIGSEGV"},
                      CrashCase{"Abort", [] { std::abort(); }, "signal: SIGABRT"},
                      CrashCase{"UncaughtException", throwUncaught,
                                "exception: uncaught exception: the ball left the universe"}),
    [](const ::testing::TestParamInfo<CrashCase>& p) { return std::string(p.param.name); });

// Runs `crash` in a child with the handlers installed; returns its wait status.
int crashInChild(void (*crash)()) {
    const pid_t child = ::fork();
    if (child == 0) {
        platform::CrashReports::install();
        crash();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

std::vector<std::string> crashFolder(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "crashes"))
        names.push_back(e.path().filename().string());
    return names;
}

// A second fatal signal while the report is being written used to kill the process half-way,
// leaving an empty .part for ever; the report is finished first, and is the player's alone.
TEST_F(Outbox, ASecondFatalSignalDuringAReportWaitsUntilItIsWritten) {
    platform::CrashReports::setWritingHookForTest([] { ::kill(::getpid(), SIGABRT); });
    const int status = crashInChild([] { ::raise(SIGSEGV); });
    platform::CrashReports::setWritingHookForTest(nullptr);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto names = crashFolder(dir_);
    ASSERT_EQ(names.size(), 1u) << "one finished report, no part left";
    EXPECT_EQ(fs::path(names[0]).extension(), ".txt");
    std::ifstream in(dir_ / "crashes" / names[0]);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("signal: SIGSEGV"), std::string::npos);
    EXPECT_NE(text.find("backtrace:"), std::string::npos) << "written to the end";
    const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    EXPECT_EQ(mode(dir_ / "crashes" / names[0]), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(mode(dir_ / "crashes"), fs::perms::owner_all);
}

volatile int gDeeper = 1; // never 0: the compiler cannot see that the recursion never ends

[[gnu::noinline]] int recurse(int depth) {
    volatile char room[512];
    room[0] = static_cast<char>(depth);
    return (gDeeper != 0 ? recurse(depth + 1) : 0) + room[0];
}

// A stack overflow leaves no stack for the handler: it runs on its own and the report is written.
TEST_F(Outbox, AStackOverflowWritesAReport) {
    const int status = crashInChild([] { (void)recurse(0); });
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto names = crashFolder(dir_);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(fs::path(names[0]).extension(), ".txt");
}

// A link planted in crashes/ would have the game upload whatever it points to; a part left by a
// killed run would stay for ever. Neither is sent; the part is cleaned away at the next start.
TEST_F(Outbox, OnlyPlainReportsAreSentAndStalePartsAreCleaned) {
    fs::create_directories(dir_ / "crashes");
    {
        std::ofstream secret(dir_ / "secret.txt");
        secret << "the player's password";
        std::ofstream real(dir_ / "crashes" / "crash-1-1.txt");
        real << "Top Bins crash report\nsignal: SIGSEGV\n";
    }
    fs::create_symlink(dir_ / "secret.txt", dir_ / "crashes" / "crash-2-2.txt");
    const long gone = 4194304 + 1; // above the largest pid Linux hands out: no such process
    { std::ofstream part(dir_ / "crashes" / ("crash-3-" + std::to_string(gone) + ".txt.part")); }
    Collector c;
    ASSERT_TRUE(c.up());
    useCollector(c.url());
    ASSERT_TRUE(platform::Analytics::setCollectionEnabled(true));
    platform::CrashReports::install();
    ASSERT_TRUE(platform::Analytics::flush(kBoundMs));
    const json got = c.received();
    ASSERT_EQ(got["crashes"].size(), 1u);
    EXPECT_EQ(got["crashes"][0].get<std::string>().find("password"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir_ / "secret.txt")) << "what the link pointed to is left alone";
    EXPECT_FALSE(fs::exists(dir_ / "crashes" / ("crash-3-" + std::to_string(gone) + ".txt.part")));
}

// ---- remote configuration over HTTP ----

/// Steps frames until `done` or a wall-clock bound: the answer comes from another process.
template <class F> bool stepUntil(testsupport::CoreFixture& fx, F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
    while (!done() && std::chrono::steady_clock::now() < until)
        fx.step();
    return done();
}

TEST_F(Outbox, RemoteConfigIsFetchedFromItsAddressAndReFetchedForUpdates) {
    Collector c;
    ASSERT_TRUE(c.up());
    c.setConfig({{"Banner", false}, {"VersionUpdate", "0.3"}, {"Rewarded", 7}});
    platform::Platform::loadText(
        json{{"remoteConfig", {{"url", c.url() + "/config"}, {"refreshS", 1}}}}.dump(), "t");
    platform::RemoteConfig::setServerTemplate({{"Banner", true}, {"Rewarded", true}, {"VersionUpdate", ""}});
    bool fetched = false;
    platform::RemoteConfig::fetchAsync(0.0, [&](bool) { fetched = true; });
    ASSERT_TRUE(stepUntil(*this, [&] { return fetched; }));
    EXPECT_EQ(platform::RemoteConfig::info().lastFetchStatus, platform::FetchStatus::Success);
    bool active = false;
    platform::RemoteConfig::activate([&] { active = true; });
    ASSERT_TRUE(stepUntil(*this, [&] { return active; }));
    EXPECT_FALSE(platform::RemoteConfig::getBool("Banner"));
    EXPECT_TRUE(platform::RemoteConfig::getBool("Rewarded")) << "a number where a bool ships keeps the bool";
    EXPECT_EQ(platform::RemoteConfig::getString("VersionUpdate"), "0.3");
    EXPECT_EQ(platform::RemoteConfig::getString("NoSuchKey"), "");

    std::vector<std::string> keys;
    auto sub = platform::RemoteConfig::onConfigUpdate(
        [&](const platform::ConfigUpdate& u) { keys = u.updatedKeys; });
    c.setConfig({{"Banner", true}, {"VersionUpdate", "0.3"}, {"Rewarded", 7}});
    ASSERT_TRUE(stepUntil(*this, [&] { return !keys.empty(); }));
    EXPECT_EQ(keys, std::vector<std::string>{"Banner"});
}

TEST_F(Outbox, AFailedFetchNeverLogsTheAddresssCredentials) {
    int port = 0;
    {
        Collector gone;
        ASSERT_TRUE(gone.up());
        port = gone.port();
    }
    const std::string url = "http://player:hunter2@127.0.0.1:" + std::to_string(port) + "/config?key=s3cret";
    platform::Platform::loadText(json{{"remoteConfig", {{"url", url}}}, {"backend", {{"url", url}}}}.dump(),
                                 "t");
    std::vector<std::string> traceLines;
    engine::Trace::setSink([&](const std::string& l) { traceLines.push_back(l); });
    engine::Trace::setOn(true);
    platform::Platform::traceOnce();
    bool fetched = false;
    platform::RemoteConfig::fetchAsync(0.0, [&](bool) { fetched = true; });
    ASSERT_TRUE(stepUntil(*this, [&] { return fetched; }));
    ASSERT_TRUE(platform::Analytics::setCollectionEnabled(true));
    platform::Analytics::logEvent("x");
    EXPECT_FALSE(platform::Analytics::flush(300));
    engine::Trace::setOn(false);
    engine::Trace::setSink(nullptr);
    EXPECT_EQ(platform::RemoteConfig::info().lastFetchStatus, platform::FetchStatus::Failure);
    ASSERT_FALSE(logs.empty());
    ASSERT_FALSE(traceLines.empty());
    for (const auto& l : logs) {
        EXPECT_EQ(l.find("hunter2"), std::string::npos) << l;
        EXPECT_EQ(l.find("s3cret"), std::string::npos) << l;
    }
    for (const auto& l : traceLines) {
        EXPECT_EQ(l.find("hunter2"), std::string::npos) << l;
        EXPECT_EQ(l.find("s3cret"), std::string::npos) << l;
    }
}

} // namespace
