#include "game/menus/AdPlacements.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/Widgets.h"
#include "game/ads/RemoteConfigAdsData.h"
#include "game/menus/GameUtils.h"

// Placements use the ad controller the game started with (the splash makes it) and never make one
// themselves: a scene played on its own (`--scene`, tests) has no ads and plays as it always has.
namespace game {
namespace {

bool up(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }

// The placement trace: which component on which object asked for what.
void placed(const engine::Component& c, const char* kind, const char* what) {
    TB_TRACE("AdPlacement", {"kind", engine::Trace::v(kind)}, {"object", engine::Trace::v(c.name())},
             {"op", engine::Trace::v(what)});
}

} // namespace

// ---- ShowAdsOnPannels ----

void ShowAdsOnPannels::IsInteractableButton(bool status) {
    for (auto& b : _buttons)
        if (b)
            b->interactable = status;
}

void ShowAdsOnPannels::onEnable() {
    IsInteractableButton(false);
    startRoutine(open());
}

engine::Routine ShowAdsOnPannels::open() {
    if (mainPannel)
        mainPannel->setActive(false);
    co_await engine::wait::realSeconds(_waitPlayAds);
    AdsController* ads = AdsController::current();
    if (ads && ads->AdAvailability() &&
        ads->remoteOn(static_cast<int>(RemoteConfigAdsKey_Admob::Interstitial))) {
        placed(*this, "ShowAdsOnPannels", "interstitial");
        if (ads->_LoadingScreen)
            ads->_LoadingScreen->setActive(true);
        co_await engine::wait::realSeconds(2.0);
        if ((ads = AdsController::current()) != nullptr) {
            ads->ShowInterstitial();
            // The controller takes its loading screen down when the ad has gone (or after its
            // own limit when the ad never answers).
            while ((ads = AdsController::current()) != nullptr && up(ads->_LoadingScreen))
                co_await engine::wait::frames(1);
        }
    }
    if (mainPannel)
        mainPannel->setActive(true);
    if ((ads = AdsController::current()) != nullptr) {
        if (IsNative)
            ads->ShowBannerNative();
        if (IsCpBanner)
            ads->ShowBannerCp();
    }
    IsInteractableButton(true);
}

void ShowAdsOnPannels::onDisable() {
    AdsController* ads = AdsController::current();
    if (!ads)
        return;
    if (IsNative)
        ads->HideBannerNative();
    if (IsCpBanner)
        ads->HideBannerCp();
}

// ---- NativeAdScript ----

void NativeAdScript::onEnable() {
    AdsController* ads = AdsController::current();
    isbanner = ads && ads->IsBannerShow();
    startRoutine(swap());
}

engine::Routine NativeAdScript::swap() {
    for (AdsController* ads = AdsController::current(); ads && up(ads->_LoadingScreen);
         ads = AdsController::current())
        co_await engine::wait::frames(1);
    co_await engine::wait::realSeconds(Delay);
    AdsController* ads = AdsController::current();
    if (!ads)
        co_return;
    if (IsNative) {
        placed(*this, "NativeAdScript", "native");
        ads->HideBanner();
        ads->ShowBannerNative();
    }
    if (IsCpBanner) {
        placed(*this, "NativeAdScript", "cpBanner");
        ads->HideBanner();
        ads->ShowBannerCp();
    }
}

void NativeAdScript::onDisable() {
    AdsController* ads = AdsController::current();
    if (!ads)
        return;
    if (isbanner)
        ads->ShowBanner();
    if (IsNative)
        ads->HideBannerNative();
    if (IsCpBanner)
        ads->HideBannerCp();
}

// ---- NativeAD ----

void NativeAD::onEnable() {
    if (AdsController* ads = AdsController::current()) {
        placed(*this, "NativeAD", "native");
        ads->ShowBannerNative();
    }
}

void NativeAD::onDisable() {
    if (AdsController* ads = AdsController::current())
        ads->HideBannerNative();
}

// ---- WatchVideo ----

void WatchVideo::start() {
    if (!WatchVideoButton)
        WatchVideoButton = getComponent<engine::Button>();
    if (!WatchVideoButton) {
        engine::Log::warning(engine::str("WatchVideo on ", name(), ": no button to listen to"));
        return;
    }
    subs_.add(WatchVideoButton->onClick.subscribe([this] { ShowWatchVideo(); }));
}

void WatchVideo::ShowWatchVideo() {
    AdsController* ads = AdsController::current();
    if (ads && ads->IsRewaredVideo()) {
        placed(*this, "WatchVideo", "rewarded");
        ads->AddRewardEvent(RewadFunction);
        ads->ShowWatchVideoAD();
        return;
    }
    // No video now (ads off, no fill, no network): the check has started a load for a later
    // press; the player is told instead of the press doing nothing.
    placed(*this, "WatchVideo", "noVideo");
    if (ads)
        ads->ShowErrorMsg(kNoVideoMessage, false);
}

// ---- OpenAppChecker ----

void OpenAppChecker::onEnable() {
    (void)isBannerShow;
    (void)isBannerNativeShow;
    (void)isBannerCPShow;
    (void)isBannerNativeCPShow;
    AdsController::isAnyAdShowing = true;
}

void OpenAppChecker::onDisable() { AdsController::isAnyAdShowing = false; }

// ---- AdRequestRemaining ----

void AdRequestRemaining::start() {
    AdsController* ads = AdsController::current();
    if (!ads)
        return;
    if (!GameUtils::isGameStarted) {
        GameUtils::isGameStarted = true;
        ads->RequestRewardBasedVideo();
        ads->RequestBannerNative();
        ads->HideBannerNative();
    }
    placed(*this, "AdRequestRemaining", "banner");
    ads->ShowBanner();
}

// ---- BannerPlacement ----

void BannerPlacement::onEnable() {
    if (AdsController* ads = AdsController::current())
        ads->ChangeBannerPosition(static_cast<int>(position));
}

// ---- loadingads ----

void loadingads::start() {
    engine::Time::setTimeScale(1.0f);
    startRoutine(run());
}

engine::Routine loadingads::run() {
    co_await engine::wait::seconds(0.2);
    co_await engine::wait::seconds(0.9);
    gameObject()->setActive(false);
    if (sound)
        sound->setActive(true);
}

} // namespace game
