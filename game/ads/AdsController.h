#pragma once
// The game's single entry to advertising. Persistent: the first one created lives for the run
// with its format controllers and overlay screens; game scripts reach it through `Instance()`.
// It starts consent and the ad SDK when the services chain raises `OnAdsInitializerAdded`,
// preloads the first ads, and gates every Show / Hide / Request on the device, the SDK, the
// network, the remote switches and the free memory. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "game/services/GameEventAsset.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace game {

class AppOpenAdController;
class BannerViewController;
class ConsentController;
class NativeBannerViewController;
class NativeOverlayAdController;
class InterstitialAdController;
class RemoteConfigAdsData;
class RewardedAdController;
class VersionUpdater;

/// A scene event list without arguments (what a reward button pays).
using RewardEvent = std::function<void()>;

class AdsController : public engine::Component {
public:
    /// The live instance; when there is none, the one in the loaded scenes; when there is none
    /// either, one made from the "AdsController" template. Null only when no template exists.
    static AdsController* Instance();
    /// The live instance without searching or creating one (null when there is none).
    static AdsController* current() { return _instance.get(); }

    static inline engine::PerEngine<engine::Ref<AdsController>> _instance;

    bool _testAd = false;
    bool isUmpUsed = true; // consent is always gathered; kept for the scenes that set it
    engine::Ref<ConsentController> consentController;
    bool isOpenAppAdUsed = true;
    engine::Ref<AppOpenAdController> openAdController;
    bool isBannerAdUsed = true;
    engine::Ref<BannerViewController> banner;
    bool isNativeOverlayAdUsed = true;
    engine::Ref<NativeOverlayAdController> nativeOverlayAd;
    bool isNativeAdUsed = true;
    engine::Ref<NativeBannerViewController> nativeBanner;
    bool isInterstitialAdUsed_MM = true;
    engine::Ref<InterstitialAdController> interstitial;
    bool isRewardedAdUsed = true;
    engine::Ref<RewardedAdController> rewardedAd;
    /// Some overlay that suppresses app-open ads is up.
    static inline engine::PerEngine<bool> isAnyAdShowing{false};
    bool isBannerCPShowing = false;
    bool isBannerNativeCPShowing = false;
    engine::Ref<engine::GameObject> _CPBannerAd;
    engine::Ref<engine::GameObject> _CPNativeAd;
    engine::Ref<engine::GameObject> _CPInterstitalAd;
    engine::Ref<engine::GameObject> _OpenAppLoadingScreen;
    engine::Ref<engine::GameObject> _LoadingScreen;
    engine::Ref<engine::GameObject> _RewardedLoading;
    engine::Ref<engine::GameObject> _InternetWarningPannel;
    engine::Ref<engine::Text> _notificationText;
    engine::Ref<engine::GameObject> _noAdsAvailablePannel;
    engine::Ref<VersionUpdater> _UpdateVersionPannel;
    /// The on-screen toast: its panel is shown for a moment with the message in its label;
    /// either may be empty (no panel: the label's own object is shown).
    engine::Ref<engine::GameObject> toastPanel;
    engine::Ref<engine::Text> toastLabel;
    OnAdsInitializerAdded* AdsInitAddedEvents = nullptr;
    RemoteConfigAdsData* remoteConfigAdsData = nullptr;
    bool StopShowingAdsOnLowEndMemoryThreshold = true;
    std::int64_t memoryThresholdLowRam_MB = 200;
    std::int64_t memoryThresholdMB = 300;
    bool StopShowingVideoAdsOnLowEndDevices = true;
    std::int32_t minRamSize_GB = 1;
    float deviceRam = 0.0f;
    bool lowRam = false;
    bool StopShowingAdsOnThisDevices = false;
    std::vector<std::string> ExculdeDevicesList;
    std::string _deviceModel;
    bool isDeviceExculded = false;
    bool isAdmobInitialized = false;
    /// Empty: not started or failed; false: initialisation running; true: done.
    static inline engine::PerEngine<std::optional<bool>> _isInitialized;
    /// Spacing of the preload requests, seconds of game time.
    float adRequestDealy = 0.3f;
    /// Seconds of game time between connection tests.
    float pingInterval = 5.0f;
    /// Devices that receive test ads: "SIMULATOR" and the development devices of the settings
    /// resource "Settings/ads.json" (`TestDeviceIds`), read when the controller is created.
    static inline engine::PerEngine<std::vector<std::string>> TestDeviceIds;
    engine::RoutineHandle tryToTestConnection;
    float backupTimeScale = 1.0f;
    static inline engine::PerEngine<std::int32_t> count{1};

