// Plays one seeded full match as a simple human would (run at the ball, take it to goal, shoot
// beside the keeper from somewhere between 9 and 20 m, tackle a carrier close by, press PASS for
// the kick-off and the local restarts) and writes what it pressed as an input script. Replayed
// with the same seed and difficulty, the script plays the same match. Used to make
// assets/demo/match-win.input.
//
// With --ladder N it writes nothing and plays N seeds at each difficulty instead, with the pilot
// and with an idle local side, and reports wins, draws, losses and goals: the difficulty ladder.
//
//   make_match_win --seed S [--difficulty Easy|Medium|Hard] [--out FILE] [--ladder N]
//   (the script goes to standard output unless --out names a file)
#include "app/CommandLine.h"
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/match/Ball.h"
#include "game/match/CoreGame.h"
#include "game/match/GoalKeeperr.h"
#include "game/match/Player.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Presses the controls and records them at the same time. It remembers the last value sent for
// each control, so the script holds changes only and a control keeps its value until the next
// change.
struct Pilot {
    std::ostringstream script;
    float axisX = 0.0f, axisY = 0.0f;
    bool z = false, x = false;

    // The same event goes to the script and to the live input, which keeps the recording and the
    // match being played in step. For frame 2 the time written is 2/60 - 0.002 = 0.0313, after
    // frame 1's reading of 0.0167 and before frame 2's 0.0333.
    void emit(long frame, const std::string& what, engine::InputEvent e) {
        // Due on this frame when replayed: a little before its clock reading.
        script << static_cast<double>(frame) * static_cast<double>(kDt) - 0.002 << " " << what << "\n";
        engine::Input::state().push(std::move(e));
    }
    void axis(long frame, const char* name, float& cur, float v) {
        // Rounded before it is compared or sent, because the script stores two decimals: the live
        // game must get the same 0.71 that a replay will read, not 0.7071.
        v = std::round(v * 100.0f) / 100.0f;
        if (v == cur)
            return;
        cur = v;
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Axis;
        e.name = name;
        e.value = v;
        char buf[64];
        std::snprintf(buf, sizeof buf, "axis \"%s\" %.2f", name, static_cast<double>(v));
        emit(frame, buf, e);
    }
    void key(long frame, const char* name, bool& cur, bool down) {
        if (down == cur)
            return;
        cur = down;
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Key;
        e.name = name;
        e.down = down;
        emit(frame, std::string("key ") + name + (down ? " down" : " up"), e);
    }
};

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }

struct Result {
    int local = 0, visiting = 0;
    double seconds = 0.0;
};

// One match from the start to its end (or three minutes): the casual pilot at the controls, or
// nobody after the kick-off when `idle`. The pilot's events go through `pilot` (and its script).
Result playMatch(std::uint64_t seed, const std::string& level, bool idle, Pilot& pilot) {
    engine::Engine::Config cfg;
    cfg.seed = seed;
    auto e = app::makeEngine(cfg);
    engine::Prefs::setBackend(engine::makeMemoryPrefs());
    engine::Prefs::setString("LevelOfDifficulty", level);
    engine::SceneManager::loadScene("Football_Match");
    // The pilot's own habit, apart from the game's random source: how far out he lets fly.
    std::mt19937 habit(static_cast<std::uint32_t>(seed));
    auto shootingRange = [&habit] { return std::uniform_real_distribution<float>(9.0f, 20.0f)(habit); };
    float shootFrom = shootingRange();
    long frame = 0;
    e->frame(kDt);
    ++frame;
    auto* core = engine::GameObject::findObjectOfType<game::CoreGame>();
    auto* ball = engine::GameObject::findObjectOfType<game::Ball>();
    int shootHold = 0;
    for (; frame < 180L * 60L && !(core->end && engine::Time::timeScale() == 0.0f); ++frame) {
        const long next = frame + 1; // the frame the events below take effect in
        if (frame % 3 == 0) {
            float h = 0.0f, v = 0.0f;
            bool pass = false, shoot = pilot.x && shootHold > 0;
            const auto st = core->state;
            const bool localWait =
                (st == game::CoreGame::SAQUE_BANDA_APUNTANDO || st == game::CoreGame::CORNER_APUNTANDO) &&
                core->restarts.isLocal() && core->timeToChangeState < 0.0f;
            // an idle side only kicks off; the pilot also takes its side's restarts
            if ((st == game::CoreGame::CAMERA_SHOW && frame > 20) || (!idle && localWait))
                pass = true;
            else if (!idle && st == game::CoreGame::PLAYING && ball->inputPlayer) {
                engine::GameObject* me = ball->inputPlayer.get();
                const glm::vec2 pos = flat(me->transform()->position());
                const glm::vec2 b = flat(ball->transform()->position());
                glm::vec2 want = b - pos;
                if (ball->owner.get() == me) {
                    // To goal, aiming inside the post away from the keeper.
                    auto* gk = core->visitingKeeper();
                    const float kz = gk ? gk->transform()->position().z : 0.0f;
                    const glm::vec2 aim(32.0f, kz > 0.0f ? -2.6f : 2.6f);
                    want = aim - pos;
                    const glm::vec3 f = me->transform()->forward();
                    const float dist = glm::length(want);
                    const float facing =
                        glm::dot(glm::normalize(glm::vec2(f.x, f.z)), want / std::max(dist, 1e-3f));
                    if (dist < shootFrom && facing > 0.97f && !pilot.x) {
                        shoot = true, shootHold = 4;
                        shootFrom = shootingRange();
                    }
                }
                if (glm::length(want) > 0.2f) {
                    want = glm::normalize(want);
                    const glm::vec3 r3 = core->transform()->right(), f3 = core->transform()->forward();
                    glm::vec2 r = glm::normalize(flat(r3)), f = glm::normalize(flat(f3));
                    h = glm::dot(want, r);
                    v = glm::dot(want, f);
                    const float m = std::max(std::abs(h), std::abs(v));
                    if (m > 0.0f) {
                        h /= m;
                        v /= m;
                    }
                }
                // Tackle a rival carrier close by.
                if (ball->owner && ball->owner->compareTag("OponentTeam") &&
                    glm::distance(flat(ball->owner->transform()->position()), pos) < 1.2f)
                    pass = true;
            }
            if (shootHold > 0)
                --shootHold;
            pilot.axis(next, "Joystick Move X", pilot.axisX, h);
            pilot.axis(next, "Joystick Move Y", pilot.axisY, v);
            pilot.key(next, "z", pilot.z, pass);
            pilot.key(next, "x", pilot.x, shoot);
        }
        e->frame(kDt);
    }
    return {core->score_local, core->score_visiting, static_cast<double>(frame) * static_cast<double>(kDt)};
}

