// The generated assets: every clip the sound manager can ask for, every kit texture a country
// can pick, the shirt numbers and the team shields exist and load.
#include "app/Runner.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/Resources.h"
#include "engine/renderdata/Material.h"
#include "game/menus/SelectTeamManager.h"
#include "game/menus/SoundManager.h"
#include "game/shot/Country.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// GoogleTest builds a new instance for each test, so both asset caches are emptied again and a
// load cannot be answered by what an earlier test left in them.
class GeneratedAssets : public ::testing::Test {
protected:
    void SetUp() override {
        app::registerGame();
        engine::AudioClip::clearCache();
        engine::Texture::clearCache();
    }
    // Built with the fixture object, so it exists before SetUp registers the game and clears the
    // caches, and it outlives the test body.
    testsupport::CoreFixture fx_;
};

TEST_F(GeneratedAssets, EverySoundManagerClipLoadsInEveryKindOfScene) {
    for (const char* scene : {"FreeKick", "6.SimpleSoundLogic", "soccer hurdles"})
        for (int i = 0; i <= static_cast<int>(game::SOUND_NAME::None); ++i) {
            // The cast relies on the enumerators running from 0 without gaps and on None being the
            // last; one placed after None would not be reached.
            const auto id = static_cast<game::SOUND_NAME>(i);
            const std::string path(game::soundPath(id, scene));
            // An empty path counts as no clip for this sound in this scene, so only non-empty
            // paths have to load.
            if (path.empty())
                continue;
            SCOPED_TRACE(std::string(scene) + ": " + path);
            auto clip = engine::AudioClip::load(path);
            // Fatal because the next lines dereference the clip: one missing file ends the test,
            // and the trace names its scene and path.
            ASSERT_NE(clip, nullptr);
            EXPECT_GT(clip->length, 0.02f);
            EXPECT_TRUE(clip->loadSamples());
            EXPECT_FALSE(clip->samples.empty());
        }
}

TEST_F(GeneratedAssets, SceneClipsAreThereAndLoopsAreLongerThanHits) {
    for (const char* path : {"Sound/crowd_loop", "Sound/crowd_roar", "Sound/menu_click", "Sound/kick",
                             "Sound/bounce", "Sound/whistle"}) {
        SCOPED_TRACE(path);
        EXPECT_NE(engine::AudioClip::load(path), nullptr);
    }
    auto loop = engine::AudioClip::load("Sound/BG_crowd");
    auto kick = engine::AudioClip::load("Sound/kick");
    ASSERT_NE(loop, nullptr);
    ASSERT_NE(kick, nullptr);
    EXPECT_GT(loop->length, 3.0f);
    EXPECT_LT(kick->length, 1.0f);
}

TEST_F(GeneratedAssets, KitsNumbersShieldsPitchAndBallTexturesExist) {
    for (std::string_view c : game::kCountryNames) {
        // The country name goes into the path unchanged, so a new or respelled entry in
        // kCountryNames needs a texture with exactly that spelling.
        const std::string path = "Uniform/UniformFootball_" + std::string(c);
        SCOPED_TRACE(path);
        auto t = engine::Texture::load(path);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width, 128);
    }
    for (int n = 1; n <= 23; ++n) {
        SCOPED_TRACE(n);
        EXPECT_NE(engine::Texture::load("Numbers/" + std::to_string(n)), nullptr);
    }
    for (const char* team : {"Argentina", "Brazil", "EEUU", "England", "France", "Germany", "Italy"}) {
        SCOPED_TRACE(team);
        EXPECT_NE(engine::Texture::load(std::string("Textures/Shield_") + team), nullptr);
    }
    for (const char* t : {"Textures/Grass", "Textures/Ball", "Textures/Net", "Textures/Crowd",
                          "Textures/hud_pause", "Textures/hud_continue", "Textures/circle"}) {
        SCOPED_TRACE(t);
        EXPECT_NE(engine::Texture::load(t), nullptr);
    }
}

TEST_F(GeneratedAssets, TheMenuFigureIsDrawnInEveryKitItShows) {
    // Looping over a data member of the temporary keeps the temporary alive for the whole loop; a
    // getter returning a reference would not extend its life in the same way before C++23.
    for (const std::string& team : game::MenuPlayerFadeControl{}.teamNames) {
        SCOPED_TRACE(team);
        EXPECT_NE(engine::Texture::load(game::MenuPlayerFadeControl::figureTexture(team)), nullptr);
    }
}

} // namespace
