/*
 * Runs the sound manager inside a loaded scene, with an audio system and half-second clips in a
 * temporary folder, and checks what it plays, mutes and restores. The suite writes the clips once;
 * before each test the fixture points the resource roots at that folder, registers a scene that
 * holds a manager and loads it. Tests reach the manager through sm, which load reads again from
 * SoundManager::share, because a manager does not outlive its scene. Most checks look at the audio
 * sources it hands back: clip, loop flag, play time and mute. Tests advance time with fx.step and
 * fx.simulate.
 */
#include "game/menus/SoundManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace game;
namespace fs = std::filesystem;

namespace {

// A short mono 16-bit WAV, enough for the clip loader.
void writeWav(const fs::path& file, float seconds) {
    // At this rate a 0.5 s clip has 0.5 * 8000 = 4000 samples, which is 8000 data bytes at two
    // bytes each.
    const std::uint32_t rate = 8000;
    const auto samples = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    // RIFF stores numbers little-endian. Both helpers copy the host's bytes unchanged, which gives
    // that order on a little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 36 bytes of remaining header plus the samples,
    // so 8036 for a 0.5 s clip.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // The format block is 16 bytes: PCM, one channel, the rate, bytes per second, bytes per frame,
    // bits per sample. Byte rate and frame size must agree with the mono 16-bit data, so a change
    // of layout has to touch them together.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    // A ramp from 0 to 3900 that starts again after 40 samples. The loop must write exactly the
    // number of samples announced in dataBytes.
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>((i % 40) * 100));
}

class Sound : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share these files and must not change them. The
    // process id in the folder name keeps two test runs at the same time apart.
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("topbins-sound-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "Sound");
        // These are the clips that the tests actually play. Other identifiers, such as the
        // whistle, have their paths compared as text and need no file.
        for (const char* n :
             {"shoot", "goalkeeper_catch", "crowd_out", "button", "ball_hit_goal_signal",
              "ball_hit_goal_extra_signal", "Screaming_goal_Sound", "BG_crowd", "BG_Football_Menu"})
            writeWav(dir_ / "Sound" / (std::string(n) + ".wav"), 0.5f);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // The old roots are saved before they are cleared, so that TearDown can put them back. With
    // the temporary folder as the one root, and the clip cache emptied, a clip can't come from
    // real assets or from an earlier test.
    void SetUp() override {
        savedRoots_ = engine::Resources::roots();
        engine::Resources::clearRoots();
        engine::Resources::addRoot(dir_.string());
        engine::AudioClip::clearCache();
        audio = fx.engine().addSystem(std::make_unique<engine::AudioSystem>());
        engine::SceneRegistry::add(
            "SoundScene", [] { engine::GameObject::create("SoundManager")->addComponent<SoundManager>(); });
        load("SoundScene");
    }
    // Puts the saved roots back in their old order and drops the cached clips, so that later
    // suites don't find the generated ones.
    void TearDown() override {
        engine::Resources::clearRoots();
        for (auto& r : savedRoots_)
            engine::Resources::addRoot(r);
        engine::AudioClip::clearCache();
    }
    // The step after the request carries out the load and gives the new scene its first frame;
    // only then is share read. Any manager pointer taken before this call must be treated as dead.
    void load(const std::string& scene) {
        engine::SceneManager::loadScene(scene);
        fx.step();
        sm = SoundManager::share.get();
        ASSERT_NE(sm, nullptr);
    }
    static engine::AudioSource* src(engine::GameObject* go) {
        return go->getComponent<engine::AudioSource>();
    }

    // Static because the suite-level setup, which has no fixture object, fills it in.
    static inline fs::path dir_;
    std::vector<std::string> savedRoots_;
    testsupport::CoreFixture fx;
    engine::AudioSystem* audio = nullptr;
    SoundManager* sm = nullptr;
};

