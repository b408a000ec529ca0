/*
 * Checks the banner strip, the native overlay ad and the revenue check in a simulated ad world. A
 * test builds the world with make and a JSON config, usually starts the ads, drives the
 * controllers through ads(), and lets loads finish by passing time with step or simulate. Results
 * are read from controller fields, from counted ad operations and log lines, and from widgets
 * found in the scene. Where a test sets the screen size, it does so after make and takes a step
 * before reading any layout. A test that calls make again also fetches its controllers again.
 */
#include "engine/core/Application.h"
#include "game/ads/AdsWorld.h"
#include "game/ads/BannerViewController.h"
#include "game/ads/NativeOverlayAdController.h"
#include "platform/ads/AdViews.h"

namespace {

using testsupport::AdsWorld;
using Banners = AdsWorld;
using platform::AdPosition;

// The near edges are compared exactly. The far edges get 0.01 of slack, because adding position
// and size in floats can land a hair past the border.
bool inside(const engine::Rect& r, const engine::Rect& area) {
    return r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width + 0.01f &&
           r.y + r.height <= area.y + area.height + 0.01f;
}

// The band is 80 x 40, 1.6 times the 50 x 25 banner, and is placed in screen coordinates with y
// growing downwards. On a 1080 x 1920 screen a centred band starts at (1080 - 80) / 2 = 500, a
// right-hand one at 1080 - 80 = 1000 and a bottom one at 1920 - 40 = 1880.
TEST_F(Banners, BackgroundBandFollowsTheBannerAtEachPosition) {
    make(R"({"display":{"dpi":480}})");
    engine::Screen::setSize(1080, 1920);
    step();
    game::BannerViewController& b = *ads().banner;
    struct Case {
        AdPosition pos;
        engine::Rect want;
    };
    // A 100 x 50 pixel banner at 480 dpi is 50 x 25 units of a 240-dpi screen.
    for (const Case c :
         {Case{AdPosition::Bottom, {500, 1880, 80, 40}}, Case{AdPosition::Top, {500, 0, 80, 40}},
          Case{AdPosition::TopLeft, {0, 0, 80, 40}}, Case{AdPosition::TopRight, {1000, 0, 80, 40}},
          Case{AdPosition::BottomLeft, {0, 1880, 80, 40}},
          Case{AdPosition::BottomRight, {1000, 1880, 80, 40}}}) {
        SCOPED_TRACE(platform::adPositionName(c.pos));
        b._BannerPostions = c.pos;
        b.recomputeBackground(100.0f, 50.0f);
        EXPECT_FLOAT_EQ(b.width, 50.0f);
        EXPECT_FLOAT_EQ(b.height, 25.0f);
        EXPECT_FLOAT_EQ(b.bannerRect.x, c.want.x);
        EXPECT_FLOAT_EQ(b.bannerRect.y, c.want.y);
        EXPECT_FLOAT_EQ(b.bannerRect.width, c.want.width);
        EXPECT_FLOAT_EQ(b.bannerRect.height, c.want.height);
    }
    // Other positions keep the band where it was.
    b._BannerPostions = AdPosition::Center;
    b.recomputeBackground(300.0f, 300.0f);
    // These are the coordinates of BottomRight, the last case of the loop above. Reordering the
    // cases changes what must be expected here.
    EXPECT_FLOAT_EQ(b.bannerRect.x, 1000.0f);
    EXPECT_FLOAT_EQ(b.bannerRect.y, 1880.0f);
}

TEST_F(Banners, ShowBeforeAnyRequestLoadsAndTheSdkShowsTheLoadedView) {
    make("{}");
    startAds();
    game::BannerViewController& b = *ads().banner;
    b.DestroyAd(); // the preload made one; start from none
    ads().ShowBanner();
    ASSERT_NE(b._bannerView, nullptr);
    // The two flags part ways here: ShowBanner has created the view and started its load, yet the
    // banner does not count as shown while that load is running.
    EXPECT_TRUE(b.isAdLoading);
    EXPECT_FALSE(b.isBannerShow);
    ads().ShowBanner();                                          // still loading: waits
    EXPECT_EQ(logCount("Banner is loading, please wait..."), 0); // a view exists: it is shown
    // One simulated second is enough for the load to finish. The view then comes up without
    // another ShowBanner call, and the impression and the paid event follow within the same
    // second.
    simulate(1.0);
    EXPECT_TRUE(b._bannerView->onScreen());
    EXPECT_FALSE(b.isAdLoading);
    EXPECT_GE(adOps("banner", "impression"), 1);
    EXPECT_GE(logCount("Banner paid: 1200 USD"), 1);
    // The strip is a real widget with its marker, inside the screen, and a press opens the store.
    engine::GameObject* view = engine::GameObject::find("BannerView");
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->findChild("AdMarker"), nullptr);
    EXPECT_TRUE(inside(b._bannerView->screenRect(), platform::Display::safeArea()));
    // The trace is emptied just before the press, so the single OpenURL entry expected below can
    // only come from this click.
    trace.clear();
    view->getComponent<engine::Button>()->click();
    ASSERT_EQ(traced("OpenURL").size(), 1u);
    EXPECT_NE(traced("OpenURL")[0].find("id=com.topbins."), std::string::npos);
    ads().HideBanner();
    EXPECT_FALSE(b._bannerView->onScreen());
    EXPECT_FALSE(b.isBannerBGShow);
}

