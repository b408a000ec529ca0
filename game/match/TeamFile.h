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
    std::string type;      ///< "Striker", "Middler", "Defender" or anything else (kept as written)
    float speed = 1.0f;
    bool hasSpeed = false; ///< "speed" was present and a positive finite decimal number
};

/// A side's team file ("Teams/<name>"): an XML document whose root element has a "colors" list
/// (red/green/blue in 0..255) and a "players" list.
struct TeamFile {
    std::vector<engine::Color> colors;
    std::vector<TeamFileEntry> players;

    /// Parses the text of a team file; nullopt (with a warning naming `what`) when it is not XML
    /// or has no root element. Missing lists are empty; colour values outside 0..255 are clamped.
    static std::optional<TeamFile> parse(std::string_view text, std::string_view what);
    /// Loads and parses "Teams/<side>"; nullopt with a warning when `side` is not one of the seven
    /// sides of the game (no other text ever becomes a path) or the file cannot be read.
    static std::optional<TeamFile> loadSide(std::string_view side);
};

} // namespace game
