#include "platform/Platform.h"

#include "engine/core/EngineFixture.h"
#include "engine/core/Log.h"
#include "platform/Backend.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/Consent.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Warnings {
    std::vector<std::string> lines;
    Warnings() {
        engine::Log::setSink([this](engine::LogLevel l, std::string_view m) {
            if (l == engine::LogLevel::Warning)
                lines.emplace_back(m);
        });
    }
    ~Warnings() {
        engine::Log::setSink(nullptr);
        platform::Platform::useDefaults();
    }
};

TEST(Platform, WithoutAFileTheGameRunsOnASoundDesktop) {
    Warnings w;
    platform::Platform::load("");
    EXPECT_TRUE(platform::Platform::networkUp());
    EXPECT_EQ(platform::Platform::backend().dependency, platform::DependencyStatus::Available);
    EXPECT_TRUE(platform::Platform::backend().url.empty());
    int free = 0;
    EXPECT_TRUE(platform::freeMemoryMB(free));
    EXPECT_GT(free, 0);
    EXPECT_TRUE(w.lines.empty());
}

TEST(Platform, ReadsEverySectionItOwns) {
    Warnings w;
    platform::Platform::loadText(R"({"device":{"model":"Pixel","ramMB":2048,"freeMB":300,"apiLevel":24,
        "memoryQueryFails":true},"network":{"up":true,"dropAfterS":5},
        "backend":{"dependency":"updateRequired","latencyMs":250,"url":"http://127.0.0.1:9/c"},
        "remoteConfig":{"file":"r.json","latencyMs":40,"fail":true},
        "ads":{"fill":0.5,"bogus":1}})",
                                 "test.json");
    EXPECT_TRUE(w.lines.empty());
    EXPECT_EQ(platform::deviceModel(), "Pixel");
    EXPECT_EQ(platform::totalRamMB(), 2048);
    EXPECT_EQ(platform::apiLevel(), 24);
    int free = 0;
    EXPECT_FALSE(platform::freeMemoryMB(free));
    EXPECT_EQ(platform::Platform::network().dropAfterS, 5.0);
    EXPECT_EQ(platform::Platform::backend().dependency, platform::DependencyStatus::UpdateRequired);
    EXPECT_EQ(platform::Platform::backend().latencyMs, 250);
    EXPECT_EQ(platform::Platform::remoteConfig().file, "r.json");
    EXPECT_TRUE(platform::Platform::remoteConfig().fail);

    // Another part's section comes back raw; its owner's known keys make the unknown one warn, once.
    auto ads = platform::Platform::section("ads", {"fill"});
    EXPECT_EQ(platform::readNumber(ads, "ads", "fill", 1.0), 0.5);
    (void)platform::Platform::section("ads", {"fill"});
    ASSERT_EQ(w.lines.size(), 1u);
    EXPECT_NE(w.lines[0].find("ads.bogus"), std::string::npos);
    EXPECT_TRUE(platform::Platform::section("consent").is_object());
}

