// Plays one seeded full match as a simple human would (run at the ball, take it to goal, shoot
// from close in beside the keeper, press PASS for the kick-off and the local restarts) and writes
// what it pressed as an input script. Replayed with the same seed and difficulty, the script
// plays the same match. Used to make assets/demo/match-win.input.
//
//   make_match_win --seed S [--difficulty Easy|Medium|Hard] [--out FILE]   (default: standard output)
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
#include <sstream>
#include <string>

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Pilot {
    std::ostringstream script;
    float axisX = 0.0f, axisY = 0.0f;
    bool z = false, x = false;

    void emit(long frame, const std::string& what, engine::InputEvent e) {
        // Due on this frame when replayed: a little before its clock reading.
        script << static_cast<double>(frame) * static_cast<double>(kDt) - 0.002 << " " << what << "\n";
        engine::Input::state().push(std::move(e));
    }
    void axis(long frame, const char* name, float& cur, float v) {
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

} // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    std::string level = "Easy";
    std::string out; // empty: the script goes to standard output
    app::ToolCommandLine cli(
        "make_match_win", "Plays one seeded match as a simple human would and writes what it pressed as an "
                          "input script.");
    cli.add_option("--seed", seed, "seed of the match (default 1)")->type_name("S");
    cli.add_option("--difficulty", level, "Easy, Medium or Hard (default Easy)")->type_name("LEVEL");
    cli.add_option("--out", out, "write the script here (default: standard output)")->type_name("FILE");
    if (const int status = cli.read(argc, argv); status >= 0)
        return status;
    engine::Log::setMinLevel(engine::LogLevel::Error);
    app::registerGame();
    engine::Engine::Config cfg;
    cfg.seed = seed;
    auto e = app::makeEngine(cfg);
    engine::Prefs::setBackend(engine::makeMemoryPrefs());
    engine::Prefs::setString("LevelOfDifficulty", level);
    engine::SceneManager::loadScene("Football_Match");
    Pilot pilot;
    pilot.script << std::fixed;
    pilot.script.precision(4);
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
                core->restartIsLocal() && core->timeToChangeState < 0.0f;
            if ((st == game::CoreGame::CAMERA_SHOW && frame > 20) || localWait)
                pass = true;
            else if (st == game::CoreGame::PLAYING && ball->inputPlayer) {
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
                    if (dist < 9.0f && facing > 0.97f && !pilot.x)
                        shoot = true, shootHold = 4;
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
    // The summary goes to standard error, so that standard output holds the script alone.
    std::fprintf(stderr, "seed %llu (%s): %d-%d after %.1f s\n", static_cast<unsigned long long>(seed),
                 level.c_str(), core->score_local, core->score_visiting,
                 static_cast<double>(frame) * static_cast<double>(kDt));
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
      << "# from close in; PASS starts the kick-off and takes the local restarts. Written by\n"
      << "# tools/make_match_win (real seconds).\n"
      << pilot.script.str();
    return core->score_local > core->score_visiting ? 0 : 1;
}
