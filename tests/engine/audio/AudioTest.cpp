/*
 * Checks sound playback from AudioSource calls down to the voices held by a silent output, and the
 * loading of WAV clips from disk. Playback tests advance simulated frames and compare what the
 * source reports, such as its time and whether it plays, with the voice that the output holds
 * under the source's id. File tests build WAV bytes with wav(), write them under a temporary
 * resource root and load them by path without the extension. Resource roots, the clip cache and
 * the log sink outlive a single test, so the file fixture sets them up and puts them back around
 * each one.
 */
#include "engine/audio/Audio.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;

namespace {

/// A headless engine with an audio system on the silent output, at 50 frames per second.
class AudioFixture : public ::testing::Test {
protected:
    AudioFixture() {
        auto out = std::make_unique<SilentAudioOutput>();
        // The pointer must be taken before the move. The system then owns the output, and out_
        // just looks into it.
        out_ = out.get();
        fx_.engine().addSystem(std::make_unique<AudioSystem>(std::move(out)));
    }

    AudioSource *source(const AudioClipPtr &clip, bool loop = false) {
        // The callback sets the fields before the source can start by itself. Playing on awake is
        // the default, as a later test shows, so it is switched off here to let each test choose
        // when to play.
        return GameObject::create("Speaker")->addComponentWith<AudioSource>([&](AudioSource &s) {
            s.clip = clip;
            s.loop = loop;
            s.playOnAwake = false;
        });
    }
    // Steps of 0.02 s. Reported times can be off by a frame, hence the tolerance of 0.021 in many
    // checks.
    void seconds(double s) { fx_.simulate(s, 0.02f); }
    // Gives null once the output no longer holds the voice. The result points into the output's
    // map, so look it up again after anything that may end the voice.
    const SilentAudioOutput::Voice *voice(VoiceId id) const {
        auto it = out_->voices().find(id);
        return it == out_->voices().end() ? nullptr : &it->second;
    }

    testsupport::CoreFixture fx_;
    SilentAudioOutput *out_ = nullptr;
};

TEST_F(AudioFixture, NonLoopingClipStopsAfterItsLengthOnTheUnscaledClock) {
    AudioSource *s = source(AudioClip::create("whistle", 1.0f));
    s->play();
    ASSERT_TRUE(s->isPlaying());
    // The id is kept because the test must look up this same voice after the clip has ended.
    const VoiceId v = s->voice();
    ASSERT_NE(voice(v), nullptr);
    Time::setTimeScale(0.0f); // a frozen game (pause menu, slow motion) does not hold sounds
    seconds(0.9);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.9f, 0.021f);
    // The total is now 1.1 s, past the 1 s clip. The end resets the time to 0 and removes the
    // voice from the output.
    seconds(0.2);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(voice(v), nullptr);
    EXPECT_TRUE(out_->voices().empty());
}

