/*
 * Runs the game's ads on behalf of the scenes: it finds or builds one shared controller, starts
 * the ad SDK once consent allows it, and passes load, show and hide requests on to a controller
 * for each ad format. Start-up goes from the AdsInitAddedEvents event through the consent check to
 * the SDK's callback, which sets isAdmobInitialized and starts the timed preloads. Until that flag
 * is set, AdAvailability() refuses; show calls also consult the remote switches, and some fall
 * back to in-house cross-promotion panels. Per-frame work removes stuck loading screens and
 * reserves the screen edges that ads cover. Several paths stop the game through the time scale,
 * and each keeps its own saved pace to restore.
 */
#include "game/ads/AdsController.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AppOpenAdController.h"
#include "game/ads/BannerViewController.h"
#include "game/ads/ConsentController.h"
#include "game/ads/InterstitialAdController.h"
#include "game/ads/NativeOverlayAdController.h"
#include "game/ads/RemoteConfigAdsData.h"
#include "game/ads/RewardedAdController.h"
#include "game/ads/VersionUpdater.h"
#include "platform/Platform.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/AdViews.h"
#include "platform/ads/Consent.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace game {
namespace {

using Key = RemoteConfigAdsKey_Admob;

// How far the promotion strip hangs below the top of the safe area, in its canvas's units.
constexpr float kCPStripDropUnits = 42.0f;
// Seconds a loading screen is up before the ad itself is asked for; used by delayedInterstitial()
// and watchVideoRoutine().
constexpr double kInterstitialLeadS = 2.0;
constexpr double kRewardedLeadS = 3.0;
constexpr double kToastS = 2.0;
// Devices under this much memory get no ads at all when the exclusion list is on.
constexpr int kExcludeBelowMB = 600;

// Looks at the object's own active flag, not its parents'; an unset reference counts as not
// active.
bool activeScreen(const engine::Ref<engine::GameObject>& s) { return s && s->activeSelf(); }

// Panels are optional in a scene, so an unset reference is skipped.
void showObject(const engine::Ref<engine::GameObject>& s, bool on) {
    if (s)
        s->setActive(on);
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    // The cast to unsigned char is required: std::tolower is undefined for negative values, which
    // a plain char above 127 can have.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

// ---- lookup ----

AdsController* AdsController::Instance() {
    // Looks in order of cost: the instance claimed in awake(), then a controller in the scene that
    // has not claimed yet, then a new one built from the template. Callers must be ready for
    // nullptr, which comes back when there is no template or it cannot be instantiated.
    if (_instance)
        return _instance.get();
    if (auto* found = engine::GameObject::findObjectOfType<AdsController>())
        return found;
    if (!engine::Prefabs::has("AdsController")) {
        engine::Log::error(
            "AdsController: no controller in the scene and no \"AdsController\" template; no ads");
        return nullptr;
    }
    engine::GameObject* go = engine::Prefabs::instantiate("AdsController");
    if (!go)
        return nullptr;
    // Instantiating can run awake(), which claims _instance; that claim wins over searching the
    // new object.
    if (_instance)
        return _instance.get();
    return go->getComponentInChildren<AdsController>(true);
}

// ---- lifecycle ----

void AdsController::awake() {
    // The claim comes first because owner_ decides whether the test device list is loaded.
    // RamSetup() runs for a duplicate as well.
    owner_ = engine::claimSingleInstance(this, _instance);
    RamSetup();
    if (owner_)
        loadTestDeviceIds();
}

void AdsController::onEnable() {
    // Start-up is driven by this event, so nothing is initialized merely because the controller
    // exists.
    listener_.listen(AdsInitAddedEvents, [this] { Initialize(); });
}

void AdsController::onDisable() { listener_.stop(); }

void AdsController::start() {
    if (_testAd)
        SetUpTestIDs();
    // The model must be read before the exclusion check, which compares the list's entries with
    // _deviceModel. The result then closes AdAvailability() for an excluded device.
    _deviceModel = platform::deviceModel();
    isDeviceExculded = CheckExculdeDeviceModel();
    platform::MobileAds::setEventsOnMainThread(true);
}

void AdsController::update() {
    // A notice belongs to the screen it was given on: the next scene starts without it.
    if (const std::string& scene = engine::SceneManager::activeSceneName(); scene != noticeScene_) {
        noticeScene_ = scene;
        if (activeScreen(_noAdsAvailablePannel))
            _noAdsAvailablePannel->setActive(false);
    }
    // Every full-screen path clears its loading screen when the ad opens, closes, fails or is
    // refused. An SDK that never answers would leave the screen up and the caller waiting, so a
    // screen that stays up this long with no ad on the screen is taken down.
    const engine::Ref<engine::GameObject>* screens[3] = {&_LoadingScreen, &_RewardedLoading,
                                                         &_OpenAppLoadingScreen};
    // Each screen has its own timer at the same index in screenUpS_. Hiding the screen, or any
    // full-screen ad showing, sets it back to zero, so only an unbroken wait counts towards the
    // limit.
    for (int i = 0; i < 3; ++i) {
        if (!activeScreen(*screens[i]) || platform::FullScreenAd::anyShowing()) {
            screenUpS_[i] = 0.0f;
            continue;
        }
        // Unscaled time keeps the timer running while the game is stopped with a time scale of 0.
        screenUpS_[i] += engine::Time::unscaledDeltaTime();
        if (screenUpS_[i] >= kLoadingScreenLimitS) {
            engine::Log::warning(engine::str("AdsController: the ad loading screen ", (*screens[i])->name(),
                                             " was up for ", kLoadingScreenLimitS,
                                             " s with no ad; it is taken down so the game goes on"));
            (*screens[i])->setActive(false);
            screenUpS_[i] = 0.0f;
        }
    }
}

void AdsController::lateUpdate() { keepScreensClearOfEdgeAds(); }

// Rebuilds the reserved insets from nothing each frame: it starts from the safe area, then widens
// the top or bottom for each ad on screen. Rebuilding is what frees an edge again once its ad is
// hidden.
void AdsController::keepScreensClearOfEdgeAds() {
    const float W = static_cast<float>(engine::Screen::width());
    const float H = static_cast<float>(engine::Screen::height());
    const engine::Rect safe = platform::Display::safeArea(); // from the top-left corner
    // Order is left, top, right, bottom, in pixels. With H = 2000 and a safe area starting at y =
    // 100 and 1850 high, the top inset is 100 and the bottom is 2000 - 100 - 1850 = 50.
    engine::ScreenInsets in{safe.x, safe.y, W - safe.x - safe.width, H - safe.y - safe.height};
    // An ad along the top or the bottom edge takes that edge's band; one in the middle takes none.
    auto hold = [&](const engine::Rect& r) {
        if (r.width <= 0.0f || r.height <= 0.0f)
            return;
        // The nearer edge gets the band. With H = 2000, a view at y = 1900 that is 100 high has
        // top = 1900 and bottom = 0, so the bottom inset becomes at least 2000 - 1900 = 100.
        // Taking the maximum means an ad overlapping the safe-area margin is not counted twice.
        const float top = r.y, bottom = H - r.y - r.height;
        if (top <= bottom)
            in.top = std::max(in.top, r.y + r.height);
        else
            in.bottom = std::max(in.bottom, H - r.y);
    };
    if (isBannerAdUsed && banner) {
        const auto& view = banner->_bannerView;
        if (view && view->onScreen()) {
            hold(view->screenRect());
            // The band may be taller than the view on a dense screen (its sizes are 240-dpi units).
            if (banner->isBannerBGShow)
                hold(banner->bannerRect);
        }
    }
    if (isNativeAdUsed && nativeBanner && nativeBanner->_bannerView && nativeBanner->_bannerView->onScreen())
        hold(nativeBanner->_bannerView->screenRect());
    // The strip is moved before its rectangle is read, so the inset follows its new place.
    // Dividing by the scale factor turns pixels into canvas units: a 90-pixel notch at scale 2
    // gives -45 - 42 = -87.
    if (_CPBannerAd && _CPBannerAd->activeInHierarchy())
        if (auto* r = _CPBannerAd->getComponent<engine::UIRect>()) {
            // The strip hangs from the top of the safe area, below a notch.
            if (auto* canvas = r->canvas())
                r->anchoredPosition.y = -safe.y / canvas->rootCanvas()->scaleFactor() - kCPStripDropUnits;
            const engine::Rect s = r->screenRect(); // y up
            // Flips the rectangle to the top-left origin that hold() expects. With H = 2000, a
            // strip at y = 1800 that is 100 high starts at 2000 - 1800 - 100 = 100 from the top.
            hold(engine::Rect{s.x, H - s.y - s.height, s.width, s.height});
        }
    engine::UILayout::setReservedInsets(in);
}

void AdsController::onDestroy() {
    listener_.stop();
    // The insets live in UILayout and outlast this object; without the reset, layouts would keep
    // space free for ads that are gone.
    engine::UILayout::setReservedInsets({});
}

void AdsController::loadTestDeviceIds() {
    // Set before the file is looked at, so each early return below leaves a usable list with just
    // this entry.
    TestDeviceIds = {"SIMULATOR"};
    constexpr const char* kSettings = "Settings/ads.json";
    if (!engine::Resources::exists(kSettings)) {
        engine::Log::warning("AdsController: no Settings/ads.json; only the simulator receives test ads");
        return;
    }
    // With exceptions turned off, malformed text gives a discarded value instead of a throw, and
    // the test below catches it.
    const nlohmann::json j = nlohmann::json::parse(engine::Resources::loadText(kSettings), nullptr, false);
    const auto it = j.is_object() ? j.find("TestDeviceIds") : j.end();
    if (j.is_discarded() || !j.is_object() || it == j.end() || !it->is_array()) {
        engine::Log::warning("AdsController: Settings/ads.json has no TestDeviceIds list; only the simulator "
                             "receives test ads");
        return;
    }
    // Entries that are not strings are skipped, and "SIMULATOR" is not added a second time.
    for (const auto& id : *it)
        if (id.is_string() && id.get<std::string>() != "SIMULATOR")
            TestDeviceIds.push_back(id.get<std::string>());
}

// ---- gates ----

bool AdsController::AdAvailability() const {
    // The common gate for the ad formats: the device is not excluded (decided in start()), the
    // SDK's callback has reported success, and the network is up. It is evaluated anew on each
    // call, so losing the connection closes it at once.
    if (isDeviceExculded || !isAdmobInitialized)
        return false;
    return IsInternetAvailable();
}

bool AdsController::AdAvailabilityRewarded() const { return AdAvailability(); }

bool AdsController::IsInternetAvailable() const { return platform::Platform::networkUp(); }

bool AdsController::remoteOn(int admobKey) const {
    // admobKey is the numeric value of a RemoteConfigAdsKey_Admob entry. The scene's own
    // configuration object is preferred, and the shared one serves when none is assigned.
    const RemoteConfigAdsData& d = remoteConfigAdsData ? *remoteConfigAdsData : RemoteConfigAdsData::shared();
    return d.AdmobAdstatus(static_cast<Key>(admobKey));
}

bool AdsController::IsMemorySufficient() const {
    // With the threshold option off, memory is not measured and the ad is allowed.
    if (!StopShowingAdsOnLowEndMemoryThreshold) {
        engine::Log::warning("Estimating available memory for platform: Desktop");
        return true;
    }
    int freeMB = 0;
    if (!platform::freeMemoryMB(freeMB)) {
        // The phone's memory query can throw; here it counts as "not enough", so the ad is skipped
        // and the caller's loading screen is cleared like any other refusal.
        engine::Log::error(
            "AdsController: the device's memory could not be read; no full-screen ad is shown");
        return false;
    }
    const std::int64_t free = freeMB;
    const std::int64_t total = platform::totalRamMB();
    engine::Log::info(engine::str("Available Memory: ", free, " MB"));
    engine::Log::info(engine::str("Total Memory: ", total, " MB"));
    // lowRam comes from RamSetup() in awake() and picks which limit applies. Free memory exactly
    // equal to the limit is enough.
    const std::int64_t threshold = lowRam ? memoryThresholdLowRam_MB : memoryThresholdMB;
    const bool enough = free >= threshold;
    engine::Log::error(engine::str(lowRam ? "LowRam" : "Ram", enough ? "True" : "False"));
    return enough;
}

// ---- banner and native formats ----

void AdsController::RequestBanner() {
    // Loading does not consult the remote switch; ShowBanner() does that when the banner is to
    // appear.
    if (AdAvailability() && isBannerAdUsed && banner)
        banner->LoadAd();
}

void AdsController::ShowBanner() {
    // Recorded before the gates, so a request made while the SDK is still starting is not lost:
    // preloadRoutine() reads it and shows the banner then.
    bannerWanted_ = true;
    if (AdAvailability() && isBannerAdUsed && remoteOn(static_cast<int>(Key::Banner)) && banner)
        banner->ShowAd();
}

void AdsController::HideBanner() {
    // Withdraws the wish as well, so a preload finishing later keeps the banner hidden. Hiding
    // skips the availability gate, because a banner must be removable after the connection drops.
    bannerWanted_ = false;
    if (isBannerAdUsed && banner)
        banner->HideAd();
}

void AdsController::ChangeBannerPosition(int adPosition) {
    // The number is cast without a range check, so callers must pass a value of
    // platform::AdPosition.
    if (AdAvailability() && isBannerAdUsed && banner)
        banner->ChangeBannerPosition(static_cast<platform::AdPosition>(adPosition));
}

bool AdsController::IsBannerShow() const { return isBannerAdUsed && banner && banner->isBannerShow; }

bool AdsController::IsNativeBannerShow() const {
    return isNativeAdUsed && nativeBanner && nativeBanner->isBannerShow;
}

void AdsController::RequestBannerNative() {
    if (AdAvailability() && isNativeOverlayAdUsed && nativeOverlayAd)
        nativeOverlayAd->LoadAd();
}

void AdsController::ShowBannerNative() {
    // When the availability gate, the scene's setting or the remote switch refuses the native ad,
    // the cross-promotion panel takes its place.
    if (AdAvailability() && isNativeOverlayAdUsed && remoteOn(static_cast<int>(Key::BannerNative))) {
        if (nativeOverlayAd)
            nativeOverlayAd->ShowAd();
        return;
    }
    ShowCPNative();
}

void AdsController::ShowNativeRendar() {
    if (AdAvailability() && isNativeOverlayAdUsed && remoteOn(static_cast<int>(Key::BannerNative)) &&
        nativeOverlayAd)
        nativeOverlayAd->RenderAd();
}

void AdsController::HideBannerNative() {
    // Takes down both the ad and the panel, since ShowBannerNative() may have put up either one.
    if (isNativeOverlayAdUsed && nativeOverlayAd)
        nativeOverlayAd->HideAd();
    showObject(_CPNativeAd, false);
    isBannerNativeCPShowing = false;
}
// ---- cross-promotion panels ----

void AdsController::ShowCPNative() {
    const RemoteConfigAdsData& d = remoteConfigAdsData ? *remoteConfigAdsData : RemoteConfigAdsData::shared();
    if (!d.NativeCPAdstatus(RemoteConfigAdsKey_CPNative::CP_Native))
        return;
    showObject(_CPNativeAd, true);
    isBannerNativeCPShowing = true;
}

void AdsController::HideCPNative() {
    showObject(_CPNativeAd, false);
    isBannerNativeCPShowing = false;
}

void AdsController::ShowBannerCp() {
    const RemoteConfigAdsData& d = remoteConfigAdsData ? *remoteConfigAdsData : RemoteConfigAdsData::shared();
    if (d.BannerCPAdstatus(RemoteConfigAdsKey_CPBanner::CP_Banner))
        isBannerCPShowing = true;
}

void AdsController::HideBannerCp() {
    isBannerCPShowing = false;
    showObject(_CPBannerAd, false);
}

void AdsController::ShowCPInterstitial() {
    const RemoteConfigAdsData& d = remoteConfigAdsData ? *remoteConfigAdsData : RemoteConfigAdsData::shared();
    if (!d.InterstitialCPAdstatus(RemoteConfigAdsKey_CPInterstitial::CP_Interstitial))
        return;
    // A second open while the panel is up keeps the pace saved by the first one.
    if (!activeScreen(_CPInterstitalAd))
        backupTimeScale = engine::Time::timeScale();
    // Stops the game behind the panel. HideCPInterstitial() must follow to bring the pace back: a
    // game running at 0.5 is saved as 0.5, set to 0 here and returned to 0.5 there.
    engine::Time::setTimeScale(0.0f);
    showObject(_CPInterstitalAd, true);
}

void AdsController::HideCPInterstitial() {
    engine::Time::setTimeScale(backupTimeScale);
    backupTimeScale = 1.0f;
    showObject(_CPInterstitalAd, false);
}

// ---- full-screen formats ----

void AdsController::hideScreen(const engine::Ref<engine::GameObject>& screen) {
    if (activeScreen(screen))
        screen->setActive(false);
}

void AdsController::RequestInterstitial() {
    if (AdAvailability() && isInterstitialAdUsed_MM && interstitial)
        interstitial->LoadAd();
}

void AdsController::ShowInterstitial() {
    // On refusal the loading screen has to come down here, because delayedInterstitial() raised it
    // and then has nothing more to do. Once ShowAd() is called, clearing the screen is left to the
    // interstitial controller.
    if (AdAvailability() && isInterstitialAdUsed_MM && remoteOn(static_cast<int>(Key::Interstitial)) &&
        IsMemorySufficient()) {
        if (interstitial)
            interstitial->ShowAd();
        else
            hideScreen(_LoadingScreen); // nobody else would clear it
        return;
    }
    hideScreen(_LoadingScreen);
}

void AdsController::ShowInterstitialCampaign() {
    // Has its own remote switch and does not look at isInterstitialAdUsed_MM, so a campaign ad can
    // show where ordinary interstitials are turned off in the scene.
    if (AdAvailability() && remoteOn(static_cast<int>(Key::Interstitial_Campaign)) && IsMemorySufficient()) {
        if (interstitial)
            interstitial->ShowAd();
        else
            hideScreen(_LoadingScreen);
        return;
    }
    hideScreen(_LoadingScreen);
}

void AdsController::ShowInterstitialWithLoading() {
    // Tested before the loading screen goes up, so a refused request shows the player nothing.
    // ShowInterstitial() tests again after the delay, when the network or the switch may have
    // changed.
    if (AdAvailability() && remoteOn(static_cast<int>(Key::Interstitial)))
        startRoutine(delayedInterstitial());
}

void AdsController::ShowInterstitialCampaignWithLoading() {
    if (AdAvailability() && remoteOn(static_cast<int>(Key::Interstitial_Campaign))) {
        startRoutine(delayedInterstitial());
        return;
    }
    // Reached only when the ad is refused; the in-house panel appears instead if its own switch is
    // on.
    const RemoteConfigAdsData& d = remoteConfigAdsData ? *remoteConfigAdsData : RemoteConfigAdsData::shared();
    if (d.InterstitialCPAdstatus(RemoteConfigAdsKey_CPInterstitial::CP_Interstitial))
        ShowCPInterstitial();
}

void AdsController::RequestRewardBasedVideo() {
    // The rewarded format has a separate scene setting, isRewardedAdUsed; the remote switch is
    // left to the show call.
    if (!isDeviceExculded && isAdmobInitialized && IsInternetAvailable() && isRewardedAdUsed && rewardedAd)
        rewardedAd->LoadAd();
}

bool AdsController::IsRewaredVideo() {
    if (!isDeviceExculded && isAdmobInitialized && IsInternetAvailable() && rewardedAd && isRewardedAdUsed)
        return rewardedAd->IsAdLoaded();
    return false;
}

void AdsController::AddRewardEvent(RewardEvent rewardevent) {
    // Holds one handler at a time: a new one replaces the last. Set it before asking for the ad,
    // because a refused show clears it.
    if (!rewardedAd)
        return;
    rewardedAd->OnUserEarnedRewardEvent = nullptr;
    rewardedAd->OnUserEarnedRewardEvent = std::move(rewardevent);
}

void AdsController::ShowWatchVideoAD() { startRoutine(watchVideoRoutine()); }

void AdsController::ShowRewaredVideo() {
    if (!isDeviceExculded && isAdmobInitialized && IsInternetAvailable() && isRewardedAdUsed &&
        remoteOn(static_cast<int>(Key::Rewarded)) && IsMemorySufficient() && rewardedAd) {
        rewardedAd->ShowAd();
        return;
    }
    hideScreen(_RewardedLoading);
    // The button's reward belongs to the ad it asked for; a refused ad pays it to nobody later.
    if (rewardedAd)
        rewardedAd->OnUserEarnedRewardEvent = nullptr;
}

void AdsController::RequestOpenApp() {
    // Registers the open-app controller for app state changes instead of asking for an ad
    // directly.
    if (AdAvailability() && isOpenAppAdUsed && openAdController)
        openAdController->OnAppStateRegister();
}

void AdsController::ShowOpenApp() {
    if (AdAvailability() && isOpenAppAdUsed && remoteOn(static_cast<int>(Key::OpenApp)) && openAdController) {
        openAdController->ShowAd();
        return;
    }
    hideScreen(_OpenAppLoadingScreen);
}

void AdsController::ShowBannerOnly() { startRoutine(bannerOnlyRoutine()); }

// ---- internet warning, toast, notification, update ----

void AdsController::TryAgain() {
    // Still offline: the warning stays up and the game stays stopped, and the player only gets a
    // toast.
    if (!IsInternetAvailable()) {
        ShowAndroidToastMessage("No Internet Connection");
        return;
    }
    // Back to the pace the game had when the warning stopped it (a pause the player chose stays).
    engine::Time::setTimeScale(timeScaleBeforeWarning_.value_or(1.0f));
    timeScaleBeforeWarning_.reset();
    showObject(_InternetWarningPannel, false);
    // The connection may have been missing at launch, so start-up is run again unless it has
    // already succeeded.
    if (!isAdmobInitialized)
        InitializedSDK();
}

void AdsController::ShowAndroidToastMessage(const std::string& message) {
    platform::toast(message);
    // The platform's toast has already been sent; the in-game label is an optional extra.
    if (!toastLabel)
        return;
    // The earlier toast's routine must end first, or its pending hide would cut the new one short:
    // with a 2 s toast begun at 0 s and another at 1.5 s, the second would vanish after half a
    // second.
    stopRoutine(toast_);
    toast_ = startRoutine(toastRoutine(message));
}

void AdsController::IsUpdateVersionAvailable() {
    engine::Log::error("Call Version Update");
    if (_UpdateVersionPannel)
        _UpdateVersionPannel->IsUpdateVersionAvailable();
}

void AdsController::ShowErrorMsg(const std::string& msg, bool flag) {
    engine::Log::error("Call Notification");
    if (_notificationText)
        _notificationText->text = msg;
    showObject(_noAdsAvailablePannel, true);
    // Set ahead of the call because notificationFollowUp() reads and clears it. With flag false
    // the notice is shown without being counted.
    followUpFlag_ = flag;
    notificationFollowUp();
}

void AdsController::notificationFollowUp() {
    if (!followUpFlag_)
        return;
    // Cleared so that one notice is counted once, however often this is called.
    followUpFlag_ = false;
    ++count;
    engine::Log::error(engine::str("OpenAPp Counter: ", count));
    // Every second counted notice leads to an open-app ad: count reaching 4 asks for one, reaching
    // 5 does not.
    if (count % 2 == 0)
        ShowOpenApp();
}

int AdsController::getSDKInt() const { return platform::apiLevel(); }

bool AdsController::IsLowRamDevice() {
    // Measures again on each call and applies the same limit as RamSetup(), but ignores the
    // low-end option and leaves lowRam alone.
    deviceRam = static_cast<float>(platform::totalRamMB());
    return deviceRam <= static_cast<float>(minRamSize_GB) * 1024.0f;
}

// ---- start-up ----

void AdsController::Initialize() {
    engine::Log::error("Ads Trigger");
    InitializedSDK();
}

void AdsController::InitializedSDK() {
    // Consent already held starts the SDK directly; otherwise it is gathered first and the SDK
    // starts from that callback.
    if (consentController && consentController->CanRequestAds())
        InitializeAdSdk();
    else
        InitializeAdSdkWithConsent();
    // This method can run again from TryAgain() or a repeated event. Stopping the old routine
    // keeps a single connection test going.
    stopRoutine(tryToTestConnection);
    tryToTestConnection = startRoutine(connectionTestRoutine());
}

void AdsController::InitializeAdSdk() {
    // _isInitialized has three states: empty means not started, false means in progress, true
    // means done. Only the empty state lets a start through, so overlapping calls reach the SDK
    // once.
    if (_isInitialized.has_value())
        return;
    _isInitialized = false;
    engine::Log::info("Initializing the ad SDK.");
    // The callback may come after this object is destroyed, so it holds a Ref that can be tested
    // instead of a raw this.
    engine::Ref<AdsController> self = this;
    platform::MobileAds::initialize([self](const platform::InitializationStatus* status) {
        if (!status) {
            engine::Log::error("Ad SDK initialization failed.");
            // Back to empty, so a later attempt is allowed after a failure.
            _isInitialized.reset();
            return;
        }
        if (!self) {
            // The controller that asked is gone; emptying the state lets its successor initialize
            // and receive its own callback.
            _isInitialized.reset();
            return;
        }
        for (const auto& [name, adapter] : status->adapters)
            engine::Log::info(
                engine::str("Adapter ", name, " is ", platform::adapterStateName(adapter.state)));
        engine::Log::info("Ad SDK initialization complete.");
        _isInitialized = true;
        // Must be set before the preload starts: the requests in preloadRoutine() go through
        // AdAvailability(), which refuses while this is false.
        self->isAdmobInitialized = true;
        self->startRoutine(self->preloadRoutine());
    });
}

void AdsController::InitializeAdSdkWithConsent() {
    engine::Log::info("Gathering consent before the ad SDK starts.");
    if (!consentController) {
        // No consent controller in the scene: only a status the module already holds can allow ads.
        engine::Log::warning(
            "AdsController: no consent controller; ads start only if consent is already known");
        if (platform::ConsentInformation::canRequestAds())
            InitializeAdSdk();
        return;
    }
    engine::Ref<AdsController> self = this;
    consentController->GatherConsent([self](const std::string* error) {
        if (!self)
            return;
        // An error is logged but does not end the attempt: the check at the end may still allow
        // ads on consent given earlier.
        if (error)
            engine::Log::error("Failed to gather consent with error: " + *error);
        else
            engine::Log::info(engine::str(
                "Consent updated: ", platform::consentStatusName(platform::ConsentInformation::status())));
        // The form stopped the game; it goes on at the pace it had before (a pause menu stays paused).
        if (self->consentController && self->consentController->timeScaleBeforeForm) {
            engine::Time::setTimeScale(*self->consentController->timeScaleBeforeForm);
            // Emptied after use, so a later callback cannot apply an old pace again.
            self->consentController->timeScaleBeforeForm.reset();
        }
        if (self->consentController && self->consentController->CanRequestAds())
            self->InitializeAdSdk();
    });
}

void AdsController::SetUpTestIDs() {
    using platform::AdFormat;
    // Overwrites the unit IDs set in the scene, so it has to happen before the formats load for
    // test ads to be the ones fetched.
    if (openAdController)
        openAdController->_adUnitId = platform::testAdUnit(AdFormat::AppOpen);
    if (banner)
        banner->_adUnitId = platform::testAdUnit(AdFormat::Banner);
    if (nativeOverlayAd)
        nativeOverlayAd->_adUnitId = platform::testAdUnit(AdFormat::Native);
    // Takes the Banner test unit, not the Native one that nativeOverlayAd gets.
    if (nativeBanner)
        nativeBanner->_adUnitId = platform::testAdUnit(AdFormat::Banner);
    if (interstitial)
        interstitial->_adUnitId = platform::testAdUnit(AdFormat::Interstitial);
    if (rewardedAd)
        rewardedAd->_adUnitId = platform::testAdUnit(AdFormat::Rewarded);
}

void AdsController::RamSetup() {
    if (!StopShowingVideoAdsOnLowEndDevices) {
        lowRam = false;
        return;
    }
    deviceRam = static_cast<float>(platform::totalRamMB());
    // Gigabytes are turned into megabytes, and the limit itself counts as low: with minRamSize_GB
    // = 2, a device reporting 2048 MB is low on memory and one reporting 2049 MB is not.
    lowRam = deviceRam <= static_cast<float>(minRamSize_GB) * 1024.0f;
}

bool AdsController::CheckExculdeDeviceModel() const {
    if (!StopShowingAdsOnThisDevices)
        return false;
    // A match with any listed name excludes the device whatever its memory; the size test below
    // then applies to the remaining models.
    for (const std::string& entry : ExculdeDevicesList)
        if (IsWordInString(_deviceModel, entry))
            return true;
    // Strictly below the limit: 599 MB is excluded, 600 MB is not.
    return platform::totalRamMB() < kExcludeBelowMB;
}

bool AdsController::IsWordInString(const std::string& mainString, const std::string& input) {
    // Splits mainString at spaces and hyphens and compares each piece whole, ignoring case. "Alpha
    // X-200" gives "Alpha", "X" and "200", so "alpha" matches, while "Alp" and "X-200" do not; an
    // entry containing a separator cannot match.
    std::size_t start = 0;
    // start may equal size() after a trailing separator or for an empty string; substr then gives
    // an empty piece, and the break below ends the loop.
    while (start <= mainString.size()) {
        const std::size_t end = mainString.find_first_of(" -", start);
        const std::string piece =
            mainString.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (equalsIgnoreCase(piece, input))
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// ---- routines ----

engine::Routine AdsController::preloadRoutine() {
    // Requests are spread out by adRequestDealy instead of being sent together. Each one checks
    // the gates for itself, so a connection lost midway only skips the rest.
    RequestOpenApp();
    co_await engine::wait::seconds(adRequestDealy);
    RequestInterstitial();
    co_await engine::wait::seconds(adRequestDealy);
    RequestBanner();
    // Loaded hidden, unless the scene has asked for it meanwhile (it would stay hidden until
    // the next scene asks again).
    if (bannerWanted_)
        ShowBanner();
    else if (isBannerAdUsed && banner)
        banner->HideAd();
    co_await engine::wait::frames(1);
}

engine::Routine AdsController::connectionTestRoutine() {
    // The first test waits one interval, which gives start-up time before any warning. The loop
    // has no end of its own; InitializedSDK() stops it when it starts a new one.
    co_await engine::wait::seconds(pingInterval);
    for (;;) {
        const RemoteConfigAdsData& d =
            remoteConfigAdsData ? *remoteConfigAdsData : RemoteConfigAdsData::shared();
        if (d.InternetWarningStatus() && !IsInternetAvailable()) {
            // Saved only on the first failed test. A later pass would find the time scale already
            // at 0 and store that, leaving the game frozen after TryAgain().
            if (!timeScaleBeforeWarning_)
                timeScaleBeforeWarning_ = engine::Time::timeScale();
            engine::Time::setTimeScale(0.0f);
            // A connection that returns does not remove the panel here; the player leaves it
            // through TryAgain().
            showObject(_InternetWarningPannel, true);
        }
        co_await engine::wait::seconds(pingInterval);
    }
}

engine::Routine AdsController::delayedInterstitial() {
    showObject(_LoadingScreen, true);
    // Counted in real time so that a stopped game does not hold up the ad.
    co_await engine::wait::realSeconds(kInterstitialLeadS);
    ShowInterstitial();
}

engine::Routine AdsController::watchVideoRoutine() {
    // Only the remote switch is tested before the loading screen appears. The remaining gates are
    // tested by ShowRewaredVideo() after the wait, which also takes the screen down if it refuses.
    if (!remoteOn(static_cast<int>(Key::Rewarded)))
        co_return;
    showObject(_RewardedLoading, true);
    co_await engine::wait::realSeconds(kRewardedLeadS);
    ShowRewaredVideo();
}

engine::Routine AdsController::bannerOnlyRoutine() {
    // Keeps the banner from appearing over a pending full-screen ad. The wait is bounded, because
    // update() takes down a loading screen that stays up too long.
    while (activeScreen(_LoadingScreen) || activeScreen(_RewardedLoading))
        co_await engine::wait::frames(1);
    // The native ad and the cross-promotion banner go first, so the banner is the only one of
    // these left.
    HideBannerNative();
    HideBannerCp();
    ShowBanner();
}

engine::Routine AdsController::toastRoutine(std::string message) {
    // Without a separate panel, the label's own object is shown and hidden. The message parameter
    // is taken by value because the routine outlives the call that started it.
    engine::Ref<engine::GameObject> shown =
        toastPanel ? toastPanel : engine::Ref<engine::GameObject>(toastLabel->gameObject());
    toastLabel->text = message;
    shown->setActive(true);
    co_await engine::wait::realSeconds(kToastS);
    // Tested again because the object may have been destroyed during the wait, for example by a
    // scene change.
    if (shown)
        shown->setActive(false);
}

} // namespace game
