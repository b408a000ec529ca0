/*
 * Writes a compact JSON picture of the match to the trace at most once per half-second slot.
 * writeIfDue is the entry point and needs repeated calls: it checks that tracing is on and the
 * slot has come before json builds any text. json only reads the match, appending state, ball and
 * players to one string.
 */
#include "game/match/MatchSnapshot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/match/Ball.h"
#include "game/match/CoreGame.h"
#include "game/match/GoalKeeperr.h"
#include "game/match/Player.h"

#include <cmath>

namespace game {
namespace {
using engine::GameObject;
using engine::Trace;

constexpr double kSnapshotPeriod = 0.5;

Player* playerOf(const GameObject* go) { return go ? go->getComponent<Player>() : nullptr; }
GoalKeeperr* keeperOf(const GameObject* go) { return go ? go->getComponent<GoalKeeperr>() : nullptr; }

} // namespace

std::string MatchSnapshot::json(const CoreGame& core) {
    // Written in the trace's own number form, so that the line goes out without being parsed
    // again; a position that is not finite (never in play) reads null.
    std::string out;
    out.reserve(1600);
    auto num = [&](float v) {
        if (!Trace::appendNumber(out, static_cast<double>(v), 3))
            out += "null";
    };
    out += "{\"state\":\"";
    out += CoreGame::stateName(core.state);
    out += "\",\"ball\":[";
    // Without a ball the position reads as the origin, so the array keeps three entries.
    const glm::vec3 b = core.setup.Ball ? core.setup.Ball->transform()->position() : glm::vec3(0.0f);
    num(b.x);
    out += ',';
    num(b.y);
    out += ',';
    num(b.z);
    out += "],\"players\":[";
    bool first = true;
    // Appends [side, number, x, z, state], leaving height out; side and st go in unescaped, so
    // they must need no JSON escaping.
    auto add = [&](const char* side, int number, const GameObject* go, const char* st) {
        const glm::vec3 p = go->transform()->position();
        out += first ? "[\"" : ",[\"";
        out += side;
        out += "\",";
        out += std::to_string(number);
        out += ',';
        num(p.x);
        out += ',';
        num(p.z);
        out += ",\"";
        out += st;
        out += "\"]";
        first = false;
    };
    // Number 1 is the keeper; the outfield players follow in team-file order from 2.
    for (int s = 0; s < 2; ++s) {
        const char* side = s == 0 ? "L" : "V";
        const GameObject* keeper = s == 0 ? core.localKeeper() : core.visitingKeeper();
        if (const GoalKeeperr* gk = keeperOf(keeper))
            add(side, 1, keeper, GoalKeeperr::stateName(gk->state));
        const auto& list = s == 0 ? core.setup.players : core.setup.oponents;
        int n = 2;
        for (const auto& r : list) {
            if (const Player* p = playerOf(r.get()))
                add(side, n, r.get(), Player::stateName(p->state));
            // Advances even for an entry without a Player, so numbers follow list position: if the
            // second entry is empty, the third is still 4.
            ++n;
        }
    }
    out += "]}";
    return out;
}

void MatchSnapshot::writeIfDue(const CoreGame& core) {
    if (!Trace::on())
        return;
    const double t = engine::Time::time();
    if (t + 1e-9 < next_)
        return;
    Trace::emitFormatted("Snapshot", json(core));
    // Rounds up to the next multiple of the period, so a late call causes no drift or catch-up
    // burst: t = 1.26 gives (2 + 1) * 0.5 = 1.5.
    next_ = (std::floor(t / kSnapshotPeriod + 1e-9) + 1.0) * kSnapshotPeriod;
}

} // namespace game
