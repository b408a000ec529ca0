/*
 * Exercises the game's saved data through GameData, GameUtils and Prefs: key names and absent
 * values, coin steps, unreadable balances, purchases and status flags, then values held per
 * engine, a tree walk and a shuffle. Tests built on SavedData get a memory store that the fixture
 * puts in and takes out. The SavedDataSqlite tests work on a real file in the temp folder, and
 * some fork copies of the process or open a second connection to bring about races, kills and
 * locks. The Prefs backend and the Log sink are shared state, so a test detaches its store before
 * its folder is removed.
 */
#include "game/menus/GameData.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/menus/GameUtils.h"
#include "game/menus/StaticValues.h"
#include "game/modes/SimpleMatchLogic.h"

#include <climits>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace game;
using engine::Prefs;
namespace fs = std::filesystem;

namespace {

/// Collects log lines of warning level and above while alive.
struct LogCapture {
    std::vector<std::string> lines;
    // The sink holds a pointer to this object, so a capture has to stay where it was built and is
    // used as a plain local.
    LogCapture() {
        engine::Log::setSink([this](engine::LogLevel l, std::string_view m) {
            if (l != engine::LogLevel::Info)
                lines.emplace_back(m);
        });
    }
    // Clears the sink and does not put back an earlier one, so captures must not be nested: the
    // inner one would end the outer one too.
    ~LogCapture() { engine::Log::setSink(nullptr); }
};

// Gives each test an empty store in memory, so no key written by one test is seen by the next and
// no file is touched.
class SavedData : public ::testing::Test {
protected:
    void SetUp() override { Prefs::setBackend(engine::makeMemoryPrefs()); }
    void TearDown() override { Prefs::setBackend(nullptr); }
};

TEST_F(SavedData, FreshStoreReadsEveryKeyAsItsAbsentValueWithItsKind) {
    // Walks the game's own table, so a key added there is covered here without a change. The
    // switch picks the reader that fits the kind.
    for (const SavedKey& k : kSavedKeys) {
        SCOPED_TRACE(std::string(k.name));
        EXPECT_FALSE(Prefs::hasKey(k.name));
        switch (k.kind) {
        case PrefKind::Int:
            EXPECT_EQ(Prefs::getInt(k.name, static_cast<int>(k.absentNumber)),
                      static_cast<int>(k.absentNumber));
            break;
        case PrefKind::Float: EXPECT_EQ(Prefs::getFloat(k.name), 0.0f); break;
        case PrefKind::String: EXPECT_EQ(Prefs::getString(k.name, k.absentText), k.absentText); break;
        }
    }
    // From here on the game's own readers are called without a default from the test, so these
    // lines check the absent values the readers supply themselves.
    EXPECT_EQ(GameData::coins(), 0);
    EXPECT_EQ(GameData::timeMatch(), 5) << "match length reads 5 until someone stores it";
    EXPECT_EQ(findSavedKey("LevelOfDifficulty")->absentText, "Medium");
    EXPECT_EQ(findSavedKey("TotalCoins"), nullptr) << "key names are case-sensitive";
    EXPECT_EQ(GameUtils::SelectedBall(), 0);
    EXPECT_FALSE(GameUtils::BallStatus(0));
    EXPECT_FALSE(GameUtils::StadiumStatus(0));
}

// The saved keys as the game's readers and writers use them, written out here by hand so that a
// misspelt name (the capitals of "TotalCOins", "MatchPLayed", the form "instrruction"), a key
// of the wrong kind or a wrong absent value in the game's table shows up.
TEST(SavedKeys, EveryKeyHasItsExactNameKindAndAbsentValue) {
    struct Expected {
        const char* name;
        PrefKind kind;
        double absentNumber;
        const char* absentText;
    };
    constexpr PrefKind I = PrefKind::Int, F = PrefKind::Float, S = PrefKind::String;
    const Expected expected[] = {
        {"TotalCOins", I, 0, ""},
        {"unlockstatus", I, 0, ""},
        {"MatchPLayed", F, 0, ""},
        {"Matchwon", F, 0, ""},
        {"TOurnamentPLayed", F, 0, ""},
        {"TOurnamentwon", F, 0, ""},
        {"Goals", I, 0, ""},
        {"ScoreLocal", I, 0, ""},
        {"ScoreVisit", I, 0, ""},
        {"Name", S, 0, ""},
        {"AgeConfirm", F, 0, ""},
        {"KindCompetition", S, 0, ""},
        {"Local", S, 0, ""},
        {"Visit", S, 0, ""},
        {"PlayerKit", I, 0, ""},
        {"OppoKit", I, 0, ""},
        {"CupTeam", S, 0, ""},
        {"NeverPlayed", S, 0, ""},
        {"LevelOfDifficulty", S, 0, "Medium"},
        {"TimeMatch", I, 5, ""},
        {"DummyLocal", I, 0, ""},
        {"DummyFlagIndex", I, 0, ""},
        {"instrruction", I, 0, ""},
        {"BALL", I, 0, ""},
        {"STADIUM", I, 0, ""},
        {"SoundOn", I, 1, ""},
        {"MusicOn", I, 1, ""},
    };
    // The lookups below go from the expected list to the table, so they would miss a key that is
    // only in the table. Equal counts close that gap.
    ASSERT_EQ(std::size(expected), kSavedKeys.size()) << "a key too many or too few in the game's table";
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const SavedKey* k = findSavedKey(e.name);
        // Must be an ASSERT, since the lines below read through the pointer.
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->kind, e.kind);
        EXPECT_EQ(k->absentNumber, e.absentNumber);
        EXPECT_EQ(k->absentText, e.absentText);
    }
    // The prefixes of the built keys, and the currency key nobody reads.
    EXPECT_EQ(keys::BALL_STATUS, "BALL_STATUS");
    EXPECT_EQ(keys::STADIUM_STATUS, "STADIUM_STATUS");
    EXPECT_EQ(GameUtils::COINS, "COINS");
}

