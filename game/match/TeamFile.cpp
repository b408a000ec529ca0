#include "game/match/TeamFile.h"

#include "engine/core/Log.h"
#include "engine/xml/Xml.h"
#include "game/match/CoreGame.h"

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
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || !std::isfinite(v))
        return std::nullopt;
    return v;
}


TeamFile readTree(const engine::XmlNode& root, std::string_view what) {
    TeamFile out;
    if (const engine::XmlNode* colors = root.child("colors")) {
        for (const engine::XmlNode& c : colors->children()) {
            auto channel = [&](const char* n) {
                auto v = parseDecimal(c.attributeOr(n, "0"));
                return std::clamp(v.value_or(0.0f), 0.0f, 255.0f) / 255.0f;
            };
            out.colors.push_back(engine::Color(channel("red"), channel("green"), channel("blue"), 1.0f));
        }
    }
    if (const engine::XmlNode* list = root.child("players")) {
        bool warnedSpeed = false;
        for (const engine::XmlNode& p : list->children()) {
            TeamFileEntry e;
            e.name = p.attributeOr("name", "");
            e.skin = p.attributeOr("skin", "");
            e.type = p.attributeOr("type", "");
            if (auto s = p.attribute("speed")) {
                auto v = parseDecimal(*s);
                if (v && *v > 0.0f && *v < 100.0f) {
                    e.speed = *v;
                    e.hasSpeed = true;
                } else if (!warnedSpeed) {
                    warnedSpeed = true;
                    engine::Log::warning(engine::str("Team file ", what, ": speed \"", *s, "\" of ", e.name,
                                                     " is not a positive number; the scene's speed stays"));
                }
            }
            out.players.push_back(std::move(e));
        }
    }
    return out;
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
    return readTree(doc->root(), what);
}

std::optional<TeamFile> TeamFile::loadSide(std::string_view side) {
    if (!CoreGame::isKnownTeam(side)) {
        engine::Log::warning(engine::str("Team \"", side,
                                         "\" is not one of the game's sides; its players keep the scene's names"));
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
    return readTree(doc->root(), path);
}

} // namespace game