TEST_F(Banners, AFailedLoadIsNotRetriedByItself) {
    make(R"({"ads":{"fill":0}})");
    startAds();
    game::BannerViewController& b = *ads().banner;
    // The baseline is taken after the start, so a load already requested by then is included. Five
    // seconds of waiting must leave the number unchanged, and only the explicit RequestBanner at
    // the end may raise it, by exactly one and without a step in between.
    const int loads = adOps("banner", "load");
    simulate(5.0);
    EXPECT_EQ(adOps("banner", "load"), loads);
    EXPECT_GE(logCount("Banner failed to load: noFill"), 1);
    EXPECT_FALSE(b.isAdLoading);
    ads().ShowBanner(); // shows the empty view: nothing on the screen, nothing painted
    step();
    EXPECT_FALSE(b._bannerView->onScreen());
    EXPECT_EQ(engine::GameObject::find("BannerBackground"), nullptr);
    ads().RequestBanner();
    EXPECT_EQ(adOps("banner", "load"), loads + 1);
}

// Each retry the player's code asks for counts in its log line, up to the limit; a fill starts
// the count again.
TEST_F(Banners, RetriesCountUpToTheirLimitAndAFillStartsThemAgain) {
    make(R"({"ads":{"fill":0,"loadLatencyMs":0}})");
    startAds();
    game::BannerViewController& b = *ads().banner;
    simulate(1.0);
    const int loads = adOps("banner", "load");
    // Each pass waits half a second so that the failed load is over before the next retry. The log
    // text holds both n and the limit, so a count of 1 proves that the attempt number moved on and
    // did not repeat.
    for (int n = 1; n <= b.maxRetryAttempts; ++n) {
        b.RetryLoadBanner();
        simulate(0.5);
        EXPECT_EQ(logCount(engine::str("Retrying Banner Load... Attempt ", n, " of 5")), 1);
    }
    EXPECT_EQ(adOps("banner", "load"), loads + 5);
    b.RetryLoadBanner(); // used up: no sixth attempt
    EXPECT_EQ(adOps("banner", "load"), loads + 5);
    EXPECT_EQ(logCount("Retrying Banner Load... Attempt 6 of 5"), 0);
}

TEST_F(Banners, AFilledRetryStartsTheCountAgain) {
    make(R"({"ads":{"loadLatencyMs":0}})");
    startAds();
    game::BannerViewController& b = *ads().banner;
    simulate(1.0);
    // Starting at 4 makes the next retry the fifth and last one allowed. The count reads 5
    // straight after the call and returns to 0 only once the load has filled, which is why it is
    // checked both before and after the simulated second.
    b.retryAttempt = 4; // four retries came to nothing before
    b.RetryLoadBanner();
    EXPECT_EQ(b.retryAttempt, 5);
    simulate(1.0);
    EXPECT_EQ(logCount("Retrying Banner Load... Attempt 5 of 5"), 1);
    EXPECT_EQ(b.retryAttempt, 0);
}