TEST_F(SavedData, WholeNumberCountersStayFloats) {
    for (std::string_view key :
         {keys::MatchPLayed, keys::Matchwon, keys::TOurnamentPLayed, keys::TOurnamentwon}) {
        SCOPED_TRACE(std::string(key));
        EXPECT_EQ(findSavedKey(key)->kind, PrefKind::Float);
        // The first step starts from the absent value 0 and gives 1, the second gives 2.
        GameData::incrementFloatCounter(key);
        EXPECT_EQ(GameData::incrementFloatCounter(key), 2.0f);
        // Reading the key as an int finds no int and falls back to the default. The default is -1
        // because no counter reaches it, so a 2 here would mean the kind had changed.
        EXPECT_EQ(Prefs::getInt(key, -1), -1) << "stored as a float, not an int";
    }
}

TEST_F(SavedData, TimeMatchIsReadOnlyWhenPresent) {
    // 0 is the telling value: a reader that took 0 for "not set" would answer 5 here.
    Prefs::setInt(keys::TimeMatch, 0);
    EXPECT_EQ(GameData::timeMatch(), 0) << "a stored value wins, even 0";
}

// One step on a purse: the balance before, the amount added or spent, whether the step is allowed,
// and the balance shown afterwards. A refused step has a balance equal to its start.
struct CoinCase {
    const char* what;
    int start;
    bool spend;
    int amount;
    bool accepted;
    int balance;
};

class CoinRules : public SavedData, public ::testing::WithParamInterface<CoinCase> {};

TEST_P(CoinRules, BalanceChangesOnlyByAllowedStepsAndNeverGoesNegative) {
    const CoinCase& c = GetParam();
    // Writes the start balance directly, before the capture begins, so that only the step under
    // test can log.
    Prefs::setInt(keys::TotalCOins, c.start);
    LogCapture log;
    bool accepted = true;
    if (c.spend)
        accepted = GameData::spendCoins(c.amount);
    else {
        const int r = GameData::addCoins(c.amount);
        EXPECT_EQ(r, c.balance) << "addCoins returns the new balance";
        // addCoins gives back a balance and no verdict, so a changed balance stands for
        // acceptance. This holds as long as no accepted case adds 0.
        accepted = r != c.start;
    }
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(GameData::coins(), c.balance);
    // Works in both directions: a refused step must log something, and an accepted one must log
    // nothing.
    EXPECT_EQ(!log.lines.empty(), !c.accepted) << "a refusal is logged";
}