TEST(Platform, BadInputKeepsTheDefaultsWithOneWarningNamingTheKey) {
    struct Case {
        const char* json;
        const char* named; // what the single warning names
    };
    const Case cases[] = {
        {"{not json", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {R"({"device":{"ramMB":"lots"}})", "device.ramMB"},
        {R"({"network":"up"})", "network"},
        {R"({"backend":{"dependency":"maybe"}})", "backend.dependency"},
        {R"({"backend":{"url":"file:///etc/passwd"}})", "backend.url"},
        {R"({"remoteConfig":{"fail":1}})", "remoteConfig.fail"},
        {R"({"weather":{}})", "weather"},
        {R"({"device":{"colour":"red"}})", "device.colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Warnings w;
        platform::Platform::loadText(c.json, "bad.json");
        ASSERT_EQ(w.lines.size(), 1u);
        EXPECT_NE(w.lines[0].find(c.named), std::string::npos) << w.lines[0];
        EXPECT_EQ(platform::totalRamMB(), platform::DeviceInfo{}.ramMB);
        EXPECT_TRUE(platform::Platform::networkUp());
        EXPECT_EQ(platform::Platform::backend().dependency, platform::DependencyStatus::Available);
        EXPECT_TRUE(platform::Platform::backend().url.empty());
        EXPECT_FALSE(platform::Platform::remoteConfig().fail);
    }
}

// A FIFO used to hold start-up for ever (waiting for a writer) and /dev/zero to fill memory: only
// regular files of bounded size are read, anything else is refused at once with one warning.
TEST(Platform, OnlyRegularFilesOfBoundedSizeAreRead) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("topbins-platform-files-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = (dir / "big.json").string();
    { std::ofstream touch(big); }
    fs::resize_file(big, 4u << 20);
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir.string(), "not a regular file"},
        {big, "larger than"},
        {(dir / "missing.json").string(), "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Warnings w;
        platform::Platform::load(c.path);
        ASSERT_EQ(w.lines.size(), 1u);
        EXPECT_NE(w.lines[0].find(c.says), std::string::npos) << w.lines[0];
        EXPECT_TRUE(platform::Platform::networkUp()) << "a sound desktop";
        std::string text, why;
        EXPECT_FALSE(platform::readRegularFile(c.path, 1u << 20, text, why));
        EXPECT_TRUE(text.empty());
    }
    fs::remove_all(dir);
}

// A wait that a file sets is held within bounds: {"webview":{"delayS":1e308}} held the splash for
// ever without a word.
TEST(Platform, EveryWaitAFileSetsIsBounded) {
    struct Case {
        const char* json;
        double seconds;
        bool warns;
    };
    const Case cases[] = {
        {R"({"delayS":1e308})", platform::kMaxFileDelaySeconds, true},
        {R"({"delayS":-5})", 0.0, true},
        {R"({"delayS":2.5})", 2.5, false},
        {R"({})", 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Warnings w;
        const auto j = nlohmann::json::parse(c.json);
        EXPECT_EQ(platform::readDelaySeconds(j, "webview", "delayS", 1.0), c.seconds);
        EXPECT_EQ(w.lines.size(), c.warns ? 1u : 0u);
    }
    Warnings w;
    platform::Platform::loadText(R"({"backend":{"latencyMs":1e300},"remoteConfig":{"latencyMs":-3}})", "t");
    EXPECT_EQ(platform::Platform::backend().latencyMs,
              static_cast<int>(platform::kMaxFileDelaySeconds * 1000));
    EXPECT_EQ(platform::Platform::remoteConfig().latencyMs, 0);
    EXPECT_EQ(w.lines.size(), 2u);
}

TEST(Platform, StorePageAndAddressesAreSafe) {
    EXPECT_EQ(platform::storePageUrl("com.topbins.football"),
              "https://play.google.com/store/apps/details?id=com.topbins.football");
    EXPECT_EQ(platform::storePageUrl("a&b=c d/é"),
              "https://play.google.com/store/apps/details?id=a%26b%3Dc%20d%2F%C3%A9");
    EXPECT_EQ(platform::redactUrl("http://user:secret@host:8080/events"), "http://***@host:8080/events");
    EXPECT_EQ(platform::redactUrl("https://host/x?token=abc", true), "https://host/x?***");
    EXPECT_EQ(platform::redactUrl("https://host/a@b"), "https://host/a@b");

    std::vector<std::string> opened;
    platform::Hooks h;
    h.openUrl = [&](const std::string& u) {
        opened.push_back(u);
        return true;
    };
    platform::setHooks(h);
    Warnings w;
    EXPECT_TRUE(platform::openURL("https://example.org/page"));
    EXPECT_FALSE(platform::openURL("file:///etc/passwd"));
    EXPECT_FALSE(platform::openURL("javascript:alert(1)"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/page"}));
    EXPECT_EQ(w.lines.size(), 2u);
    platform::setHooks({});
}

// Two engines in one process are two devices: the description, the SDK's start-up, the consent
// answer and the analytics session of one are not the other's, and the second going leaves the
// first as it was.
TEST(Platform, EachEngineIsADeviceOfItsOwn) {
    testsupport::CoreFixture phone;
    platform::Platform::loadText(R"({"device":{"model":"Pixel"},"consent":{"status":"required"}})", "phone");
    platform::MobileAds::initialize({});
    platform::ConsentInformation::update({}, {});
    ASSERT_TRUE(platform::Analytics::setCollectionEnabled(true)); // no data folder: in memory
    platform::Analytics::logEvent("PhoneEvent");
    phone.simulate(1.0);
    ASSERT_TRUE(platform::MobileAds::initialized());
    ASSERT_EQ(platform::ConsentInformation::status(), platform::ConsentStatus::Required);
    {
        testsupport::CoreFixture tablet;
        EXPECT_EQ(platform::deviceModel(), "Desktop");
        EXPECT_FALSE(platform::MobileAds::initialized());
        EXPECT_EQ(platform::ConsentInformation::status(), platform::ConsentStatus::Unknown);
        EXPECT_FALSE(platform::Analytics::collectionEnabled());
        EXPECT_EQ(platform::Analytics::pending(), 0);
        platform::Platform::loadText(R"({"device":{"model":"Tab"}})", "tablet");
        platform::MobileAds::initialize({});
        ASSERT_TRUE(platform::Analytics::setCollectionEnabled(true));
        platform::Analytics::logEvent("TabletEvent");
        platform::Analytics::logEvent("TabletEvent");
        tablet.simulate(1.0);
        EXPECT_EQ(platform::Analytics::pending(), 2);
    }
    EXPECT_EQ(platform::deviceModel(), "Pixel");
    EXPECT_TRUE(platform::MobileAds::initialized());
    EXPECT_EQ(platform::ConsentInformation::status(), platform::ConsentStatus::Required);
    EXPECT_TRUE(platform::Analytics::collectionEnabled());
    EXPECT_EQ(platform::Analytics::pending(), 1);
}

} // namespace