TEST_F(Sound, IdentifierNamesAndClipPathsFollowTheScene) {
    // Every identifier with its number, its name (the source object's name) and its clip in an
    // ordinary shooting scene such as the duel's.
    struct Row {
        int value;
        const char* name;
        const char* path;
    };
    // Rows stand in numeric order, so the row index equals the identifier's value. The last loop
    // of this test indexes the table by value and depends on that.
    const Row table[] = {
        {0, "Shoot", "Sound/shoot"},
        {1, "GoalKeeper_Catch", "Sound/goalkeeper_catch"},
        {2, "Whistle", "Sound/whistle"},
        {3, "Crowd_Goal", "Sound/Screaming_goal_Sound"},
        {4, "Crowd_Out", "Sound/crowd_out"},
        {5, "Button", "Sound/button"},
        {6, "Ball_Hit_Bar", "Sound/ball_hit_bar"},
        {7, "Ball_Hit_Net", "Sound/ball_hit_net"},
        {8, "Ball_Hit_Player_Wall", "Sound/ball_hit_player_wall"},
        {9, "Ball_Hit_Goal", "Sound/ball_hit_goal_signal"},
        {10, "Ball_Hit_Goal_Extra", "Sound/ball_hit_goal_extra_signal"},
        {11, "BG_Crowd", "Sound/BG_crowd"},
        {12, "BG_Menu", "Sound/BG_Football_Menu"},
        {13, "BG_Menu1", "Sound/BG_Football_Fast"},
        {14, "hurdles", "Sound/se_burst07"},
        {15, "None", ""},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        const auto id = static_cast<SOUND_NAME>(r.value);
        EXPECT_EQ(soundName(id), r.name);
        EXPECT_EQ(soundPath(id, "7.SimpleMatchLogic"), r.path);
    }
    // Only the two goal sounds depend on the scene.
    struct Case {
        SOUND_NAME s;
        const char* scene;
        const char* path;
    };
    // Crowd_Goal gets a different clip in the sound scene and none in the hurdle scene;
    // Ball_Hit_Goal loses its clip only in the hurdle scene. The remaining rows show that an empty
    // or special scene name leaves other sounds alone.
    const Case cases[] = {
        {SOUND_NAME::Crowd_Goal, "6.SimpleSoundLogic", "Sound/ball_hit_goal_extra_signal"},
        {SOUND_NAME::Crowd_Goal, "soccer hurdles", ""},
        {SOUND_NAME::Crowd_Goal, "7.SimpleMatchLogic", "Sound/Screaming_goal_Sound"},
        {SOUND_NAME::Ball_Hit_Goal, "soccer hurdles", ""},
        {SOUND_NAME::Ball_Hit_Goal, "6.SimpleSoundLogic", "Sound/ball_hit_goal_signal"},
        {SOUND_NAME::BG_Menu1, "soccer hurdles", "Sound/BG_Football_Fast"},
        {SOUND_NAME::hurdles, "", "Sound/se_burst07"},
        {SOUND_NAME::None, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(soundName(c.s)) + " in " + c.scene);
        EXPECT_EQ(soundPath(c.s, c.scene), c.path);
    }
    // Goes through all 16 identifiers in both special scenes, leaving out the two goal sounds, and
    // expects the same path as in the ordinary scene. A new scene rule that catches another sound
    // by mistake fails here.
    for (int v = 0; v <= 15; ++v)
        for (const char* scene : {"6.SimpleSoundLogic", "soccer hurdles"}) {
            const auto id = static_cast<SOUND_NAME>(v);
            if (id == SOUND_NAME::Crowd_Goal || id == SOUND_NAME::Ball_Hit_Goal)
                continue;
            SCOPED_TRACE(std::string(soundName(id)) + " in " + scene);
            EXPECT_EQ(soundPath(id, scene), table[v].path);
        }
}

TEST_F(Sound, AnEffectHasOneNamedSourceThatRestartsWhenReplayed) {
    engine::GameObject* a = sm->playSoundSFX(SOUND_NAME::Shoot);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Shoot");
    EXPECT_EQ(a->transform()->parent(), sm->transform());
    ASSERT_NE(src(a)->clip, nullptr);
    EXPECT_FALSE(src(a)->loop);
    EXPECT_EQ(src(a)->spatialBlend, 0.0f);
    EXPECT_TRUE(src(a)->isPlaying());
    // The clip lasts 0.5 s, so after 0.2 s it is still running and its position is clearly past
    // 0.1. That makes the return to nearly zero on replay visible.
    fx.simulate(0.2);
    EXPECT_GT(src(a)->time(), 0.1f);
    EXPECT_EQ(sm->playSoundSFX(SOUND_NAME::Shoot), a) << "one source per identifier";
    EXPECT_LT(src(a)->time(), 0.01f) << "replaying cuts off the previous playback";
    EXPECT_EQ(sm->transform()->childCount(), 1);

    // The reference is taken while the object is alive, since the raw pointer can't tell whether
    // its object still exists. The step lets the destruction take effect before the reference is
    // tested.
    engine::Ref<engine::GameObject> old(a);
    engine::GameObject::destroy(a);
    fx.step();
    ASSERT_FALSE(old);
    engine::GameObject* again = sm->playSoundSFX(SOUND_NAME::Shoot);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(sm->transform()->childCount(), 1);
    // The manager's own entry must point at the new source too, otherwise the next play would meet
    // the dead one again.
    EXPECT_TRUE(sm->soundSFX[SOUND_NAME::Shoot]);
    EXPECT_TRUE(src(again)->isPlaying()) << "a source destroyed from outside is made again";
}