// The edges come in pairs: 250 spent from 250 leaves 0, while 250 from 249 is refused and leaves
// 249. In the last case INT_MAX - 10 plus 50 passes the int range by 40, so coins() shows INT_MAX
// and the win still counts as accepted.
INSTANTIATE_TEST_SUITE_P(Coins, CoinRules,
                         ::testing::Values(CoinCase{"win pays", 0, false, 50, true, 50},
                                           CoinCase{"adds to the balance", 120, false, 50, true, 170},
                                           CoinCase{"spend within balance", 300, true, 250, true, 50},
                                           CoinCase{"spend the whole balance", 250, true, 250, true, 0},
                                           CoinCase{"price above balance refused", 249, true, 250, false,
                                                    249},
                                           CoinCase{"spend on an empty purse refused", 0, true, 1, false, 0},
                                           CoinCase{"negative price refused", 10, true, -5, false, 10},
                                           CoinCase{"negative add refused", 10, false, -5, false, 10},
                                           CoinCase{"a purse beyond an int shows the largest int",
                                                    INT_MAX - 10, false, 50, true, INT_MAX}),
                         [](const ::testing::TestParamInfo<CoinCase>& param) {
                             // Test names may hold only letters, digits and underscores, so "win
                             // pays" becomes "win_pays". Two descriptions must not become the same
                             // name, as names in a suite have to be unique.
                             std::string n = param.param.what;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// What a stored balance is read as, whatever wrote it: a whole number is kept (widened beyond an
// int if it must be); anything else counts as 0 and is kept aside before the next win replaces it.
struct StoredBalance {
    const char* what;
    // A function and not a value, because the cases are built before the fixture has set a
    // backend. The test body calls it once the store is in place.
    std::function<void()> store;
    std::int64_t reads; // balance() before the win
    bool keptAside;     // the win replaces a row that is kept aside
};

class StoredBalances : public SavedData, public ::testing::WithParamInterface<StoredBalance> {};

TEST_P(StoredBalances, AReadableBalanceIsKeptAndAnUnreadableOneIsSetAside) {
    const StoredBalance& c = GetParam();
    c.store();
    // Starts after the row is stored, so the lines collected come from reading the balance and
    // from the win.
    LogCapture log;
    EXPECT_EQ(GameData::balance(), c.reads);
    GameData::addCoins(50);
    // A stored 1000 gives 1050, while stored "lots" reads as 0 and gives 50.
    EXPECT_EQ(GameData::balance(), c.reads + 50) << "the win counts on what was saved";
    EXPECT_EQ(!log.lines.empty(), c.keptAside) << "an unreadable balance is reported";
    if (c.keptAside) {
        // One line that says so is enough; further lines about the same row are allowed.
        bool named = false;
        for (const auto& l : log.lines)
            named = named || l.find("kept aside") != std::string::npos;
        EXPECT_TRUE(named);
    }
}

// Fills a stored row field by field, so that a case can hold combinations the typed setters are
// not used for here, such as an int kind with a null value. A null kind leaves the row's kind as
// it was constructed.
engine::StoredPref rawRow(const char* kind, engine::StoredPref::Type type, std::int64_t i, double d,
                          std::string t) {
    engine::StoredPref r;
    if (kind)
        r.kind = kind;
    r.type = type;
    r.integer = i;
    r.real = d;
    r.text = std::move(t);
    return r;
}
// Wraps a row in a function for StoredBalance. The row is captured by value because the call comes
// long after the arguments are gone, and the update ignores the present row and puts this one in
// its place.
std::function<void()> storeRow(engine::StoredPref r) {
    return [r] {
        (void)Prefs::update(keys::TotalCOins, [r](const std::optional<engine::StoredPref>&, std::string&) {
            return std::optional<engine::StoredPref>(r);
        });
    };
}
using Ty = engine::StoredPref::Type;

// What decides is whether the value is a whole number from 0 up, not the kind it was stored as:
// 120.0f and "300" are read, 12.5f and -20 are not. 3000000000 lies above the largest 32-bit int,
// 2147483647, and still has to come back whole through balance().
INSTANTIATE_TEST_SUITE_P(
    Coins, StoredBalances,
    ::testing::Values(
        StoredBalance{"int", [] { Prefs::setInt(keys::TotalCOins, 1000); }, 1000, false},
        StoredBalance{"beyond_int", storeRow(rawRow("int", Ty::Integer, 3000000000LL, 0, "")), 3000000000LL,
                      false},
        StoredBalance{"as_float", [] { Prefs::setFloat(keys::TotalCOins, 120.0f); }, 120, false},
        StoredBalance{"as_text", [] { Prefs::setString(keys::TotalCOins, "300"); }, 300, false},
        StoredBalance{"no_kind", storeRow(rawRow(nullptr, Ty::Integer, 1050, 0, "")), 1050, false},
        StoredBalance{"negative", [] { Prefs::setInt(keys::TotalCOins, -20); }, 0, true},
        StoredBalance{"fraction", [] { Prefs::setFloat(keys::TotalCOins, 12.5f); }, 0, true},
        StoredBalance{"words", [] { Prefs::setString(keys::TotalCOins, "lots"); }, 0, true},
        StoredBalance{"null", storeRow(rawRow("int", Ty::Null, 0, 0, "")), 0, true}),
    [](const ::testing::TestParamInfo<StoredBalance>& p) { return std::string(p.param.what); });

TEST(SavedDataSqlite, AnUnreadableBalanceIsKeptInTheFileWhenAWinReplacesIt) {
    // The process id keeps test runs going on at the same time out of each other's folder. An id
    // can come round again, so leftovers are removed before the folder is made.
    const fs::path dir = fs::temp_directory_path() / ("topbins-aside-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "prefs.sqlite").string();
    Prefs::setBackend(engine::makeSqlitePrefs(path));
    // The comma makes this text unreadable as a whole number, so it counts as 0 and the win below
    // gives 50, not 1100.
    Prefs::setString(keys::TotalCOins, "1,050");
    {
        LogCapture quiet;
        EXPECT_EQ(GameData::addCoins(50), 50);
    }
    Prefs::setBackend(nullptr);
    // Looks at the file through SQLite itself, since the point is the row in the prefs_aside table
    // and not what Prefs would answer.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT value FROM prefs_aside WHERE key = 'TotalCOins'", -1, &st, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The text belongs to the statement, so it is compared before the statement is finalized.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "1,050");
    sqlite3_finalize(st);
    sqlite3_close(db);
    fs::remove_all(dir);
}

// Several copies of the game on one data folder, each winning at the same time: every win counts.
TEST(SavedDataSqlite, CopiesWinningAtOnceOnOneFolderLoseNoCoin) {
    const fs::path dir = fs::temp_directory_path() / ("topbins-copies-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "prefs.sqlite").string();
    {
        auto store = engine::makeSqlitePrefs(path); // created before the copies race to create it
        ASSERT_TRUE(store);
    }
    // 4 copies with 60 wins each make 240 wins, which the totals at the end must show in full.
    constexpr int kCopies = 4, kWins = 60;
    std::vector<pid_t> kids;
    for (int c = 0; c < kCopies; ++c) {
        // The store opened above is closed by now. An SQLite connection must not be carried across
        // a fork, so each child opens its own.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The copies get in each other's way on purpose, so their log lines are dropped unless
            // this variable is set.
            if (!std::getenv("COPIES_VERBOSE"))
                engine::Log::setSink([](engine::LogLevel, std::string_view) {});
            auto store = engine::makeSqlitePrefs(path);
            // Children leave through _exit, so they run neither the rest of the test program nor
            // its cleanup. The code tells the parent what went wrong: 3 for no store, 4 for a
            // failed save.
            if (!store)
                ::_exit(3);
            Prefs::setBackend(std::move(store));
            for (int i = 0; i < kWins; ++i) {
                // Each win changes three rows of different kinds: the balance, a float counter and
                // an int counter. A lost update in one of them shows up in its own total.
                GameData::addCoins(GameData::kCoinsPerWin);
                GameData::incrementFloatCounter(keys::Matchwon);
                Prefs::addInt(keys::Goals, 1);
                // Gives steps held back by another copy's lock a new chance in each round, so they
                // do not all wait for the save at the end.
                Prefs::retryPending();
            }
            // Has to come before the backend is dropped, and its result becomes the exit code, so
            // a copy that could not write everything fails the test in the parent.
            const bool saved = Prefs::save();
            Prefs::setBackend(nullptr);
            ::_exit(saved ? 0 : 4);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Checks that the child ended by itself before looking at its code, because the code means
        // nothing for a child ended by a signal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "copy exit " << status;
    }
    Prefs::setBackend(engine::makeSqlitePrefs(path));
    EXPECT_EQ(GameData::balance(), kCopies * kWins * GameData::kCoinsPerWin);
    // 240 is held exactly by a float, so comparing for equality is sound.
    EXPECT_EQ(Prefs::getFloat(keys::Matchwon), static_cast<float>(kCopies * kWins));
    EXPECT_EQ(Prefs::getInt(keys::Goals), kCopies * kWins);
    Prefs::setBackend(nullptr);
    fs::remove_all(dir);
}

TEST(SavedDataSqlite, CoinStepsAreCommittedOneByOne) {
    const fs::path dir = fs::temp_directory_path() / ("topbins-coins-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "prefs.sqlite").string();
    {
        auto store = engine::makeSqlitePrefs(path);
        ASSERT_TRUE(store);
        Prefs::setBackend(std::move(store));
        GameData::addCoins(50);
        GameData::addCoins(50);
        // The steps run 50, 100, 70. The refused 1000 must leave 70 behind, both for the reader
        // below and after reopening.
        EXPECT_TRUE(GameData::spendCoins(30));
        EXPECT_FALSE(GameData::spendCoins(1000));
        // A second connection sees every step at once: nothing waits for a flush.
        auto reader = engine::makeSqlitePrefs(path);
        ASSERT_TRUE(reader);
        auto v = reader->get(keys::TotalCOins);
        ASSERT_TRUE(v);
        // The stored value is a variant, and std::get throws if it holds anything but an int, so
        // this line checks the kind as well as the number.
        EXPECT_EQ(std::get<int>(*v), 70);
        Prefs::setBackend(nullptr);
    }
    // Opens the file afresh after the first store is gone, to show that the balance outlives the
    // connection that wrote it.
    auto store = engine::makeSqlitePrefs(path);
    ASSERT_TRUE(store);
    Prefs::setBackend(std::move(store));
    EXPECT_EQ(GameData::coins(), 70);
    Prefs::setBackend(nullptr);
    fs::remove_all(dir);
}

// The cross-scene values belong to the engine that runs the game: a second engine in the process
// starts from every initial value, and the first keeps its own while and after the second runs.
TEST(CrossSceneValues, EachEngineKeepsItsOwn) {
    // Each value: a way to move it off its initial value, and a check that it is at its start.
    struct Value {
        const char* name;
        std::function<void()> dirty;
        std::function<bool()> atStart;
    };
    using SV = StaticValues;
    // Each dirty value must differ from the initial one, or atStart could not tell them apart. Not
    // every start is 0 or false: myIndex starts at 1 and duration at 60. A new cross-scene value
    // needs an entry here to be covered.
    const Value values[] = {
        {"SimpleMatchLogic.MyGoal", [] { SimpleMatchLogic::MyGoal = 3; },
         [] { return SimpleMatchLogic::MyGoal == 0; }},
        {"SimpleMatchLogic.AiGoal", [] { SimpleMatchLogic::AiGoal = 2; },
         [] { return SimpleMatchLogic::AiGoal == 0; }},
        {"SimpleMatchLogic._count", [] { SimpleMatchLogic::_count = 7; },
         [] { return SimpleMatchLogic::_count == 0; }},
        {"SelectTeamManager.myIndex", [] { SV::SelectTeamManager::myIndex = 5; },
         [] { return SV::SelectTeamManager::myIndex == 1; }},
        {"Tournament_Manager.Tournament", [] { SV::Tournament_Manager::Tournament = true; },
         [] { return !SV::Tournament_Manager::Tournament; }},
        {"mainmenuscript.firstTime", [] { SV::mainmenuscript::firstTime = true; },
         [] { return !SV::mainmenuscript::firstTime; }},
        {"mainmenuscript.tournamentAi", [] { SV::mainmenuscript::tournamentAi = 4; },
         [] { return SV::mainmenuscript::tournamentAi == 0; }},
        {"Level_manager.levelNum", [] { SV::Level_manager::levelNum = 7; },
         [] { return SV::Level_manager::levelNum == 0; }},
        {"LevelTarget.PerfectShot", [] { SV::LevelTarget::PerfectShot = 90; },
         [] { return SV::LevelTarget::PerfectShot == 0; }},
        {"My_ballkick.kick", [] { SV::My_ballkick::kick = true; }, [] { return !SV::My_ballkick::kick; }},
        {"My_ballkick.factor", [] { SV::My_ballkick::factor = 1.0f; },
         [] { return SV::My_ballkick::factor == 0.0f; }},
        {"Second_cam.Secondcam", [] { SV::Second_cam::Secondcam = true; },
         [] { return !SV::Second_cam::Secondcam; }},
        {"StadiumManager.StadiumNum", [] { SV::StadiumManager::StadiumNum = 2; },
         [] { return SV::StadiumManager::StadiumNum == 0; }},
        {"SinglePlayerPanelties.isFromSingleMatch",
         [] { SV::SinglePlayerPanelties::isFromSingleMatch = true; },
         [] { return !SV::SinglePlayerPanelties::isFromSingleMatch; }},
        {"GameUtils.isGameStarted", [] { GameUtils::isGameStarted = true; },
         [] { return !GameUtils::isGameStarted; }},
        {"GameUtils.directMainMenu", [] { GameUtils::directMainMenu = true; },
         [] { return !GameUtils::directMainMenu; }},
        {"GameUtils.isQuickMatch", [] { GameUtils::isQuickMatch = true; },
         [] { return !GameUtils::isQuickMatch; }},
        {"GameUtils.isTournament", [] { GameUtils::isTournament = true; },
         [] { return !GameUtils::isTournament; }},
        {"GameUtils.lastSelectedBallIndex", [] { GameUtils::lastSelectedBallIndex = 3; },
         [] { return GameUtils::lastSelectedBallIndex == 0; }},
        {"GameUtils.lastSelectedStadiumIndex", [] { GameUtils::lastSelectedStadiumIndex = 3; },
         [] { return GameUtils::lastSelectedStadiumIndex == 0; }},
        {"GameUtils.noOfTournamentWins", [] { GameUtils::noOfTournamentWins = 2; },
         [] { return GameUtils::noOfTournamentWins == 0; }},
        {"GameUtils.duration", [] { GameUtils::duration = 5; }, [] { return GameUtils::duration == 60; }},
        {"GameUtils.changePlayerNow", [] { GameUtils::changePlayerNow = true; },
         [] { return !GameUtils::changePlayerNow; }},
    };
    // Stays alive to the end of the test. Its values are moved off their start first, so that
    // anything shared with a later engine is visible there.
    engine::Engine first;
    for (const Value& v : values)
        v.dirty();
    {
        // Must see initial values although the first engine's are dirty. It then dirties its own,
        // so that the third engine can show whether they survive its end.
        engine::Engine second;
        for (const Value& v : values)
            EXPECT_TRUE(v.atStart()) << v.name << " is shared with the other engine";
        for (const Value& v : values)
            v.dirty();
    }
    // The second engine is gone here, and the same static names must lead to the first engine's
    // values again.
    for (const Value& v : values)
        EXPECT_FALSE(v.atStart()) << v.name << " did not keep the first engine's value";
    {
        // Created after another engine has come and gone, with the first still running.
        engine::Engine third;
        for (const Value& v : values)
            EXPECT_TRUE(v.atStart()) << v.name << " kept a value of an engine that is gone";
    }
}

TEST_F(SavedData, StatusKeysAreBuiltFromTheIndexAndOnlyOneCountsAsOwned) {
    // The list holds the item's index and then its flag. The index may be a number or digits in
    // text: "12" below leads to the key STADIUM_STATUS12.
    GameUtils::BallStatus(std::vector<GameUtils::Value>{3, 1});
    GameUtils::StadiumStatus(std::vector<GameUtils::Value>{std::string("12"), 1});
    GameUtils::BallStatus(std::vector<GameUtils::Value>{4, 2});
    EXPECT_EQ(Prefs::getInt("BALL_STATUS3"), 1);
    EXPECT_EQ(Prefs::getInt("STADIUM_STATUS12"), 1);
    EXPECT_TRUE(GameUtils::BallStatus(3));
    EXPECT_TRUE(GameUtils::StadiumStatus(12));
    EXPECT_FALSE(GameUtils::BallStatus(4)) << "a flag is set only by exactly 1";
    EXPECT_FALSE(GameUtils::BallStatus(12)) << "balls and stadiums have separate keys";

    // With an argument these calls store the selection; without one they read it.
    GameUtils::SelectedBall(2);
    GameUtils::SelectedStadium(5);
    EXPECT_EQ(Prefs::getInt("BALL"), 2);
    EXPECT_EQ(GameUtils::SelectedStadium(), 5);
}

TEST_F(SavedData, MalformedStatusArgumentsAreRefusedWithoutWriting) {
    // In turn: nothing at all, no flag, a flag given as text, an index that is no number, an empty
    // index, a fraction and a bool.
    const std::vector<std::vector<GameUtils::Value>> bad = {
        {}, {3}, {3, std::string("1")}, {std::string("../x"), 1}, {std::string(""), 1}, {1.5f, 1}, {true, 1}};
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        LogCapture log;
        GameUtils::BallStatus(bad[i]);
        // Exactly one line for each refusal, so a bad call is neither silent nor reported twice.
        EXPECT_EQ(log.lines.size(), 1u);
    }
    // These are the keys the bad lists would lead to if taken loosely. For example, 1.5 cut to 1,
    // or true read as 1, would write BALL_STATUS1, and the empty index would write the bare
    // prefix.
    for (const char* k : {"BALL_STATUS3", "BALL_STATUS../x", "BALL_STATUS", "BALL_STATUS1"})
        EXPECT_FALSE(Prefs::hasKey(k)) << k;
}

TEST(GameUtilsTree, IterateChildrenVisitsDescendantsDepthFirstInStoredOrder) {
    testsupport::CoreFixture fx;
    auto* root = engine::GameObject::create("root");
    auto* a = engine::GameObject::create("a", root);
    engine::GameObject::create("a1", a);
    auto* a2 = engine::GameObject::create("a2", a);
    engine::GameObject::create("a2x", a2);
    engine::GameObject::create("b", root);
    std::vector<std::string> seen;
    // The root itself is not visited. A child's whole subtree comes before its next sibling, so
    // a2x is seen before b.
    GameUtils::IterateChildren(root, [&](engine::GameObject* go) { seen.push_back(go->name()); });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a1", "a2", "a2x", "b"}));
    // A null root is allowed and leads to no visit.
    GameUtils::IterateChildren(nullptr, [&](engine::GameObject*) { FAIL(); });
}

TEST(GameUtilsShuffle, FisherYatesDrawsFromTheShrinkingRangeAndSwapsFromTheEnd) {
    std::vector<std::pair<int, int>> draws;
    // Fixed picks in place of random ones make the result predictable. Each must lie below its n,
    // as the upper bound of a draw is not included.
    std::vector<int> picks = {0, 2, 1}; // k for n = 4, 3, 2
    std::size_t next = 0;
    std::vector<char> list = {'a', 'b', 'c', 'd'};
    GameUtils::Shuffle(
        [&](int lo, int hi) {
            draws.emplace_back(lo, hi);
            return picks[next++];
        },
        list);
    // The lower bound stays 0 and the upper one shrinks from 4 to 2. There is no draw for n = 1,
    // where only one choice is left.
    EXPECT_EQ(draws, (std::vector<std::pair<int, int>>{{0, 4}, {0, 3}, {0, 2}}));
    // n=4,k=0: d b c a; n=3,k=2: unchanged; n=2,k=1: unchanged.
    EXPECT_EQ(list, (std::vector<char>{'d', 'b', 'c', 'a'}));

    std::vector<int> one = {7};
    GameUtils::Shuffle(
        [&](int, int) -> int {
            ADD_FAILURE() << "no draw for a single element";
            return 0;
        },
        one);

    testsupport::CoreFixture fx;
    std::vector<int> many = {1, 2, 3, 4, 5, 6, 7, 8};
    GameUtils::Shuffle(many);
    // The order is random in this overload, so only the content is checked: sorting must give back
    // the same eight numbers, none lost or doubled.
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "a permutation";
}

} // namespace

namespace {

// A fresh folder for one test's database, removed when the object goes. Forked children leave
// through _exit or a kill, so the destructor does not run in them and the parent keeps its file.
struct SqliteFolder {
    // Must stay declared before path, since members are initialized in that order and path is
    // built from it.
    fs::path dir;
    std::string path;
    explicit SqliteFolder(const std::string& name)
        : dir(fs::temp_directory_path() / ("topbins-" + name + "-" + std::to_string(::getpid()))),
          path((dir / "prefs.sqlite").string()) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~SqliteFolder() { fs::remove_all(dir); }
    /// The balance and the item's flag as the file holds them.
    std::pair<std::int64_t, int> read(std::string_view item) const {
        // Replaces the backend in use and leaves none behind, so a test calls this only once it
        // has finished with its own store.
        Prefs::setBackend(engine::makeSqlitePrefs(path));
        const std::pair<std::int64_t, int> out{GameData::balance(), Prefs::getInt(item)};
        Prefs::setBackend(nullptr);
        return out;
    }
};

// Returns the raw status, to be taken apart with WIFEXITED, WIFSIGNALED and their like.
int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

} // namespace

// A kill at each write that reaches the file while a ball is bought: the file holds the old
// balance and no ball, or the new balance and the ball, never the coins taken without the ball.
TEST(SavedDataSqlite, AKillDuringAPurchaseKeepsTheCoinsOrTheItemNeverNeither) {
    SqliteFolder folder("buy-kill");
    {
        Prefs::setBackend(engine::makeSqlitePrefs(folder.path));
        Prefs::setInt(keys::TotalCOins, 500);
        Prefs::setBackend(nullptr);
    }
    // One round per write to be interrupted, each with a new child and the same start of 500 coins
    // and no ball.
    for (int killAt = 1; killAt <= 2; ++killAt) {
        SCOPED_TRACE("killed at write " + std::to_string(killAt));
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            engine::Log::setSink([](engine::LogLevel, std::string_view) {});
            Prefs::setBackend(engine::makeSqlitePrefs(folder.path));
            // Counts in the child alone, so each round begins at 0.
            int writes = 0;
            Prefs::setWrittenHookForTest([&] {
                // SIGKILL cannot be caught, so no destructor or late flush gets a chance to tidy
                // up the file.
                if (++writes == killAt)
                    ::kill(::getpid(), SIGKILL);
            });
            (void)GameData::buyItem("GoldenBall", 300);
            Prefs::setInt(keys::Goals, 1); // a later write, so that a second one happens
            ::_exit(0);
        }
        const int status = waitFor(pid);
        // A child that reached _exit was never killed, which would mean fewer writes than the
        // round needs and nothing tested.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        const auto [balance, ball] = folder.read("GoldenBall");
        // The ball costs 300, so 500 without it or 200 with it are the two whole states.
        EXPECT_TRUE((balance == 500 && ball == 0) || (balance == 200 && ball == 1))
            << "balance " << balance << ", ball " << ball;
        // Puts the start state back, as the killed child may have completed the purchase.
        Prefs::setBackend(engine::makeSqlitePrefs(folder.path));
        Prefs::setInt(keys::TotalCOins, 500);
        Prefs::deleteKey("GoldenBall");
        Prefs::setBackend(nullptr);
    }
}

// Two copies of the game buying at once, each held back now and then by the other's lock: every
// item owned was paid for, and no coin went without an item.
TEST(SavedDataSqlite, CopiesBuyingAtOnceNeverGetAnItemWithoutPaying) {
    SqliteFolder folder("buy-copies");
    constexpr int kPrice = 100, kItems = 30, kStart = 2000; // coins for 20 of the 60 items
    {
        Prefs::setBackend(engine::makeSqlitePrefs(folder.path));
        Prefs::setInt(keys::TotalCOins, kStart);
        Prefs::setBackend(nullptr);
    }
    std::vector<pid_t> kids;
    for (int copy = 0; copy < 2; ++copy) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            engine::Log::setSink([](engine::LogLevel, std::string_view) {});
            Prefs::setBackend(engine::makeSqlitePrefs(folder.path));
            // The copy's number is part of the item name, as in item0_5 and item1_5, so the copies
            // compete for the coins and not for the same items.
            for (int i = 0; i < kItems; ++i) {
                (void)GameData::buyItem("item" + std::to_string(copy) + "_" + std::to_string(i), kPrice);
                GameData::addCoins(0);
                Prefs::setInt(keys::Goals, i); // keeps the lock busy between purchases
                Prefs::retryPending();
            }
            // Replays what is still held back by a lock. A purchase the balance no longer covers
            // may drop out here, which is why the parent counts the items in the file.
            const bool saved = Prefs::save();
            Prefs::setBackend(nullptr);
            ::_exit(saved ? 0 : 4);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        const int status = waitFor(pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "copy exit " << status;
    }
    Prefs::setBackend(engine::makeSqlitePrefs(folder.path));
    int owned = 0;
    for (int copy = 0; copy < 2; ++copy)
        for (int i = 0; i < kItems; ++i)
            owned += Prefs::getInt("item" + std::to_string(copy) + "_" + std::to_string(i));
    // How the items are split between the copies is left to chance, but the sum is not: 20 items
    // leave 0 coins, 18 would leave 200. Together with the next check this caps the items at 20.
    EXPECT_EQ(GameData::balance(), kStart - owned * kPrice) << owned << " items owned";
    EXPECT_GE(GameData::balance(), 0);
    Prefs::setBackend(nullptr);
}

// A purchase the store cannot take now (another copy's lock) holds for the game and is replayed as
// one step: replayed on a balance the other copy spent meanwhile, it writes neither coins nor item.
TEST(SavedDataSqlite, APurchaseHeldBackByALockIsReplayedAsOneStep) {
    SqliteFolder folder("buy-lock");
    {
        Prefs::setBackend(engine::makeSqlitePrefs(folder.path));
        Prefs::setInt(keys::TotalCOins, 150);
        Prefs::setBackend(nullptr);
    }
    Prefs::setBackend(engine::makeSqlitePrefs(folder.path));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(folder.path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once and the new balance of 50 stays uncommitted, so
    // the game still sees 150 but cannot write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE prefs SET value = 50 WHERE key = 'TotalCOins'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        LogCapture quiet;
        // Accepted against the 150 still visible, although nothing can reach the file yet.
        EXPECT_TRUE(GameData::buyItem("GoldenBall", 100)) << "on what this copy sees, it can pay";
    }
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    {
        LogCapture quiet;
        // The lock is gone and the file now says 50, which does not cover the price of 100. The
        // replay writes nothing, and the save still counts as a success.
        EXPECT_TRUE(Prefs::save());
    }
    Prefs::setBackend(nullptr);
    const auto [balance, ball] = folder.read("GoldenBall");
    EXPECT_EQ(balance, 50) << "the other copy's spending stands";
    // Needed besides the balance, because 150 - 100 is 50 as well: the missing ball shows that the
    // purchase was turned down.
    EXPECT_EQ(ball, 0) << "no ball without its price";
}

// A stored balance beyond the largest the game keeps (2^60) used to be cut down silently at the
// next win; it is held at the largest, and the row as it was is kept aside with a log line.
TEST(SavedDataSqlite, ABalanceBeyondTheLargestIsHeldThereAndKeptAside) {
    SqliteFolder folder("balance-beyond");
    // 2^62 fits in 64 bits but is four times the largest balance kept, so it can be stored and
    // must then be cut.
    constexpr std::int64_t kHuge = std::int64_t{1} << 62;
    constexpr std::int64_t kLargest = std::int64_t{1} << 60;
    Prefs::setBackend(engine::makeSqlitePrefs(folder.path));
    LogCapture log;
    // The oversized row is written again before each step, so the win and the purchase both meet
    // it. The win ends at 2^60, and the purchase starts from 2^60 and leaves 100 less.
    for (const auto& step :
         std::vector<std::function<void()>>{[] { GameData::addCoins(GameData::kCoinsPerWin); },
                                            [] { EXPECT_TRUE(GameData::buyItem("GoldenBall", 100)); }}) {
        (void)Prefs::update(keys::TotalCOins, [](const std::optional<engine::StoredPref>&, std::string&) {
            return std::optional<engine::StoredPref>(engine::StoredPref::wholeNumber(kHuge));
        });
        step();
    }
    EXPECT_EQ(log.lines.size(), 1u) << "one line says the balance was held at the largest, once a run";
    EXPECT_EQ(GameData::balance(), kLargest - 100);
    Prefs::setBackend(nullptr);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(folder.path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT value FROM prefs_aside WHERE key = 'TotalCOins'", -1, &st, nullptr),
        SQLITE_OK);
    int kept = 0;
    // The same key can have several rows here: the second one set aside must not replace the
    // first, and both hold the full 2^62.
    while (sqlite3_step(st) == SQLITE_ROW) {
        EXPECT_EQ(sqlite3_column_int64(st, 0), kHuge);
        ++kept;
    }
    EXPECT_EQ(kept, 2) << "kept aside before the win and before the purchase";
    sqlite3_finalize(st);
    sqlite3_close(db);
}
