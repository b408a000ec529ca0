/*
 * Plays a whole match from a stored input script and checks that the local side wins it. Seed,
 * difficulty and script are all set before the scene loads, and every frame advances a fixed 1/60
 * second.
 */
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/match/CoreGame.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The committed won match: on EASY a player who runs at goal and shoots beats the keeper.
TEST(MatchWinDemo, TheCommittedWonMatchIsWonOnEasy) {
    app::registerGame();
    engine::Engine::Config cfg;
    cfg.seed = 5;
    auto e = app::makeEngine(cfg);
    // Goes before setString, so the difficulty lands in memory and not in stored preferences.
    engine::Prefs::setBackend(engine::makeMemoryPrefs());
    engine::Prefs::setString("LevelOfDifficulty", "Easy");
    const std::string text = engine::Resources::loadText("demo/match-win.input");
    ASSERT_FALSE(text.empty());
    std::string err;
    auto script = engine::ScriptedInput::parse(text, "match-win.input", err);
    ASSERT_TRUE(script.has_value()) << err;
    e->setScript(std::move(script));
    engine::SceneManager::loadScene("Football_Match");
    game::CoreGame* core = nullptr;
    // Gives up after 7200 frames, 120 seconds of stepped time, so a match that never ends fails
    // below instead of hanging.
    for (int i = 0; i < 120 * 60; ++i) {
        e->frame(1.0f / 60.0f);
        // Looked up afresh after each frame, so no pointer outlives a scene change.
        core = engine::GameObject::findObjectOfType<game::CoreGame>();
        if (core && core->end && engine::Time::timeScale() == 0.0f)
            break;
    }
    ASSERT_NE(core, nullptr);
    EXPECT_TRUE(core->end);
    EXPECT_GT(core->score_local, core->score_visiting) << core->score_local << "-" << core->score_visiting;
    EXPECT_GE(core->score_local, 2) << "the local side scores from open play";
}

} // namespace