TEST_F(AudioFixture, PitchShortensTheClipAndPlayRestarts) {
    AudioSource *s = source(AudioClip::create("shoot", 1.0f));
    // At double pitch the 1 s clip lasts 0.5 s, so it is still running at 0.4 s.
    s->setPitch(2.0f);
    s->play();
    seconds(0.4);
    EXPECT_TRUE(s->isPlaying());
    const VoiceId first = s->voice();
    s->play(); // from the start again, on a new voice
    EXPECT_NE(s->voice(), first);
    EXPECT_EQ(voice(first), nullptr);
    EXPECT_EQ(s->time(), 0.0f);
    // Without the restart, 0.8 s would have passed and the clip would be over. Counted from the
    // second play() it is at 0.4 s, and the next 0.2 s takes it past 0.5 s.
    seconds(0.4);
    EXPECT_TRUE(s->isPlaying());
    seconds(0.2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioFixture, LoopKeepsPlayingAndWrapsTime) {
    AudioSource *s = source(AudioClip::create("BG_crowd", 0.5f), true);
    s->play();
    seconds(1.7);
    EXPECT_TRUE(s->isPlaying());
    // Three full rounds of 0.5 s take 1.5 s, which leaves 0.2 s into the fourth.
    EXPECT_NEAR(s->time(), 0.2f, 0.03f);
    ASSERT_NE(voice(s->voice()), nullptr);
    EXPECT_TRUE(voice(s->voice())->loop);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(out_->voices().empty());
}

TEST_F(AudioFixture, MuteSilencesWithoutStoppingAndGlobalVolumeScalesEveryVoice) {
    AudioSource *music = source(AudioClip::create("BG_Football_Menu", 10.0f), true);
    AudioSource *sfx = source(AudioClip::create("button", 10.0f));
    music->setVolume(0.8f);
    music->play();
    sfx->play();
    music->setMute(true);
    seconds(0.5);
    EXPECT_TRUE(music->isPlaying());
    // Mute works through the volume of the voice, which stays in the output and keeps its time
    // running.
    EXPECT_FLOAT_EQ(voice(music->voice())->volume, 0.0f);
    EXPECT_NEAR(music->time(), 0.5f, 0.021f);

    AudioListener::setVolume(0.5f);
    EXPECT_FLOAT_EQ(voice(sfx->voice())->volume, 0.5f);
    EXPECT_FLOAT_EQ(voice(music->voice())->volume, 0.0f);
    music->setMute(false);
    // The source's 0.8 times the listener's 0.5. The source volume survived the mute.
    EXPECT_FLOAT_EQ(voice(music->voice())->volume, 0.4f);
    // A voice started later is scaled too.
    sfx->playOneShot(AudioClip::create("ball_hit_bar", 0.3f), 0.5f);
    EXPECT_EQ(out_->voices().size(), 3u);
    // The newest voice is expected last in the map, under the highest id. Its volume is the
    // one-shot scale 0.5 times the listener's 0.5, with the source itself at full volume.
    EXPECT_FLOAT_EQ(out_->voices().rbegin()->second.volume, 0.25f);
    AudioListener::setVolume(2.0f); // clamped
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_FLOAT_EQ(voice(music->voice())->volume, 0.8f);
}

TEST_F(AudioFixture, OneShotsOverlapEndOnTheirOwnAndStopWithTheSource) {
    AudioSource *s = source(AudioClip::create("theme", 5.0f));
    s->play();
    auto hit = AudioClip::create("ball_hit_net", 0.3f);
    s->playOneShot(hit);
    s->playOneShot(hit);
    EXPECT_EQ(s->oneShotCount(), 2);
    // Longer than the 0.3 s hits but well short of the 5 s theme, so the one-shots end while the
    // main clip goes on.
    seconds(0.4);
    EXPECT_EQ(s->oneShotCount(), 0);
    EXPECT_TRUE(s->isPlaying());
    s->playOneShot(hit);
    // Stopping ends the main clip and the one-shot just started, leaving the output with no
    // voices.
    s->stop();
    EXPECT_EQ(s->oneShotCount(), 0);
    EXPECT_TRUE(out_->voices().empty());
    s->playOneShot(nullptr); // harmless
    EXPECT_EQ(s->oneShotCount(), 0);
}

TEST_F(AudioFixture, PauseHoldsTimeAndTheListenerPauseHoldsEverything) {
    AudioSource *s = source(AudioClip::create("crowd_out", 2.0f));
    s->play();
    seconds(0.5);
    s->pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    EXPECT_TRUE(voice(s->voice())->paused);
    // Longer than the whole 2 s clip, so a clock that kept running during the pause would have
    // ended it.
    seconds(3.0);
    EXPECT_TRUE(s->isPaused());
    s->unPause();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 0.021f);

    AudioListener::setPause(true);
    EXPECT_TRUE(out_->allPaused());
    seconds(3.0);
    // Unlike a pause on the source, a listener pause leaves isPlaying() true while time stands
    // still.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 0.021f);
    AudioListener::setPause(false);
    EXPECT_FALSE(out_->allPaused());
    // Playback resumes from 0.5 s, so 1.6 s more reaches 2.1 s, just past the end.
    seconds(1.6);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioFixture, DisablingStopsPlayOnAwakeStartsAndDestroyingSilences) {
    auto clip = AudioClip::create("BG_Football_Fast", 4.0f);
    AudioSource *s = GameObject::create("Music")->addComponentWith<AudioSource>([&](AudioSource &a) {
        a.clip = clip;
        a.loop = true;
    });
    EXPECT_TRUE(s->isPlaying()); // playOnAwake
    s->gameObject()->setActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(out_->voices().empty());
    s->play(); // inactive: ignored
    EXPECT_FALSE(s->isPlaying());
    // Activating the object again starts the clip anew, because playOnAwake was left on.
    s->gameObject()->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    GameObject::destroy(s->gameObject());
    // The voices are checked after a frame has run, not right after the destroy call.
    fx_.step();
    EXPECT_TRUE(out_->voices().empty());
}

