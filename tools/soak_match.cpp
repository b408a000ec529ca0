// Plays N seeded full matches headless and checks each one from its trace, as somebody watching
// from the stands would: the match ends with its result panel; the score equals the goals the
// trace reported; every goal went in between the posts and under the bar; no goal follows a
// keeper's save of the same ball; from the "Snapshot" lines (every 0.5 s), every player stays
// within the boards, the ball is never out of play longer than its restart's wait, and no
// outfield player stands still for more than 10 s of open play while the ball moves away
// (positioned players follow the ball; frozen ones do not); no body ever has a non-finite
// position. It reports per match, and over the batch, the goals per side, shots, saves, passes
// (and how many reached a team-mate) and restarts, and fails a batch outside football's range.
// Exit status 0 when every match and the batch pass.
//
//   soak_match [--matches N] [--seed S] [--seconds LIMIT] [--input FILE] [--difficulty Easy|Medium|Hard]
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "game/match/Ball.h"
#include "game/match/CoreGame.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kRestartWait = 2.0; // the pause before a restart is set up
constexpr double kOutSlack = 1.0;    // two snapshots of slack on top of it
constexpr double kStillLimit = 10.0; // seconds of open play
constexpr double kStillMove = 0.05;  // metres between snapshots that count as moving
// A positioning player (MOVE_AUTOMATIC) standing at his place while the ball stays about the same
// spot is positioned, not frozen: he counts as still once the ball has moved this far since he
// last moved (his place follows the ball by a third of its moves). Any other state counts as
// still on its own.
constexpr double kBallMovedAway = 15.0;
// He may take this long to answer a ball that has just gone away (a long pass): positioning
// players set off a second after their place moves.
constexpr double kReactSeconds = 1.5;

struct Stats {
    int goalsLocal = 0, goalsVisit = 0;
    int shotsLocal = 0, shotsVisit = 0;
    int saves = 0;
    int passes = 0, passesReached = 0;
    int throwIns = 0, corners = 0, goalKicks = 0;
    void add(const Stats& o) {
        goalsLocal += o.goalsLocal;
        goalsVisit += o.goalsVisit;
        shotsLocal += o.shotsLocal;
        shotsVisit += o.shotsVisit;
        saves += o.saves;
        passes += o.passes;
        passesReached += o.passesReached;
        throwIns += o.throwIns;
        corners += o.corners;
        goalKicks += o.goalKicks;
    }
};

struct Outcome {
    bool ended = false;
    bool panel = false;
    bool finite = true;
    std::vector<std::string> faults;
    int local = 0, visiting = 0;
    double gameSeconds = 0.0;
    Stats stats;
};

bool sane(const glm::vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::abs(p.x) < 500.0f &&
           std::abs(p.y) < 500.0f && std::abs(p.z) < 500.0f;
}

/// Reads the trace of one match line by line and keeps the checks' running state.
class Watcher {
public:
    Watcher(Outcome& o, const game::CoreGame::MatchField& f) : o_(o), f_(f) {}

    void line(const std::string& l) {
        if (l.find("\"event\":\"Snapshot\"") != std::string::npos)
            snapshot(nlohmann::json::parse(l, nullptr, false));
        else if (l.find("\"event\":\"") != std::string::npos)
            event(nlohmann::json::parse(l, nullptr, false));
    }

private:
    void fault(const std::string& what) {
        if (o_.faults.size() < 8)
            o_.faults.push_back(what);
    }

    void event(const nlohmann::json& j) {
        if (!j.is_object())
            return;
        const std::string e = j.value("event", "");
        const double t = j.value("t", 0.0);
        if (e == "Goal") {
            (j.value("side", "") == "local" ? o_.stats.goalsLocal : o_.stats.goalsVisit) += 1;
            const double z = j.value("z", 0.0), y = j.value("y", 0.0);
            // In the net: between the side nets and under its roof.
            if (std::abs(z) > f_.goalHalfWidth + 0.2 || y > f_.goalHeight + 0.1)
                fault(fmt("a goal at t=%.2f outside the goal mouth (y %.2f, z %.2f)", t, y, z));
            if (saveHeld_)
                fault(fmt("a goal at t=%.2f from the ball that %s saved", t, savedBy_.c_str()));
            saveHeld_ = false;
        } else if (e == "Save") {
            ++o_.stats.saves;
            saveHeld_ = true;
            savedBy_ = j.value("keeper", "");
        } else if (e == "Throw" || e == "Possession" || e == "Pass" || e == "Shot" || e == "Restart" ||
                   e == "GoalKick") {
            // The saved ball has left the keeper's hands (or another player has it).
            if (e != "Throw" || j.value("keeper", "") == savedBy_)
                saveHeld_ = false;
        }
        if (e == "Shot")
            (j.value("side", "") == "local" ? o_.stats.shotsLocal : o_.stats.shotsVisit) += 1;
        else if (e == "Pass" && !j.value("receiver", "").empty()) {
            ++o_.stats.passes;
            passSide_ = j.value("side", "");
        } else if (e == "Possession" && !passSide_.empty()) {
            if (j.value("side", "") == passSide_)
                ++o_.stats.passesReached;
            passSide_.clear();
        } else if (e == "Restart") {
            const std::string k = j.value("kind", "");
            if (k.rfind("throw_in", 0) == 0)
                ++o_.stats.throwIns;
            else if (k.rfind("corner", 0) == 0)
                ++o_.stats.corners;
            else if (k == "goal_kick")
                ++o_.stats.goalKicks;
        } else if (e == "MatchEnd") {
            ended_ = true;
        } else if (e == "ResultPanel") {
            o_.panel = true;
        }
    }