TEST_F(Banners, InvalidRevenueIsLoggedAndIgnored) {
    make("{}");
    for (const platform::AdValue& v :
         {platform::AdValue{0, "USD"}, platform::AdValue{1500, ""}, platform::AdValue{-5, "EUR"}}) {
        // Clearing the log for each value ties the one expected message to that value alone. An
        // amount of 0 is refused just as a negative one is.
        logs.clear();
        EXPECT_FALSE(game::validateAdRevenue(v));
        EXPECT_EQ(logCount("Invalid ad revenue data: revenue = "), 1);
    }
    EXPECT_TRUE(game::validateAdRevenue({1500, "USD"}));
}

TEST_F(Banners, DensityZeroOrAbsurdNeverMakesAViewLargerThanTheScreen) {
    for (const char* dpi : {"0", "-30", "1e9", "160", "640"}) {
        SCOPED_TRACE(dpi);
        // The density is pasted into the JSON as bare text, so 1e9 and -30 arrive as numbers, not
        // as strings.
        make((std::string(R"({"display":{"dpi":)") + dpi + R"(,"safeArea":{"top":40,"left":60}}})").c_str());
        engine::Screen::setSize(300, 200); // a tiny screen
        step();
        EXPECT_GT(platform::Display::dpi(), 0.0f);
        const engine::Rect area = platform::Display::safeArea();
        EXPECT_FLOAT_EQ(area.x, 60.0f);
        EXPECT_FLOAT_EQ(area.y, 40.0f);
        // With insets of 60 on the left and 40 at the top, at most 240 x 160 of the 300 x 200
        // screen is left. Both banner sizes must fit into that at the bottom right corner,
        // whatever density is reported.
        for (bool medium : {false, true}) {
            auto v = platform::BannerView::create(
                "u", medium ? platform::AdSize::mediumRectangle() : platform::AdSize::anchoredAdaptive(320),
                AdPosition::BottomRight, medium);
            const engine::Rect r = v->screenRect();
            EXPECT_TRUE(inside(r, area)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        }
        game::NativeOverlayAdController& n = *ads().nativeOverlayAd;
        const platform::AdSize s = n.renderSize();
        // Used as it stands, a density of -30 would scale by -30 / 240 = -0.125 and give negative
        // sizes.
        EXPECT_GE(s.width, 0);
        EXPECT_GE(s.height, 0);
        // Only 160 and 640 count as usable here. Each of the other densities must leave exactly
        // one layout message in the log, so the fallback is neither silent nor repeated.
        const bool sane = std::string(dpi) == "160" || std::string(dpi) == "640";
        EXPECT_EQ(logCount("cannot be laid out"), sane ? 0 : 1);
    }
}

TEST_F(Banners, NativeOverlayRendersHiddenAtTheScreensScaleAndShowsOnRequest) {
    make(R"({"display":{"dpi":420}})");
    engine::Screen::setSize(1080, 2340);
    step();
    game::NativeOverlayAdController& n = *ads().nativeOverlayAd;
    // The size starts from half the screen width and nine tenths of its height: 1080 / 2 = 540 and
    // 2340 x 0.9 = 2106. The scale is 420 / 240 = 1.75, and 3685.5 is cut down, not rounded up.
    EXPECT_EQ(n.renderSize().width, 945);   // floor(540 x 1.75)
    EXPECT_EQ(n.renderSize().height, 3685); // floor(2106 x 1.75)
    make(R"({"display":{"dpi":0}})");
    engine::Screen::setSize(1000, 500);
    step();
    // The same rule without scaling: 1000 / 2 = 500 and 500 x 0.9 = 450. The controller is read
    // through ads() again because n was taken before the second make.
    EXPECT_EQ(ads().nativeOverlayAd->renderSize().width, 500); // a reported 0 scales by 1
    EXPECT_EQ(ads().nativeOverlayAd->renderSize().height, 450);

    make("{}");
    startAds();
    game::NativeOverlayAdController& m = *ads().nativeOverlayAd;
    m.RenderAd(); // before any load: loads instead
    EXPECT_EQ(logCount("Loading native overlay ad."), 1);
    // The RenderAd call above only started a load. When it completes, the ad is rendered without a
    // second call, but it stays off the screen until ShowAd.
    simulate(1.0);
    ASSERT_NE(m._nativeOverlayAd, nullptr);
    EXPECT_TRUE(m.isRender);
    EXPECT_FALSE(m._nativeOverlayAd->onScreen()); // rendered hidden
    m.ShowAd();
    EXPECT_TRUE(m._nativeOverlayAd->onScreen());
    EXPECT_TRUE(inside(m._nativeOverlayAd->screenRect(), platform::Display::safeArea()));
    simulate(0.1);
    EXPECT_EQ(logCount("Native Overlay ad paid 2500 USD."), 1);
    EXPECT_NE(engine::GameObject::find("NativeOverlayView"), nullptr);
    // Every load drops the held ad first.
    m.LoadAd();
    EXPECT_EQ(m._nativeOverlayAd, nullptr);
    EXPECT_EQ(logCount("Destroying Native Overlay ad."), 1);
    // The flag outlives the ad. After this LoadAd the pointer is null while isRender is still
    // true, so the flag cannot replace a null check.
    EXPECT_TRUE(m.isRender);
}

TEST_F(Banners, NativeOverlayLoadFailureIsLoggedNotRetried) {
    make(R"({"ads":{"loadError":"network"}})");
    startAds();
    game::NativeOverlayAdController& m = *ads().nativeOverlayAd;
    m.ShowAd();
    simulate(5.0);
    EXPECT_EQ(logCount("Native Overlay ad failed to load an ad with error : network"), 1);
    // Start-up and the ShowAd call together account for one load, and the five seconds after the
    // failure add none.
    EXPECT_EQ(adOps("nativeOverlay", "load"), 1);
    EXPECT_EQ(m._nativeOverlayAd, nullptr);
}

// The first scene asks for the banner while the SDK is still starting, or once it has started but
// before the start-up preload has loaded (and hidden) the banner: it shows once loaded all the
// same. A scene that hid it again keeps it hidden.
TEST_F(Banners, ABannerAskedForDuringTheStartUpPreloadIsShown) {
    enum class When { BeforeTheSdkStarts, BeforeThePreloadsBanner, AskedThenHidden };
    for (const When w : {When::BeforeTheSdkStarts, When::BeforeThePreloadsBanner, When::AskedThenHidden}) {
        SCOPED_TRACE(static_cast<int>(w));
        make("{}");
        // The start-up event is raised directly, without startAds, so that the test can call
        // ShowBanner at a chosen moment of the start.
        game::OnAdsInitializerAdded::shared().InvokeEvent();
        if (w == When::BeforeThePreloadsBanner) {
            // Stepping frame by frame stops right at initialisation, before the preload has had
            // time to finish. The limit of 600 frames turns a start that never completes into a
            // failed assertion instead of an endless loop.
            for (int i = 0; i < 600 && !ads().isAdmobInitialized; ++i)
                step();
            ASSERT_TRUE(ads().isAdmobInitialized);
        }
        ads().ShowBanner();
        if (w == When::AskedThenHidden)
            ads().HideBanner();
        // Four seconds cover both the SDK start and the preload, so the outcome is read only after
        // the preload has had its chance to hide the banner.
        simulate(4.0);
        game::BannerViewController& b = *ads().banner;
        ASSERT_NE(b._bannerView, nullptr);
        const bool shown = w != When::AskedThenHidden;
        EXPECT_EQ(b._bannerView->onScreen(), shown);
        EXPECT_EQ(ads().IsBannerShow(), shown);
    }
}

} // namespace
