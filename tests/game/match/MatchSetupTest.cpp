/*
 * Checks how stored preferences and the sides' team files shape both line-ups when a match starts.
 * The set-up of MatchFixture starts one match; load() starts another after its callback has
 * written preferences, and the tests read the outcome from core()->setup. Other tests go round the
 * preferences and hand XML text to TeamFile::parse and then applyTeamFile, so that single bad
 * values can be tried. In both routes a value that cannot be used leaves the scene's own value in
 * place.
 */
#include "MatchFixture.h"
#include "engine/xml/Xml.h"
#include "game/match/MatchTeams.h"
#include "game/match/TeamFile.h"

namespace {
using namespace matchtest;
using game::CoreGame;
using game::Player;

// Keeps file order and includes the first entry, so index k here belongs to slot k - 1. A side
// that does not load gives an empty list, so callers check the size or use at(1) to fail cleanly.
std::vector<std::string> fileNames(const char* side) {
    auto f = game::TeamFile::loadSide(side);
    std::vector<std::string> out;
    if (f)
        for (auto& e : f->players)
            out.push_back(e.name);
    return out;
}

class MatchSetup : public MatchFixture {};

TEST_F(MatchSetup, FreshStoreGivesMediumAndTheDefaultSides) {
    EXPECT_EQ(core()->setup.difficulty, CoreGame::MEDIUM);
    EXPECT_EQ(engine::Prefs::getString("LevelOfDifficulty"), "Medium");
    EXPECT_FLOAT_EQ(engine::Prefs::getFloat("MatchPLayed"), 1.0f);
    const auto eeuu = fileNames("EEUU");
    const auto germany = fileNames("Germany");
    // Must be an ASSERT: the loop below indexes both lists, and a side that failed to load would
    // be empty. The extra 1 is the entry that is never applied.
    ASSERT_EQ(eeuu.size(), core()->setup.playersLocal.size() + 1);
    ASSERT_EQ(germany.size(), core()->setup.playersVisit.size() + 1);
    // Entry k goes to slot k - 1; the first entry is never applied.
    for (std::size_t k = 1; k < eeuu.size(); ++k) {
        EXPECT_EQ(local(static_cast<int>(k - 1))->Name, eeuu[k]);
        EXPECT_EQ(visit(static_cast<int>(k - 1))->Name, germany[k]);
    }
}

TEST_F(MatchSetup, EveryStartCountsAMatchAndReadsTheStoredDifficulty) {
    // The set-up has already counted match 1. Keeping the store lets the two loads below go on to
    // 2 and 3 instead of starting again at 1.
    keepStore_ = true;
    load(7, [] { engine::Prefs::setString("LevelOfDifficulty", "Hard"); });
    EXPECT_EQ(core()->setup.difficulty, CoreGame::HARD);
    EXPECT_FLOAT_EQ(engine::Prefs::getFloat("MatchPLayed"), 2.0f);
    // The load before this one ended with HARD, so MEDIUM below shows that the fallback is the
    // scene's value and not the last one in use.
    load(7, [] { engine::Prefs::setString("LevelOfDifficulty", "Impossible"); });
    EXPECT_EQ(core()->setup.difficulty, CoreGame::MEDIUM) << "other text keeps the scene's value";
    EXPECT_FLOAT_EQ(engine::Prefs::getFloat("MatchPLayed"), 3.0f);
}

TEST_F(MatchSetup, EverySideFileFitsTheTeam) {
    for (const auto& side : game::TeamFile::knownTeams()) {
        SCOPED_TRACE(side);
        auto f = game::TeamFile::loadSide(side);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->players.size(), core()->setup.playersLocal.size() + 1);
        EXPECT_GE(f->colors.size(), 1u);
        EXPECT_LE(f->colors.size(), 8u);
        for (auto& p : f->players) {
            // applyTeamFile quietly keeps the scene's speed or role where an entry has no usable
            // one, so a slip in a side's file would otherwise show only in play.
            EXPECT_TRUE(p.hasSpeed) << p.name;
            EXPECT_TRUE(p.type == "Striker" || p.type == "Middler" || p.type == "Defender") << p.name;
        }
    }
}