// Per difficulty over `n` seeds from `seed`: the pilot's wins, draws, losses and goals, and what the
// computer scores against an idle side.
int ladder(std::uint64_t seed, int n) {
    for (const char* level : {"Easy", "Medium", "Hard"}) {
        int won = 0, drawn = 0, lost = 0, goalsFor = 0, goalsAgainst = 0, idleAgainst = 0, idleFor = 0;
        for (int i = 0; i < n; ++i) {
            const std::uint64_t s = seed + static_cast<std::uint64_t>(i);
            Pilot pilot;
            const Result r = playMatch(s, level, false, pilot);
            won += r.local > r.visiting;
            drawn += r.local == r.visiting;
            lost += r.local < r.visiting;
            goalsFor += r.local;
            goalsAgainst += r.visiting;
            Pilot nobody;
            const Result q = playMatch(s, level, true, nobody);
            idleAgainst += q.visiting;
            idleFor += q.local;
        }
        std::printf("%-6s casual pilot: %d won, %d drawn, %d lost, goals %d-%d; idle side: goals %d-%d (%.2f "
                    "conceded a match)\n",
                    level, won, drawn, lost, goalsFor, goalsAgainst, idleFor, idleAgainst,
                    static_cast<double>(idleAgainst) / std::max(n, 1));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    std::string level = "Easy";
    std::string out; // empty: the script goes to standard output
    int ladderSeeds = 0;
    app::ToolCommandLine cli(
        "make_match_win", "Plays one seeded match as a simple human would and writes what it pressed as an "
                          "input script; with --ladder, reports the difficulty ladder instead.");
    cli.add_option("--seed", seed, "seed of the match (default 1), or the first seed of the ladder")
        ->type_name("S");
    cli.add_option("--difficulty", level, "Easy, Medium or Hard (default Easy)")->type_name("LEVEL");
    cli.add_option("--out", out, "write the script here (default: standard output)")->type_name("FILE");
    cli.add_option("--ladder", ladderSeeds,
                   "write no script: play N seeds at each difficulty, with the pilot and with an idle side, "
                   "and report wins, draws, losses and goals")
        ->type_name("N");
    if (const int status = cli.read(argc, argv); status >= 0)
        return status;
    engine::Log::setMinLevel(engine::LogLevel::Error);
    app::registerGame();
    if (ladderSeeds > 0)
        return ladder(seed, ladderSeeds);
    Pilot pilot;
    pilot.script << std::fixed;
    pilot.script.precision(4);
    const Result r = playMatch(seed, level, false, pilot);
    // The summary goes to standard error, so that standard output holds the script alone.
    std::fprintf(stderr, "seed %llu (%s): %d-%d after %.1f s\n", static_cast<unsigned long long>(seed),
                 level.c_str(), r.local, r.visiting, r.seconds);
    std::ofstream file;
    if (!out.empty()) {
        file.open(out);
        if (!file) {
            std::fprintf(stderr, "make_match_win: cannot write %s\n", out.c_str());
            return 2;
        }
    }
    std::ostream& f = out.empty() ? std::cout : file;
    f << "# A won match of Football_Match, seed " << seed << ", difficulty " << level
      << ": the local player runs at the ball, takes it to goal and shoots\n"
      << "# from 9 to 20 m out; PASS starts the kick-off and takes the local restarts. Written by\n"
      << "# tools/make_match_win (real seconds).\n"
      << pilot.script.str();
    return r.local > r.visiting ? 0 : 1;
}
