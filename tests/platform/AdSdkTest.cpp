#include "platform/ads/AdSdk.h"

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/ui/Widgets.h"
#include "platform/Platform.h"
#include "platform/ads/Consent.h"
#include "platform/ads/HouseAdView.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

using platform::AdFormat;
using platform::FullScreenAd;

constexpr const char* kUnit = "tb-house-pub-1234567890123456/1234567890";

/// A headless engine with the platform described by `json` and the trace recorded.
class AdSdk : public ::testing::Test, public testsupport::CoreFixture {
public:
    AdSdk() {
        engine::Log::setSink([](engine::LogLevel, std::string_view) {});
        engine::Trace::setSink([this](const std::string& l) { trace.push_back(l); });
        engine::Trace::setOn(true);
    }
    ~AdSdk() override {
        engine::Trace::setOn(false);
        engine::Trace::setSink(nullptr);
        engine::Log::setSink(nullptr);
    }
    void use(const char* json) { platform::Platform::loadText(json, "test"); }
    void initialize() {
        bool done = false;
        platform::MobileAds::initialize(
            [&](const platform::InitializationStatus* s) { done = s != nullptr; });
        simulate(1.0);
        ASSERT_TRUE(done);
    }
    std::shared_ptr<FullScreenAd> loadOne(AdFormat f, const platform::AdError** errOut = nullptr) {
        std::shared_ptr<FullScreenAd> got;
        static platform::AdError lastError;
        bool answered = false;
        FullScreenAd::load(f, kUnit, {}, [&](std::shared_ptr<FullScreenAd> ad, const platform::AdError* e) {
            answered = true;
            got = std::move(ad);
            if (e)
                lastError = *e;
            if (errOut)
                *errOut = e ? &lastError : nullptr;
        });
        simulate(1.0);
        EXPECT_TRUE(answered);
        return got;
    }
    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (auto& l : trace)
            if (l.find("\"event\":\"Ad\"") != std::string::npos) {
                const auto p = l.find("\"op\":\"") + 6;
                out.push_back(l.substr(p, l.find('"', p) - p));
            }
        return out;
    }
    std::vector<std::string> trace;
};

