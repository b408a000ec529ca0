/*
 * Pins down how the XML reader turns text into a tree, which input it refuses and how it finds
 * documents through the resource roots. The parse tests work on strings, while the load test
 * writes files to a temporary directory and points the global roots there. Both outcomes go
 * through the returned document and the optional error string: a refusal gives no document and a
 * message.
 */
#include "engine/xml/Xml.h"

#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;

namespace {

// Shared by the parse and load tests. It packs in a declaration, a comment, self-closing elements,
// an entity, CDATA, non-ASCII text and padded text, so a change here can shift expectations in
// both.
constexpr const char *kTeam = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- a team file -->
<Team name="Brazil" shortName="BRA" power="88">
  <Kit shirt="#FFDC00" shorts="#0033A0" texture="Uniform/UniformFootball_Brazil"/>
  <Players>
    <Player number="1" position="GK" name="Tadeu Ramos &amp; Filho"/>
    <Player number="7" position="FW">
      <Name>Caio <![CDATA[<Pé>]]> Lima</Name>
    </Player>
    <Player number="10" position="MF" name="Otávio Nunes"/>
  </Players>
  <Coach>  Rui Sampaio  </Coach>
</Team>
)";

TEST(XmlParse, ReadsATeamFileTree) {
    std::string err;
    auto doc = XmlDocument::parse(kTeam, &err);
    ASSERT_TRUE(doc) << err;
    const XmlNode &team = doc->root();
    EXPECT_EQ(team.name(), "Team");
    EXPECT_EQ(team.attribute("name"), "Brazil");
    // A missing attribute is nullopt, which a caller can tell from one that is present but empty.
    EXPECT_EQ(team.attribute("missing"), std::nullopt);
    EXPECT_EQ(team.attributeOr("missing", "none"), "none");
    ASSERT_EQ(team.attributes().size(), 3u);
    EXPECT_EQ(team.attributes()[2].name, "power");
    EXPECT_EQ(team.attributes()[2].value, "88");
    // Kit, Players and Coach: the whitespace between elements does not become child nodes.
    ASSERT_EQ(team.children().size(), 3u);
    EXPECT_EQ(team.children()[0].name(), "Kit");

    const XmlNode *players = team.child("Players");
    ASSERT_NE(players, nullptr);
    auto list = players->children("Player");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->attribute("name"), "Tadeu Ramos & Filho");
    EXPECT_EQ(list[2]->attribute("name"), "Otávio Nunes");
    // Three pieces are joined: "Caio ", the CDATA content "<Pé>" taken literally, and " Lima". The
    // spaces inside the text survive.
    EXPECT_EQ(list[1]->childText("Name"), "Caio <Pé> Lima");
    EXPECT_EQ(list[1]->childText("Nickname"), std::nullopt);
    // The two spaces on either side of the name in the file are trimmed.
    EXPECT_EQ(team.childText("Coach"), "Rui Sampaio");
    EXPECT_EQ(team.child("Nobody"), nullptr);
    EXPECT_TRUE(team.children("Nobody").empty());
    // An element's text leaves out its children's text.
    EXPECT_EQ(players->text(), "");
}

TEST(XmlParse, BrokenDocumentsReportAnErrorAndNoTree) {
    // In order: input with no root element, an unclosed element, crossed closing tags, an unquoted
    // value, a repeated attribute, a second root, text after the root, a repeated attribute on a
    // nested element, and text with no markup.
    const char *broken[] = {
        "",
        "   ",
        "<!-- only a comment -->",
        "<Team name=\"Brazil\">",
        "<Team><Players></Team></Players>",
        "<Team name=Brazil/>",
        "<Team a=\"1\" a=\"2\"/>",
        "<Team/><Team/>",
        "<Team/>trailing words",
        "<Team><Player number=\"1\" number=\"2\"/></Team>",
        "plain text",
    };
    for (const char *text : broken) {
        SCOPED_TRACE(text);
        // Declared inside the loop, so a message from an earlier case cannot satisfy the check for
        // this one.
        std::string err;
        auto doc = XmlDocument::parse(text, &err);
        EXPECT_FALSE(doc);
        EXPECT_FALSE(err.empty());
    }
    EXPECT_FALSE(XmlDocument::parse("<a>", nullptr)); // no error sink is fine too
}

// A file decides how deep it nests: the reader refuses deep files instead of running out of
// stack (30,000 levels used to crash it).
TEST(XmlParse, NestingIsLimitedWithAClearError) {
    // Builds well-formed input, for example "<a><a></a></a>" for 2, so depth is the one thing that
    // can be refused.
    auto nested = [](int levels) {
        std::string s;
        for (int i = 0; i < levels; ++i)
            s += "<a>";
        for (int i = 0; i < levels; ++i)
            s += "</a>";
        return s;
    };
    // The limit is inclusive: kMaxDepth levels parse, and one more is refused.
    EXPECT_TRUE(XmlDocument::parse(nested(XmlDocument::kMaxDepth)));
    for (int levels : {XmlDocument::kMaxDepth + 1, 30000, 200000}) {
        SCOPED_TRACE(levels);
        std::string err;
        EXPECT_FALSE(XmlDocument::parse(nested(levels), &err));
        EXPECT_NE(err.find("nested deeper"), std::string::npos) << err;
    }
}

TEST(XmlLoad, ReadsResourcesAndReportsMissingOnes) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("topbins-xml-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Teams");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // load reads it.
    std::ofstream(dir / "Teams" / "Brazil.xml") << kTeam;
    std::ofstream(dir / "Teams" / "Broken.xml") << "<Team><Players></Team>";
    // auto takes a copy, so clearing the global roots leaves this list intact for restoring them
    // at the end.
    const auto saved = Resources::roots();
    Resources::clearRoots();
    Resources::addRoot(dir.string());

    std::string err;
    // Documents are asked for by resource name, relative to a root and without the .xml ending.
    auto doc = XmlDocument::load("Teams/Brazil", &err);
    ASSERT_TRUE(doc) << err;
    EXPECT_EQ(doc->root().attribute("shortName"), "BRA");
    EXPECT_FALSE(XmlDocument::load("Teams/Atlantis", &err));
    // The message must name the resource that was asked for. The next check looks for a different
    // name, so a message left over from this call would not pass it.
    EXPECT_NE(err.find("Teams/Atlantis"), std::string::npos);
    EXPECT_FALSE(XmlDocument::load("Teams/Broken", &err));
    EXPECT_NE(err.find("Teams/Broken"), std::string::npos);

    Resources::clearRoots();
    for (auto &r : saved)
        Resources::addRoot(r);
    fs::remove_all(dir);
}

} // namespace
