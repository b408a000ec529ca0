#pragma once
// The small components the scenes hang on their panels and buttons to place ads: a panel that
// shows an interstitial before it opens, panels that carry a native ad or the cross-promotion
// strip instead of the banner, reward buttons, the overlay marker that keeps app-open ads away,
// the once-per-run preload, and a few that only reset the pace or do nothing (kept so the scenes
// that carry them keep working). Every one of them asks `AdsController::Instance()` and does
// nothing further when there is no controller; with ads off or failing the panels simply open
// without an ad and a reward button tells the player that no video is available.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/ads/AdsController.h"
#include "platform/ads/AdViews.h"

#include <vector>

namespace engine {
class Button;
class GameObject;
} // namespace engine

namespace game {

/// What the notification panel says when a reward button finds no video.
inline constexpr const char* kNoVideoMessage = "No video available right now. Please try again later.";

/// A panel that shows an interstitial (when one may be shown) before it opens.
class ShowAdsOnPannels : public engine::Component {
public:
    engine::Ref<engine::GameObject> mainPannel;
    bool IsNative = false;
    bool IsCpBanner = false;
    float _waitPlayAds = 2.0f;
    std::vector<engine::Ref<engine::Button>> _buttons;

    void IsInteractableButton(bool status);

    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine open();
};

/// A panel that carries the native ad or the cross-promotion strip in place of the banner.
class NativeAdScript : public engine::Component {
public:
    float Delay = 0.1f;
    bool IsNative = false;
    bool IsCpBanner = false;

    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine swap();
    bool isbanner = false;
};

/// Shows the native ad while its object is active.
class NativeAD : public engine::Component {
public:
    void onEnable() override;
    void onDisable() override;
};

/// A reward button: a press plays a rewarded video and `RewadFunction` pays once the video has
/// earned its reward.
class WatchVideo : public engine::Component {
public:
    engine::Ref<engine::Button> WatchVideoButton;
    RewardEvent RewadFunction;

    void ShowWatchVideo();

    void start() override;

private:
    engine::SubscriptionBag subs_;
};

/// On an overlay during which no app-open ad may appear when the player comes back.
class OpenAppChecker : public engine::Component {
public:
    void onEnable() override;
    void onDisable() override;

private:
    bool isBannerShow = false;
    bool isBannerNativeShow = false;
    bool isBannerCPShow = false;
    bool isBannerNativeCPShow = false;
};

/// Preloads a rewarded video and a native ad once per run, then shows the banner.
class AdRequestRemaining : public engine::Component {
public:
    void start() override;
};

/// Where a scene wants the banner: moves it there when the scene opens (the banner itself is
/// shown by the scene's `AdRequestRemaining`). Scenes pick a place clear of their controls.
class BannerPlacement : public engine::Component {
public:
    platform::AdPosition position = platform::AdPosition::Bottom;
    void onEnable() override;
};

/// A short loading overlay: puts the game back to normal pace, then gives way to `sound`.
class loadingads : public engine::Component {
public:
    engine::Ref<engine::GameObject> sound;
    void showInter() {}
    void start() override;

private:
    engine::Routine run();
};

class AdInitialization : public engine::Component {
public:
    void ShowInterstitial() {}
    void ShowNextLevel() {}
    void func1() {}
    void func2() {}
    void func3() {}
    void func4() {}
    void func5() {}
    void func6() {}
};
class mainmenuads : public engine::Component {};
class MENULOADADS : public engine::Component {
public:
    void showAdmobinterstetial() {}
};
class Panelads : public engine::Component {};
class playareaads : public engine::Component {};

} // namespace game
