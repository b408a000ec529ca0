// The modules beside the executable: a missing HTTP module fails requests as refused ones (and the
// outbox keeps its events), a missing sound module means one log line and silence; the real
// modules, where the build put them, take over from the first request or sound.
#include "app/Modules.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/Log.h"
#include "platform/Backend.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "support/ScratchDevice.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// where the build puts the modules, beside the game
const std::string kBuiltModules = std::string(TOPBINS_BINARY_DIR) + "/app";

/// A device with its data folder (also a folder without modules); the HTTP client goes back to
/// none at the end.
class Modules : public testsupport::ScratchDevice {
protected:
    Modules() : ScratchDevice("modules") {}
    void TearDown() override {
        ScratchDevice::TearDown();
        platform::setHttpClient(nullptr);
    }
    int linesWith(const std::string& part) const {
        int n = 0;
        for (const auto& l : logs)
            n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

struct HttpCase {
    const char* name;
    bool built; // the build's module folder, else one without modules
    const char* says;
};

class ModuleHttp : public Modules, public ::testing::WithParamInterface<HttpCase> {};

TEST_P(ModuleHttp, ARequestNobodyAnswersFailsAsRefusedWithItsReason) {
    platform::setHttpClient(app::moduleHttpClient(GetParam().built ? kBuiltModules : dir_.string()));
    // port 9 (discard) on the loopback address: nothing listens there on a build machine
    for (int i = 0; i < 2; ++i) {
        const platform::HttpResult post =
            platform::httpPost("http://127.0.0.1:9/events", "{\"seq\":1}\n", "application/x-ndjson", 500);
        EXPECT_EQ(post.status, 0);
        EXPECT_NE(post.error.find(GetParam().says), std::string::npos) << post.error;
        const platform::HttpResult get = platform::httpGet("http://127.0.0.1:9/config", 500);
        EXPECT_EQ(get.status, 0);
        EXPECT_TRUE(get.body.empty());
        EXPECT_FALSE(get.error.empty());
    }
    // a missing module is told once, not at every request
    EXPECT_EQ(linesWith("HTTP: no HTTP module"), GetParam().built ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Folders, ModuleHttp,
                         ::testing::Values(HttpCase{"withoutTheModule", false, "no HTTP module"},
                                           HttpCase{"besideTheGame", true, "127.0.0.1"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Modules, WithoutTheHttpModuleTheOutboxKeepsItsEvents) {
    platform::setHttpClient(app::moduleHttpClient(dir_.string()));
    platform::Platform::loadText(R"({"backend": {"url": "http://127.0.0.1:9"}})", "test");
    platform::Analytics::setRetryDelaysMs(20, 200);
    ASSERT_TRUE(platform::Analytics::setCollectionEnabled(true));
    for (int i = 0; i < 3; ++i)
        platform::Analytics::logEvent("e" + std::to_string(i));
    EXPECT_FALSE(platform::Analytics::flush(300));
    EXPECT_EQ(platform::Analytics::pending(), 3);
    platform::shutdownBackend(100);
}

struct SoundCase {
    const char* name;
    bool built;         // the build's module folder, else one without modules
    const char* driver; // SDL's audio driver for the module to open
    const char* says;   // the one line that explains the silence
};

class ModuleSound : public Modules, public ::testing::WithParamInterface<SoundCase> {
protected:
    void SetUp() override {
        Modules::SetUp();
        const char* old = std::getenv("SDL_AUDIODRIVER");
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("SDL_AUDIODRIVER", GetParam().driver, 1);
    }
    void TearDown() override {
        if (saved_)
            setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        Modules::TearDown();
    }
    std::optional<std::string> saved_;
};

TEST_P(ModuleSound, NoSoundMeansOneLineAndSilence) {
    auto out = app::moduleSoundOutput(GetParam().built ? kBuiltModules : dir_.string());
    EXPECT_TRUE(logs.empty()) << "nothing is opened before the first sound";
    auto clip = engine::AudioClip::create("beep", 0.5f);
    out->setAllPaused(true);
    out->play(1, clip, 0.8f, 1.0f, false, 0.0f);
    out->play(2, clip, 0.8f, 1.0f, true, 0.25f);
    out->setVolume(2, 0.3f);
    out->setPaused(2, true);
    out->setAllPaused(false);
    out->stop(1);
    out->stop(2);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(GetParam().says), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("playing silent"), std::string::npos) << logs[0];
}

INSTANTIATE_TEST_SUITE_P(Folders, ModuleSound,
                         ::testing::Values(SoundCase{"withoutTheModule", false, "dummy", "no sound module"},
                                           SoundCase{"withoutADevice", true, "no-such-driver", "Sound: no "}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ModuleEntry, AMissingModuleOrEntrySaysWhy) {
    std::string why;
    EXPECT_EQ(app::moduleEntry<decltype(topbinsHttpClient)>("", app::kHttpModule, "topbinsHttpClient", why),
              nullptr);
    EXPECT_FALSE(why.empty());
    why.clear();
    EXPECT_EQ(
        app::moduleEntry<decltype(topbinsHttpClient)>(kBuiltModules, app::kHttpModule, "noSuchEntry", why),
        nullptr);
    EXPECT_NE(why.find("noSuchEntry"), std::string::npos) << why;
}

} // namespace
