/*
 * Builds the default ad switches and promotion contents, tells whether a key is on, and gives each
 * key its remote name. authored() fills the switch lists and the content records, and shared()
 * hands out one such object for other code to edit and read. Lookups go through the switch lists,
 * while the content records hold copies of those switches. The copies follow a change once
 * AllCPAdStatus() runs, so call it after the switches are overwritten.
 */
#include "game/ads/RemoteConfigAdsData.h"

#include "engine/core/PerEngine.h"

#include <array>
#include <cctype>

namespace game {
namespace {

// The index is the key's enum value, so names must stay in enum order. A name missing at the end
// would leave a null pointer, which nameIn would return as it is.
constexpr std::array<const char*, kAdmobKeyCount> kAdmobNames = {
    "OpenApp", "Banner", "BannerNative", "Interstitial", "Interstitial_Campaign", "Rewarded"};
// The promoted games, in key order after each kind's master switch.
constexpr std::array<const char*, kCPKeyCount - 1> kGames = {
    "Tamsor", "Velkin", "Drumbel", "Quorra", "Pellix", "Harnid", "Solvane", "Kirrup", "Ombrel"};
constexpr std::array<const char*, kCPKeyCount> kBannerNames = {
    "CP_Banner",       "Tamsor_BannerCP", "Velkin_BannerCP",  "Drumbel_BannerCP", "Quorra_BannerCP",
    "Pellix_BannerCP", "Harnid_BannerCP", "Solvane_BannerCP", "Kirrup_BannerCP",  "Ombrel_BannerCP"};
constexpr std::array<const char*, kCPKeyCount> kNativeNames = {
    "CP_Native",       "Tamsor_NativeCP", "Velkin_NativeCP",  "Drumbel_NativeCP", "Quorra_NativeCP",
    "Pellix_NativeCP", "Harnid_NativeCP", "Solvane_NativeCP", "Kirrup_NativeCP",  "Ombrel_NativeCP"};
constexpr std::array<const char*, kCPKeyCount> kInterstitialNames = {
    "CP_Interstitial",       "Tamsor_InterstitialCP", "Velkin_InterstitialCP", "Drumbel_InterstitialCP",
    "Quorra_InterstitialCP", "Pellix_InterstitialCP", "Harnid_InterstitialCP", "Solvane_InterstitialCP",
    "Kirrup_InterstitialCP", "Ombrel_InterstitialCP"};

// One comparison covers both bad ends: a negative key becomes a huge unsigned index and fails it
// just as one past the end does.
template <class Arr, class K> const char* nameIn(const Arr& names, K k) {
    const auto i = static_cast<std::size_t>(k);
    return i < names.size() ? names[i] : "";
}

// Entries are matched by key, not by position, so a list may be reordered. With duplicates the
// earlier one decides.
template <class Records, class K> bool firstStatus(const Records& records, K key) {
    for (const auto& r : records)
        if (r.key == key)
            return r.isUsed;
    return false;
}

// The cast to unsigned char is needed because std::tolower is undefined for most negative values,
// which a plain char may hold.
std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

const char* keyName(RemoteConfigAdsKey_Admob k) { return nameIn(kAdmobNames, k); }
const char* keyName(RemoteConfigAdsKey_CPBanner k) { return nameIn(kBannerNames, k); }
const char* keyName(RemoteConfigAdsKey_CPNative k) { return nameIn(kNativeNames, k); }
const char* keyName(RemoteConfigAdsKey_CPInterstitial k) { return nameIn(kInterstitialNames, k); }
const char* keyName(RemoteConfigAdsKey_Other k) {
    return k == RemoteConfigAdsKey_Other::VersionUpdate ? "VersionUpdate" : "InternetWarning";
}

RemoteConfigAdsData RemoteConfigAdsData::authored() {
    RemoteConfigAdsData d;
    for (int i = 0; i < kAdmobKeyCount; ++i)
        d.admobAd.push_back({static_cast<RemoteConfigAdsKey_Admob>(i), true});
    for (int i = 0; i < kCPKeyCount; ++i) {
        d.bannerCPAds.push_back({static_cast<RemoteConfigAdsKey_CPBanner>(i), true});
        d.nativeCPAds.push_back({static_cast<RemoteConfigAdsKey_CPNative>(i), true});
        d.interstitialCPAds.push_back({static_cast<RemoteConfigAdsKey_CPInterstitial>(i), true});
    }
    // One content record per promoted game; the pictures are generated under CrossPromo/.
    for (int i = 1; i < kCPKeyCount; ++i) {
        // kGames has no entry for the master switch, so it runs one behind the keys: key 1 reads
        // kGames[0] and gives CrossPromo/Tamsor and a package name ending in tamsor, and key 9
        // reads kGames[8], Ombrel.
        const std::string game = kGames[static_cast<std::size_t>(i - 1)];
        const std::string pkg = "com.topbins.promo." + lower(game);
        const std::string dir = "CrossPromo/" + game;
        d.bannerCpData.push_back({static_cast<RemoteConfigAdsKey_CPBanner>(i), true, dir + "_Banner",
                                  dir + "_Icon1", dir + "_Icon2", dir + "_Icon3", pkg});
        d.bannerNativeCpData.push_back(
            {static_cast<RemoteConfigAdsKey_CPNative>(i), true, dir + "_Native", pkg});
        d.InterstitialCpData.push_back(
            {static_cast<RemoteConfigAdsKey_CPInterstitial>(i), true, dir + "_Interstitial", pkg});
    }
    d.isUpdateVersionUsed = "";
    d.isInternetWarningUsed = true;
    return d;
}

RemoteConfigAdsData& RemoteConfigAdsData::shared() {
    // Each engine starts from the authored values.
    struct Asset {
        RemoteConfigAdsData data = authored();
    };
    return engine::state<Asset>().data;
}

bool RemoteConfigAdsData::AdmobAdstatus(RemoteConfigAdsKey_Admob key) const {
    return firstStatus(admobAd, key);
}
bool RemoteConfigAdsData::BannerCPAdstatus(RemoteConfigAdsKey_CPBanner key) const {
    return firstStatus(bannerCPAds, key);
}
bool RemoteConfigAdsData::NativeCPAdstatus(RemoteConfigAdsKey_CPNative key) const {
    return firstStatus(nativeCPAds, key);
}
bool RemoteConfigAdsData::InterstitialCPAdstatus(RemoteConfigAdsKey_CPInterstitial key) const {
    return firstStatus(interstitialCPAds, key);
}

// Each record takes the switch of its own key; the master switch at 0 is not combined in. With
// CP_Banner off and Tamsor_BannerCP on, the Tamsor record still ends up used. A record whose key
// has no switch is turned off.
void RemoteConfigAdsData::AllCPAdStatus() {
    for (auto& b : bannerCpData)
        b.isUsed = BannerCPAdstatus(b.remoteConfigAdsKey);
    for (auto& n : bannerNativeCpData)
        n.isUsed = NativeCPAdstatus(n.remoteConfigAdsKey);
    for (auto& s : InterstitialCpData)
        s.isUsed = InterstitialCPAdstatus(s.remoteConfigAdsKey);
}

} // namespace game