TEST_F(Sound, GoalSoundsAreSilentInTheHurdleScene) {
    // Registers a small scene under the hurdle scene's name, because the goal sounds choose their
    // clip by scene name. The registration lasts as long as this object.
    const engine::ScopedScene hurdles(
        "soccer hurdles", [] { engine::GameObject::create("SoundManager")->addComponent<SoundManager>(); });
    load("soccer hurdles");
    // These three resolve to an empty path here. The call still returns an object with a source,
    // so callers need no null check for a silent sound; the source just has no clip and does not
    // play.
    for (SOUND_NAME s : {SOUND_NAME::Crowd_Goal, SOUND_NAME::Ball_Hit_Goal, SOUND_NAME::None}) {
        SCOPED_TRACE(std::string(soundName(s)));
        engine::GameObject* go = sm->playSoundSFX(s);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(src(go)->clip, nullptr) << "an empty source that plays silence";
        EXPECT_FALSE(src(go)->isPlaying());
    }
    // The counter-check: an ordinary effect still finds its clip in this scene, so the silence
    // above comes from the path rule and not from failed loading.
    EXPECT_NE(src(sm->playSoundSFX(SOUND_NAME::Shoot))->clip, nullptr);
}

TEST_F(Sound, MusicSwitchesThemesLoopsAndIgnoresTheCurrentTheme) {
    engine::GameObject* crowd = sm->playSoundBackGround(SOUND_NAME::BG_Crowd);
    ASSERT_NE(crowd, nullptr);
    EXPECT_TRUE(src(crowd)->loop);
    EXPECT_TRUE(src(crowd)->isPlaying());
    EXPECT_EQ(sm->currentThemeSound, SOUND_NAME::BG_Crowd);
    fx.simulate(0.2);
    // Null means that nothing was started because this theme is already current. Callers must not
    // take the result for granted as they can with effects.
    EXPECT_EQ(sm->playSoundBackGround(SOUND_NAME::BG_Crowd), nullptr);
    EXPECT_GT(src(crowd)->time(), 0.1f) << "asking for the current theme does not restart it";

    // Changing theme stops the old source but keeps its object, which is why going back to the
    // crowd returns the same pointer.
    engine::GameObject* menu = sm->playSoundBackGround(SOUND_NAME::BG_Menu);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(src(menu)->isPlaying());
    EXPECT_FALSE(src(crowd)->isPlaying()) << "the old theme stops";
    EXPECT_EQ(sm->playSoundBackGround(SOUND_NAME::BG_Crowd), crowd) << "its source is reused";
    EXPECT_TRUE(src(crowd)->isPlaying());
    EXPECT_FALSE(src(menu)->isPlaying());
}

TEST_F(Sound, GroupSwitchesMuteOnlyTheirOwnSourcesAndAnnounceEveryRecheck) {
    std::vector<std::pair<bool, bool>> rechecks;
    auto sub = SoundManager::EventRecheckAllSound.subscribe(
        [&](bool music, bool sfx) { rechecks.emplace_back(music, sfx); });
    engine::GameObject* music = sm->playSoundBackGround(SOUND_NAME::BG_Crowd);
    engine::GameObject* fx1 = sm->playSoundSFX(SOUND_NAME::Crowd_Out);
    // Drops whatever was announced while the two sources were being made, so the list below holds
    // just the three switch changes.
    rechecks.clear();

    sm->setIsBGMusicOn(false);
    EXPECT_TRUE(src(music)->mute());
    EXPECT_FALSE(src(fx1)->mute());
    sm->setIsSFXOn(false);
    EXPECT_TRUE(src(fx1)->mute());
    sm->setIsBGMusicOn(true);
    EXPECT_FALSE(src(music)->mute());
    EXPECT_TRUE(src(fx1)->mute());
    // Each change announces both switches as (music, effects), not only the one that moved: music
    // off gives (false, true), effects off (false, false), music on again (true, false).
    EXPECT_EQ(rechecks, (std::vector<std::pair<bool, bool>>{{false, true}, {false, false}, {true, false}}));

    // A new effect made while effects are off starts muted.
    engine::GameObject* fx2 = sm->playSoundSFX(SOUND_NAME::Button);
    EXPECT_TRUE(src(fx2)->mute());
    EXPECT_EQ(src(fx2)->effectiveVolume(), 0.0f);
}

