/*
 * Checks how the remote ad switches are looked up and to which engine they belong. Lookups scan a
 * list of key and switch pairs, and AllCPAdStatus writes the results into the banner entries. The
 * shared data follows the engine that is current, so a nested engine sees fresh values.
 */
#include "game/ads/RemoteConfigAdsData.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

namespace {
using game::RemoteConfigAdsData;
using game::RemoteConfigAdsKey_Admob;
using game::RemoteConfigAdsKey_CPNative;

TEST(RemoteConfigAdsData, LookupsTakeTheFirstEntryAndAMissingKeyIsOff) {
    RemoteConfigAdsData d;
    d.admobAd = {{RemoteConfigAdsKey_Admob::Banner, true}, {RemoteConfigAdsKey_Admob::Banner, false}};
    EXPECT_TRUE(d.AdmobAdstatus(RemoteConfigAdsKey_Admob::Banner));
    EXPECT_FALSE(d.AdmobAdstatus(RemoteConfigAdsKey_Admob::Rewarded));

    d.nativeCPAds = {{RemoteConfigAdsKey_CPNative::Tamsor_NativeCP, false},
                     {RemoteConfigAdsKey_CPNative::Tamsor_NativeCP, true}};
    d.bannerNativeCpData = {{RemoteConfigAdsKey_CPNative::Tamsor_NativeCP, true, "img", "pkg"},
                            {RemoteConfigAdsKey_CPNative::Velkin_NativeCP, true, "img", "pkg"}};
    // Both banner entries start as used. The first key is listed twice, false before true, so the
    // earlier false wins.
    d.AllCPAdStatus();
    EXPECT_FALSE(d.bannerNativeCpData[0].isUsed);
    EXPECT_FALSE(d.bannerNativeCpData[1].isUsed); // no switch entry: off
}

TEST(RemoteConfigAdsData, EachEngineStartsFromTheAuthoredValues) {
    engine::Engine first;
    auto& shared = RemoteConfigAdsData::shared();
    ASSERT_EQ(shared.admobAd.size(), 6u);
    EXPECT_STREQ(game::keyName(shared.InterstitialCpData[8].remoteConfigAdsKey), "Ombrel_InterstitialCP");
    // Entry 0 is the OpenApp switch, as the lookups below show. It is changed in the first engine
    // only.
    shared.admobAd[0].isUsed = false;
    shared.UpdateVersionStatus("9.9");
    {
        // While this engine lives, shared() returns its own data. When the block ends, the first
        // engine's data is current again.
        engine::Engine second;
        EXPECT_TRUE(RemoteConfigAdsData::shared().AdmobAdstatus(RemoteConfigAdsKey_Admob::OpenApp));
        EXPECT_EQ(RemoteConfigAdsData::shared().UpdateVersionStatus(), "");
    }
    EXPECT_FALSE(RemoteConfigAdsData::shared().AdmobAdstatus(RemoteConfigAdsKey_Admob::OpenApp))
        << "the first engine keeps its own";
    EXPECT_EQ(RemoteConfigAdsData::shared().UpdateVersionStatus(), "9.9");
}

} // namespace
