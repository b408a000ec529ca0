/*
 * Plays the opening of a match from a seed and a scripted input, and reduces its trace to a hash
 * and a line count. The test compares two runs of one seed with each other, then with the
 * committed golden values, and finally checks that another seed gives a different hash. Trace
 * state is global, so runMatch switches it on and off around each run.
 */
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "support/GoldenTrace.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

struct RunResult {
    std::uint64_t hash = 0;
    std::uint64_t lines = 0;
    int goals = 0;
};

// A seeded stretch of the match with the committed demo input; the whole match is left to the
// soak tool so that this stays quick under the sanitizers.
RunResult runMatch(std::uint64_t seed, double seconds) {
    app::registerGame();
    engine::Engine::Config cfg;
    cfg.seed = seed;
    auto e = app::makeEngine(cfg);
    engine::Prefs::setBackend(engine::makeMemoryPrefs());
    const std::string text = engine::Resources::loadText("demo/match.input");
    std::string err;
    auto script = engine::ScriptedInput::parse(text, "match.input", err);
    EXPECT_TRUE(script.has_value()) << err;
    e->setScript(std::move(script));
    RunResult r;
    // The sink holds a reference to the local r, so it has to be taken out again before this
    // function returns.
    engine::Trace::setSink([&r](const std::string& line) {
        if (line.find("\"event\":\"Goal\"") != std::string::npos)
            ++r.goals;
    });
    engine::Trace::setOn(true);
    // Counters restart before the scene loads, so the hash covers the load but nothing from an
    // earlier run.
    engine::Trace::resetCounters();
    engine::SceneManager::loadScene("Football_Match");
    const int frames = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < frames; ++i)
        e->frame(1.0f / 60.0f);
    r.hash = engine::Trace::hash();
    r.lines = engine::Trace::lines();
    engine::Trace::setOn(false);
    engine::Trace::setSink({});
    return r;
}

TEST(MatchDeterminism, SeededStretchGivesTheSameTrace) {
    const RunResult a = runMatch(11, 15.0);
    const RunResult b = runMatch(11, 15.0);
    // Guards against two nearly empty traces agreeing trivially.
    EXPECT_GT(a.lines, 30u);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.hash, b.hash) << "trace hashes differ: " << a.hash << " vs " << b.hash;
    std::printf("match trace hash (seed 11, 15 s): %llu over %llu lines\n",
                static_cast<unsigned long long>(a.hash), static_cast<unsigned long long>(a.lines));
    EXPECT_TRUE(testsupport::matchesGoldenTrace("match-seed11-15s", a.hash, a.lines));
    const RunResult c = runMatch(12, 15.0);
    EXPECT_NE(a.hash, c.hash) << "another seed plays another match";
}

} // namespace