    void snapshot(const nlohmann::json& j) {
        if (!j.is_object() || ended_)
            return;
        const double t = j.value("t", 0.0);
        const std::string state = j.value("state", "");
        const auto& b = j["ball"];
        const double bx = b[0].get<double>(), by = b[1].get<double>(), bz = b[2].get<double>();
        (void)by;
        const double r = 0.11;
        const bool out = std::abs(bx) > f_.halfLength + r || std::abs(bz) > f_.halfWidth + r;
        // A held restart ball waits with its taker (the user's throw waits for his PASS as long
        // as he likes); the wait before a restart is set up is what is bounded.
        const bool goalPause = state == "PRE_GOAL" || state == "GOAL" || state == "PREPARE_TO_KICK_OFF" ||
                               state == "KICK_OFF" || state == "SAQUE_BANDA_APUNTANDO" ||
                               state == "SAQUE_BANDA_SACANDO" || state == "CORNER_APUNTANDO";
        if (out && !goalPause && state != "CAMERA_SHOW") {
            if (outSince_ < 0.0)
                outSince_ = t;
            if (t - outSince_ > kRestartWait + kOutSlack && !outReported_) {
                fault(fmt("the ball out of play from t=%.2f to %.2f (%s, at %.1f, %.1f)", outSince_, t,
                          state.c_str(), bx, bz));
                outReported_ = true;
            }
        } else {
            outSince_ = -1.0;
            outReported_ = false;
        }
        const bool open = state == "PLAYING";
        const double dt = lastT_ < 0.0 ? 0.0 : t - lastT_;
        lastT_ = t;
        for (const auto& p : j["players"]) {
            const std::string key = p[0].get<std::string>() + std::to_string(p[1].get<int>());
            const double x = p[2].get<double>(), z = p[3].get<double>();
            if (std::abs(x) > f_.boardX + 0.01 || std::abs(z) > f_.boardZ + 0.01)
                if (offReported_[key]++ == 0)
                    fault(fmt("%s outside the boards at t=%.2f (%.1f, %.1f)", key.c_str(), t, x, z));
            if (p[1].get<int>() == 1)
                continue; // keepers stand still by trade
            auto& s = still_[key];
            // A new state is a new action: stillness counts within one state.
            const std::string st = p[4].get<std::string>();
            const bool moved = !s.seen || std::hypot(x - s.x, z - s.z) > kStillMove || st != s.state;
            s.seen = true;
            s.state = st;
            s.x = x;
            s.z = z;
            if (moved || !open) {
                if (moved) {
                    s.still = 0.0;
                    s.bx = bx;
                    s.bz = bz;
                    s.awaySince = -1.0;
                }
                continue;
            }
            s.still += dt;
            const bool positioned = p[4].get<std::string>() == "MOVE_AUTOMATIC";
            if (std::hypot(bx - s.bx, bz - s.bz) > kBallMovedAway) {
                if (s.awaySince < 0.0)
                    s.awaySince = t;
            } else {
                s.awaySince = -1.0;
            }
            const bool leftBehind = s.awaySince >= 0.0 && t - s.awaySince >= kReactSeconds;
            if (s.still > kStillLimit && (!positioned || leftBehind) && !s.reported) {
                s.reported = true;
                fault(fmt("%s still for %.1f s of open play up to t=%.2f (%s)", key.c_str(), s.still, t,
                          p[4].get<std::string>().c_str()));
            }
        }
    }

    template <class... A> static std::string fmt(const char* f, A... a) {
        char buf[256];
        std::snprintf(buf, sizeof buf, f, a...);
        return buf;
    }

    struct Still {
        bool seen = false, reported = false;
        double x = 0, z = 0, still = 0, bx = 0, bz = 0;
        double awaySince = -1.0; // since when the ball has been far from where it was when he last moved
        std::string state;
    };
    Outcome& o_;
    game::CoreGame::MatchField f_;
    bool ended_ = false;
    bool saveHeld_ = false;
    std::string savedBy_;
    std::string passSide_;
    double outSince_ = -1.0;
    bool outReported_ = false;
    double lastT_ = -1.0;
    std::map<std::string, Still> still_;
    std::map<std::string, int> offReported_;
};

