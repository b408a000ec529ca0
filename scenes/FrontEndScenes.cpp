/*
 * Builds the menu scenes between start-up and kick-off: splash, team selection, tournament entry
 * and match intro. Each builder creates a canvas, lays out its widgets, then hands pointers to
 * them to a game component that works the screen from there. The selection screens share the card,
 * arrow, backdrop and back-button helpers, while team and difficulty choices pass between scenes
 * through stored preferences. Click handlers outlive the builder that makes them, so they hold a
 * Ref by value and test it before use. The setup callbacks that capture by reference use the
 * builder's locals and must not be kept after it returns.
 */
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/match/MatchHud.h"
#include "game/menus/AdPlacements.h"
#include "game/menus/Competition.h"
#include "game/menus/GameData.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SelectTeamManager.h"
#include "scenes/FrontEnd.h"
#include "scenes/MenuKit.h"
#include "scenes/Services.h"

#include <array>
#include <string>

namespace scenes {
namespace {
using namespace menu;
using engine::GameObject;
using engine::Ref;

// Entry i is the shield name of team i in kTeamList, so the order here must stay that of the list.
// Every screen that shows shields fills its own copy from this one function.
std::vector<std::string> teamShields() {
    std::vector<std::string> v;
    v.reserve(std::size(game::kTeamList));
    for (auto t : game::kTeamList)
        v.push_back(game::shieldSprite(t));
    return v;
}

/// One side's card: title, shield, the footballer in the side's kit and colour bars.
struct Card {
    GameObject* root;
    engine::Image* shield;
    engine::RawImage* figure;
    // The Image of each colour bar, from left to right; the component that runs the card receives
    // them as meshPlayer.
    std::vector<Ref<engine::Graphic>> parts;
};

// Lays out an empty card: shield and figure start with no picture and the bars are plain white.
// The caller must attach a component that fills them, either through selector() or, for the
// tournament opponent, tounamentstartAi.
Card sideCard(const char* name, GameObject* parent, float x, const char* title) {
    Card c{};
    c.root = panel(name, parent, {0.5f, 0.5f}, {x, 20}, {420, 480}, kPanel);
    text("SideTitle", c.root, {0.5f, 1.0f}, {0, -35}, {400, 50}, title, 30, kGold);
    c.shield = image("Shield", c.root, {0.5f, 1.0f}, {-95, -80}, {160, 200}, "");
    // the drawn footballer (5:8), standing beside the shield and clear of the colour bars
    c.figure = rawImage("KitFigure", c.root, {0.5f, 1.0f}, {105, -64}, {160, 256}, "");
    // Bar centres fall at x = -120, -40, 40 and 120; at 70 wide, that leaves 10 between neighbours
    // and keeps the row inside the 420-wide card.
    for (int i = 0; i < 4; ++i) {
        auto* bar = panel("Colour", c.root, {0.5f, 0.0f}, {-120.0f + 80.0f * static_cast<float>(i), 130},
                          {70, 26}, engine::Color(1.0f));
        // The bars are decoration, so they are taken out of pointer hit testing.
        bar->getComponent<engine::Image>()->raycastTarget = false;
        c.parts.emplace_back(bar->getComponent<engine::Image>());
    }
    return c;
}

// Puts the team chooser on the card's shield object and gives it the widgets it has to update. The
// key tells the two sides apart ("Local" or "Visit") and index is the team the chooser is given to
// begin with.
game::SelectTeamManager* selector(Card& c, const char* key, int index) {
    return c.shield->gameObject()->addComponentWith<game::SelectTeamManager>([&](game::SelectTeamManager& s) {
        s.localOrVisiting_PlayerSetting = key;
        s.shields = teamShields();
        s.index = index;
        s.escudo = c.shield;
        s.figure = c.figure;
        s.meshPlayer = c.parts;
    });
}

// Adds the "<" and ">" buttons under a card, named from the prefix, such as LocalDown and LocalUp.
// The chooser must exist already, so call selector() first.
void arrows(Card& c, const char* prefix, game::SelectTeamManager* s, Wiring& w) {
    Ref<game::SelectTeamManager> ref(s);
    const std::string down = std::string(prefix) + "Down";
    const std::string up = std::string(prefix) + "Up";
    button(
        down.c_str(), c.root, {0.5f, 0.0f}, {-150, 50}, {90, 60}, "<", w,
        [ref] {
            if (ref)
                ref->Down();
        },
        kButtonAlt, 36);
    // This button gets an empty handler because its click goes through the OnClickUp component
    // added below, unlike the down button, which calls the chooser directly.
    auto* upBtn = button(up.c_str(), c.root, {0.5f, 0.0f}, {150, 50}, {90, 60}, ">", w, {}, kButtonAlt, 36);
    auto* onUp = upBtn->gameObject()->addComponent<game::OnClickUp>();
    onUp->selectTeamManager = s;
    Ref<game::OnClickUp> upRef(onUp);
    // The subscription is kept in the canvas's Wiring bag, since it is made by hand here and not
    // by button().
    w.bag.add(upBtn->onClick.subscribe([upRef] {
        if (upRef)
            upRef->OnClick();
    }));
}

// Sets the caller's w through the reference as the canvas is made, so w may be dereferenced only
// after this call.
GameObject* backdrop(Wiring*& w, const char* title) {
    auto* root = canvas("MenuCanvas", w);
    cover("Backdrop", root, kBackdrop);
    text("Title", root, {0.5f, 1.0f}, {0, -45}, {900, 70}, title, 48, kGold);
    return root;
}

// Gives two ways back to the main menu: the button goes through buttonmanager1, the back key
// through its own component. A change of target has to be made in both.
void backButton(GameObject* root, Wiring& w, game::buttonmanager1* bm) {
    Ref<game::buttonmanager1> ref(bm);
    button(
        "BackButton", root, {0.0f, 1.0f}, {110, -45}, {180, 56}, "BACK", w,
        [ref] {
            if (ref)
                ref->FinalHome("MainMenu");
        },
        kButtonAlt);
    auto* back = root->addComponent<game::MenuBackKey>();
    back->backScene = "MainMenu";
}

} // namespace

void buildSplash() {
    Wiring* w = nullptr;
    auto* root = canvas("SplashCanvas", w);
    cover("Backdrop", root, engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
    auto* splash = GameObject::create("SplashScreen", root);
    splash->addComponent<engine::UIRect>()->stretchToParent();
    text("SplashTitle", splash, {0.5f, 0.5f}, {0, 40}, {1000, 120}, "TOP BINS", 96, kGold);
    text("SplashSubtitle", splash, {0.5f, 0.5f}, {0, -50}, {1000, 50}, "FOOTBALL", 32);
    auto* loading = cover("LoadingScreen", root, kBackdrop);
    text("LoadingTitle", loading, {0.5f, 0.5f}, {0, 80}, {1000, 90}, "TOP BINS", 64, kGold);
    auto* loadingText = text("LoadingText", loading, {0.5f, 0.0f}, {0, 90}, {900, 50}, "", 30);
    auto* tip = text("SplashTip", loading, {0.5f, 0.0f}, {0, 40}, {1100, 40}, "", 22);
    tip->addComponent<game::TipsTeller>();
    // The loading view is filled first and then hidden, leaving the splash as the first thing
    // seen; the SplashScreen component below is given both.
    loading->setActive(false);
    // the services, persistent from here on: their task runner runs the warm-up, and the splash
    // raises OnFirebaseAdded itself once the warm-up is over
    placeServices(false);
    // the ad controller, persistent, listening for the end of the services chain
    engine::Prefabs::instantiate("AdsController");
    auto* driver = GameObject::create("Splash");
    driver->addComponentWith<game::SplashScreen>([&](game::SplashScreen& s) {
        s._SplashScreen = splash;
        s._Loading = loading;
        s._LoadingText = loadingText->getComponent<engine::Text>();
    });
}

void buildSelectTeams() {
    Wiring* w = nullptr;
    auto* root = backdrop(w, "SELECT TEAMS");
    auto* managers = GameObject::create("Managers", root);
    auto* bm = managers->addComponent<game::buttonmanager1>();
    auto* fm = managers->addComponent<game::FriendlyMatch>();
    // The banner in the top-right corner, clear of the team cards and the start button.
    managers->addComponentWith<game::BannerPlacement>(
        [](game::BannerPlacement& b) { b.position = platform::AdPosition::TopRight; });
    managers->addComponent<game::AdRequestRemaining>();
    // The two sides start from different entries, 0 and 1, so the screen does not open with a team
    // facing itself.
    Card mine = sideCard("LocalCard", root, -300, "YOUR TEAM");
    Card theirs = sideCard("VisitCard", root, 300, "OPPONENT");
    auto* local = selector(mine, "Local", 0);
    auto* visit = selector(theirs, "Visit", 1);
    // Each chooser needs a pointer to the other, so the link can be made only once both exist.
    local->otherManager = visit;
    visit->otherManager = local;
    arrows(mine, "Local", local, *w);
    arrows(theirs, "Visit", visit, *w);
    text("VersusLabel", root, {0.5f, 0.5f}, {0, 60}, {120, 60}, "VS", 44, kGold);

    // Difficulty: the match reads "LevelOfDifficulty" ("Easy", "Medium", "Hard").
    auto* diff = GameObject::create("Difficulty", root);
    // the three buttons stand between the chosen level and the start button, clear of both
    rect(diff, {0.5f, 0.0f}, {0, 120}, {160, 200});
    diff->addComponent<game::LevelOfDifficulty>();
    text("DifficultyLabel", root, {0.5f, 0.5f}, {0, 4}, {160, 30}, "DIFFICULTY", 18);
    auto* chosen = text("DifficultyValue", root, {0.5f, 0.5f}, {0, -26}, {160, 30}, "", 22, kGold);
    // the buttons' old place: from 30 px under the top of the group, 58 px apart
    difficultyButtons(diff, *w, {"EasyButton", "MediumButton", "HardButton"}, {0, 70}, {0, -58}, {150, 46},
                      chosen->getComponent<engine::Text>(), "", 22);
    // Shows the stored level on entry, or "Medium" when none has been stored yet.
    chosen->getComponent<engine::Text>()->text =
        engine::Prefs::getString(game::keys::LevelOfDifficulty, "Medium");

    Ref<game::FriendlyMatch> fmRef(fm);
    button("StartButton", root, {0.5f, 0.0f}, {0, 60}, {300, 70}, "START", *w, [fmRef] {
        if (fmRef)
            fmRef->QuickPlay("matchstart");
    });
    backButton(root, *w, bm);
    auto* loading = loadingOverlay(root);
    // Both managers share one overlay, as either leaving through BACK or starting the match may
    // need it.
    bm->LoadingScreen = loading;
    fm->loading = loading;
}

// Only the player's card has a chooser and arrows. The opponent's card is filled by
// tounamentstartAi, so local has no otherManager set here, unlike on the friendly screen.
void buildTournamentSelection() {
    Wiring* w = nullptr;
    auto* root = backdrop(w, "TOURNAMENT");
    auto* managers = GameObject::create("Managers", root);
    managers->addComponent<game::starttournament>();
    auto* bm = managers->addComponent<game::buttonmanager1>();
    auto* fm = managers->addComponent<game::FriendlyMatch>();
    Card mine = sideCard("LocalCard", root, -300, "YOUR TEAM");
    Card theirs = sideCard("VisitCard", root, 300, "FIRST OPPONENT");
    auto* local = selector(mine, "Local", 0);
    arrows(mine, "Local", local, *w);
    theirs.shield->gameObject()->addComponentWith<game::tounamentstartAi>([&](game::tounamentstartAi& t) {
        t.shields = teamShields();
        t.escudo = theirs.shield;
        t.figure = theirs.figure;
        t.meshPlayer = theirs.parts;
    });
    text("Bracket", root, {0.5f, 0.5f}, {0, 60}, {180, 160}, "GROUP\nSEMI FINAL\nFINAL", 22);
    Ref<game::FriendlyMatch> fmRef(fm);
    button("StartButton", root, {0.5f, 0.0f}, {0, 60}, {300, 70}, "PLAY", *w, [fmRef] {
        if (fmRef)
            fmRef->QuickPlay("matchstart");
    });
    backButton(root, *w, bm);
    auto* loading = loadingOverlay(root);
    bm->LoadingScreen = loading;
    fm->loading = loading;
}

void buildMatchStart() {
    Wiring* w = nullptr;
    auto* root = canvas("IntroCanvas", w);
    // The intro's first view: the two sides face each other until the match is ready.
    auto* first = cover("FirstCamera", root, kBackdrop);
    text("IntroTitle", first, {0.5f, 1.0f}, {0, -80}, {900, 80}, "MATCH DAY", 56, kGold);
    auto* home = image("HomeShield", first, {0.5f, 0.5f}, {-260, 20}, {200, 250}, "");
    home->gameObject()->addComponentWith<game::AskLocalShield>(
        [](game::AskLocalShield& a) { a.shields = teamShields(); });
    auto* away = image("AwayShield", first, {0.5f, 0.5f}, {260, 20}, {200, 250}, "");
    away->gameObject()->addComponentWith<game::AskVisitShield>(
        [](game::AskVisitShield& a) { a.shields = teamShields(); });
    text("IntroVersus", first, {0.5f, 0.5f}, {0, 20}, {160, 80}, "VS", 60, kGold);
    // Both names are read once, while the scene is being built, so the sides must be stored before
    // it loads. The defaults, Argentina and Brazil, apply only when nothing is stored.
    text("IntroLocalName", first, {0.5f, 0.5f}, {-260, -140}, {300, 50},
         engine::Prefs::getString(game::keys::Local, "Argentina"), 30);
    text("IntroVisitName", first, {0.5f, 0.5f}, {260, -140}, {300, 50},
         engine::Prefs::getString(game::keys::Visit, "Brazil"), 30);
    auto* skip = text("SkipHint", first, {0.5f, 0.0f}, {0, 50}, {700, 40}, "Tap to start", 24);
    // The hint is only a label and must not take the tap it asks for.
    skip->getComponent<engine::Text>()->raycastTarget = false;

    auto* mainCam = cover("MainSceneCamera", root, engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    mainCam->getComponent<engine::Image>()->raycastTarget = false;
    // This cover and the team caption below start hidden; matchStart holds both, along with the
    // first view and the loading overlay.
    mainCam->setActive(false);
    auto* team1 = text("Team1", root, {0.5f, 1.0f}, {0, -200}, {900, 60}, "KICK-OFF", 44, kGold);
    team1->setActive(false);
    auto* loading = loadingOverlay(root, "LoadingGamePlay");
    loading->addComponentWith<game::LoadSceneOnEnable>(
        [](game::LoadSceneOnEnable& l) { l.sceneName = "Football_Match"; });

    auto* driver = GameObject::create("MatchStart");
    // Created last because it needs pointers to all four views built above.
    driver->addComponentWith<game::matchStart>([&](game::matchStart& m) {
        m.firstCamera = first;
        m.mainSceneCamera = mainCam;
        m.loadingGamePlay = loading;
        m.team1 = team1;
    });
}

} // namespace scenes