TEST_F(AudioFixture, ANewOutputPicksUpWhatIsPlaying) {
    AudioSource *s = source(AudioClip::create("BG_crowd", 10.0f), true);
    s->play();
    seconds(1.0);
    auto next = std::make_unique<SilentAudioOutput>();
    SilentAudioOutput *n = next.get();
    fx_.engine().system<AudioSystem>()->setOutput(std::move(next));
    // voice() reads through out_, so it must point to the new output before the lookups below.
    out_ = n;
    ASSERT_NE(voice(s->voice()), nullptr);
    // The new output is told to begin 1 s into the clip, where the source had got to, rather than
    // from the start.
    EXPECT_NEAR(voice(s->voice())->startSeconds, 1.0f, 0.021f);
    EXPECT_TRUE(voice(s->voice())->loop);
}

TEST_F(AudioFixture, PlaysAreTracedByClipName) {
    std::vector<std::string> lines;
    Trace::setSink([&](const std::string &l) { lines.push_back(l); });
    Trace::setOn(true);
    AudioSource *s = source(AudioClip::create("whistle", 1.0f));
    s->play();
    Trace::setOn(false);
    // The sink holds a reference to the local vector, so it has to be removed before the test
    // returns.
    Trace::setSink({});
    // Exactly one line: creating the source must add none, and play() must add just one.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"AudioPlay\""), std::string::npos);
    EXPECT_NE(lines[0].find("\"whistle\""), std::string::npos);
}

// ---- clips from files ----

std::vector<std::uint8_t> wav(int channels, int rate, int bits, std::uint16_t format, std::size_t frames,
                              bool truncateData = false) {
    std::vector<std::uint8_t> b;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // Bytes in one frame across its channels: 2 channels of 16 bits give 4, so 44100 frames need
    // 176400 bytes. The division is in whole numbers, so one 4-bit channel gives 0 and no data
    // bytes.
    const std::uint32_t block = static_cast<std::uint32_t>(channels * bits / 8);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * block;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    u32(36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'L', 'I', 'S', 'T'});
    u32(3); // an odd-sized chunk we skip, with its pad byte
    // Three bytes of content and one of padding. A reader that moved on by 3 instead of 4 would
    // miss the format chunk that follows.
    b.insert(b.end(), {'a', 'b', 'c', 0});
    b.insert(b.end(), {'f', 'm', 't', ' '});
    // Size of the fields up to the data chunk: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(16);
    u16(format);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * block);
    u16(static_cast<std::uint16_t>(block));
    u16(static_cast<std::uint16_t>(bits));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(dataBytes);
    const std::size_t have = truncateData ? dataBytes / 2 : dataBytes;
    // Filler that wraps at 256. The tests check how many samples come out, not their values.
    for (std::size_t i = 0; i < have; ++i)
        b.push_back(static_cast<std::uint8_t>(i * 7));
    return b;
}

class AudioFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() / ("topbins-snd-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "Sound");
        // Saved before clearing so that TearDown() can restore the roots in the same order.
        saved_ = Resources::roots();
        Resources::clearRoots();
        Resources::addRoot(dir_.string());
        // Clips are cached by path, so one loaded earlier could otherwise hide the file written by
        // this test.
        AudioClip::clearCache();
        Log::setSink([this](LogLevel l, std::string_view m) {
            if (l == LogLevel::Warning)
                warnings_.emplace_back(m);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the fixture is.
        Log::setSink({});
        Resources::clearRoots();
        for (auto &r : saved_)
            Resources::addRoot(r);
        AudioClip::clearCache();
        std::filesystem::remove_all(dir_);
    }
    // The folder part of rel must already exist; SetUp() creates "Sound". The temporary stream
    // closes at the end of the statement, so the bytes are on disk before a load.
    void write(const std::string &rel, const std::vector<std::uint8_t> &bytes) {
        std::ofstream(dir_ / rel, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path dir_;
    std::vector<std::string> saved_;
    std::vector<std::string> warnings_;
};

TEST_F(AudioFiles, WavLengthComesFromItsFormatAndData) {
    // The expected seconds are frames divided by rate, for example 11025 / 22050 = 0.5. The rows
    // vary the sample width and channel count, and one uses format 3, floating point, where the
    // others use 1, integer PCM.
    struct Case {
        const char *file;
        int channels, rate, bits;
        std::uint16_t format;
        std::size_t frames;
        float seconds;
    } cases[] = {
        {"shoot", 1, 22050, 16, 1, 11025, 0.5f},      {"whistle", 2, 44100, 16, 1, 44100, 1.0f},
        {"button", 1, 8000, 8, 1, 2000, 0.25f},       {"crowd_out", 2, 48000, 32, 3, 12000, 0.25f},
        {"se_burst07", 1, 16000, 24, 1, 4000, 0.25f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        write(std::string("Sound/") + c.file + ".wav", wav(c.channels, c.rate, c.bits, c.format, c.frames));
        auto clip = AudioClip::load(std::string("Sound/") + c.file);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, c.file);
        EXPECT_EQ(clip->path, std::string("Sound/") + c.file);
        EXPECT_NEAR(clip->length, c.seconds, 1e-6f);
        EXPECT_EQ(clip->channels, c.channels);
        // Loading reads the header only; the samples come when asked for.
        EXPECT_TRUE(clip->samples.empty());
        EXPECT_TRUE(clip->loadSamples());
        // One sample per channel per frame: the stereo "whistle" has 44100 * 2 = 88200.
        EXPECT_EQ(clip->samples.size(), c.frames * static_cast<std::size_t>(c.channels));
        EXPECT_EQ(AudioClip::load(std::string("Sound/") + c.file), clip); // cached
    }
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(AudioFiles, MissingOrBrokenClipsAreNullWithOneWarningEachAndPlayNothing) {
    // A file header with no chunks after it, so there is neither a format nor data to find.
    write("Sound/broken.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    write("Sound/adpcm.wav", wav(1, 22050, 4, 2, 100));
    write("Sound/short.wav", wav(1, 1000, 16, 1, 1000, /*truncateData=*/true));
    EXPECT_EQ(AudioClip::load("Sound/nothing_here"), nullptr);
    EXPECT_EQ(AudioClip::load("Sound/nothing_here"), nullptr);
    EXPECT_EQ(AudioClip::load("Sound/broken"), nullptr);
    EXPECT_EQ(AudioClip::load("Sound/broken"), nullptr);
    EXPECT_EQ(AudioClip::load("Sound/adpcm"), nullptr);
    EXPECT_EQ(AudioClip::load("../outside"), nullptr);
    // Six loads but four warnings: a failed path is remembered, so the second try for
    // "nothing_here" and "broken" stays silent. The path that leaves the root is refused with a
    // warning as well.
    ASSERT_EQ(warnings_.size(), 4u);
    EXPECT_NE(warnings_[0].find("Sound/nothing_here"), std::string::npos);
    EXPECT_NE(warnings_[1].find("Sound/broken"), std::string::npos);
    // A data chunk cut short keeps what is there.
    auto cut = AudioClip::load("Sound/short");
    ASSERT_NE(cut, nullptr);
    // The header promises 1000 frames of 2 bytes, but 1000 bytes are there. That makes 500 frames,
    // or 0.5 s at 1000 Hz.
    EXPECT_NEAR(cut->length, 0.5f, 1e-6f);

    testsupport::CoreFixture fx;
    fx.engine().addSystem(std::make_unique<AudioSystem>());
    AudioSource *s = GameObject::create("Speaker")->addComponent<AudioSource>();
    // A failed load leaves the clip null, and play() must then leave the source stopped, both at
    // once and over the following frames.
    s->clip = AudioClip::load("Sound/nothing_here");
    s->play();
    EXPECT_FALSE(s->isPlaying());
    fx.step(5);
    EXPECT_FALSE(s->isPlaying());
}

// No AudioSystem is added to this engine, so whether a source is playing must be kept by the
// source itself and not depend on an output.
TEST(AudioWithoutSystem, SourcesStillKeepTheirState) {
    testsupport::CoreFixture fx;
    AudioSource *s = GameObject::create("Speaker")->addComponent<AudioSource>();
    s->clip = AudioClip::create("x", 1.0f);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    EXPECT_FALSE(s->isPlaying());
}

} // namespace
