#pragma once
// The remote switches of the ads, the cross-promotion panels, the update prompt and the
// internet warning. One shared asset for the whole run (`RemoteConfigAdsData::shared()`): it
// starts with the authored values below, the remote-config initialiser overwrites the switches
// in memory once remote values are active (never saved: every launch starts from the authored
// values), and ads, placements and menus read it. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Formats of the ad SDK. A remote key is the value's name ("OpenApp", ...).
enum class RemoteConfigAdsKey_Admob : std::int32_t {
    OpenApp = 0,
    Banner = 1,
    BannerNative = 2,
    Interstitial = 3,
    Interstitial_Campaign = 4,
    Rewarded = 5,
};

/// Cross-promotion banners: 0 is the master switch, 1 to 9 one promoted game each.
enum class RemoteConfigAdsKey_CPBanner : std::int32_t {
    CP_Banner = 0,
    Tamsor_BannerCP = 1,
    Velkin_BannerCP = 2,
    Drumbel_BannerCP = 3,
    Quorra_BannerCP = 4,
    Pellix_BannerCP = 5,
    Harnid_BannerCP = 6,
    Solvane_BannerCP = 7,
    Kirrup_BannerCP = 8,
    Ombrel_BannerCP = 9,
};

enum class RemoteConfigAdsKey_CPNative : std::int32_t {
    CP_Native = 0,
    Tamsor_NativeCP = 1,
    Velkin_NativeCP = 2,
    Drumbel_NativeCP = 3,
    Quorra_NativeCP = 4,
    Pellix_NativeCP = 5,
    Harnid_NativeCP = 6,
    Solvane_NativeCP = 7,
    Kirrup_NativeCP = 8,
    Ombrel_NativeCP = 9,
};

enum class RemoteConfigAdsKey_CPInterstitial : std::int32_t {
    CP_Interstitial = 0,
    Tamsor_InterstitialCP = 1,
    Velkin_InterstitialCP = 2,
    Drumbel_InterstitialCP = 3,
    Quorra_InterstitialCP = 4,
    Pellix_InterstitialCP = 5,
    Harnid_InterstitialCP = 6,
    Solvane_InterstitialCP = 7,
    Kirrup_InterstitialCP = 8,
    Ombrel_InterstitialCP = 9,
};

/// `VersionUpdate` is read as a string (the newest published version), `InternetWarning` as a bool.
enum class RemoteConfigAdsKey_Other : std::int32_t {
    VersionUpdate = 0,
    InternetWarning = 1,
};

/// The remote key of a value: its name exactly as written ("Tamsor_BannerCP").
const char* keyName(RemoteConfigAdsKey_Admob k);
const char* keyName(RemoteConfigAdsKey_CPBanner k);
const char* keyName(RemoteConfigAdsKey_CPNative k);
const char* keyName(RemoteConfigAdsKey_CPInterstitial k);
const char* keyName(RemoteConfigAdsKey_Other k);

/// Number of values of each key enumeration.
inline constexpr int kAdmobKeyCount = 6;
inline constexpr int kCPKeyCount = 10;

// Switch records: the key, then whether it is on.
struct AdmobAd {
    RemoteConfigAdsKey_Admob key = RemoteConfigAdsKey_Admob::OpenApp;
    bool isUsed = false;
};
struct BannerCPAd {
    RemoteConfigAdsKey_CPBanner key = RemoteConfigAdsKey_CPBanner::CP_Banner;
    bool isUsed = false;
};
struct NativeCPAd {
    RemoteConfigAdsKey_CPNative key = RemoteConfigAdsKey_CPNative::CP_Native;
    bool isUsed = false;
};
struct InterstitialCPAd {
    RemoteConfigAdsKey_CPInterstitial key = RemoteConfigAdsKey_CPInterstitial::CP_Interstitial;
    bool isUsed = false;
};

// Cross-promotion contents. Images are texture paths under assets/; `ADPackageName` is the
// promoted game's store identifier. `isUsed` follows the switches at `AllCPAdStatus`.
struct BannerCpData {
    RemoteConfigAdsKey_CPBanner remoteConfigAdsKey = RemoteConfigAdsKey_CPBanner::CP_Banner;
    bool isUsed = false;
    std::string Adbg;
    std::string Icon1;
    std::string Icon2;
    std::string Icon3;
    std::string ADPackageName;
};
struct NativeCpData {
    RemoteConfigAdsKey_CPNative remoteConfigAdsKey = RemoteConfigAdsKey_CPNative::CP_Native;
    bool isUsed = false;
    std::string NativeAD;
    std::string ADPackageName;
};
struct InterstitialCpData {
    RemoteConfigAdsKey_CPInterstitial remoteConfigAdsKey = RemoteConfigAdsKey_CPInterstitial::CP_Interstitial;
    bool isUsed = false;
    std::string NativeAD;
    std::string ADPackageName;
};

/// The shared asset of remote switches.
class RemoteConfigAdsData {
public:
    std::vector<AdmobAd> admobAd;
    std::vector<BannerCPAd> bannerCPAds;
    std::vector<NativeCPAd> nativeCPAds;
    std::vector<InterstitialCPAd> interstitialCPAds;
    std::vector<game::BannerCpData> bannerCpData;
    std::vector<game::NativeCpData> bannerNativeCpData;
    std::vector<game::InterstitialCpData> InterstitialCpData;

    /// The asset every component shares; a full game reset puts the authored values back.
    static RemoteConfigAdsData& shared();
    /// The values the game ships with: one entry per key in key order, every switch on, no
    /// published version known (""), the internet warning on.
    static RemoteConfigAdsData authored();

    /// `isUsed` of the first entry with `key`; false when there is none.
    bool AdmobAdstatus(RemoteConfigAdsKey_Admob key) const;
    bool BannerCPAdstatus(RemoteConfigAdsKey_CPBanner key) const;
    bool NativeCPAdstatus(RemoteConfigAdsKey_CPNative key) const;
    bool InterstitialCPAdstatus(RemoteConfigAdsKey_CPInterstitial key) const;
    /// Copies the switches into the content records' `isUsed`.
    void AllCPAdStatus();

    void UpdateVersionStatus(std::string status) { isUpdateVersionUsed = std::move(status); }
    const std::string& UpdateVersionStatus() const { return isUpdateVersionUsed; }
    void InternetWarningStatus(bool status) { isInternetWarningUsed = status; }
    bool InternetWarningStatus() const { return isInternetWarningUsed; }

private:
    std::string isUpdateVersionUsed;
    bool isInternetWarningUsed = false;
};

} // namespace game
