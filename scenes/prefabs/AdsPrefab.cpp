/*
 * Registers the factory of the "AdsController" prefab, which plugs the menus' ad gate and then
 * builds one object tree. The tree holds the controllers of the ad formats and a canvas with the
 * cross-promotions, loading screens, notices and toast. Each panel is made, wired and switched
 * off, and then reached through a field of AdsController or, for the update prompt, of
 * VersionUpdater. Click handlers keep Refs to their targets, and their subscriptions share one bag
 * on the root. The gate's callbacks look up the current controller at every call, so they hold no
 * pointer to a particular tree.
 */
#include "scenes/prefabs/AdsPrefab.h"

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsController.h"
#include "game/ads/AppOpenAdController.h"
#include "game/ads/BannerViewController.h"
#include "game/ads/ConsentController.h"
#include "game/ads/CrossPromo.h"
#include "game/ads/InterstitialAdController.h"
#include "game/ads/NativeOverlayAdController.h"
#include "game/ads/RemoteConfigAdsData.h"
#include "game/ads/RewardedAdController.h"
#include "game/ads/RewardedInterstitialAdController.h"
#include "game/ads/VersionUpdater.h"
#include "game/menus/AdGatedLoad.h"
#include "scenes/MenuKit.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;

// This game's ad units (the stand-in's unit form), with the lighter units for low-RAM phones.
constexpr const char* kAppOpenUnit = "tb-house-pub-3940571286401157/2718093465";
constexpr const char* kAppOpenLowRamUnit = "tb-house-pub-3940571286401157/2718093466";
constexpr const char* kInterstitialUnit = "tb-house-pub-3940571286401157/5820417393";
constexpr const char* kInterstitialLowRamUnit = "tb-house-pub-3940571286401157/5820417394";
constexpr const char* kRewardedUnit = "tb-house-pub-3940571286401157/8164029357";
constexpr const char* kRewardedLowRamUnit = "tb-house-pub-3940571286401157/8164029358";
// This format and the banner and native ones below have a single unit each, with no low-RAM twin.
constexpr const char* kRewardedInterstitialUnit = "tb-house-pub-3940571286401157/1093746285";
constexpr const char* kBannerUnit = "tb-house-pub-3940571286401157/6302918475";
constexpr const char* kNativeOverlayUnit = "tb-house-pub-3940571286401157/7415029386";
constexpr const char* kNativeBannerUnit = "tb-house-pub-3940571286401157/6302918476";

// Keeps the overlay buttons' subscriptions for as long as the ad controller lives.
class AdsPanelWiring : public engine::Component {
public:
    // Filled by button() and pressArea(); a click handler connected in another way has to be kept
    // somewhere else.
    engine::SubscriptionBag bag;
};

// The base of most visible parts here. button(), picture(), pressArea() and the toast fetch the
// Image again with getComponent, so it must stay on the object.
GameObject* panel(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                  Color c) {
    auto* go = GameObject::create(name, parent);
    go->addComponent<engine::UIRect>()->place(anchor, pos, size);
    go->addComponent<engine::Image>()->color = c;
    return go;
}

// Stretches with its parent instead of taking a size, so it covers the canvas at any screen shape.
GameObject* fullScreen(const char* name, GameObject* parent, Color c) {
    auto* go = GameObject::create(name, parent);
    go->addComponent<engine::UIRect>()->stretchToParent();
    go->addComponent<engine::Image>()->color = c;
    return go;
}

engine::Text* text(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                   const std::string& s, int fontSize) {
    auto* go = GameObject::create(name, parent);
    go->addComponent<engine::UIRect>()->place(anchor, pos, size);
    auto* t = go->addComponent<engine::Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->alignment = engine::TextAlignment::MiddleCenter;
    // Text takes no taps, so a label lying over its button does not swallow the press.
    t->raycastTarget = false;
    return t;
}

// The anchor is fixed at the middle of the parent's bottom edge, so `pos.y` counts upwards from
// there: a larger value moves the button up.
engine::Button* button(const char* name, GameObject* parent, glm::vec2 pos, const std::string& label,
                       AdsPanelWiring& wiring, std::function<void()> onClick) {
    auto* go = panel(name, parent, {0.5f, 0.0f}, pos, {240.0f, 60.0f}, Color(0.15f, 0.45f, 0.85f, 1.0f));
    auto* b = go->addComponent<engine::Button>();
    b->targetGraphic = go->getComponent<engine::Image>();
    text("Label", go, {0.5f, 0.5f}, {0.0f, 0.0f}, {240.0f, 60.0f}, label, 22);
    wiring.bag.add(b->onClick.subscribe(std::move(onClick)));
    return b;
}