TEST_F(MatchSetup, OnlyTheSevenSidesBecomeAPath) {
    const std::vector<std::string> sceneNames = [&] {
        std::vector<std::string> v;
        for (auto& p : core()->setup.playersLocal)
            v.push_back(p->Name);
        return v;
    }();
    // Names must match exactly: two of these lead to a real side through a path and "brazil"
    // differs from it only in case, yet they are refused like an unknown name.
    for (const char* stored : {"../Teams/Brazil", "Teams/Brazil", "/etc/passwd", "Narnia", "brazil", ""}) {
        SCOPED_TRACE(stored);
        // Made before load(), because the warning is logged while the match starts.
        LogCapture log;
        const std::string value = stored;
        load(7, [value] { engine::Prefs::setString("Local", value); });
        EXPECT_TRUE(log.contains("not one of the game's sides"));
        // The local side keeps the scene's players: their names were not taken from any file.
        const auto brazil = fileNames("Brazil");
        EXPECT_NE(local(0)->Name, brazil.at(1));
        EXPECT_EQ(local(0)->Name, "Local_2");
        EXPECT_EQ(visit(0)->Name, fileNames("Germany").at(1)) << "the other side still loads";
    }
    (void)sceneNames;
    // The counter-check: a known side does reach slot 0 by the same preference, so the refusals
    // above are not just a preference that nobody reads.
    load(7, [] { engine::Prefs::setString("Local", "Brazil"); });
    EXPECT_EQ(local(0)->Name, fileNames("Brazil").at(1));
}

TEST_F(MatchSetup, TeamFileEntriesApplyByTheirRules) {
    // Thirteen entries: the first is skipped, A to J fill slots 0 to 9, and Extra1 and Extra2 find
    // no slot. B has an unknown type and C a speed that is no number, to show that one bad value
    // does not cost the entry its other values.
    const std::string text = R"(<?xml version="1.0"?>
<team><colors><color red="255" green="0" blue="300"/></colors><players>
<player name="Skipped" skin="1" speed="3" type="Striker"/>
<player name="A" skin="1" speed="1.2" type="Striker"/>
<player name="B" skin="1" speed="0.9" type="Goalie"/>
<player name="C" skin="1" speed="fast" type="Middler"/>
<player name="D" skin="1" speed="1" type="Defender"/><player name="E" speed="1" type="Defender"/>
<player name="F" speed="1" type="Defender"/><player name="G" speed="1" type="Defender"/>
<player name="H" speed="1" type="Defender"/><player name="I" speed="1" type="Defender"/>
<player name="J" speed="1" type="Defender"/><player name="Extra1" speed="1" type="Striker"/>
<player name="Extra2" speed="1" type="Striker"/></players></team>)";
    LogCapture log;
    auto f = game::TeamFile::parse(text, "test file");
    ASSERT_TRUE(f);
    EXPECT_FLOAT_EQ(f->colors.at(0).b, 1.0f) << "channels are clamped to 255";
    // The scene's role of slot 1 and speed of slot 2 have to be read before applyTeamFile runs, as
    // they are what B and C must fall back to.
    Player* p1 = visit(1);
    const Player::TypePlayer sceneRole = p1->type;
    const float sceneSpeed = visit(2)->Speed;
    game::applyTeamFile(*f, core()->setup.playersVisit, "test file");
    EXPECT_EQ(visit(0)->Name, "A");
    EXPECT_EQ(visit(0)->type, Player::ATTACKER);
    EXPECT_FLOAT_EQ(visit(0)->Speed, 1.2f);
    EXPECT_EQ(visit(1)->Name, "B");
    EXPECT_EQ(visit(1)->type, sceneRole) << "an unknown type keeps the scene's role";
    EXPECT_FLOAT_EQ(visit(1)->Speed, 0.9f);
    EXPECT_EQ(visit(2)->Name, "C");
    EXPECT_FLOAT_EQ(visit(2)->Speed, sceneSpeed) << "a speed that is no number keeps the scene's speed";
    EXPECT_EQ(visit(9)->Name, "J");
    for (auto& p : core()->setup.playersVisit) {
        EXPECT_NE(p->Name, "Skipped");
        EXPECT_NE(p->Name, "Extra1");
    }
    EXPECT_TRUE(log.contains("are left out"));
    EXPECT_TRUE(log.contains("not a positive number"));
}

