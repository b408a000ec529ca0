// Plays N seeded full matches headless and checks each one from its trace, as somebody watching
// from the stands would: the match ends with its result panel; the score equals the goals the
// trace reported; every goal went in between the posts and under the bar; no goal follows a
// keeper's save of the same ball; from the "Snapshot" lines (every 0.5 s), every player stays
// within the boards, and within 0.5 m of the pitch in open play; a keeper is never behind his
// goal line (goal celebrations aside) and keeps to his box in open play; the ball is never
// beyond the boards, nor out of play longer than its restart's wait; no stand-off (a loose ball
// left lying, a still ball at a player's feet with a rival by it who never wins it); no outfield
// player but the user's own stands still for more than 10 s of open play while the ball moves
// away (positioned players follow the ball; frozen ones do not); no body ever has a non-finite
// position. It reports per match, and over the batch, the goals per side, shots, saves, passes
// (and how many reached a team-mate, the computer's apart), restarts and the computer's goals
// that followed one of its passes, and fails a batch outside football's range: too many goals,
// too few or too many shots, fewer than 70 % of the computer's passes reaching a team-mate, or
// two-thirds of the matches opening alike (their first shot at the same half second).
// Exit status 0 when every match and the batch pass. With SOAK_MATCH_TRACE_DIR set, each match's
// trace is written there as match-<seed>.trace.
//
//   soak_match [--matches N] [--seed S] [--seconds LIMIT] [--input FILE] [--difficulty Easy|Medium|Hard]
#include "app/CommandLine.h"
#include "app/Runner.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/renderdata/Camera.h"
#include "game/match/Ball.h"
#include "game/match/CoreGame.h"

#include <algorithm>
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
// A loose ball lying still in open play (nobody at it) is taken within this long, the snapshot's
// half second included. A still ball at a player's feet (the user's, standing) with a rival by it
// is won within the rival's jockeying and his tackle; with no rival by it, somebody comes over
// within the longer time (the slowest presser's run across a half included).
constexpr double kLooseStandOffSeconds = 2.5;
constexpr double kPressedStandOffSeconds = 5.5;
constexpr double kUnpressedStandOffSeconds = 12.0;
constexpr double kAtTheBallMetres = 1.2;
constexpr double kPressingMetres = 2.5;
constexpr double kBallStillMove = 0.1; // metres between snapshots that count as the ball moving
// How far off the pitch a player may be in open play (a throw-in taker stands on the line).
constexpr double kOffPitchSlack = 0.5;
// The box a keeper keeps to in open play, from his goal line (a little slack for his capsule).
constexpr double kBoxDepth = 14.5, kBoxHalfWidth = 14.5;
// A computer goal "from passing play" has a computer pass this long before it.
constexpr double kPassBeforeGoal = 10.0;
constexpr double kOutSlack = 1.0;    // two snapshots of slack on top of it
constexpr double kStillLimit = 10.0; // seconds of open play
constexpr double kStillMove = 0.05;  // metres between snapshots that count as moving
// A positioning player (MOVE_AUTOMATIC) standing at his place while the ball stays about the same
// spot is positioned, not frozen: he counts as still once the ball has moved this far since he
// last moved (his place follows the ball, but a back line holds its ground while its own side
// builds up within a dozen metres of it). Any other state counts as still on its own.
constexpr double kBallMovedAway = 20.0;
// He may take this long to answer a ball that has just gone away (a long pass): positioning
// players set off a second after their place moves.
constexpr double kReactSeconds = 1.5;

