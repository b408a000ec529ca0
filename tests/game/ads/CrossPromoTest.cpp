/*
 * Exercises the cross-promotion strip, native panel and interstitial on an AdsWorld fixture,
 * aliased so that these tests get their own suite name. Where a test needs particular promotions,
 * it edits the isUsed flags of the shared RemoteConfigAdsData in place after make and before the
 * panel opens. Time scale is engine-wide state, so the tests that change it set it back to 1 at
 * the end.
 */
#include "game/ads/CrossPromo.h"

#include "engine/ui/Widgets.h"
#include "game/ads/AdsWorld.h"

namespace {

using testsupport::AdsWorld;
using CrossPromo = AdsWorld;

// Switches on the first n rows and switches off the rest, so n = 0 turns the whole list off.
void keepOnly(std::vector<game::BannerCpData>& v, std::size_t n) {
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i].isUsed = i < n;
}

TEST_F(CrossPromo, TheStripCyclesInStoredOrderOnTheRealClockAndOpensTheShownGame) {
    make("{}");
    auto& d = game::RemoteConfigAdsData::shared();
    keepOnly(d.bannerCpData, 3);
    d.bannerCpData[2].ADPackageName = "com.topbins.promo.a b&c"; // a store id that needs encoding
    engine::Time::setTimeScale(0.0f);                            // a paused game does not stop the rotation
    ads()._CPBannerAd->setActive(true);
    auto* cp = ads()._CPBannerAd->getComponent<game::BannerCp>();
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        seen.push_back(cp->cpcount);
        EXPECT_EQ(cp->_TitleIcon->sprite, d.bannerCpData[static_cast<std::size_t>(cp->cpcount)].Adbg);
        simulate(3.0);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1}));
    // Five waits have moved the strip past the last recorded index, so it is stepped on until row
    // 2 shows, the one with the edited store id.
    while (cp->cpcount != 2)
        simulate(1.0);
    trace.clear();
    cp->GameOpenLink();
    ASSERT_EQ(traced("OpenURL").size(), 1u);
    EXPECT_NE(traced("OpenURL")[0].find("id=com.topbins.promo.a%20b%26c"), std::string::npos);
    engine::Time::setTimeScale(1.0f);
}

TEST_F(CrossPromo, PanelsWithNothingSwitchedOnHideThemselves) {
    make("{}");
    auto& d = game::RemoteConfigAdsData::shared();
    for (auto& r : d.bannerNativeCpData)
        r.isUsed = false;
    keepOnly(d.bannerCpData, 0);
    ads().ShowCPNative();
    step();
    EXPECT_FALSE(up(ads()._CPNativeAd));
    ads()._CPBannerAd->setActive(true);
    EXPECT_FALSE(up(ads()._CPBannerAd));
}

TEST_F(CrossPromo, TheInterstitialPausesAndItsCloseRestoresThePaceExactly) {
    make("{}");
    auto& d = game::RemoteConfigAdsData::shared();
    for (std::size_t i = 0; i < d.InterstitialCpData.size(); ++i)
        d.InterstitialCpData[i].isUsed = i == 4;
    engine::Time::setTimeScale(0.5f);
    ads().ShowCPInterstitial();
    ads().ShowCPInterstitial(); // a second open keeps the first saved pace
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    auto* ic = ads()._CPInterstitalAd->getComponent<game::InterstitialCPController>();
    // Only row 4 is enabled, yet rand is 0: it counts among the enabled rows, not through the
    // whole list.
    EXPECT_EQ(ic->rand, 0);
    EXPECT_EQ(ic->Bg->sprite, d.InterstitialCpData[4].NativeAD);
    click("InterstitialCPClose");
    EXPECT_FALSE(up(ads()._CPInterstitalAd));
    // Had the second open saved the pace again, it would have stored 0 and the close would leave
    // the game frozen.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    // With nothing switched on it closes at once and the pace is back.
    d.InterstitialCpData[4].isUsed = false;
    ads().ShowCPInterstitial();
    EXPECT_FALSE(up(ads()._CPInterstitalAd));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    engine::Time::setTimeScale(1.0f);
}

TEST_F(CrossPromo, ShowBannerCpOpensTheStripAndHideClosesIt) {
    make("{}");
    ads().ShowBannerCp();
    step();
    EXPECT_TRUE(up(ads()._CPBannerAd));
    ads().HideBannerCp();
    step();
    EXPECT_FALSE(up(ads()._CPBannerAd));
}

} // namespace
