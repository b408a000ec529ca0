/*
 * Turns a side's XML team file into colours and player entries, with flags telling the caller
 * which values to take over the scene's own. Text comes in through `parse`, or by side name
 * through `loadSide`; both check the root element and hand the tree to the same reader. A document
 * that cannot be read or has the wrong root gives nullopt. Inside a good document a bad value is
 * dropped, clamped or zeroed and the rest of the file still counts.
 */
#include "game/match/TeamFile.h"

#include "engine/core/Log.h"
#include "engine/xml/Xml.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace game {
namespace {
std::optional<float> parseDecimal(const std::string& s) {
    // Team files are written with a '.' decimal point whatever the machine's locale.
    const char* b = s.data();
    const char* e = s.data() + s.size();
    while (b < e && (*b == ' ' || *b == '\t'))
        ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\t'))
        --e;
    float v = 0.0f;
    // from_chars takes no leading blanks, hence the trimming above. It stops at the first
    // character that does not fit, so `p != e` refuses "1,05", which would otherwise read as 1. It
    // also accepts "inf" and "nan", which the isfinite test turns away.
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Walks the text one sequence at a time: the lead byte gives the length, then the bytes after it
// are checked. Empty text passes.
bool isUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // 0xc0 and 0xc1 could only start overlong forms of ASCII, and lead bytes from 0xf5 up lie
        // beyond U+10FFFF, so they get length 0 like a stray continuation byte.
        std::size_t n = c < 0x80                       ? 1
                        : (c >> 5) == 0x6 && c >= 0xc2 ? 2
                        : (c >> 4) == 0xe              ? 3
                        : (c >> 3) == 0x1e && c < 0xf5 ? 4
                                                       : 0;
        // Refusing a sequence cut off by the end of the text also keeps the `s[i + k]` reads below
        // in range.
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80)
                return false;
        if (n == 3) {
            // The second byte rules out overlong forms after 0xe0 and surrogates after 0xed: ED A0
            // 80 would be U+D800.
            const auto c1 = static_cast<unsigned char>(s[i + 1]);
            if ((c == 0xe0 && c1 < 0xa0) || (c == 0xed && c1 >= 0xa0))
                return false;
        } else if (n == 4) {
            // Same idea for four bytes: below 0x90 after 0xf0 is overlong, and from 0x90 after
            // 0xf4 is past U+10FFFF.
            const auto c1 = static_cast<unsigned char>(s[i + 1]);
            if ((c == 0xf0 && c1 < 0x90) || (c == 0xf4 && c1 >= 0x90))
                return false;
        }
        i += n;
    }
    return true;
}

// One warning per kind of fault and file: a broken file says what is wrong once, not per player.
struct Warner {
    std::string_view what;
    std::vector<std::string> said;
    void operator()(const std::string& kind, const std::string& msg) {
        // Only `kind` is compared, so a second bad speed stays silent even though its message
        // would differ.
        for (const auto& k : said)
            if (k == kind)
                return;
        said.push_back(kind);
        engine::Log::warning(engine::str("Team file ", what, ": ", msg));
    }
};

