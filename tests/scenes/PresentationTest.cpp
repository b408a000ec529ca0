// The presentation layer of the set pieces and the stadiums: what the player is told after a shot,
// that the free kick now sounds, and a crowd that cheers and settles without touching play.
#include "app/Options.h"
#include "app/Runner.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/MeshRenderer.h"
#include "engine/renderdata/ParticleSystem.h"
#include "engine/renderdata/RenderSettings.h"
#include "game/menus/StaticValues.h"
#include "game/shot/GoalDetermine.h"
#include "scenes/ShotFeedback.h"
#include "scenes/prefabs/CrowdCheer.h"
#include "scenes/prefabs/Stadium.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Replays a recorded input from assets/demo through a headless FreeKick run and returns its trace
// in the order written, one JSON object per line. The seed is fixed, so each replay starts from
// the same one. A trace line that isn't valid JSON throws out of the sink.
std::vector<nlohmann::json> runFreeKick(const std::string& input, double seconds) {
    std::vector<nlohmann::json> lines;
    engine::Trace::setSink([&](const std::string& l) { lines.push_back(nlohmann::json::parse(l)); });
    app::Options o;
    o.headless = true;
    o.scene = "FreeKick";
    o.seed = 5;
    o.seconds = seconds;
    o.trace = true;
    o.input = std::string(TOPBINS_SOURCE_DIR) + "/assets/demo/" + input;
    // The process id keeps test processes running at the same time out of each other's data
    // folder, which is deleted again below.
    o.dataDir =
        (std::filesystem::temp_directory_path() / ("topbins-present-" + std::to_string(::getpid()))).string();
    // EXPECT rather than ASSERT: a fatal assertion can't be used in a function that returns a
    // value, and after a failed run the sink and the folder still have to be cleaned up.
    EXPECT_EQ(app::runHeadless(o), 0);
    // The sink holds a reference to the local vector, so it has to be gone before the function
    // returns.
    engine::Trace::setSink(nullptr);
    engine::Trace::setOn(false);
    std::filesystem::remove_all(o.dataDir);
    return lines;
}

// Collects one key from the events of the given name, in trace order and with repeats kept. An
// event without the key gives an empty string, while a value that isn't a string makes the JSON
// library throw.
std::vector<std::string> field(const std::vector<nlohmann::json>& lines, const std::string& event,
                               const std::string& key) {
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l.value("event", "") == event)
            out.push_back(l.value(key, ""));
    return out;
}

} // namespace

TEST(ShotVerdictText, NamesTheAreaOfAGoalAndWhatStoppedAMiss) {
    using game::Area;
    scenes::ShotHistory plain;
    // Each history is a copy of the untouched one, so a case differs from it only in the fields
    // set below.
    scenes::ShotHistory keeper = plain, wall = plain, post = plain, over = plain, wide = plain,
                        short_ = plain;
    keeper.keeperTouched = true;
    keeper.wallTouched = true; // the keeper's touch is the last word
    wall.wallTouched = true;
    post.frameTouched = true;
    over.reachedLine = true;
    // Judged against the 3.66 and 2.44 passed to verdictText: x = 1.0 is within the first and y =
    // 2.6 is above the second, so the answer is OVER.
    over.atLine = {1.0f, 2.6f, 0.0f};
    wide.reachedLine = true;
    // The reverse of the case above: x = 5.0 is beyond 3.66 while y = 1.0 stays below 2.44, which
    // gives WIDE.
    wide.atLine = {5.0f, 1.0f, 0.0f};
    short_.last = {0.5f, 0.1f, -3.0f}; // stopped before the line, nobody touched it
    // The goal flag outranks the touches: the wall history gives GOAL! when the ball went in and
    // WALL when it didn't.
    const struct {
        bool goal;
        Area area;
        scenes::ShotHistory shot;
        const char* headline;
        const char* detail;
    } cases[] = {
        {true, Area::CornerLeft, plain, "GOAL!", "TOP CORNER!"},
        {true, Area::CornerRight, plain, "GOAL!", "TOP CORNER!"},
        {true, Area::Top, plain, "GOAL!", "UNDER THE BAR!"},
        {true, Area::Right, plain, "GOAL!", "INSIDE THE POST!"},
        {true, Area::Normal, wall, "GOAL!", ""},
        {false, Area::None, keeper, "SAVED", ""},
        {false, Area::None, wall, "WALL", ""},
        {false, Area::None, post, "POST", ""},
        {false, Area::None, over, "OVER", ""},
        {false, Area::None, wide, "WIDE", ""},
        {false, Area::None, short_, "WIDE", ""},
    };
    for (const auto& c : cases) {
        const scenes::ShotVerdictText t = scenes::verdictText(c.goal, c.area, c.shot, 3.66f, 2.44f);
        EXPECT_EQ(t.headline, c.headline) << c.headline << " / " << c.detail;
        EXPECT_EQ(t.detail, c.detail) << c.headline << " / " << c.detail;
    }
}

TEST(FreeKickFeedback, EveryShotGetsABannerAndTheKickNetGoalAndCrowdAreHeard) {
    const auto goal = runFreeKick("freekick-goal.input", 4.0);
    // Comparing whole vectors also pins the count: a second banner for the same shot fails the
    // test, even with the same words.
    EXPECT_EQ(field(goal, "ShotBanner", "headline"), std::vector<std::string>{"GOAL!"});
    const auto sounds = field(goal, "SoundPlay", "sound");
    // Only presence is checked here, so the sounds may come in any order and more than once.
    for (const char* s : {"BG_Crowd", "Shoot", "Ball_Hit_Net", "Crowd_Goal"})
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), s), sounds.end()) << s << " not played";

    const auto wall = runFreeKick("freekick-wall.input", 4.0);
    EXPECT_EQ(field(wall, "ShotBanner", "headline"), std::vector<std::string>{"WALL"});
    const auto wallSounds = field(wall, "SoundPlay", "sound");
    EXPECT_NE(std::find(wallSounds.begin(), wallSounds.end(), "Ball_Hit_Player_Wall"), wallSounds.end());
}

class StadiumFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app::registerGame();
        engine::Engine::Config cfg;
        engine_ = app::makeEngine(cfg);
    }
    // The environment variable and StadiumNum outlive the engine, so both are put back here, or
    // one test's choice of stadium would leak into the next in the same process.
    void TearDown() override {
        engine_.reset();
        unsetenv("TOPBINS_STADIUM");
        game::StaticValues::StadiumManager::StadiumNum = 0;
    }
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(StadiumFixture, TheShopsChoiceSelectsTheLookAndAnUnknownOneFallsBackToTheDay) {
    for (const auto& [num, want] :
         std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}}) {
        game::StaticValues::StadiumManager::StadiumNum = num;
        EXPECT_EQ(scenes::chosenStadiumLook(), want) << "StadiumNum " << num;
    }
    // The variable wins over StadiumNum: with 2 here and 1 there, the look is 2. The loop above
    // therefore needs it unset.
    setenv("TOPBINS_STADIUM", "2", 1);
    game::StaticValues::StadiumManager::StadiumNum = 1;
    EXPECT_EQ(scenes::chosenStadiumLook(), 2);
}

TEST_F(StadiumFixture, TheCrowdJumpsOnAGoalOnlyAndSettlesBackWithoutAnythingToCollideWith) {
    // The jump is only for the eye: a headless run skips it, so this engine is a windowed one.
    engine::Application::setHeadless(false);
    engine::GameObject* root =
        scenes::buildStadium(scenes::setPieceStadiumFrame(), static_cast<int>(scenes::StadiumLook::Night));
    engine_->frame(1.0f / 60.0f);
    // the night look darkened the sky
    EXPECT_LT(engine::RenderSettings::skyboxColor->b, 0.3f);
    EXPECT_TRUE(root->getComponentsInChildren<engine::Collider>(true).empty());
    auto* crowd = root->getComponent<scenes::CrowdCheer>();
    ASSERT_NE(crowd, nullptr);
    ASSERT_GT(crowd->blocks.size(), 40u);

    game::GoalDetermine::EventFinishShoot.raise(false, game::Area::None);
    EXPECT_FALSE(crowd->cheering()) << "a miss is no reason to jump";

    game::GoalDetermine::EventFinishShoot.raise(true, game::Area::CornerLeft);
    ASSERT_TRUE(crowd->cheering());
    float highest = 0.0f;
    // Sixty frames of 1/60 s follow the first second of the cheer. Height is measured from each
    // block's own rest position, since the blocks need not rest at the same height.
    for (int i = 0; i < 60; ++i) {
        engine_->frame(1.0f / 60.0f);
        for (const auto& b : crowd->blocks)
            highest = std::max(highest, b.transform->position().y - b.rest.y);
    }
    EXPECT_GT(highest, 0.2f);
    // The small margin allows for float rounding at the peak of the jump.
    EXPECT_LE(highest, crowd->jump + 1e-4f);
    // Five more seconds, six since the goal, are enough for the cheer to end. Each block must then
    // be back at its rest height, not merely close to the ground.
    for (int i = 0; i < 5 * 60; ++i)
        engine_->frame(1.0f / 60.0f);
    EXPECT_FALSE(crowd->cheering());
    for (const auto& b : crowd->blocks)
        EXPECT_FLOAT_EQ(b.transform->position().y, b.rest.y);
}

// The stands, the crowd and the confetti are only for the eye: a window gets them and a goal
// fires the confetti; a headless run, where nobody sees them, builds nothing to draw, and its
// crowd still cheers on a goal.
TEST_F(StadiumFixture, OnlyAWindowGetsTheStandsTheCrowdAndTheConfetti) {
    for (const bool headless : {false, true}) {
        SCOPED_TRACE(headless ? "headless" : "windowed");
        engine::Application::setHeadless(headless);
        engine::GameObject* root = nullptr;
        {
            engine::AwakeBatch batch; // as in a scene load: the builder's fields are set first
            // The inner block ends the batch before the first frame runs; root is declared outside
            // it because the checks below still need it.
            root = scenes::buildStadium(scenes::setPieceStadiumFrame(), 0);
        }
        engine_->frame(1.0f / 60.0f);
        auto* crowd = root->getComponent<scenes::CrowdCheer>();
        ASSERT_NE(crowd, nullptr);
        // Comparing emptiness with the flag tests both directions at once: something to draw in a
        // window, nothing in a headless run.
        EXPECT_EQ(root->getComponentsInChildren<engine::MeshRenderer>(true).empty(), headless);
        EXPECT_EQ(crowd->blocks.empty(), headless);
        EXPECT_EQ(crowd->confetti.empty(), headless);
        game::GoalDetermine::EventFinishShoot.raise(true, game::Area::Normal);
        // Half a second, short enough that the cheer is still going when it is checked.
        for (int i = 0; i < 30; ++i)
            engine_->frame(1.0f / 60.0f);
        EXPECT_TRUE(crowd->cheering()) << "the crowd cheers either way";
        // Adds up the particles of all the emitters. In the headless round the list is empty, so
        // the sum stays 0.
        int flakes = 0;
        for (const auto& c : crowd->confetti)
            flakes += c->particleCount();
        EXPECT_EQ(flakes > 0, !headless);
        // Both rounds share one engine, so the windowed stadium is removed, and a frame run,
        // before the headless one is built.
        engine::GameObject::destroy(root);
        engine_->frame(1.0f / 60.0f);
    }
}
