#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The two sides of a match as their team files make them: which team plays, its players' names,
// roles and speeds, and its kit.

namespace game {

class Player;
struct TeamFile;

/// The team stored under `key` ("Local" or "Visit") when the store has it, else `fallback`; the
/// stored text as it stands (it may name no side of the game).
std::string storedTeam(std::string_view key, const std::string& fallback);

/// Fills `side` from the team file of the team stored under `key` (`fallback` without the key)
/// and returns the name the score line shows: that team, or `fallback` when the stored name is
/// not one of the game's sides. A file that cannot be read leaves the side as the scene made it.
std::string loadTeamSide(std::string_view key, const std::string& fallback,
                         std::vector<engine::Ref<Player>>& side);
/// Applies a parsed team file to one side: entry 0 is skipped, entry k goes to slot k - 1;
/// entries beyond the side's slots are left out with one warning naming `what`.
void applyTeamFile(const TeamFile& file, std::vector<engine::Ref<Player>>& side, std::string_view what);
/// Applies one entry to slot i - 1 of `side` (i = 0, a slot out of range or an empty one changes
/// nobody): the role from `type` ("Striker", "Middler", "Defender"; other text keeps the role),
/// the name, and the speed when `hasSpeed`.
void applyTeamEntry(std::vector<engine::Ref<Player>>& side, int i, const std::string& name,
                    const std::string& type, float speed, bool hasSpeed);

/// A side's kit from its team file: the first colour is the shirt, the second the shorts.
struct SideKit {
    engine::Color shirt, shorts;
    std::string team;
};
/// The kit of the team stored under `key` (when it is one of the game's sides, else `fallback`'s);
/// `kit` where the file gives no colours. `against`: the other side's shirt; a shirt too like it
/// is swapped for the first of the team's other colours that stands apart (white against white
/// would be unplayable).
SideKit sideKit(std::string_view key, const std::string& fallback, SideKit kit,
                const std::optional<engine::Color>& against = std::nullopt);
/// Switches the first two materials under `go` (depth first) to "Specular": grey, white
/// highlights, no shine.
void makeKitSpecular(engine::GameObject* go);

} // namespace game
