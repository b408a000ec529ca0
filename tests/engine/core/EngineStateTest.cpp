#include "EngineFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Trace.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// What an engine owns is its own: a second engine made and dropped in the middle of a run (a
// tool, a nested test world) leaves the first one's random sequence, screen, switches, trace
// counters and physics step count exactly where they were.
TEST(EngineState, ANestedEngineLeavesTheOuterEnginesStateAlone) {
    Engine::Config cfg;
    cfg.seed = 3;
    Engine reference(cfg);
    const std::uint64_t expectedFirst = Random::next();
    const std::uint64_t expectedSecond = Random::next();

    Engine outer(cfg);
    EXPECT_EQ(Random::next(), expectedFirst) << "the same seed gives the same sequence";
    Screen::setSize(1024, 768);
    Application::setTargetFrameRate(30);
    Trace::setOn(true);
    Trace::setSink([](const std::string&) {});
    Trace::resetCounters();
    Trace::emit("Outer", {});
    const std::uint64_t outerHash = Trace::hash();
    outer.frame(0.05f); // two physics steps
    const std::int64_t outerSteps = outer.state().fixedSteps;
    {
        Engine::Config other;
        other.seed = 99;
        other.screenWidth = 720;
        other.screenHeight = 1280;
        Engine nested(other);
        EXPECT_EQ(Screen::width(), 720);
        EXPECT_EQ(Application::targetFrameRate(), 60) << "a new engine starts with its own switches";
        EXPECT_EQ(Trace::lines(), 0u);
        for (int i = 0; i < 10; ++i)
            Random::next();
        Application::quit();
        Trace::emit("Nested", {});
        nested.frame(0.1f);
    }
    EXPECT_EQ(Random::next(), expectedSecond);
    EXPECT_EQ(Screen::width(), 1024);
    EXPECT_EQ(Screen::height(), 768);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Trace::lines(), 1u);
    EXPECT_EQ(Trace::hash(), outerHash);
    EXPECT_EQ(outer.state().fixedSteps, outerSteps);
    EXPECT_EQ(outerSteps, 2);
    Trace::setOn(false);
    Trace::setSink({});
}

} // namespace