struct Stats {
    int goalsLocal = 0, goalsVisit = 0;
    int shotsLocal = 0, shotsVisit = 0;
    int saves = 0;
    int passes = 0, passesReached = 0;
    int throwIns = 0, corners = 0, goalKicks = 0;
    int passesVisit = 0, passesVisitReached = 0;
    int goalsVisitAfterPass = 0;
    void add(const Stats& o) {
        passesVisit += o.passesVisit;
        passesVisitReached += o.passesVisitReached;
        goalsVisitAfterPass += o.goalsVisitAfterPass;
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
    double firstShot = -1.0; // game seconds of the first shot of the match (-1: none)
    // Frames of open play, and of those the ones with the user's player, and with the ball, on screen.
    long openFrames = 0, userInView = 0, ballInView = 0;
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
            if (j.value("side", "") == "visiting" && lastVisitPass_ >= 0.0 &&
                t - lastVisitPass_ <= kPassBeforeGoal)
                ++o_.stats.goalsVisitAfterPass;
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
        if (e == "Shot") {
            (j.value("side", "") == "local" ? o_.stats.shotsLocal : o_.stats.shotsVisit) += 1;
            if (o_.firstShot < 0.0)
                o_.firstShot = t;
        } else if (e == "Pass" && !j.value("receiver", "").empty()) {
            ++o_.stats.passes;
            passSide_ = j.value("side", "");
            if (passSide_ == "visiting") {
                ++o_.stats.passesVisit;
                lastVisitPass_ = t;
            }
        } else if (e == "Possession" && !passSide_.empty()) {
            if (j.value("side", "") == passSide_) {
                ++o_.stats.passesReached;
                if (passSide_ == "visiting")
                    ++o_.stats.passesVisitReached;
            }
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
        if ((std::abs(bx) > f_.boardX + 0.01 || std::abs(bz) > f_.boardZ + 0.01) && !ballOffReported_) {
            ballOffReported_ = true;
            fault(fmt("the ball beyond the boards at t=%.2f (%s, at %.1f, %.1f)", t, state.c_str(), bx, bz));
        }
        // A ball lying still in open play is a stand-off unless a keeper holds it.
        bool keeperHolds = false;
        for (const auto& p : j["players"])
            if (p[1].get<int>() == 1) {
                const std::string ks = p[4].get<std::string>();
                keeperHolds = keeperHolds || ks == "GET_BALL" || ks == "GET_BALL_DOWN" ||
                              ks == "GET_BALL_UP" || ks == "UP_WITH_BALL" || ks == "PASS_HAND";
            }
        // Who is at the ball (the nearest within reach), and whether a rival of his is by it.
        std::string atSide;
        double atDist = kAtTheBallMetres;
        for (const auto& p : j["players"])
            if (const double d = std::hypot(p[2].get<double>() - bx, p[3].get<double>() - bz); d < atDist) {
                atDist = d;
                atSide = p[0].get<std::string>();
            }
        bool pressed = false;
        for (const auto& p : j["players"])
            pressed =
                pressed || (!atSide.empty() && p[0].get<std::string>() != atSide && p[1].get<int>() != 1 &&
                            std::hypot(p[2].get<double>() - bx, p[3].get<double>() - bz) < kPressingMetres);
        if (open && !keeperHolds && ballSeen_ && std::hypot(bx - ballX_, bz - ballZ_) < kBallStillMove) {
            ballStill_ += dt;
            pressedStill_ = pressed ? pressedStill_ + dt : 0.0;
            const char* what = nullptr;
            if (atSide.empty() && ballStill_ > kLooseStandOffSeconds)
                what = "loose";
            else if (pressedStill_ > kPressedStandOffSeconds)
                what = "at a player's feet, a rival by it";
            else if (ballStill_ > kUnpressedStandOffSeconds)
                what = "at a player's feet, nobody coming";
            if (what && !standOffReported_) {
                standOffReported_ = true;
                fault(fmt(
                    "a stand-off: the ball still for %.1f s of open play up to t=%.2f (at %.1f, %.1f, %s)",
                    ballStill_, t, bx, bz, what));
            }
        } else {
            ballStill_ = 0.0;
            pressedStill_ = 0.0;
            standOffReported_ = false;
        }
        ballSeen_ = true;
        ballX_ = bx;
        ballZ_ = bz;
        const bool goalPauseOnly = state == "PRE_GOAL" || state == "GOAL";
        for (const auto& p : j["players"]) {
            const std::string key = p[0].get<std::string>() + std::to_string(p[1].get<int>());
            const double x = p[2].get<double>(), z = p[3].get<double>();
            if (std::abs(x) > f_.boardX + 0.01 || std::abs(z) > f_.boardZ + 0.01)
                if (offReported_[key]++ == 0)
                    fault(fmt("%s outside the boards at t=%.2f (%.1f, %.1f)", key.c_str(), t, x, z));
            if (open &&
                (std::abs(x) > f_.halfLength + kOffPitchSlack || std::abs(z) > f_.halfWidth + kOffPitchSlack))
                if (offPitchReported_[key]++ == 0)
                    fault(fmt("%s off the pitch in open play at t=%.2f (%.1f, %.1f)", key.c_str(), t, x, z));
            if (p[1].get<int>() == 1) {
                // His own goal line is at -halfLength for the local keeper, +halfLength for the other.
                const double ax = p[0].get<std::string>() == "L" ? -x : x;
                if (!goalPauseOnly && ax > f_.halfLength && keeperReported_[key]++ == 0)
                    fault(fmt("%s behind his goal line at t=%.2f (%s, at %.1f, %.1f)", key.c_str(), t,
                              state.c_str(), x, z));
                if (open && (ax < f_.halfLength - kBoxDepth || std::abs(z) > kBoxHalfWidth) &&
                    keeperBoxReported_[key]++ == 0)
                    fault(fmt("%s out of his box in open play at t=%.2f (at %.1f, %.1f)", key.c_str(), t, x,
                              z));
                continue; // keepers stand still by trade
            }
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
            // The user's own player stands still when the user leaves the stick alone.
            if (st == "CONTROLLING")
                continue;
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
    std::map<std::string, int> offPitchReported_;
    std::map<std::string, int> keeperReported_;
    std::map<std::string, int> keeperBoxReported_;
    double lastVisitPass_ = -1.0;
    bool ballOffReported_ = false;
    bool ballSeen_ = false, standOffReported_ = false;
    double ballX_ = 0, ballZ_ = 0, ballStill_ = 0, pressedStill_ = 0;
};

bool inView(const engine::Camera& cam, const glm::vec3& p) {
    const glm::vec3 v = cam.worldToViewportPoint(p);
    return v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
}

// Whether the user's player and the ball show on the match camera this frame (a phone's 16:9
// screen).
void countUserInView(Outcome& o) {
    auto* core = engine::GameObject::findObjectOfType<game::CoreGame>();
    auto* ball = engine::GameObject::findObjectOfType<game::Ball>();
    engine::Camera* cam = engine::Camera::main();
    if (!core || !ball || !cam || core->state != game::CoreGame::PLAYING || core->end)
        return;
    engine::GameObject* user = ball->inputPlayer.get();
    if (!user)
        return;
    ++o.openFrames;
    o.userInView += inView(*cam, user->transform()->position() + glm::vec3(0.0f, 0.9f, 0.0f)) ? 1 : 0;
    o.ballInView += inView(*cam, ball->transform()->position()) ? 1 : 0;
}

Outcome playOne(std::uint64_t seed, double limitSeconds, const std::string& inputText,
                const std::string& level) {
    Outcome o;
    engine::Engine::Config cfg;
    cfg.seed = seed;
    auto e = app::makeEngine(cfg);
    engine::Screen::setSize(1280, 720);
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
    std::ofstream dump;
    if (const char* dir = std::getenv("SOAK_MATCH_TRACE_DIR"))
        dump.open(std::string(dir) + "/match-" + std::to_string(seed) + ".trace");
    engine::Trace::setSink([&watch, &dump](const std::string& line) {
        watch.line(line);
        if (dump.is_open())
            dump << line << "\n";
    });
    engine::Trace::setOn(true);
    engine::SceneManager::loadScene("Football_Match");
    const int frames = static_cast<int>(limitSeconds * 60.0);
    int afterPanel = 0;
    for (int i = 0; i < frames && afterPanel < 120; ++i) {
        e->frame(1.0f / 60.0f);
        if (o.panel)
            ++afterPanel;
        countUserInView(o);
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
    std::printf("%s computer passes %d (%d reached a team-mate), computer goals with a computer pass in the "
                "10 s before: %d of %d\n",
                label, s.passesVisit, s.passesVisitReached, s.goalsVisitAfterPass, s.goalsVisit);
}

} // namespace

int main(int argc, char** argv) {
    int matches = 5;
    std::uint64_t seed = 1;
    double limit = 180.0;
    std::string inputPath = "demo/match.input";
    std::string level;
    app::ToolCommandLine cli("soak_match", "Plays seeded full matches and checks them from the trace.");
    cli.add_option("--matches", matches, "matches to play, seeds S, S+1, ... (default 5)")->type_name("N");
    cli.add_option("--seed", seed, "first seed (default 1)")->type_name("S");
    cli.add_option("--seconds", limit, "longest match in game seconds (default 180)")->type_name("SECONDS");
    cli.add_option("--input", inputPath, "input script among the assets (default demo/match.input)")
        ->type_name("FILE");
    cli.add_option("--difficulty", level, "Easy, Medium or Hard (default: the saved choice)")
        ->type_name("LEVEL");
    if (const int status = cli.read(argc, argv); status >= 0)
        return status;
    engine::Log::setMinLevel(engine::LogLevel::Error);
    app::registerGame();
    const std::string input = engine::Resources::loadText(inputPath);
    if (input.empty()) {
        std::fprintf(stderr, "soak_match: %s not found among the assets\n", inputPath.c_str());
        return 2;
    }
    int failed = 0;
    Stats total;
    long openFrames = 0, userInView = 0, ballInView = 0;
    std::map<long, int> firstShots; // first-shot times to the half second, over the batch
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
        openFrames += o.openFrames;
        userInView += o.userInView;
        ballInView += o.ballInView;
        if (o.firstShot >= 0.0)
            ++firstShots[std::lround(o.firstShot * 2.0)];
    }
    printStats("batch:", total);
    auto share = [openFrames](long n) {
        return openFrames > 0 ? 100.0 * static_cast<double>(n) / static_cast<double>(openFrames) : 100.0;
    };
    std::printf("on screen in open play: the user's player %.1f %% of the frames, the ball %.1f %%\n",
                share(userInView), share(ballInView));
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
    // The computer's passing: most of its passes find a team-mate.
    check(total.passesVisit < 5 || total.passesVisitReached >= 0.7 * total.passesVisit,
          "fewer than 70 % of the computer's passes reach a team-mate");
    // The seed varies the opening: no first-shot time (to the half second) in two-thirds of them.
    int commonest = 0;
    for (const auto& [half, count] : firstShots)
        commonest = std::max(commonest, count);
    std::printf(
        "first shots: %zu different times (to the half second) over %d matches, the commonest in %d\n",
        firstShots.size(), matches, commonest);
    check(matches < 3 || commonest * 3 < matches * 2, "two-thirds of the matches open alike (first shot)");
    std::printf("%d of %d matches passed%s\n", matches - failed, matches,
                batchOk ? "" : "; the batch is out of range");
    return failed == 0 && batchOk ? 0 : 1;
}
