/*
 * Builds a one-canvas screen whose buttons call into the ads layer, with a driver component that
 * holds what must outlive the build function. On start the driver creates the ads controller and,
 * after a short wait, raises the event that starts the ads. Button handlers look up the controller
 * or check the driver when pressed, so a press does nothing if the one it needs is gone. Earned
 * rewards are counted in the driver and shown in its label.
 */
#include "scenes/AdsDemo.h"

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/renderdata/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsController.h"
#include "game/ads/RemoteConfigAdsData.h"
#include "game/menus/AdGatedLoad.h"
#include "game/services/GameEventAsset.h"
#include "platform/ads/AdSdk.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;

// The services chain hands over to the ads this long after the screen opens.
constexpr double kChainDelayS = 0.5;

// Owns the button subscriptions and the reward count, and is the component on which the routines
// run. `rewardsLabel` is filled in by buildAdsDemo() after the component is added.
class AdsDemoDriver : public engine::Component {
public:
    engine::Ref<engine::Text> rewardsLabel;
    engine::SubscriptionBag bag;
    int rewards = 0;

    void start() override {
        game::AdsController::Instance(); // the persistent controller, from its template if need be
        // Comes after the controller has been requested, so that it can exist before the event is
        // raised.
        startRoutine(startAds());
    }

    void watchVideo() {
        game::AdsController* ads = game::AdsController::Instance();
        if (!ads || !ads->IsRewaredVideo())
            return; // nothing loaded yet: the press started a load
        // The reward arrives later, when the screen may be gone, so the callback holds a checked
        // reference instead of `this`.
        engine::Ref<AdsDemoDriver> self = this;
        ads->AddRewardEvent([self] {
            if (!self)
                return;
            ++self->rewards;
            // Traced after the increment, so the first reward is logged as 1.
            TB_TRACE("DemoReward", {"rewards", engine::Trace::v(self->rewards)});
            if (self->rewardsLabel)
                self->rewardsLabel->text = engine::str("Rewards earned: ", self->rewards);
        });
        // Shown after the reward callback has been added, so the callback is in place before the
        // video can end.
        ads->ShowWatchVideoAD();
    }

    // The menus' ad-gated load: the ad controller's loading screen, 2 s, the interstitial, and
    // on as soon as the screen has gone (the ad opened or was refused).
    void play() { game::startAdGatedLoad(*this, nullptr, "FreeKick", game::LoadMode::Direct); }

private:
    // Waits on real time, so the delay does not depend on the game's time scale.
    engine::Routine startAds() {
        co_await engine::wait::realSeconds(kChainDelayS);
        game::OnAdsInitializerAdded::shared().InvokeEvent();
    }
};

GameObject* label(const char* name, GameObject* parent, glm::vec2 pos, glm::vec2 size, const std::string& s,
                  int fontSize) {
    auto* go = GameObject::create(name, parent);
    // Anchored at the top centre of the parent, so a negative y moves down.
    go->addComponent<engine::UIRect>()->place({0.5f, 1.0f}, pos, size);
    auto* t = go->addComponent<engine::Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->alignment = engine::TextAlignment::MiddleCenter;
    // Keeps the text from taking presses meant for something beneath it.
    t->raycastTarget = false;
    return go;
}

// The driver's bag keeps the subscription, so the handler lives as long as the driver holds it.
// The Image has to be added before it is looked up as the button's target graphic.
void demoButton(const char* name, GameObject* parent, glm::vec2 pos, const std::string& text,
                AdsDemoDriver& d, std::function<void()> onClick) {
    auto* go = GameObject::create(name, parent);
    go->addComponent<engine::UIRect>()->place({0.5f, 1.0f}, pos, {420.0f, 64.0f});
    go->addComponent<engine::Image>()->color = Color(0.12f, 0.35f, 0.7f, 1.0f);
    auto* b = go->addComponent<engine::Button>();
    b->targetGraphic = go->getComponent<engine::Image>();
    auto* l = GameObject::create("Label", go);
    l->addComponent<engine::UIRect>()->stretchToParent();
    auto* t = l->addComponent<engine::Text>();
    t->text = text;
    t->fontSize = 24;
    t->alignment = engine::TextAlignment::MiddleCenter;
    // The text covers the whole button; without this it could take the press instead of the Image
    // behind it.
    t->raycastTarget = false;
    d.bag.add(b->onClick.subscribe(std::move(onClick)));
}

} // namespace

void buildAdsDemo() {
    auto* cam = GameObject::create("Main Camera");
    auto* camera = cam->addComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->clearColor = Color(0.08f, 0.2f, 0.12f, 1.0f);

    auto* canvasGo = GameObject::create("DemoCanvas");
    canvasGo->addComponent<engine::Canvas>()->referenceResolution = {1280.0f, 720.0f};
    // Created before the buttons, because demoButton() stores their subscriptions in it.
    auto* driver = canvasGo->addComponent<AdsDemoDriver>();
    label("Title", canvasGo, {0.0f, -50.0f}, {900.0f, 60.0f}, "Top Bins - ads", 40);
    driver->rewardsLabel =
        label("RewardsLabel", canvasGo, {0.0f, -105.0f}, {900.0f, 40.0f}, "Rewards earned: 0", 24)
            ->getComponent<engine::Text>();
    engine::Ref<AdsDemoDriver> d = driver;
    // Looks the controller up at each press instead of keeping a pointer from build time, and the
    // handlers test the result for null.
    auto ads = [] { return game::AdsController::Instance(); };
    // The buttons stand 80 units apart, from -180 down to -580; at a height of 64 that leaves gaps
    // of 16.
    demoButton("InterstitialButton", canvasGo, {0.0f, -180.0f}, "Show an interstitial", *driver, [ads] {
        if (auto* a = ads())
            a->ShowInterstitialWithLoading();
    });
    demoButton("WatchVideoButton", canvasGo, {0.0f, -260.0f}, "Watch a video for a reward", *driver, [d] {
        if (d)
            d->watchVideo();
    });
    demoButton("AppOpenButton", canvasGo, {0.0f, -340.0f}, "Leave and come back (app-open)", *driver, [] {
        // Imitates leaving and returning within one press. Background has to come first, so that
        // Foreground reads as a return.
        platform::AppStateNotifier::notify(platform::AppState::Background);
        platform::AppStateNotifier::notify(platform::AppState::Foreground);
    });
    demoButton("NotifyButton", canvasGo, {0.0f, -420.0f}, "Notification", *driver, [ads] {
        if (auto* a = ads())
            a->ShowErrorMsg("No video is ready yet. Try again in a moment.", true);
    });
    demoButton("UpdateButton", canvasGo, {0.0f, -500.0f}, "Check for an update", *driver, [ads] {
        if (auto* a = ads())
            a->IsUpdateVersionAvailable();
    });
    // Goes through the driver because the gated load needs a component to run on.
    demoButton("PlayButton", canvasGo, {0.0f, -580.0f}, "Play a free kick", *driver, [d] {
        if (d)
            d->play();
    });
}

} // namespace scenes
