#include "platform/Platform.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <string>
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

} // namespace
