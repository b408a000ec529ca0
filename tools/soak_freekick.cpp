// Plays N seeded random free kicks headless and checks every shot: one verdict per kick, no
// NaN or runaway ball, slow motion on fourth kicks only, the time scale back to 1 once the next
// turn is prepared.
//   soak_freekick [--shots N] [--seed S] [--verbose]
#include "app/CommandLine.h"
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/shot/Shoot.h"
#include "scenes/FreeKickDriver.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

// Each pass of the main loop waits until the driver is ready, notes its running counters, sends
// one random swipe, then steps the engine through the launch to the next turn. The checks compare
// the counters with those noted before the swipe, and a broken rule is counted and printed while
// the run goes on. The exit status is 0 with no failures, 1 with some and 2 for a shot count that
// is not positive.
int main(int argc, char** argv) {
    int shotsWanted = 200;
    unsigned long long seed = 1;
    bool verbose = false;
    app::ToolCommandLine cli("soak_freekick", "Plays random free kicks and checks each one.");
    cli.add_option("--shots", shotsWanted, "kicks to play (default 200)")->type_name("N");
    cli.add_option("--seed", seed, "first seed (default 1)")->type_name("S");
    cli.add_flag("--verbose", verbose, "one line per kick");
    if (const int status = cli.read(argc, argv); status >= 0)
        return status;
    if (shotsWanted <= 0) {
        std::fprintf(stderr, "soak_freekick: --shots must be positive\n");
        return 2;
    }
    engine::Log::setMinLevel(engine::LogLevel::Warning);
    app::registerGame();
    engine::Engine::Config cfg;
    cfg.seed = seed;
    auto e = app::makeEngine(cfg);
    engine::Prefs::setBackend(engine::makeMemoryPrefs());
    scenes::FreeKickDriver d(*e);
    // The swipes come from their own generator so that the game's random draws stay its own.
    std::mt19937_64 gen(seed * 7919u + 1u);
    // All draws share gen, so their order matters: adding or moving one changes the later swipes
    // of the same seed.
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); };

    // Counts failed checks, not failed kicks: one kick can add several, so a run that stops at the
    // limit of 10 may end above it.
    int failures = 0;
    int slowedShots = 0;
    auto fail = [&](int shot, const char* what) {
        ++failures;
        std::fprintf(stderr, "soak_freekick: shot %d: %s\n", shot, what);
    };
    for (int shot = 1; shot <= shotsWanted && failures < 10; ++shot) {
        if (!d.stepUntil([&] { return d.readyToShoot(); }, 10.0f)) {
            fail(shot, "the next turn was never prepared");
            break;
        }
        if (engine::Time::timeScale() != 1.0f)
            fail(shot, "time scale not back to 1 at the new turn");
        // The driver's counters run on through the whole session, so only differences describe
        // this kick: verdicts going from 4 to 5 means one.
        const int shotsBefore = d.shots, verdictsBefore = d.verdicts, turnsBefore = d.newTurns;
        scenes::FreeKickSwipe s;
        s.dx = uni(-14.0f, 14.0f);
        s.dy = uni(12.0f, 40.0f);
        // The cast drops the fraction, so 15.9 becomes 15 frames.
        s.frames = static_cast<int>(uni(6.0f, 16.0f));
        d.swipe(s);
        // The wait also ends when the swipe has been used up, hence the second test for an actual
        // launch.
        if (!d.stepUntil([&] { return d.shots > shotsBefore || !d.swipeQueued(); }, 3.0f) ||
            d.shots == shotsBefore) {
            // The launch may be counted shortly after the swipe's last event, so it gets another
            // half second.
            d.stepUntil([&] { return d.shots > shotsBefore; }, 0.5f);
            if (d.shots == shotsBefore) {
                fail(shot, "the swipe did not launch the ball");
                continue;
            }
        }
        bool bad = false;
        bool slowed = false;
        const bool ended = d.stepUntil(
            [&] {
                // Kept once set, because the time scale is expected back at 1 when the wait ends.
                slowed = slowed || engine::Time::timeScale() < 1.0f;
                const game::Shoot* sh = game::Shoot::share.get();
                if (sh && sh->_cachedTrans) {
                    const glm::vec3 p = sh->_cachedTrans->position();
                    // A NaN length compares false with 500, so the finite tests are what catch it.
                    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
                        glm::length(p) > 500.0f)
                        bad = true;
                }
                // A bad position ends the wait at once, and the checks below still run on that
                // kick.
                return bad || d.newTurns > turnsBefore;
            },
            30.0f);
        if (bad)
            fail(shot, "the ball left the world or became NaN");
        if (!ended)
            fail(shot, "no new turn within 30 s of the kick");
        if (d.verdicts - verdictsBefore != 1)
            fail(shot,
                 ("expected one verdict for the kick, got " + std::to_string(d.verdicts - verdictsBefore))
                     .c_str());
        if (engine::Time::timeScale() != 1.0f)
            fail(shot, "time scale not 1 after the turn reset");
        // Slow motion belongs to every fourth kick of the scene only.
        if (slowed && d.shots % 4 != 0)
            fail(shot, "slow motion on a kick that is not a fourth one");
        slowedShots += slowed ? 1 : 0;
        if (verbose)
            std::printf("shot %d: %s %s\n", shot, d.lastGoal ? "goal" : "miss",
                        std::string(game::areaName(d.lastArea)).c_str());
    }
    // Eight kicks include two fourth ones, 4 and 8; shorter runs skip this check.
    if (shotsWanted >= 8 && slowedShots == 0)
        fail(d.shots, "no kick was ever slowed");
    std::printf("soak_freekick: %d shots, %d verdicts, %d goals, %d keeper touches, %d slowed, %d failures\n",
                d.shots, d.verdicts, d.goals, d.keeperTouches, slowedShots, failures);
    return failures == 0 ? 0 : 1;
}