Outcome playOne(std::uint64_t seed, double limitSeconds, const std::string& inputText,
                const std::string& level) {
    Outcome o;
    engine::Engine::Config cfg;
    cfg.seed = seed;
    auto e = app::makeEngine(cfg);
    engine::Prefs::setBackend(engine::makeMemoryPrefs());
    if (!level.empty())
        engine::Prefs::setString("LevelOfDifficulty", level);
    std::string err;
    auto script = engine::ScriptedInput::parse(inputText, "match.input", err);
    if (!script) {
        std::fprintf(stderr, "soak_match: %s\n", err.c_str());
        o.faults.push_back("bad input script");
        return o;
    }
    e->setScript(std::move(script));
    Watcher watch(o, game::CoreGame::MatchField{});
    engine::Trace::setSink([&watch](const std::string& line) { watch.line(line); });
    engine::Trace::setOn(true);
    engine::SceneManager::loadScene("Football_Match");
    const int frames = static_cast<int>(limitSeconds * 60.0);
    int afterPanel = 0;
    for (int i = 0; i < frames && afterPanel < 120; ++i) {
        e->frame(1.0f / 60.0f);
        if (o.panel)
            ++afterPanel;
        if (i % 10 == 0 && o.finite)
            for (auto& go : engine::allGameObjects())
                if (!sane(go->transform()->position())) {
                    o.finite = false;
                    o.faults.push_back(go->name() + " at a bad position");
                    break;
                }
    }
    if (auto* core = engine::GameObject::findObjectOfType<game::CoreGame>()) {
        o.ended = core->end;
        o.local = core->score_local;
        o.visiting = core->score_visiting;
    }
    if (!o.ended)
        o.faults.push_back("the match did not end");
    if (!o.panel)
        o.faults.push_back("no result panel");
    if (o.local != o.stats.goalsLocal || o.visiting != o.stats.goalsVisit)
        o.faults.push_back("the score differs from the goals traced");
    o.gameSeconds = e->time().time;
    engine::Trace::setOn(false);
    engine::Trace::setSink({});
    return o;
}

void printStats(const char* label, const Stats& s) {
    std::printf(
        "%s goals %d-%d, shots %d-%d, saves %d, passes %d (%d reached a team-mate), restarts: %d throw-ins, "
        "%d corners, %d goal kicks\n",
        label, s.goalsLocal, s.goalsVisit, s.shotsLocal, s.shotsVisit, s.saves, s.passes, s.passesReached,
        s.throwIns, s.corners, s.goalKicks);
}

} // namespace

int main(int argc, char** argv) {
    int matches = 5;
    std::uint64_t seed = 1;
    double limit = 180.0;
    std::string inputPath = "demo/match.input";
    std::string level;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--matches"))
            matches = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed"))
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--seconds"))
            limit = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--input"))
            inputPath = argv[i + 1];
        else if (!std::strcmp(argv[i], "--difficulty"))
            level = argv[i + 1];
    }
    engine::Log::setMinLevel(engine::LogLevel::Error);
    app::registerGame();
    const std::string input = engine::Resources::loadText(inputPath);
    if (input.empty()) {
        std::fprintf(stderr, "soak_match: %s not found among the assets\n", inputPath.c_str());
        return 2;
    }
    int failed = 0;
    Stats total;
    for (int m = 0; m < matches; ++m) {
        const std::uint64_t s = seed + static_cast<std::uint64_t>(m);
        const Outcome o = playOne(s, limit, input, level);
        const bool ok = o.faults.empty() && o.finite;
        std::printf("seed %llu: %s %d-%d game=%.1fs\n", static_cast<unsigned long long>(s),
                    ok ? "ok  " : "FAIL", o.local, o.visiting, o.gameSeconds);
        printStats("   ", o.stats);
        for (const auto& f : o.faults)
            std::printf("    fault: %s\n", f.c_str());
        failed += ok ? 0 : 1;
        total.add(o.stats);
    }
    printStats("batch:", total);
    // Football's range, per match on average: a few goals, not a rout; shots taken; passes that
    // reach a team-mate.
    const double n = matches > 0 ? matches : 1;
    bool batchOk = true;
    auto check = [&](bool good, const char* what) {
        if (!good) {
            std::printf("batch fault: %s\n", what);
            batchOk = false;
        }
    };
    check((total.goalsLocal + total.goalsVisit) / n <= 8.0, "more than 8 goals a match");
    check(total.goalsVisit / n <= 5.0, "the computer scores more than 5 a match");
    check((total.shotsLocal + total.shotsVisit) / n >= 1.0, "fewer than one shot a match");
    check((total.shotsLocal + total.shotsVisit) / n <= 40.0, "more than 40 shots a match");
    check(total.passes == 0 || total.passesReached > 0, "no pass ever reached a team-mate");
    std::printf("%d of %d matches passed%s\n", matches - failed, matches,
                batchOk ? "" : "; the batch is out of range");
    return failed == 0 && batchOk ? 0 : 1;
}