    // ---- gates ----
    bool AdAvailability() const;
    bool AdAvailabilityRewarded() const;
    bool IsInternetAvailable() const;
    /// Free memory reaches the threshold of this device. A failed memory query counts as not
    /// enough (logged), so no ad is shown and the caller goes on.
    bool IsMemorySufficient() const;

    // ---- operations ----
    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void ChangeBannerPosition(int adPosition);
    bool IsBannerShow() const;
    bool IsNativeBannerShow() const;
    void RequestBannerNative();
    void ShowBannerNative();
    void ShowNativeRendar();
    void HideBannerNative();
    void ShowCPNative();
    void HideCPNative();
    void ShowBannerCp();
    void HideBannerCp();
    void ShowCPInterstitial();
    void HideCPInterstitial();
    void RequestInterstitial();
    void ShowInterstitial();
    void ShowInterstitialCampaign();
    void ShowInterstitialWithLoading();
    void ShowInterstitialCampaignWithLoading();
    void RequestRewardBasedVideo();
    bool IsRewaredVideo();
    void AddRewardEvent(RewardEvent rewardevent);
    void ShowWatchVideoAD();
    void ShowRewaredVideo();
    void RequestOpenApp();
    void ShowOpenApp();
    void ShowBannerOnly();
    void TryAgain();
    void ShowAndroidToastMessage(const std::string& message);
    void IsUpdateVersionAvailable();
    void ShowErrorMsg(const std::string& msg, bool flag);
    int getSDKInt() const;
    bool IsLowRamDevice();

    // ---- start-up ----
    void Initialize();
    void InitializedSDK();
    void InitializeAdSdk();
    void InitializeAdSdkWithConsent();
    void SetUpTestIDs();
    void RamSetup();
    bool CheckExculdeDeviceModel() const;
    static bool IsWordInString(const std::string& mainString, const std::string& input);

    /// Deactivates a loading screen when it is up (the hand-shake every full-screen path keeps).
    static void hideScreen(const engine::Ref<engine::GameObject>& screen);
    /// The remote switch for an ad format (off when no remote asset is set).
    bool remoteOn(int admobKey) const;
    /// Seconds of real time after which a loading screen that nothing has cleared (an ad that
    /// never answered) is taken down, so that no caller waits for ever.
    static constexpr float kLoadingScreenLimitS = 10.0f;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    /// Keeps the game's screens clear of the ads along the screen's edges: the safe area's
    /// insets, the banner with its band and the promotion strip, at their real size on this
    /// display, become the edges the game's canvases are laid out around (UILayout).
    void lateUpdate() override;
    void onDestroy() override;

private:
    void keepScreensClearOfEdgeAds();
    engine::Routine preloadRoutine();
    engine::Routine connectionTestRoutine();
    engine::Routine delayedInterstitial();
    engine::Routine watchVideoRoutine();
    engine::Routine bannerOnlyRoutine();
    engine::Routine toastRoutine(std::string message);
    void notificationFollowUp();
    void loadTestDeviceIds();

    bool owner_ = false;
    // The banner was last asked for (ShowBanner) and not hidden since. A scene may ask before the
    // SDK has started or before the start-up preload has loaded (and hidden) the banner; the
    // preload then shows it instead of hiding it.
    bool bannerWanted_ = false;
    bool followUpFlag_ = false;
    GameEventListener listener_;
    // Time scale in force when the internet warning paused the game.
    std::optional<float> timeScaleBeforeWarning_;
    // Real seconds each loading screen has been up without a pause (the watchdog).
    float screenUpS_[3] = {0.0f, 0.0f, 0.0f};
    engine::RoutineHandle toast_;
    // The scene the notification panel was last seen in.
    std::string noticeScene_;
};

} // namespace game
