#pragma once
#include "engine/core/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One "players" entry of a team file.
struct TeamFileEntry {
    std::string name;
    std::string skin;
    std::string type; ///< "Striker", "Middler", "Defender" or anything else (kept as written)
    float speed = 1.0f;
    bool hasSpeed = false; ///< "speed" was present and a decimal number in the playable range
    bool hasName = true;   ///< false when "name" was not UTF-8 text (the scene's name stays)
};

/// A side's team file ("Teams/<name>"): an XML document whose root element has a "colors" list
/// (red/green/blue in 0..255) and a "players" list.
struct TeamFile {
    /// Playable range of a player's "speed" (a multiplier of his running speeds); the game's
    /// files use 0.92 to 1.12.
    static constexpr float kMinSpeed = 0.5f;
    static constexpr float kMaxSpeed = 2.0f;

    /// The seven sides of the game, in team-selection order.
    static const std::vector<std::string>& knownTeams();
    /// True when `name` is one of the seven sides (the only names that may become a file path).
    static bool isKnownTeam(std::string_view name);

    std::vector<engine::Color> colors;
    std::vector<TeamFileEntry> players;

    /// Parses the text of a team file; nullopt (with a warning naming `what`) when it is not XML
    /// or its root element is not "team". Missing lists are empty; colour values outside 0..255
    /// are clamped; only "color" and "player" elements count; a speed outside the playable range
    /// or a name that is not UTF-8 is not taken (a warning, and the scene's value stays).
    static std::optional<TeamFile> parse(std::string_view text, std::string_view what);
    /// Loads and parses "Teams/<side>"; nullopt with a warning when `side` is not one of the seven
    /// sides of the game (no other text ever becomes a path) or the file cannot be read.
    static std::optional<TeamFile> loadSide(std::string_view side);
};

} // namespace game
