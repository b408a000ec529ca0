/*
 * Raises the stage's events and reads from the trace which sounds the sound logic has played in
 * answer. A goal gives a ball sound chosen by its area and then the crowd, and a miss gives the
 * crowd alone.
 */
#include "DuelTestSupport.h"
#include "engine/core/EngineFixture.h"
#include "game/menus/SoundManager.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

TEST(SimpleSoundLogic, KeeperTouchGoalsByAreaAndMissesPlayTheirSounds) {
    testsupport::CoreFixture fx;
    auto stage = std::make_shared<duel_test::RecordingStage>();
    {
        engine::AwakeBatch batch;
        engine::GameObject::create("SoundManager")->addComponent<SoundManager>();
        engine::GameObject::create("SimpleSoundLogic")->addComponent<SimpleSoundLogic>()->stage = stage;
    }
    fx.step();
    duel_test::TraceCapture trace;
    stage->ballHitKeeper.raise();
    stage->finishShoot.raise(true, Area::Normal);
    stage->finishShoot.raise(true, Area::None);
    // A corner goal replaces the usual ball sound with the extra one, while None sounds like
    // Normal.
    stage->finishShoot.raise(true, Area::CornerRight);
    stage->finishShoot.raise(false, Area::None);
    // The start of a shot has no sound, so it adds nothing to the expected list.
    stage->shoot.raise();
    std::vector<std::string> sounds;
    for (auto& l : trace.withEvent("SoundPlay")) {
        // The key with its quotes and colon is 9 characters long, so the name begins right after
        // it.
        const auto at = l.find("\"sound\":\"") + 9;
        sounds.push_back(l.substr(at, l.find('"', at) - at));
    }
    EXPECT_EQ(sounds,
              (std::vector<std::string>{"GoalKeeper_Catch", "Ball_Hit_Goal", "Crowd_Goal", "Ball_Hit_Goal",
                                        "Crowd_Goal", "Ball_Hit_Goal_Extra", "Crowd_Goal", "Crowd_Out"}));
}

TEST(SimpleSoundLogic, WithoutASoundManagerNothingHappens) {
    testsupport::CoreFixture fx;
    auto stage = std::make_shared<duel_test::RecordingStage>();
    engine::GameObject::create("SimpleSoundLogic")->addComponent<SimpleSoundLogic>()->stage = stage;
    fx.step();
    stage->finishShoot.raise(true, Area::Top);
    stage->ballHitKeeper.raise();
    // The handler stays subscribed even though there was no manager to play anything.
    EXPECT_EQ(stage->finishShoot.handlerCount(), 1u);
}

} // namespace