TEST_F(Sound, TemporaryMuteAndApplicationPauseRestoreTheSwitchesExactly) {
    engine::GameObject* music = sm->playSoundBackGround(SOUND_NAME::BG_Crowd);
    engine::GameObject* effect = sm->playSoundSFX(SOUND_NAME::Shoot);
    // With the two switches set differently, a restore that simply turned everything on would be
    // caught.
    sm->setIsSFXOn(false); // the player switched effects off

    sm->turnOffSoundTemporary();
    EXPECT_FALSE(sm->IsSFXOn());
    EXPECT_FALSE(sm->IsBGMusicOn());
    EXPECT_TRUE(src(music)->mute());
    sm->recoverSoundState();
    EXPECT_FALSE(sm->IsSFXOn()) << "the group the player switched off stays off";
    EXPECT_TRUE(sm->IsBGMusicOn());
    EXPECT_FALSE(src(music)->mute());

    // Pausing the engine reaches the manager without a direct call and acts like a temporary mute;
    // resuming restores the saved pair.
    fx.engine().setPaused(true);
    EXPECT_FALSE(sm->IsBGMusicOn());
    EXPECT_TRUE(src(music)->mute());
    fx.engine().setPaused(false);
    EXPECT_TRUE(sm->IsBGMusicOn());
    EXPECT_FALSE(sm->IsSFXOn());
    EXPECT_TRUE(src(effect)->mute());
}

TEST_F(Sound, ASecondMuteOrPauseBeforeTheRestoreKeepsThePlayersSwitches) {
    sm->playSoundBackGround(SOUND_NAME::BG_Crowd);
    sm->setIsSFXOn(false); // effects off, music on: what the player chose
    // mute, mute again, restore
    sm->turnOffSoundTemporary();
    // By now both switches already read off. Saving them again would lose the player's choice, so
    // only the first mute may save.
    sm->turnOffSoundTemporary();
    sm->recoverSoundState();
    EXPECT_FALSE(sm->IsSFXOn());
    EXPECT_TRUE(sm->IsBGMusicOn()) << "the second mute saved 'off' over the music switch";
    // two pauses in a row (focus lost twice), one resume
    fx.engine().setPaused(true);
    fx.engine().setPaused(true);
    fx.engine().setPaused(false);
    EXPECT_FALSE(sm->IsSFXOn());
    EXPECT_TRUE(sm->IsBGMusicOn());
    // a pause during a temporary mute comes back to the player's switches too
    sm->turnOffSoundTemporary();
    fx.engine().setPaused(true);
    fx.engine().setPaused(false);
    // The resume alone brings the switches back; recoverSoundState is not called for the mute that
    // came before the pause.
    EXPECT_TRUE(sm->IsBGMusicOn());
    EXPECT_FALSE(sm->IsSFXOn());
}

TEST_F(Sound, ANewSceneHasItsOwnManagerWithBothGroupsOn) {
    sm->setIsSFXOn(false);
    sm->playSoundSFX(SOUND_NAME::Shoot);
    // Held across the load to show that the old manager is really destroyed, since load overwrites
    // sm with the new one.
    engine::Ref<SoundManager> first(sm);
    load("SoundScene");
    // (the new manager may reuse the old one's memory: the old one is gone, not merely moved)
    EXPECT_FALSE(first) << "the old scene's manager is not carried over";
    EXPECT_TRUE(sm->IsSFXOn());
    EXPECT_TRUE(sm->soundSFX.empty());
    EXPECT_EQ(sm->currentThemeSound, SOUND_NAME::None);
}

TEST_F(Sound, PlaysAreTracedByIdentifierName) {
    std::vector<std::string> lines;
    engine::Trace::setSink([&](const std::string& l) { lines.push_back(l); });
    engine::Trace::setOn(true);
    sm->playSoundSFX(SOUND_NAME::GoalKeeper_Catch);
    sm->playSoundBackGround(SOUND_NAME::BG_Crowd);
    SoundManager::onClick_Button();
    // The sink writes into a local vector, so tracing is switched off and the sink removed before
    // the test can return.
    engine::Trace::setOn(false);
    engine::Trace::setSink(nullptr);
    std::vector<std::string> plays;
    for (auto& l : lines)
        if (l.find("\"event\":\"SoundPlay\"") != std::string::npos)
            plays.push_back(l);
    // One line for each request: the effect, the music, and the button click made through the
    // static handler. Other trace events are filtered out above.
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_NE(plays[0].find("\"sound\":\"GoalKeeper_Catch\""), std::string::npos) << plays[0];
    EXPECT_NE(plays[1].find("\"group\":\"music\""), std::string::npos) << plays[1];
    EXPECT_NE(plays[2].find("\"sound\":\"Button\""), std::string::npos) << plays[2];
}

} // namespace