// Comes back switched off; whoever holds the returned object shows it with setActive(true).
GameObject* loadingScreen(const char* name, GameObject* canvas) {
    auto* go = fullScreen(name, canvas, Color(0.0f, 0.0f, 0.0f, 0.75f));
    text("Label", go, {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 60.0f}, "Loading Ad...", 34);
    go->setActive(false);
    return go;
}

// The "Ad" marker every promotion carries, in its top-left corner.
void adMarker(GameObject* parent) {
    auto* m = panel("AdMarker", parent, {0.0f, 1.0f}, {4.0f, -4.0f}, {40.0f, 24.0f},
                    Color(0.95f, 0.75f, 0.1f, 1.0f));
    // With the pivot in its own top-left corner, the marker starts 4 units inside the parent. A
    // centred pivot would put its left edge at 4 - 20 = -16, outside the parent.
    m->getComponent<engine::UIRect>()->pivot = {0.0f, 1.0f};
    text("Label", m, {0.5f, 0.5f}, {0.0f, 0.0f}, {40.0f, 24.0f}, "Ad", 16)->color = Color(0, 0, 0, 1);
}

// White leaves the picture's own colours untinted. Taps pass through it, so on the strip a tap on
// an icon still reaches the strip's button.
engine::Image* picture(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                       glm::vec2 size) {
    auto* img = panel(name, parent, anchor, pos, size, Color(1, 1, 1, 1))->getComponent<engine::Image>();
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

// Makes an existing panel clickable over its whole area and adds no label. `go` must already carry
// an Image, which becomes the button's target graphic.
engine::Button* pressArea(GameObject* go, AdsPanelWiring& wiring, std::function<void()> onClick) {
    auto* b = go->addComponent<engine::Button>();
    b->targetGraphic = go->getComponent<engine::Image>();
    wiring.bag.add(b->onClick.subscribe(std::move(onClick)));
    return b;
}

// The cross-promotion panels: the strip along the top, the native-style card and the
// full-screen picture. Each starts hidden; the ad controller and the placements open them.
void buildCrossPromo(game::AdsController& ads, GameObject* canvas, AdsPanelWiring& wiring) {
    auto* strip = panel("_CPBannerAd", canvas, {0.5f, 1.0f}, {0.0f, -42.0f}, {520.0f, 80.0f},
                        Color(0.06f, 0.07f, 0.1f, 1.0f));
    auto* cp = strip->addComponent<game::BannerCp>();
    cp->remoteConfigAdsData = &game::RemoteConfigAdsData::shared();
    cp->_TitleIcon = picture("TitleIcon", strip, {0.0f, 0.5f}, {170.0f, 0.0f}, {320.0f, 50.0f});
    // The icons are 56 wide and stand 60 apart (-160, -100, -40), which leaves 4 units between
    // them.
    cp->_Icon1 = picture("Icon1", strip, {1.0f, 0.5f}, {-160.0f, 0.0f}, {56.0f, 56.0f});
    cp->_Icon2 = picture("Icon2", strip, {1.0f, 0.5f}, {-100.0f, 0.0f}, {56.0f, 56.0f});
    cp->_Icon3 = picture("Icon3", strip, {1.0f, 0.5f}, {-40.0f, 0.0f}, {56.0f, 56.0f});
    engine::Ref<game::BannerCp> cpRef = cp;
    pressArea(strip, wiring, [cpRef] {
        if (cpRef)
            cpRef->GameOpenLink();
    });
    adMarker(strip);
    // The three promotion roots carry this tag; the loading screens, notices and toast do not.
    strip->setTag(std::string(engine::UISystem::kAdViewTag));
    strip->setActive(false);
    ads._CPBannerAd = strip;
    // The switch sits on the canvas, not on the strip, because the strip itself starts inactive.
    canvas->addComponent<game::BannerCpSwitch>()->ads = &ads;

    auto* card = panel("_CPNativeAd", canvas, {1.0f, 0.5f}, {-200.0f, 0.0f}, {360.0f, 330.0f},
                       Color(0.08f, 0.1f, 0.15f, 0.98f));
    auto* native = card->addComponent<game::BannerNativeCp>();
    native->remoteConfigAdsData = &game::RemoteConfigAdsData::shared();
    // The picture is hung from the card's top edge and the Install button from its bottom edge, so
    // a change of the card's height moves them apart or together.
    native->bg = picture("bg", card, {0.5f, 1.0f}, {0.0f, -130.0f}, {340.0f, 240.0f});
    engine::Ref<game::BannerNativeCp> nativeRef = native;
    button("NativeCPInstall", card, {0.0f, 40.0f}, "Install", wiring, [nativeRef] {
        if (nativeRef)
            nativeRef->RateLinks();
    });
    adMarker(card);
    card->setTag(std::string(engine::UISystem::kAdViewTag));
    card->setActive(false);
    ads._CPNativeAd = card;

    auto* inter = fullScreen("_CPInterstitalAd", canvas, Color(0.02f, 0.02f, 0.05f, 0.97f));
    auto* ic = inter->addComponent<game::InterstitialCPController>();
    ic->remoteConfigAdsData = &game::RemoteConfigAdsData::shared();
    ic->Bg = picture("Bg", inter, {0.5f, 0.5f}, {0.0f, 40.0f}, {880.0f, 495.0f});
    engine::Ref<game::InterstitialCPController> icRef = ic;
    button("InterstitialCPInstall", inter, {0.0f, 70.0f}, "Install", wiring, [icRef] {
        if (icRef)
            icRef->RateLinks();
    });
    // Placed in the top-right corner, opposite the "Ad" marker, so the two never cover each other.
    // It calls Close(), while Install calls RateLinks() on the same controller.
    auto* close = panel("InterstitialCPClose", inter, {1.0f, 1.0f}, {-50.0f, -50.0f}, {64.0f, 64.0f},
                        Color(0.3f, 0.3f, 0.35f, 1.0f));
    text("Label", close, {0.5f, 0.5f}, {0.0f, 0.0f}, {64.0f, 64.0f}, "X", 30);
    pressArea(close, wiring, [icRef] {
        if (icRef)
            icRef->Close();
    });
    adMarker(inter);
    inter->setTag(std::string(engine::UISystem::kAdViewTag));
    inter->setActive(false);
    ads._CPInterstitalAd = inter;
}

// The controller component is made first because the parts are stored in its fields as they are
// built. The canvas must exist before the panels, which all take it as parent. The returned root
// is the parent of everything made here.
GameObject* buildAdsController() {
    auto* root = GameObject::create("AdsController");
    auto* wiring = root->addComponent<AdsPanelWiring>();
    auto* ads = root->addComponent<game::AdsController>();
    ads->AdsInitAddedEvents = &game::OnAdsInitializerAdded::shared();
    ads->remoteConfigAdsData = &game::RemoteConfigAdsData::shared();
    // Phones whose model names carry these words showed ads badly in testing; they get none.
    ads->StopShowingAdsOnThisDevices = true;
    ads->ExculdeDevicesList = {"GO", "Lite4"};

    ads->consentController =
        GameObject::create("ConsentController", root)->addComponent<game::ConsentController>();
    auto* open = GameObject::create("AppOpenAdController", root)->addComponent<game::AppOpenAdController>();
    open->_adUnitId = kAppOpenUnit;
    // The app-open, interstitial and rewarded controllers each get two units: the normal one in
    // _adUnitId and the low-RAM one in _adUnitIdStatic. Swapping the fields would swap the phones
    // they are meant for.
    open->_adUnitIdStatic = kAppOpenLowRamUnit;
    ads->openAdController = open;
    auto* inter =
        GameObject::create("InterstitialAdController", root)->addComponent<game::InterstitialAdController>();
    inter->_adUnitId = kInterstitialUnit;
    inter->_adUnitIdStatic = kInterstitialLowRamUnit;
    ads->interstitial = inter;
    auto* rewarded =
        GameObject::create("RewardedAdController", root)->addComponent<game::RewardedAdController>();
    rewarded->_adUnitId = kRewardedUnit;
    rewarded->_adUnitIdStatic = kRewardedLowRamUnit;
    ads->rewardedAd = rewarded;
    // Takes its unit through a setter instead of a field, so the whole set-up fits in one chain.
    GameObject::create("RewardedInterstitialAdController", root)
        ->addComponent<game::RewardedInterstitialAdController>()
        ->setAdUnitId(kRewardedInterstitialUnit);

    auto* banner =
        GameObject::create("BannerViewController", root)->addComponent<game::BannerViewController>();
    banner->_adUnitId = kBannerUnit;
    banner->_BannerPostions = platform::AdPosition::Top;
    ads->banner = banner;
    auto* overlay = GameObject::create("NativeOverlayAdController", root)
                        ->addComponent<game::NativeOverlayAdController>();
    overlay->_adUnitId = kNativeOverlayUnit;
    overlay->_adPostions = platform::AdPosition::Center;
    ads->nativeOverlayAd = overlay;
    auto* nativeBanner = GameObject::create("NativeBannerViewController", root)
                             ->addComponent<game::NativeBannerViewController>();
    nativeBanner->_adUnitId = kNativeBannerUnit;
    // The banner is at the top, the native overlay in the centre and this one at the bottom right,
    // so the three formats have separate places.
    nativeBanner->_BannerPostions = platform::AdPosition::BottomRight;
    ads->nativeBanner = nativeBanner;

    auto* canvasGo = GameObject::create("AdsCanvas", root);
    auto* canvas = canvasGo->addComponent<engine::Canvas>();
    // Positions and sizes below are in units of this 1280 x 720 layout: a centred notice 700 wide
    // leaves 290 on either side. The match value of 0.5 weighs width and height equally on other
    // screen shapes.
    canvas->referenceResolution = {1280.0f, 720.0f};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortOrder = 900; // over the game, under the SDK's own ad and consent screens
    // The loading screens and the promotion's full-screen picture take the whole screen; the strip
    // and the card are placed inside the safe area by the band keeper.
    canvas->keepsClearOfReserved = false;

    buildCrossPromo(*ads, canvasGo, *wiring);
    // Three separate screens, so showing or hiding one leaves the others alone. The menus' gate
    // uses only _LoadingScreen.
    ads->_OpenAppLoadingScreen = loadingScreen("_OpenAppLoadingScreen", canvasGo);
    ads->_LoadingScreen = loadingScreen("_LoadingScreen", canvasGo);
    ads->_RewardedLoading = loadingScreen("_RewardedLoading", canvasGo);

    engine::Ref<game::AdsController> adsRef = ads;
    auto* warning = fullScreen("_InternetWarningPannel", canvasGo, Color(0.05f, 0.05f, 0.1f, 0.92f));
    text("Title", warning, {0.5f, 0.5f}, {0.0f, 90.0f}, {900.0f, 60.0f}, "No Internet Connection", 40)->bold =
        true;
    text("Body", warning, {0.5f, 0.5f}, {0.0f, 20.0f}, {900.0f, 60.0f},
         "Connect to the internet and try again.", 26);
    // Counted from the bottom edge: on a 720-high canvas the body text is at 360 + 20 = 380 and
    // this button at 220. Both are 60 high, so 100 units stay free between them.
    button("TryAgain", warning, {0.0f, 220.0f}, "Try Again", *wiring, [adsRef] {
        if (adsRef)
            adsRef->TryAgain();
    });
    warning->setActive(false);
    ads->_InternetWarningPannel = warning;

    auto* note = panel("_noAdsAvailablePannel", canvasGo, {0.5f, 0.5f}, {0.0f, 0.0f}, {700.0f, 300.0f},
                       Color(0.1f, 0.12f, 0.2f, 0.96f));
    menu::blockBehind(note); // the notice is answered before play goes on
    // Starts empty; the controller gets the pointer so that the message can be filled in when the
    // notice is needed.
    ads->_notificationText =
        text("_notificationText", note, {0.5f, 0.5f}, {0.0f, 50.0f}, {640.0f, 120.0f}, "", 28);
    engine::Ref<GameObject> noteRef = note;
    // OK only hides the notice and tells the controller nothing, so no code here can react to the
    // answer.
    button("NotificationOk", note, {0.0f, 60.0f}, "OK", *wiring, [noteRef] {
        if (noteRef)
            noteRef->setActive(false);
    });
    note->setActive(false);
    ads->_noAdsAvailablePannel = note;

    // The updater has an object of its own, apart from the prompt, since the prompt is switched
    // off below while the updater stays active.
    auto* updateRoot = GameObject::create("VersionUpdater", root);
    auto* updater = updateRoot->addComponent<game::VersionUpdater>();
    updater->remoteConfigAdsData = &game::RemoteConfigAdsData::shared();
    auto* prompt = panel("UpdateVersionPannel", canvasGo, {0.5f, 0.5f}, {0.0f, 0.0f}, {700.0f, 300.0f},
                         Color(0.1f, 0.2f, 0.12f, 0.96f));
    text("Body", prompt, {0.5f, 0.5f}, {0.0f, 60.0f}, {640.0f, 100.0f}, "A new version of Top Bins is out!",
         30);
    engine::Ref<game::VersionUpdater> updaterRef = updater;
    // The two buttons stand at -130 and 130, so 260 apart; at 240 wide each, 20 units remain
    // between them.
    button("UpdateNow", prompt, {-130.0f, 60.0f}, "Update", *wiring, [updaterRef] {
        if (updaterRef)
            updaterRef->VersionUpdateLink();
    });
    // Unlike the notice's OK, this does not hide the panel itself but goes through the updater's
    // Status(false), so dismissing the prompt stays in the updater's hands.
    button("UpdateLater", prompt, {130.0f, 60.0f}, "Later", *wiring, [updaterRef] {
        if (updaterRef)
            updaterRef->Status(false);
    });
    menu::blockBehind(prompt); // answered before the menu goes on
    prompt->setActive(false);
    updater->_Pannel = prompt;
    // Despite its name this field takes the updater component, not the panel; the panel goes in
    // the updater's own _Pannel above.
    ads->_UpdateVersionPannel = updater;

    auto* toastBack = panel("Toast", canvasGo, {0.5f, 0.0f}, {0.0f, 90.0f}, {560.0f, 56.0f},
                            Color(0.15f, 0.15f, 0.15f, 0.9f));
    // The label is a child of the toast's back, so switching toastPanel on or off shows or hides
    // both.
    ads->toastLabel = text("ToastText", toastBack, {0.5f, 0.5f}, {0.0f, 0.0f}, {540.0f, 56.0f}, "", 24);
    // a toast only tells: taps go through it to what lies under
    toastBack->getComponent<engine::Image>()->raycastTarget = false;
    ads->toastPanel = toastBack;
    toastBack->setActive(false);
    return root;
}

// The menus' ad-gated loads ask the ad controller through this gate; a missing controller reads
// as "no ads", so the load goes on without one.
void plugMenusAdGate() {
    using game::AdsController;
    // True only if a controller exists, it reports ads available and the remote switch for
    // interstitials is on. The null test must stay first, as the other two use the pointer. With
    // ads available but the switch off, the answer is false.
    game::AdGate::adsReady = [] {
        AdsController* a = AdsController::current();
        return a && a->AdAvailability() &&
               a->remoteOn(static_cast<int>(game::RemoteConfigAdsKey_Admob::Interstitial));
    };
    // Does nothing when the controller or its loading screen is missing, so a caller cannot take
    // the call as proof that the screen is up; loadingScreenShown tells that.
    game::AdGate::showLoadingScreen = [] {
        if (AdsController* a = AdsController::current(); a && a->_LoadingScreen)
            a->_LoadingScreen->setActive(true);
    };
    game::AdGate::showInterstitial = [] {
        if (AdsController* a = AdsController::current())
            a->ShowInterstitial();
    };
    // Reads the same switch that showLoadingScreen turns on. Without a controller or a screen it
    // answers false, so nothing appears to be still loading.
    game::AdGate::loadingScreenShown = [] {
        AdsController* a = AdsController::current();
        return a && a->_LoadingScreen && a->_LoadingScreen->activeSelf();
    };
}

} // namespace

// Call this before the prefab is first asked for by name. The gate can be plugged ahead of the
// build because its callbacks look for the controller only when they are called, and until one
// exists they report no ads.
void registerAdsPrefab() {
    engine::Prefabs::add("AdsController", [] {
        plugMenusAdGate(); // a reset of the game unplugs the gate; each new controller plugs it again
        return buildAdsController();
    });
}

} // namespace scenes