TeamFile readTree(const engine::XmlNode& root, std::string_view what) {
    TeamFile out;
    Warner warn{what, {}};
    if (const engine::XmlNode* colors = root.child("colors")) {
        for (const engine::XmlNode& c : colors->children()) {
            if (c.name() != "color") {
                warn("color-tag",
                     engine::str("<", c.name(), "> in \"colors\" is not a colour; it is skipped"));
                continue;
            }
            auto channel = [&](const char* n) {
                // A missing or unreadable channel counts as 0 without a warning. Clamping comes
                // before the division, so "300" ends as 1.0 and "-5" as 0.
                auto v = parseDecimal(c.attributeOr(n, "0"));
                return std::clamp(v.value_or(0.0f), 0.0f, 255.0f) / 255.0f;
            };
            out.colors.push_back(engine::Color(channel("red"), channel("green"), channel("blue"), 1.0f));
        }
    }
    const engine::XmlNode* list = root.child("players");
    if (list) {
        for (const engine::XmlNode& p : list->children()) {
            if (p.name() != "player") {
                warn("player-tag",
                     engine::str("<", p.name(), "> in \"players\" is not a player; it is skipped"));
                continue;
            }
            TeamFileEntry e;
            e.name = p.attributeOr("name", "");
            e.skin = p.attributeOr("skin", "");
            e.type = p.attributeOr("type", "");
            if (!isUtf8(e.name)) {
                warn("name",
                     engine::str("the name \"", e.name, "\" is not UTF-8 text; the scene's name stays"));
                // Cleared only after the warning has quoted it. The entry itself is kept, so later
                // players do not move up a place in the list.
                e.name.clear();
                e.hasName = false;
            }
            if (auto s = p.attribute("speed")) {
                auto v = parseDecimal(*s);
                // Both bounds are allowed, and a value outside them is refused, not clamped: "2.5"
                // leaves `speed` at 1 and `hasSpeed` false. An absent attribute ends the same way,
                // but without a warning.
                if (v && *v >= TeamFile::kMinSpeed && *v <= TeamFile::kMaxSpeed) {
                    e.speed = *v;
                    e.hasSpeed = true;
                } else {
                    warn("speed", engine::str("speed \"", *s, "\" of ", e.name,
                                              " is not a positive number from ", TeamFile::kMinSpeed, " to ",
                                              TeamFile::kMaxSpeed, "; the scene's speed stays"));
                }
            }
            out.players.push_back(std::move(e));
        }
    }
    // Covers a missing list as well as one without a single "player" element. The result is still
    // returned, since its colours may be usable.
    if (out.players.empty())
        warn("none", "lists no players; the side keeps the scene's players");
    return out;
}

bool rootIsTeam(const engine::XmlNode& root, std::string_view what) {
    if (root.name() == "team")
        return true;
    engine::Log::warning(engine::str("Team file ", what, " has the root element <", root.name(),
                                     "> instead of <team>; the side keeps the scene's players"));
    return false;
}
} // namespace

std::optional<TeamFile> TeamFile::parse(std::string_view text, std::string_view what) {
    std::string err;
    auto doc = engine::XmlDocument::parse(text, &err);
    if (!doc) {
        engine::Log::warning(engine::str("Team file ", what, " is not readable XML (", err,
                                         "); the side keeps the scene's players"));
        return std::nullopt;
    }
    if (!rootIsTeam(doc->root(), what))
        return std::nullopt;
    return readTree(doc->root(), what);
}

const std::vector<std::string>& TeamFile::knownTeams() {
    static const std::vector<std::string> kTeams = {"Argentina", "Brazil",  "EEUU", "England",
                                                    "France",    "Germany", "Italy"};
    return kTeams;
}

bool TeamFile::isKnownTeam(std::string_view name) {
    const auto& t = knownTeams();
    // The match is exact, including case: "brazil" is not a known side.
    return std::find(t.begin(), t.end(), name) != t.end();
}

std::optional<TeamFile> TeamFile::loadSide(std::string_view side) {
    // Must stay ahead of the path building below, which puts `side` into the path unchanged.
    if (!isKnownTeam(side)) {
        engine::Log::warning(engine::str(
            "Team \"", side, "\" is not one of the game's sides; its players keep the scene's names"));
        return std::nullopt;
    }
    const std::string path = "Teams/" + std::string(side);
    std::string err;
    auto doc = engine::XmlDocument::load(path, &err);
    if (!doc) {
        engine::Log::warning(engine::str("Team file ", path, " cannot be loaded (", err,
                                         "); the side keeps the scene's players"));
        return std::nullopt;
    }
    if (!rootIsTeam(doc->root(), path))
        return std::nullopt;
    return readTree(doc->root(), path);
}

} // namespace game