TEST_F(MatchSetup, BrokenTeamFileIsRefused) {
    LogCapture log;
    // Text that does not parse gives no value at all, unlike a bad attribute, which costs only
    // itself.
    EXPECT_FALSE(game::TeamFile::parse("<team><players>", "broken").has_value());
    EXPECT_TRUE(log.contains("not readable XML"));
}

// Values the game cannot play get a warning and the scene's value; the rest of the file still
// counts.
TEST_F(MatchSetup, UnplayableTeamFileValuesWarnAndKeepTheScenesValues) {
    // Name and speed have separate flags because they fall back separately: a speed of 250 still
    // lets the name "A" in, and a name that is not UTF-8 still lets 1.1 in.
    struct Case {
        const char* what;
        std::string players; // the "players" list after the skipped first entry
        const char* warning; // nullptr: the file is refused as a whole
        bool nameTaken;      // slot 0 shows "A"
        bool speedTaken;     // slot 0 runs at 1.1
    };
    // Put in front so that the entry under test comes second and lands in slot 0. The "no players"
    // case goes without it, which leaves the list truly empty.
    const std::string skip = R"(<player name="Skipped" speed="1" type="Striker"/>)";
    // In the coach case the stray tag stands before A with speed 1.5. Slot 0 must still show A at
    // 1.1, so a foreign tag is passed over without using up a slot.
    const Case cases[] = {
        {"fast beyond play", skip + R"(<player name="A" speed="250" type="Striker"/>)", "speed", true, false},
        {"crawling", skip + R"(<player name="A" speed="0.01" type="Striker"/>)", "speed", true, false},
        {"negative", skip + R"(<player name="A" speed="-1.1" type="Striker"/>)", "speed", true, false},
        {"not utf-8", skip + "<player name=\"A\xff\xfe\" speed=\"1.1\" type=\"Striker\"/>", "not UTF-8",
         false, true},
        {"other tags are not players",
         skip + R"(<coach name="X" speed="1.5"/><player name="A" speed="1.1" type="Striker"/>)",
         "not a player", true, true},
        {"no players", "", "no players", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts afresh for each case, since the one before may have left "A" or 1.1 in slot 0 and
        // the scene's values read next would be wrong.
        load(7);
        const std::string sceneName = visit(0)->Name;
        const float sceneSpeed = visit(0)->Speed;
        const std::string text = "<team><colors/><players>" +
                                 (c.players.empty() ? std::string() : c.players) + "</players></team>";
        LogCapture log;
        auto f = game::TeamFile::parse(text, "mutant");
        ASSERT_TRUE(f);
        game::applyTeamFile(*f, core()->setup.playersVisit, "mutant");
        EXPECT_TRUE(log.contains(c.warning));
        EXPECT_EQ(visit(0)->Name, c.nameTaken ? "A" : sceneName);
        EXPECT_FLOAT_EQ(visit(0)->Speed, c.speedTaken ? 1.1f : sceneSpeed);
    }
    LogCapture log;
    // This text is well-formed, so it is the root's name alone that gets the whole file refused.
    EXPECT_FALSE(
        game::TeamFile::parse("<squad><players><player name=\"A\"/></players></squad>", "wrong root"));
    EXPECT_TRUE(log.contains("instead of <team>"));
}

TEST_F(MatchSetup, LocalPlayersAreAllAttackersFromTheFirstFrame) {
    // One frame is enough for the roles to be set, whatever type the side's file gave. The corner
    // test in the state machine tests relies on this.
    step(1);
    for (auto& p : core()->setup.playersLocal)
        EXPECT_EQ(p->type, Player::ATTACKER) << p->Name;
}

} // namespace
