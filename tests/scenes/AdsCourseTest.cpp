// Ads never change the game's course: a seeded match with the ad controller running plays out the
// same whether the ads fill or fail (and so retry with back-off, drawing their random delays).
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "game/services/GameEventAsset.h"
#include "platform/Platform.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Course {
    std::vector<std::string> game; ///< every trace line that is not the ads' own
    int adLines = 0;
};

// The screen's dumps ("Ui") show the banner when it filled and not when it failed: what the player
// sees differs, the course of play must not.
bool adsOwn(const std::string& line) {
    for (const char* e :
         {"\"event\":\"Ad\"", "\"event\":\"AdPlacement\"", "\"event\":\"Ads", "\"event\":\"Ui\""})
        if (line.find(e) != std::string::npos)
            return true;
    return false;
}

Course playMatch(const char* platformJson) {
    app::registerGame();
    engine::Engine::Config cfg;
    cfg.seed = 11;
    auto e = app::makeEngine(cfg); // a new device, described by `platformJson`
    platform::Platform::loadText(platformJson, "test");
    engine::Prefs::setBackend(engine::makeMemoryPrefs());
    Course c;
    engine::Trace::setSink([&c](const std::string& line) {
        if (adsOwn(line))
            ++c.adLines;
        else
            c.game.push_back(line);
    });
    engine::Trace::setOn(true);
    engine::Prefabs::instantiate("AdsController");
    e->frame(1.0f / 60.0f);
    game::OnAdsInitializerAdded::shared().InvokeEvent();
    const std::string text = engine::Resources::loadText("demo/match.input");
    std::string err;
    auto script = engine::ScriptedInput::parse(text, "match.input", err);
    EXPECT_TRUE(script.has_value()) << err;
    e->setScript(std::move(script));
    engine::SceneManager::loadScene("Football_Match");
    for (int i = 0; i < 20 * 60; ++i)
        e->frame(1.0f / 60.0f);
    engine::Trace::setOn(false);
    engine::Trace::setSink({});
    e.reset();
    return c;
}

TEST(AdsCourse, TheMatchPlaysTheSameWhetherAdsFillOrFail) {
    const Course filled = playMatch("{}");
    ASSERT_GT(filled.game.size(), 30u);
    ASSERT_GT(filled.adLines, 0) << "the ads ran";
    // (No network is not among them: the game's own internet warning stops play then.)
    for (const char* failing : {R"({"ads":{"fill":0}})", R"({"ads":{"fill":0.5}})",
                                R"({"ads":{"loadError":"internal","loadLatencyMs":50}})"}) {
        SCOPED_TRACE(failing);
        const Course other = playMatch(failing);
        EXPECT_GT(other.adLines, 0);
        for (std::size_t i = 0; i < std::min(filled.game.size(), other.game.size()); ++i)
            ASSERT_EQ(other.game[i], filled.game[i]) << "line " << i;
        EXPECT_EQ(other.game.size(), filled.game.size());
    }
}

} // namespace
