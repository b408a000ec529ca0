/*
 * Turns stored team names and team files into the players' names, roles and speeds and into a
 * side's kit. The name is looked up afresh on each call, and the two paths treat an unknown one
 * differently: loadTeamSide still tries its file and only reports the fallback's name, while
 * sideKit changes to the fallback before it loads. Players are changed in place through the side's
 * references. A kit that must differ from the other side's needs that side's shirt worked out
 * first.
 */
#include "game/match/MatchTeams.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/renderdata/MeshRenderer.h"
#include "game/match/Player.h"
#include "game/match/TeamFile.h"

#include <cmath>

namespace game {
namespace {
using engine::Color;
using engine::GameObject;
using engine::Ref;

// Sums the differences of red, green and blue and leaves alpha out. White against (0.9, 0.9, 0.9)
// gives 0.3, white against yellow (1, 1, 0) gives 1.0.
float colourDistance(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}
} // namespace

std::string storedTeam(std::string_view key, const std::string& fallback) {
    const std::string k(key);
    return engine::Prefs::hasKey(k) ? engine::Prefs::getString(k) : fallback;
}

std::string loadTeamSide(std::string_view key, const std::string& fallback, std::vector<Ref<Player>>& side) {
    const std::string name = storedTeam(key, fallback);
    if (auto file = TeamFile::loadSide(name))
        applyTeamFile(*file, side, "Teams/" + name);
    return TeamFile::isKnownTeam(name) ? name : fallback;
}

void applyTeamFile(const TeamFile& file, std::vector<Ref<Player>>& side, std::string_view what) {
    const auto slots = static_cast<int>(side.size());
    const auto entries = static_cast<int>(file.players.size());
    // Entry 0 takes no slot, so slots + 1 entries still fit. With 10 slots, 12 entries leave out
    // 12 - 10 - 1 = 1.
    if (entries > slots + 1)
        engine::Log::warning(engine::str("Team file ", what, " lists ", entries, " players for ", slots,
                                         " outfield places; the last ", entries - slots - 1,
                                         " are left out"));
    for (int k = 1; k < entries && k <= slots; ++k) {
        const TeamFileEntry& e = file.players[static_cast<std::size_t>(k)];
        const Player* p = side[static_cast<std::size_t>(k - 1)].get();
        // applyTeamEntry writes the name in any case, so an entry without one hands the player his
        // present name back.
        const std::string name = e.hasName || !p ? e.name : p->Name;
        applyTeamEntry(side, k, name, e.type, e.speed, e.hasSpeed);
    }
}

void applyTeamEntry(std::vector<Ref<Player>>& side, int i, const std::string& name, const std::string& type,
                    float speed, bool hasSpeed) {
    if (i <= 0 || i > static_cast<int>(side.size()))
        return;
    Player* p = side[static_cast<std::size_t>(i - 1)].get();
    if (!p)
        return;
    if (type == "Striker")
        p->type = Player::ATTACKER;
    else if (type == "Middler")
        p->type = Player::MIDDLER;
    else if (type == "Defender")
        p->type = Player::DEFENDER;
    p->Name = name;
    if (hasSpeed)
        p->Speed = speed;
}

SideKit sideKit(std::string_view key, const std::string& fallback, SideKit kit,
                const std::optional<Color>& against) {
    const std::string stored = storedTeam(key, fallback);
    const std::string team = TeamFile::isKnownTeam(stored) ? stored : fallback;
    kit.team = team;
    const auto file = TeamFile::loadSide(team);
    if (!file || file->colors.empty())
        return kit;
    kit.shirt = file->colors[0];
    if (file->colors.size() > 1)
        kit.shorts = file->colors[1];
    constexpr float kClash = 0.6f;
    // Below 0.6 the shirts count as alike. When no other colour of the team reaches that distance,
    // the first one stays.
    if (against && colourDistance(kit.shirt, *against) < kClash)
        for (std::size_t i = 1; i < file->colors.size(); ++i)
            if (colourDistance(file->colors[i], *against) >= kClash) {
                kit.shirt = file->colors[i];
                break;
            }
    kit.shirt.a = kit.shorts.a = 1.0f;
    return kit;
}

void makeKitSpecular(GameObject* go) {
    if (!go)
        return;
    int changed = 0;
    std::vector<engine::Transform*> open{go->transform()};
    while (!open.empty() && changed < 2) {
        engine::Transform* t = open.back();
        open.pop_back();
        if (auto* mr = t->gameObject()->getComponent<engine::MeshRenderer>()) {
            const auto& m = mr->material();
            m->shader = "Specular";
            m->setColor("_Color", engine::Color(0.8f, 0.8f, 0.8f, 1.0f));
            m->setColor("_SpecColor", engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
            m->setFloat("_Shininess", 0.0f);
            ++changed;
        }
        // The stack is popped from its end, so the children go on in reverse and the first child
        // is visited first. The limit of two materials depends on this order.
        open.insert(open.end(), t->children().rbegin(), t->children().rend());
    }
}

} // namespace game
