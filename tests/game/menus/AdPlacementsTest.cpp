/*
 * Checks the places in the game that ask for adverts: reward buttons, panels that open with a
 * native or an interstitial ad, the per-scene banner and the menu's loading card. Each run builds
 * its world with make(), whose JSON sets up the platform (video length, fill, network), then
 * starts the ads and lets time pass. Results are read from the ads controller, from the scene
 * objects and from traced operations, which separate what a placement asked for from what the
 * platform did. Most placements run both with ads and without them, because the player must get
 * control back either way.
 */
#include "game/menus/AdPlacements.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/renderdata/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/ads/AdsWorld.h"
#include "game/ads/BannerViewController.h"
#include "game/ads/NativeOverlayAdController.h"
#include "game/menus/GameData.h"
#include "game/menus/GameUtils.h"
#include "game/shot/Shoot.h"
#include "scenes/SetPieceAds.h"

namespace {

using testsupport::AdsWorld;
using Placements = AdsWorld;

// A reward button as the scenes make it.
game::WatchVideo* rewardButton(int& paid) {
    // The reward is set while the component is being added, so it is in place before a press can
    // come. The counter is captured by reference and must outlive the last press.
    auto* go = engine::GameObject::create("RewardButton");
    go->addComponent<engine::UIRect>();
    go->addComponent<engine::Image>();
    go->addComponent<engine::Button>();
    return go->addComponentWith<game::WatchVideo>(
        [&paid](game::WatchVideo& v) { v.RewadFunction = [&paid] { ++paid; }; });
}

// Goes through the button's own click. The named object must exist and carry a Button, since both
// lookups are used at once.
void press(const char* name) { engine::GameObject::find(name)->getComponent<engine::Button>()->click(); }

// Counts the traced lines that carry the given operation, once per line. The closing quote is part
// of the search, so "native" does not match a longer name that starts the same way. The text must
// match exactly, with no space after the colon.
int placementOps(const std::vector<std::string>& lines, const char* op) {
    int n = 0;
    for (auto& l : lines)
        n += l.find(std::string("\"op\":\"") + op + "\"") != std::string::npos ? 1 : 0;
    return n;
}

TEST_F(Placements, RewardButtonPaysOncePerWatchedVideoAndSaysSoWhenThereIsNone) {
    struct Case {
        const char* platform;
        bool fills;
    };
    // A filled request with a 4 s video, a platform that fills nothing, and a network that is
    // down. The last two must look the same to the player: no coins and the notice.
    for (const Case& c : {Case{R"({"ads":{"durationS":4}})", true}, Case{R"({"ads":{"fill":0}})", false},
                          Case{R"({"network":{"up":false}})", false}}) {
        SCOPED_TRACE(c.platform);
        make(c.platform);
        startAds();
        int paid = 0;
        rewardButton(paid);
        step();
        // A video is asked for a second before the press, so in the filled case one can be ready
        // by then.
        ads().RequestRewardBasedVideo();
        simulate(1.0);
        press("RewardButton");
        // The 4.5 s outlast the 4 s video, and the 3.1 s are for what comes before it.
        simulate(3.1 + 4.5);
        EXPECT_EQ(paid, c.fills ? 1 : 0);
        EXPECT_EQ(up(ads()._noAdsAvailablePannel), !c.fills);
        if (!c.fills) {
            EXPECT_EQ(ads()._notificationText->text, game::kNoVideoMessage);
        }
        // Each further press pays exactly what its video earned.
        ads()._noAdsAvailablePannel->setActive(false);
        press("RewardButton");
        simulate(8.0);
        // The payment is compared with the rewards the platform reports, not with a fixed number,
        // so the check holds whether or not a second video was ready in time.
        EXPECT_EQ(paid, adOps("rewarded", "reward"));
        // The placement leaves a trace for both presses when ads fill, and none when there is no
        // video to offer.
        EXPECT_EQ(placementOps(traced("AdPlacement"), "rewarded"), c.fills ? 2 : 0);
    }
}

TEST_F(Placements, RewardButtonWithAdsSwitchedOffOnlyTellsThePlayer) {
    // The switch is turned off while the world is being made, before the ads start.
    make("{}", [](game::AdsController& a) { a.isRewardedAdUsed = false; });
    startAds();
    int paid = 0;
    rewardButton(paid);
    step();
    press("RewardButton");
    // Long enough for a late video to show itself, so the zero shows below cover more than the
    // moment of the press.
    simulate(10.0);
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(up(ads()._noAdsAvailablePannel));
    EXPECT_EQ(adOps("rewarded", "show"), 0);
}

TEST_F(Placements, NativePanelTakesTheBannersPlaceAndGivesItBack) {
    make("{}");
    startAds();
    ads().ShowBanner();
    simulate(0.5);
    // The banner must be up before the panel opens, or its return at the end would prove nothing.
    ASSERT_TRUE(ads().IsBannerShow());
    auto* panel = engine::GameObject::create("QuitPanel");
    // The panel stays inactive while its components are added and configured, so switching it on
    // is what sets them off, with IsNative already true.
    panel->setActive(false);
    panel->addComponentWith<game::NativeAdScript>([](game::NativeAdScript& n) { n.IsNative = true; });
    panel->addComponent<game::OpenAppChecker>();
    panel->setActive(true);
    // Read without stepping a frame, so the flag must go up as the panel is activated.
    EXPECT_TRUE(game::AdsController::isAnyAdShowing);
    simulate(1.5); // the native ad loads on the first request and shows on the next
    EXPECT_FALSE(ads().IsBannerShow());
    ads().ShowBannerNative();
    step();
    ASSERT_NE(ads().nativeOverlayAd->_nativeOverlayAd, nullptr);
    EXPECT_TRUE(ads().nativeOverlayAd->_nativeOverlayAd->onScreen());
    // The three checks that follow run with no frame in between: closing the panel must itself
    // lower the flag, bring the banner back and take the native ad down.
    panel->setActive(false);
    EXPECT_FALSE(game::AdsController::isAnyAdShowing);
    EXPECT_TRUE(ads().IsBannerShow());
    EXPECT_FALSE(ads().nativeOverlayAd->_nativeOverlayAd->onScreen());
}

TEST_F(Placements, InterstitialPanelOpensAfterTheAdOrAtOnceWithoutOne) {
    for (const char* json : {"{}", R"({"ads":{"fill":0}})"}) {
        SCOPED_TRACE(json);
        const bool fills = std::string(json) == "{}";
        make(json);
        startAds();
        simulate(1.0);
        auto* holder = engine::GameObject::create("LevelPanel");
        auto* content = engine::GameObject::create("LevelContent", holder);
        auto* button = engine::GameObject::create("LevelButton", holder);
        button->addComponent<engine::UIRect>();
        auto* b = button->addComponent<engine::Button>();
        // Turned off before the placement is added, so its content and button are wired up by the
        // time it is enabled.
        holder->setActive(false);
        holder->addComponentWith<game::ShowAdsOnPannels>([&](game::ShowAdsOnPannels& p) {
            p.mainPannel = content;
            p._buttons = {b};
        });
        holder->setActive(true);
        // Content and button are shut off at once on opening, so the player cannot press on while
        // an advert may still come.
        EXPECT_FALSE(content->activeSelf());
        EXPECT_FALSE(b->interactable);
        simulate(2.1);
        // Ads are available in both cases: the loading screen and the request come either way;
        // no fill leaves the controller to take its loading screen down.
        EXPECT_TRUE(up(ads()._LoadingScreen));
        // With an ad, 5.5 s more are allowed for it to play; without one the panel must open
        // within 0.2 s after the same 2.1 s.
        simulate(2.1 + (fills ? 5.5 : 0.2));
        EXPECT_TRUE(content->activeSelf());
        EXPECT_TRUE(b->interactable);
        EXPECT_FALSE(up(ads()._LoadingScreen));
        // Ties the show to the fill: an interstitial must have been shown with ads, and none
        // without.
        EXPECT_EQ(adOps("interstitial", "show") > 0, fills);
    }
}

TEST_F(Placements, FirstSceneOfARunPreloadsOnceEveryOneShowsTheBanner) {
    make("{}");
    startAds();
    EXPECT_FALSE(game::GameUtils::isGameStarted);
    // Starting the ads may already have loaded a rewarded video, so the preload is counted from
    // here.
    const int rewardedLoads = adOps("rewarded", "load");
    engine::GameObject::create("First")->addComponent<game::AdRequestRemaining>();
    step();
    EXPECT_TRUE(game::GameUtils::isGameStarted);
    EXPECT_EQ(adOps("rewarded", "load"), rewardedLoads + 1);
    EXPECT_EQ(adOps("nativeOverlay", "load"), 1);
    // A second scene in the same run must not load the native ad again, but it does ask for its
    // banner, which makes two banner placements.
    engine::GameObject::create("Second")->addComponent<game::AdRequestRemaining>();
    step();
    EXPECT_EQ(adOps("nativeOverlay", "load"), 1);
    EXPECT_EQ(placementOps(traced("AdPlacement"), "banner"), 2);
    simulate(1.0);
    EXPECT_TRUE(ads().IsBannerShow());
}

// Screen rectangle of a widget, pixels from the top-left corner (the UI's own is y up).
engine::Rect fromTop(const engine::Rect& r) {
    // On a screen 720 high, a widget 100 high with its lower edge at y = 20 gets its top at 720 -
    // 20 - 100 = 600.
    return {r.x, static_cast<float>(engine::Screen::height()) - r.y - r.height, r.width, r.height};
}
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    // Strict comparisons, so rectangles that merely share an edge do not overlap: one from 0 to
    // 100 and one starting at 100 are clear of each other.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(Placements, EveryScenesBannerStaysClearOfItsControls) {
    struct Case {
        const char* scene;
        std::vector<const char*> controls;
    };
    // A scene with no controls listed is still loaded, since its banner must appear and keep off
    // the ball if there is one.
    const std::vector<Case> cases = {
        {"MainMenu", {}},
        {"SelectTeams", {"StartButton"}},
        {"Football_Match", {"Stick", "PassButton", "ShootButton", "PauseMenuButton", "PauseButton"}},
        {"7.SimpleMatchLogic", {"GKLeft", "GKRight"}},
        {"FreeKick", {}},
        {"soccer hurdles", {"LevelsButton", "InstructionOk"}},
        {"Penalty", {"GKLeft", "GKRight"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        make("{}");
        startAds(4.0); // the start-up preload has loaded the banner (and hidden it) by now
        for (const auto& size :
             {std::pair{1280, 720}, std::pair{2340, 1080}, std::pair{1600, 1200}, std::pair{1080, 2340}}) {
            // The size is set before the scene loads, and the scene loads anew for each size, so
            // the layout checked is the one built for that screen. The last size is upright.
            engine::Screen::setSize(size.first, size.second);
            engine::SceneManager::loadScene(c.scene);
            simulate(1.5);
            ads().ShowBanner(); // as the scene asked, whatever the start-up preload did meanwhile
            step();
            game::BannerViewController& b = *ads().banner;
            ASSERT_NE(b._bannerView, nullptr);
            // A banner that is not up has no place worth comparing, so the case stops here instead
            // of passing for nothing.
            ASSERT_TRUE(b._bannerView->onScreen()) << size.first << "x" << size.second;
            const engine::Rect banner = b._bannerView->screenRect();
            // The duel and the penalties show the keeper's buttons only on the keeping turns.
            for (const char* canvas : {"DuelCanvas", "PenaltyCanvas"})
                if (engine::GameObject* duel = engine::GameObject::find(canvas))
                    if (engine::GameObject* keeper = duel->findChild("KeeperButtons"))
                        keeper->setActive(true);
            // Gives the buttons just switched on a frame before their rectangles are read.
            step();
            // Nor over the ball waiting at its spot (a generous ball's breadth around it).
            if (auto* shot = engine::GameObject::findObjectOfType<game::Shoot>())
                if (engine::Camera* cam = engine::Camera::main()) {
                    // The projected point counts y upwards and the banner's rectangle downwards,
                    // so y is flipped. At 720 high, a ball at y = 200 gets a box from 480 to 560,
                    // centred on 520.
                    const glm::vec3 p = cam->worldToScreenPoint(shot->transform()->position());
                    const engine::Rect ball{p.x - 40.0f,
                                            static_cast<float>(engine::Screen::height()) - p.y - 40.0f, 80.0f,
                                            80.0f};
                    EXPECT_FALSE(overlaps(banner, ball))
                        << "the ball at " << size.first << "x" << size.second;
                }
            for (const char* name : c.controls) {
                engine::GameObject* go = engine::GameObject::find(name);
                ASSERT_NE(go, nullptr) << name;
                const engine::Rect r = fromTop(go->getComponent<engine::UIRect>()->screenRect());
                EXPECT_FALSE(overlaps(banner, r)) << name << " at " << size.first << "x" << size.second;
            }
        }
    }
}

TEST_F(Placements, MainMenuVideoButtonPaysTheMenusRewardOnce) {
    for (const char* json : {R"({"ads":{"durationS":3}})", R"({"ads":{"fill":0}})"}) {
        SCOPED_TRACE(json);
        const bool fills = std::string(json).find("fill") == std::string::npos;
        make(json);
        startAds();
        engine::SceneManager::loadScene("MainMenu");
        simulate(2.0);
        // The age question does not have to be there; when it is, it is answered so the menu can
        // go on.
        if (engine::GameObject* age = engine::GameObject::find("AgeYes"))
            age->getComponent<engine::Button>()->click();
        step();
        if (engine::GameObject* menu = engine::GameObject::find("MenuCanvas"))
            if (engine::GameObject* main = menu->findChild("MainPanel"))
                main->setActive(true);
        step();
        auto* video = engine::GameObject::findObjectOfType<game::WatchVideo>();
        ASSERT_NE(video, nullptr);
        // Coins are compared as a difference, because the balance need not start at zero.
        const int before = game::GameData::coins();
        video->ShowWatchVideo();
        // The 3.5 s outlast the 3 s video, so its reward has been paid by the time the coins are
        // read.
        simulate(3.1 + 3.5);
        EXPECT_EQ(game::GameData::coins() - before, fills ? 100 : 0);
        EXPECT_EQ(up(ads()._noAdsAvailablePannel), !fills);
    }
}

// The set-piece scenes' result panels: the buttons wait while an interstitial may play (not at all
// long without one), and the video button pays its coins once per watched video.
TEST_F(Placements, SetPieceResultPanelsWaitForTheirInterstitialAndPayTheirVideo) {
    struct Case {
        const char* scene;
        const char* panel;
        const char* button;
    };
    for (const Case& c : {Case{"soccer hurdles", "FinishLevel", "RetryButton"},
                          Case{"Penalty", "PanelResult", "RestartButton"}}) {
        for (const char* json : {R"({"ads":{"durationS":3}})", R"({"ads":{"fill":0}})"}) {
            SCOPED_TRACE(std::string(c.scene) + " " + json);
            const bool fills = std::string(json).find("fill") == std::string::npos;
            make(json);
            startAds(4.0);
            engine::SceneManager::loadScene(c.scene);
            simulate(2.0);
            // The panel is still off at this point, so the search is told to take in inactive
            // objects too.
            auto* placement = engine::GameObject::findObjectOfType<game::ShowAdsOnPannels>(true);
            ASSERT_NE(placement, nullptr);
            engine::GameObject* panel = placement->gameObject();
            // Makes sure the placement found sits on the result panel, because the buttons below
            // are looked up under it.
            ASSERT_EQ(panel->name(), c.panel);
            engine::Button* button = panel->findChild(c.button)->getComponent<engine::Button>();
            // Loading the scene may already have shown an interstitial, so the later check asks
            // for an increase.
            const int interstitials = adOps("interstitial", "show");
            panel->setActive(true);
            step();
            EXPECT_FALSE(button->interactable);
            simulate(0.6);
            EXPECT_EQ(button->interactable, false) << "ads are available either way: the lead comes first";
            // After the 0.6 s above, the buttons get 2.0 s more plus 4.0 s when a 3 s ad plays, or
            // 0.5 s when nothing fills. Without an ad they must therefore be back after about 3.1
            // s.
            simulate(2.0 + (fills ? 4.0 : 0.5));
            EXPECT_TRUE(button->interactable);
            EXPECT_EQ(adOps("interstitial", "show") > interstitials, fills);

            // Read after the interstitial is over, so the difference holds the video's payment
            // alone.
            const int before = game::GameData::coins();
            auto* video = panel->findChild("VideoCoinsButton");
            ASSERT_NE(video, nullptr);
            video->getComponent<game::WatchVideo>()->ShowWatchVideo();
            simulate(3.1 + 3.5);
            EXPECT_EQ(game::GameData::coins() - before, fills ? scenes::kSetPieceVideoCoins : 0);
            EXPECT_EQ(up(ads()._noAdsAvailablePannel), !fills);
        }
    }
}

// The main menu's loading overlay carries the native card: shown once the run's preload has it,
// gone with the overlay, never with ads failing.
TEST_F(Placements, MainMenuLoadingOverlayCarriesTheNativeCard) {
    for (const char* json : {"{}", R"({"ads":{"fill":0}})"}) {
        SCOPED_TRACE(json);
        const bool fills = std::string(json) == "{}";
        make(json);
        startAds(4.0);
        engine::SceneManager::loadScene("MainMenu");
        simulate(1.0);
        auto* card = engine::GameObject::findObjectOfType<game::NativeAdScript>(true);
        ASSERT_NE(card, nullptr);
        engine::GameObject* loading = card->gameObject();
        // Switched off and on again once the preload has had its time, so the card is enabled
        // afresh with the native ad able to be ready.
        loading->setActive(false);
        step();
        loading->setActive(true);
        simulate(0.5);
        // Bound by reference, so the check after closing sees what the controller holds then. It
        // may be null when nothing filled, which is why both checks test it first.
        const auto& native = ads().nativeOverlayAd->_nativeOverlayAd;
        EXPECT_EQ(native != nullptr && native->onScreen(), fills);
        // The card asks for its ad even when nothing fills, so the request is traced in both runs.
        EXPECT_GE(placementOps(traced("AdPlacement"), "native"), 1);
        loading->setActive(false);
        step();
        EXPECT_FALSE(native && native->onScreen());
    }
}

} // namespace