TEST_F(AdSdk, InitialisationReportsTheAdaptersOrFailsAndCanBeTriedAgain) {
    use(R"({"ads":{"adapters":{"HouseAds":"ready","Backfill":"notReady"},"initLatencyMs":500}})");
    const platform::InitializationStatus* seen = nullptr;
    std::map<std::string, platform::AdapterState> adapters;
    platform::MobileAds::initialize([&](const platform::InitializationStatus* s) {
        seen = s;
        for (auto& [k, v] : s->adapters)
            adapters[k] = v.state;
    });
    simulate(0.4);
    EXPECT_EQ(seen, nullptr); // the latency is real
    simulate(0.2);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(adapters["HouseAds"], platform::AdapterState::Ready);
    EXPECT_EQ(adapters["Backfill"], platform::AdapterState::NotReady);

    restartEngine(); // a new device starts its SDK afresh
    use(R"({"ads":{"initFails":true}})");
    int calls = 0;
    bool gotNull = false;
    platform::MobileAds::initialize([&](const platform::InitializationStatus* s) {
        ++calls;
        gotNull = s == nullptr;
    });
    simulate(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(gotNull);
    EXPECT_FALSE(platform::MobileAds::initialized());
}

TEST_F(AdSdk, LoadsFailAsConfiguredAndFillFollowsTheSeed) {
    struct Case {
        const char* json;
        bool init;
        const char* unit;
        const char* code;
    };
    const Case cases[] = {
        {R"({})", true, kUnit, nullptr},
        {R"({"ads":{"loadError":"network"}})", true, kUnit, "network"},
        {R"({"ads":{"loadError":"internal"}})", true, kUnit, "internal"},
        {R"({"ads":{"fill":0}})", true, kUnit, "noFill"},
        {R"({"network":false})", true, kUnit, "network"},
        {R"({})", false, kUnit, "internal"},
        {R"({})", true, "ca-app-pub-1/2", "invalidRequest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.json) + " " + c.unit);
        restartEngine();
        use(c.json);
        if (c.init)
            initialize();
        std::shared_ptr<FullScreenAd> ad;
        std::string code = "-";
        int answers = 0;
        FullScreenAd::load(AdFormat::Interstitial, c.unit, {},
                           [&](std::shared_ptr<FullScreenAd> a, const platform::AdError* e) {
                               ++answers;
                               ad = std::move(a);
                               code = e ? e->code : "";
                           });
        simulate(1.0);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(code, c.code ? c.code : "");
        EXPECT_EQ(ad != nullptr, c.code == nullptr); // an ad or an error, never both
    }

    // A fill of one half fills about half of the loads, the same run gives the same draws, and
    // the draws never touch the game's random source.
    auto draws = [&](double fill) {
        restartEngine();
        engine::Random::seed(7);
        use(fill < 1.0 ? R"({"ads":{"fill":0.5,"loadLatencyMs":0}})" : R"({"ads":{"loadLatencyMs":0}})");
        initialize();
        std::string filled;
        for (int i = 0; i < 200; ++i)
            FullScreenAd::load(
                AdFormat::Rewarded, kUnit, {},
                [&](std::shared_ptr<FullScreenAd> a, const platform::AdError*) { filled += a ? '1' : '0'; });
        step(2);
        filled += ' ' + std::to_string(platform::AdSdk::randomRange(0, 1000));
        return std::pair{filled, engine::Random::next()};
    };
    const auto [a, gameNext] = draws(0.5);
    EXPECT_EQ(a, draws(0.5).first);
    const auto ones = std::count(a.begin(), a.end(), '1');
    EXPECT_GT(ones, 70);
    EXPECT_LT(ones, 130);
    EXPECT_EQ(draws(1.0).second, gameNext);
    engine::Random::seed(7);
    EXPECT_EQ(engine::Random::next(), gameNext);
}

TEST_F(AdSdk, AShownAdOpensClosesAndPaysARewardOnlyWhenWatchedToItsEnd) {
    use(R"({"ads":{"durationS":4}})");
    initialize();
    struct Case {
        bool closeEarly;
        bool rewarded;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.closeEarly);
        trace.clear();
        auto ad = loadOne(AdFormat::Rewarded);
        ASSERT_TRUE(ad && ad->canShow());
        int rewards = 0;
        std::vector<std::string> events;
        engine::SubscriptionBag bag;
        bag += ad->onOpened.subscribe([&] { events.push_back("opened"); });
        bag += ad->onClosed.subscribe([&] { events.push_back("closed"); });
        ad->show([&](platform::AdReward r) {
            ++rewards;
            EXPECT_GT(r.amount, 0.0);
        });
        EXPECT_TRUE(events.empty()); // nothing happens inside the call
        EXPECT_FALSE(ad->canShow());
        step(2);
        ASSERT_EQ(events, std::vector<std::string>{"opened"});
        EXPECT_TRUE(FullScreenAd::anyShowing());
        engine::GameObject* close = engine::GameObject::find("AdClose");
        EXPECT_EQ(close, nullptr); // the close button waits for the countdown
        simulate(platform::HouseAdView::kCloseAfterS);
        close = engine::GameObject::find("AdClose");
        ASSERT_NE(close, nullptr);
        if (c.closeEarly)
            close->getComponent<engine::Button>()->click();
        simulate(3.0);
        EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed"}));
        EXPECT_EQ(rewards, c.rewarded ? 1 : 0);
        EXPECT_FALSE(FullScreenAd::anyShowing());
        EXPECT_EQ(engine::GameObject::find("HouseAd"), nullptr);
        const auto o = ops();
        EXPECT_EQ(std::count(o.begin(), o.end(), "reward"), c.rewarded ? 1 : 0);
        EXPECT_NE(std::find(o.begin(), o.end(), "impression"), o.end());
    }
}

TEST_F(AdSdk, ShowFailuresAndSecondShowsRaiseFailedToShow) {
    use(R"({"ads":{"showFails":true}})");
    initialize();
    auto ad = loadOne(AdFormat::Interstitial);
    ASSERT_TRUE(ad);
    std::string error;
    engine::SubscriptionBag bag;
    bag += ad->onFailedToShow.subscribe([&](platform::AdError e) { error = e.code; });
    bag += ad->onOpened.subscribe([&] { ADD_FAILURE() << "a failing show opened"; });
    ad->show();
    simulate(0.5);
    EXPECT_EQ(error, "internal");
    error.clear();
    ad->show(); // already used
    step(2);
    EXPECT_EQ(error, "internal");
    EXPECT_FALSE(FullScreenAd::anyShowing());
}

TEST_F(AdSdk, DestroyingAShowingAdTakesTheCardDownSilently) {
    use(R"({})");
    initialize();
    auto ad = loadOne(AdFormat::Interstitial);
    bool closed = false;
    auto sub = ad->onClosed.subscribe([&] { closed = true; });
    ad->show();
    step(2);
    ASSERT_TRUE(FullScreenAd::anyShowing());
    ad->destroy();
    step(2);
    EXPECT_FALSE(FullScreenAd::anyShowing());
    EXPECT_EQ(engine::GameObject::find("HouseAd"), nullptr);
    EXPECT_FALSE(closed);
}

TEST_F(AdSdk, ConsentFormAnswersAndFailures) {
    struct Case {
        const char* json;
        platform::ConsentStatus after;
        bool formShown;
        bool formError;
    };
    const Case cases[] = {
        {R"({"consent":{"status":"required","answer":"accept"}})", platform::ConsentStatus::Obtained, true,
         false},
        {R"({"consent":{"status":"required","answer":"decline"}})", platform::ConsentStatus::Required, true,
         false},
        {R"({"consent":{"status":"required","answer":"close"}})", platform::ConsentStatus::Required, true,
         false},
        {R"({"consent":{"status":"required","formFails":true}})", platform::ConsentStatus::Required, false,
         true},
        {R"({})", platform::ConsentStatus::NotRequired, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        restartEngine();
        use(c.json);
        bool updated = false;
        platform::ConsentInformation::update({},
                                             [&](const platform::FormError* e) { updated = e == nullptr; });
        simulate(0.5);
        ASSERT_TRUE(updated);
        int dismissed = 0;
        bool gotError = false;
        platform::ConsentForm::loadAndShowIfRequired([&](const platform::FormError* e) {
            ++dismissed;
            gotError = e != nullptr;
        });
        step(2);
        EXPECT_EQ(platform::ConsentForm::showing(), c.formShown);
        if (c.formShown) {
            EXPECT_NE(engine::GameObject::find("Consent"), nullptr);
            EXPECT_NE(engine::GameObject::find("Do not consent"), nullptr);
        }
        simulate(1.5); // a headless run answers after a short delay
        EXPECT_FALSE(platform::ConsentForm::showing());
        EXPECT_EQ(dismissed, 1);
        EXPECT_EQ(gotError, c.formError);
        EXPECT_EQ(platform::ConsentInformation::status(), c.after);
    }
}

TEST_F(AdSdk, AConsentUpdateWithoutNetworkFailsAndKeepsTheStatus) {
    use(R"({"network":false,"consent":{"status":"required"}})");
    std::string message;
    platform::ConsentInformation::update(
        {}, [&](const platform::FormError* e) { message = e ? e->message : ""; });
    simulate(0.5);
    EXPECT_NE(message.find("No network"), std::string::npos);
    EXPECT_FALSE(platform::ConsentInformation::canRequestAds());
}

TEST_F(AdSdk, UnitIdsHaveTheStandInsForm) {
    EXPECT_TRUE(platform::isValidAdUnit(kUnit));
    EXPECT_TRUE(platform::isValidAdUnit(platform::testAdUnit(AdFormat::Banner)));
    for (const char* bad :
         {"", "tb-house-pub-123/1234567890", "tb-house-pub-1234567890123456-1234567890",
          "tb-house-pub-12345678901234x6/1234567890", "tb-house-pub-1234567890123456/12345678901"})
        EXPECT_FALSE(platform::isValidAdUnit(bad)) << bad;
}

} // namespace
