// The shell around the modes, played through the real scenes: what the menus lead to, what a
// player can leave, and what the economy pays.
#include "app/Runner.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/renderdata/Figure.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/ads/RemoteConfigAdsData.h"
#include "game/menus/GameData.h"
#include "game/menus/PauseScript.h"
#include "game/menus/Shop.h"
#include "game/menus/SoundManager.h"
#include "game/menus/StaticValues.h"
#include "game/modes/GiveReward.h"
#include "game/modes/Penalty.h"
#include "game/shot/GoalDetermine.h"
#include "game/shot/Shoot.h"
#include "platform/Platform.h"
#include "platform/ads/Consent.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using engine::GameObject;
using engine::Prefs;

/// One real scene in a fresh engine with an in-memory store.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        app::registerGame();
        engine_ = app::makeEngine({});
        Prefs::setBackend(engine::makeMemoryPrefs());
    }
    void TearDown() override {
        engine_.reset();
        Prefs::setBackend(nullptr);
    }
    void load(const std::string& scene, int settleFrames = 3) {
        engine::SceneManager::loadScene(scene);
        frames(settleFrames);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_->frame(1.0f / 60.0f);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    /// Any object of the scene by name, shown or not.
    template <class T> static T* named(std::string_view name) {
        for (T* c : GameObject::findObjectsOfType<T>(true))
            if (c->gameObject()->name() == name)
                return c;
        return nullptr;
    }
    /// Clicks the named button as a tap would (it must be shown and interactable), a frame after
    /// whatever showed it.
    void click(std::string_view name) {
        frames(1);
        engine::Button* b = named<engine::Button>(name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->gameObject()->activeInHierarchy()) << name << " is not shown";
        b->click();
    }
    void key(const std::string& name, engine::InputEvent::Kind kind = engine::InputEvent::Kind::Key) {
        for (bool down : {true, false}) {
            engine::InputEvent e;
            e.kind = kind;
            e.name = name;
            e.down = down;
            engine_->input().push(e);
            frames(1);
        }
    }
    /// The game started again on the same saved data (the store outlives engines; the device and
    /// the game's state are the new engine's).
    void restart() {
        engine_.reset();
        engine_ = app::makeEngine({});
    }
    /// The menu past its age question, with its main panel shown.
    void openMenu() {
        Prefs::setFloat("AgeConfirm", 1.0f);
        load("MainMenu");
        seconds(2.5);
    }

private:
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(Shell, BrowsingTheStadiumsNeverPutsAnUnboughtOneInPlay) {
    openMenu();
    click("ShopButton");
    click("StadiumsTab");
    click("StadiumNext");
    click("StadiumNext");
    frames(1);
    EXPECT_EQ(game::StadiumManager::StadiumNum, 0) << "looking at the night stadium does not play it";
    EXPECT_TRUE(named<game::Shop>("Stadium_Night")->gameObject()->activeInHierarchy());
    click("Use_Stadium_Night");
    EXPECT_EQ(game::StadiumManager::StadiumNum, 0) << "0 coins: the select button offers the purchase";
    EXPECT_EQ(game::GameData::coins(), 0);

    click("CoinsPanelOk");
    click("StadiumsTab");
    game::GameData::setCoins(1500);
    click("Buy_Stadium_Night");
    click("Use_Stadium_Night");
    EXPECT_EQ(game::StadiumManager::StadiumNum, 2);
    EXPECT_EQ(game::GameData::coins(), 0);
    click("StadiumPrev");
    EXPECT_EQ(game::StadiumManager::StadiumNum, 2) << "browsing back keeps the bought stadium in play";
}

TEST_F(Shell, TheWinPanelsVideoPaysCoinsAndNeverCountsAnotherWin) {
    load("Football_Match");
    auto* win = named<game::GiveReward>("Youwin");
    ASSERT_NE(win, nullptr);
    win->gameObject()->setActive(true);
    EXPECT_EQ(game::GameData::coins(), 100);
    EXPECT_FLOAT_EQ(Prefs::getFloat("Matchwon"), 1.0f);
    // what a watched video's reward does, twice
    for (int i = 0; i < 2; ++i) {
        GameObject* reward = named<game::GiveReward>("VideoReward")->gameObject();
        reward->setActive(false);
        reward->setActive(true);
    }
    EXPECT_EQ(game::GameData::coins(), 300);
    EXPECT_FLOAT_EQ(Prefs::getFloat("Matchwon"), 1.0f);
    EXPECT_LE(Prefs::getFloat("Matchwon"), Prefs::getFloat("MatchPLayed")) << "won never exceeds played";
}

TEST_F(Shell, EveryWayBackIntoTheHurdlesStartsTheLevelFresh) {
    // a finished level: five shots taken, its points reached
    auto& values = game::StaticValues::SimpleMatchLogic::_count;
    values = 5;
    game::StaticValues::LevelTarget::PerfectShot = 3;
    game::StaticValues::Level_manager::levelNum = 1;
    openMenu();
    EXPECT_EQ(game::StaticValues::SimpleMatchLogic::_count, 0);
    EXPECT_EQ(game::StaticValues::LevelTarget::PerfectShot, 0);
    click("HurdlesButton");
    seconds(1.5);
    ASSERT_EQ(engine::SceneManager::activeSceneName(), "soccer hurdles");
    const int coins = game::GameData::coins();
    seconds(1.0);
    EXPECT_GT(engine::Time::timeScale(), 0.0f) << "the level plays, it is not frozen behind its finish";
    EXPECT_EQ(game::GameData::coins(), coins) << "nothing is paid for a level not played";
    EXPECT_FALSE(named<engine::Button>("RetryButton")->gameObject()->activeInHierarchy());
}

TEST_F(Shell, SoundAndMusicSwitchedOffInTheOptionsStayOffInEveryScene) {
    openMenu();
    click("OptionsButton");
    click("SoundButton");
    click("MusicButton");
    EXPECT_EQ(Prefs::getInt("SoundOn", 1), 0);
    EXPECT_EQ(Prefs::getInt("MusicOn", 1), 0);
    for (const char* scene :
         {"7.SimpleMatchLogic", "soccer hurdles", "Penalty", "FreeKick", "Football_Match"}) {
        SCOPED_TRACE(scene);
        load(scene);
        game::SoundManager* sm = game::SoundManager::share.get();
        ASSERT_NE(sm, nullptr) << "every played scene follows the switches";
        EXPECT_FALSE(sm->IsSFXOn());
        EXPECT_FALSE(sm->IsBGMusicOn());
        for (engine::AudioSource* src : engine::AudioSource::all())
            EXPECT_TRUE(src->mute()) << src->gameObject()->name() << " still sounds";
    }
    // a new start of the game: a fresh engine on the same store
    restart();
    openMenu();
    ASSERT_NE(game::SoundManager::share.get(), nullptr);
    EXPECT_FALSE(game::SoundManager::share->IsSFXOn());
    click("OptionsButton");
    click("SoundButton");
    EXPECT_TRUE(game::SoundManager::share->IsSFXOn());
    EXPECT_EQ(Prefs::getInt("SoundOn", 1), 1);
}

TEST_F(Shell, ResettingProgressAsksFirstAndKeepsTheSettings) {
    Prefs::setString("Name", "Ana");
    Prefs::setInt("MusicOn", 0);
    Prefs::setString("LevelOfDifficulty", "Hard");
    game::GameData::setCoins(700);
    Prefs::setInt("unlockstatus", 4);
    Prefs::setFloat("MatchPLayed", 3.0f);
    Prefs::setFloat("Matchwon", 2.0f);
    Prefs::setInt("Ball_Fire", 1);
    openMenu();
    click("OptionsButton");
    click("ResetProgressButton");
    EXPECT_EQ(game::GameData::coins(), 700) << "nothing goes before the player confirms";
    click("ResetNo");
    EXPECT_EQ(game::GameData::coins(), 700);
    click("ResetProgressButton");
    click("ResetYes");
    EXPECT_EQ(game::GameData::coins(), 0);
    EXPECT_EQ(Prefs::getInt("unlockstatus"), 0);
    EXPECT_EQ(Prefs::getFloat("MatchPLayed"), 0.0f);
    EXPECT_EQ(Prefs::getFloat("Matchwon"), 0.0f);
    EXPECT_FALSE(game::GameData::isFlagSet("Ball_Fire"));
    EXPECT_EQ(Prefs::getString("Name"), "Ana");
    EXPECT_EQ(Prefs::getInt("MusicOn", 1), 0);
    EXPECT_EQ(Prefs::getString("LevelOfDifficulty"), "Hard");
    EXPECT_FLOAT_EQ(Prefs::getFloat("AgeConfirm"), 1.0f);
}

TEST_F(Shell, TheOptionsSetTheComputersDifficulty) {
    openMenu();
    click("OptionsButton");
    for (const char* b : {"OptionsEasy", "OptionsHard", "OptionsMedium"}) {
        click(b);
        EXPECT_EQ(Prefs::getString("LevelOfDifficulty"), std::string(b).substr(7));
    }
}

// Every played scene can be left at any moment: Escape (or the pause button) stops it behind a
// menu with resume and main menu; the way home keeps it stopped behind the loading overlay.
TEST_F(Shell, EveryShootingSceneHasAPauseMenuWithAWayHome) {
    const std::string_view match = "Football_Match";
    for (const char* scene :
         {"7.SimpleMatchLogic", "soccer hurdles", "Penalty", "FreeKick", "Football_Match"}) {
        SCOPED_TRACE(scene);
        load(scene, 30);
        auto* pauseMenu = named<game::PauseScript>("PauseScript");
        ASSERT_NE(pauseMenu, nullptr);
        key("escape");
        EXPECT_TRUE(pauseMenu->paused);
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        game::Shoot* swipe = scene == match ? nullptr : game::Shoot::share.get();
        if (scene != match) {
            ASSERT_NE(swipe, nullptr);
            EXPECT_FALSE(swipe->enabled()) << "a press on the menu does not kick the ball";
        }
        click("ResumeButton");
        frames(1);
        EXPECT_FALSE(pauseMenu->paused);
        if (swipe) {
            EXPECT_GT(engine::Time::timeScale(), 0.0f);
            EXPECT_TRUE(swipe->enabled());
        }
        click("PauseMenuButton");
        click("HomeButton");
        frames(10);
        EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the game stays stopped while the menu loads";
        EXPECT_TRUE(named<engine::Image>("PauseLoading")->gameObject()->activeInHierarchy())
            << "the loading overlay shows";
        key("escape");
        EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "Escape does not resume a game that is being left";
        seconds(1.0);
        EXPECT_EQ(engine::SceneManager::activeSceneName(), "MainMenu");
    }
}

// Escape and a pad's start button close the hurdles' level menu as they close every panel; only
// with nothing open do they pause.
TEST_F(Shell, TheHurdlesBackKeysCloseTheLevelMenuBeforeTheyPause) {
    using Kind = engine::InputEvent::Kind;
    const std::pair<const char*, Kind> keys[] = {{"escape", Kind::Key}, {"start", Kind::PadButton}};
    for (const auto& [name, kind] : keys) {
        SCOPED_TRACE(name);
        load("soccer hurdles", 30);
        auto* pauseMenu = named<game::PauseScript>("PauseScript");
        ASSERT_NE(pauseMenu, nullptr);
        GameObject* levelMenu = named<engine::Image>("LevelMenu")->gameObject();
        click("LevelsButton");
        frames(1);
        ASSERT_TRUE(levelMenu->activeInHierarchy());
        key(name, kind);
        EXPECT_FALSE(levelMenu->activeInHierarchy()) << "the level menu closes";
        EXPECT_FALSE(pauseMenu->paused) << "and the game is not paused behind it";
        key(name, kind);
        EXPECT_TRUE(pauseMenu->paused) << "with nothing open the key pauses";
    }
}

// The menu's footballer changes kit every 5 s: the next kit's man stands just behind him and steps
// into his place, never out of the figure's own spot (over the menu's buttons).
TEST_F(Shell, TheMenuFigureChangesKitInItsOwnPlace) {
    openMenu();
    auto* front = named<engine::RawImage>("MenuPlayerFront");
    auto* back = named<engine::RawImage>("MenuPlayerBack");
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    const glm::vec2 home = front->rect()->screenRect().center();
    const float height = front->rect()->screenRect().height;
    std::vector<std::string> kits{front->texture};
    float farthest = 0.0f;
    for (int i = 0; i < 60 * 11; ++i) {
        frames(1);
        if (back->color.a > 0.0f)
            farthest = std::max(farthest, glm::length(back->rect()->screenRect().center() - home));
        if (front->texture != kits.back())
            kits.push_back(front->texture);
    }
    EXPECT_LT(farthest, 0.1f * height) << "the man behind stands at the figure's own spot";
    ASSERT_GE(kits.size(), 3u) << "two changes of kit in 11 s";
    EXPECT_NE(kits[1], kits[0]);
    EXPECT_NE(kits[2], kits[1]);
}

// Turned upright the menu takes its upright arrangement, and turned back it stands exactly as it
// stood sideways, every panel included.
TEST_F(Shell, TheMenuTurnedUprightAndBackKeepsItsLandscapeLayout) {
    openMenu();
    GameObject* root = named<engine::Canvas>("MenuCanvas")->gameObject();
    auto layout = [root] {
        std::vector<std::pair<std::string, engine::Rect>> out;
        for (engine::UIRect* r : root->getComponentsInChildren<engine::UIRect>(true))
            out.emplace_back(r->gameObject()->name(), r->screenRect());
        return out;
    };
    const auto sideways = layout();
    engine::Screen::setSize(720, 1280);
    frames(2);
    const engine::Rect friendly = named<engine::UIRect>("FriendlyButton")->screenRect();
    const engine::Rect shop = named<engine::UIRect>("ShopButton")->screenRect();
    EXPECT_GT(shop.y + shop.height, 0.0f);
    EXPECT_LT(shop.y + shop.height, friendly.y) << "upright, the other buttons stand under the modes";
    engine::Screen::setSize(1280, 720);
    frames(2);
    const auto back = layout();
    ASSERT_EQ(back.size(), sideways.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        const engine::Rect &a = sideways[i].second, &b = back[i].second;
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height) << back[i].first;
    }
}

// Where a text's words are drawn on screen, near enough: its lines take about half their size in
// width a letter, from the side the text is aligned to, inside the text's box.
engine::Rect wordsOf(const engine::Text& t) {
    const engine::Rect box = t.rect()->screenRect();
    const float px = static_cast<float>(t.fontSize) * t.rect()->canvas()->rootCanvas()->scaleFactor();
    std::size_t longest = 0, lines = 1, run = 0;
    for (char c : t.text) {
        run = c == '\n' ? 0 : run + 1;
        lines += c == '\n' ? 1 : 0;
        longest = std::max(longest, run);
    }
    const float w = std::min(box.width, 0.5f * px * static_cast<float>(longest));
    const float h = std::min(box.height, px * static_cast<float>(lines));
    const int a = static_cast<int>(t.alignment);
    const float x = a % 3 == 0 ? box.x : a % 3 == 1 ? box.x + (box.width - w) / 2 : box.x + box.width - w;
    const float y = a / 3 == 0 ? box.y + box.height - h : a / 3 == 1 ? box.y + (box.height - h) / 2 : box.y;
    return {x, y, w, h};
}
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x + 1 < b.x + b.width && b.x + 1 < a.x + a.width && a.y + 1 < b.y + b.height &&
           b.y + 1 < a.y + a.height;
}

bool within(const GameObject* go, const GameObject* ancestor) {
    for (const engine::Transform* t = go->transform(); t; t = t->parent())
        if (t->gameObject() == ancestor)
            return true;
    return false;
}

// Every word under `root` clear of its buttons, and its buttons clear of each other (a button
// inside another, as a lock over a level, is part of it); what lies where, one line each.
std::string crowdedOn(const std::vector<GameObject*>& roots) {
    std::ostringstream out;
    std::vector<engine::Button*> buttons;
    std::vector<engine::Text*> texts;
    for (const GameObject* root : roots) {
        for (engine::Button* b : root->getComponentsInChildren<engine::Button>())
            if (b->isInteractable())
                buttons.push_back(b);
        for (engine::Text* t : root->getComponentsInChildren<engine::Text>())
            texts.push_back(t);
    }
    auto box = [](const engine::Button* b) { return b->getComponent<engine::UIRect>()->screenRect(); };
    for (engine::Text* t : texts) {
        const GameObject* parent = t->transform()->parent()->gameObject();
        if (t->text.empty() || !t->enabled() || parent->getComponent<engine::Button>())
            continue; // a button's own label
        for (engine::Button* b : buttons)
            if (overlap(wordsOf(*t), box(b)))
                out << "\"" << t->text << "\" (" << t->gameObject()->name() << ") and "
                    << b->gameObject()->name() << "\n";
    }
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            const GameObject* a = buttons[i]->gameObject();
            const GameObject* b = buttons[j]->gameObject();
            if (!within(a, b) && !within(b, a) && overlap(box(buttons[i]), box(buttons[j])))
                out << a->name() << " and " << b->name() << "\n";
        }
    return out.str();
}

// Both team screens show each side's drawn footballer (a texture that exists) in the kit of the
// side chosen, beside the card's shield, and it changes with the arrows.
TEST_F(Shell, TheTeamCardsShowTheChosenSidesFootballer) {
    auto inCard = [](const char* card, std::string_view name) -> engine::UIRect* {
        for (auto* r : named<engine::UIRect>(card)->gameObject()->getComponentsInChildren<engine::UIRect>())
            if (r->gameObject()->name() == name)
                return r;
        return nullptr;
    };
    for (const char* scene : {"SelectTeams", "tournament selection"}) {
        SCOPED_TRACE(scene);
        load(scene);
        for (const char* card : {"LocalCard", "VisitCard"}) {
            SCOPED_TRACE(card);
            engine::UIRect* figure = inCard(card, "KitFigure");
            engine::UIRect* shield = inCard(card, "Shield");
            ASSERT_TRUE(figure && shield);
            const std::string& texture = figure->getComponent<engine::RawImage>()->texture;
            const std::string side = Prefs::getString(std::string(card) == "LocalCard" ? "Local" : "Visit");
            EXPECT_NE(texture.find("_" + side + "_"), std::string::npos) << texture;
            EXPECT_TRUE(engine::Resources::exists(texture)) << texture;
            EXPECT_FALSE(overlap(figure->screenRect(), shield->screenRect()));
        }
        if (std::string_view(scene) == "SelectTeams") {
            const std::string before =
                inCard("LocalCard", "KitFigure")->getComponent<engine::RawImage>()->texture;
            click("LocalUp");
            frames(1);
            EXPECT_NE(inCard("LocalCard", "KitFigure")->getComponent<engine::RawImage>()->texture, before);
        }
    }
}

// On each of the menu's screens, no words lie under or over one of its buttons (a message under
// the video button, a hint under the coins panel's).
TEST_F(Shell, TheMenusWordsAndButtonsStayClearOfEachOther) {
    struct Screen {
        const char* name;
        std::vector<const char*> clicks;
        const char* root;
    };
    const Screen screens[] = {
        {"the menu after sharing", {"ShareButton"}, "MainPanel"},
        {"not enough coins", {"ShopButton", "Buy_Ball_Fire"}, "CoinsPanel"},
        {"the shop's balls", {"ShopButton"}, "ShopPanel"},
        {"the shop's stadiums", {"ShopButton", "StadiumsTab"}, "ShopPanel"},
        {"statistics", {"StatsButton"}, "StatsPanel"},
        {"options", {"OptionsButton"}, "OptionsPanel"},
        {"the reset question", {"OptionsButton", "ResetProgressButton"}, "ResetConfirmPanel"},
        {"practice", {"PracticeButton"}, "PracticePanel"},
        {"quit", {"QuitButton"}, "QuitPanel"},
        {"levels", {"LevelMenuButton"}, "LevelMenu"},
    };
    for (const Screen& sc : screens) {
        SCOPED_TRACE(sc.name);
        openMenu();
        for (const char* c : sc.clicks)
            click(c);
        frames(2);
        GameObject* root = named<engine::UIRect>(sc.root)->gameObject();
        ASSERT_TRUE(root->activeInHierarchy());
        EXPECT_EQ(crowdedOn({root}), "");
    }
}

// The result panels of the set pieces and the match: the title, the ways on and the video for
// coins apart (the video stood over the penalties' title and buttons).
TEST_F(Shell, TheResultPanelsKeepTheirWordsAndButtonsApart) {
    struct Case {
        const char* scene;
        std::vector<const char*> shown;
    };
    const Case cases[] = {
        {"Penalty", {"PanelResult"}},
        {"soccer hurdles", {"FinishLevel"}},
        {"7.SimpleMatchLogic", {"PanelResult"}},
        {"Football_Match", {"CompletePanel", "Youwin"}},
        {"Football_Match", {"CompletePanel", "Youlose"}},
        {"Football_Match", {"CompletePanel", "DrawPanel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.shown.back());
        load(c.scene, 30);
        std::vector<GameObject*> shown;
        for (const char* name : c.shown) {
            GameObject* go = named<engine::UIRect>(name)->gameObject();
            go->setActive(true);
            shown.push_back(go);
        }
        if (auto* title = named<engine::Text>("TextResult")) {
            title->text = "You Won";
            title->setEnabled(true);
        }
        seconds(2.0); // the buttons wait a moment for an advert
        EXPECT_EQ(crowdedOn(shown), "");
    }
}

TEST_F(Shell, TheDuelsResultOffersTheMainMenuAndHidesThePause) {
    load("7.SimpleMatchLogic", 30);
    GameObject* result = named<engine::Image>("PanelResult")->gameObject();
    result->setActive(true);
    seconds(1.0);
    EXPECT_FALSE(named<engine::Button>("PauseMenuButton")->gameObject()->activeInHierarchy())
        << "a finished duel is not resumed";
    game::StaticValues::SimpleMatchLogic::_count = 10;
    click("MenuButton");
    frames(3);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "MainMenu");
    EXPECT_EQ(game::StaticValues::SimpleMatchLogic::_count, 0) << "the next duel starts fresh";
}

// The match dresses both sides in their team files' kits (the first colour the shirt, the second
// the shorts) and shows the player's shield; a visiting shirt like the local one changes.
TEST_F(Shell, TheMatchWearsTheChosenTeamsKitsAndShowsThePlayersShield) {
    struct Case {
        const char* local;
        const char* visit;
        engine::Color localShirt, localShorts, visitShirt;
    };
    auto rgb = [](float r, float g, float b) {
        return engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    };
    const Case cases[] = {
        {"Brazil", "Italy", rgb(250, 220, 30), rgb(20, 120, 60), rgb(20, 80, 190)},
        {"France", "Argentina", rgb(30, 50, 130), rgb(255, 255, 255), rgb(117, 170, 219)},
        // white against white: the visitors change into their next colour that stands apart
        {"England", "Germany", rgb(255, 255, 255), rgb(20, 30, 80), rgb(10, 10, 10)},
    };
    auto near = [](engine::Color a, engine::Color b) {
        return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.local) + " v " + c.visit);
        Prefs::setString("Local", c.local);
        Prefs::setString("Visit", c.visit);
        load("Football_Match");
        auto* local = named<engine::Figure>("Local_5");
        auto* visit = named<engine::Figure>("Visit_5");
        ASSERT_TRUE(local && visit);
        EXPECT_TRUE(near(local->shirtColor, c.localShirt));
        EXPECT_TRUE(near(local->shortsColor, c.localShorts));
        EXPECT_TRUE(near(visit->shirtColor, c.visitShirt));
        EXPECT_EQ(named<engine::Image>("MyTeamShield")->sprite, std::string("Shields/") + c.local);
    }
}

// A drawn match offers the shoot-out; the shoot-out knows where it came from and its restart
// leads back to the match, after which a shoot-out from the menu is one of its own again.
TEST_F(Shell, ADrawnMatchGoesToTheShootOutAndBack) {
    load("Football_Match");
    named<engine::Text>("DrawPanel")->gameObject()->setActive(true);
    click("PenaltyShootOutButton");
    seconds(1.5);
    ASSERT_EQ(engine::SceneManager::activeSceneName(), "Penalty");
    EXPECT_TRUE(game::StaticValues::SinglePlayerPanelties::isFromSingleMatch);
    EXPECT_NE(GameObject::findObjectOfType<game::SinglePlayerPanelties>(), nullptr);
    named<engine::Image>("PanelResult")->gameObject()->setActive(true);
    seconds(1.0); // the result's buttons wait out a possible advert
    click("RestartButton");
    seconds(1.5);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Football_Match");
    EXPECT_FALSE(game::StaticValues::SinglePlayerPanelties::isFromSingleMatch);

    openMenu();
    click("PracticeButton");
    click("PenaltyButton");
    seconds(1.5);
    ASSERT_EQ(engine::SceneManager::activeSceneName(), "Penalty");
    EXPECT_EQ(GameObject::findObjectOfType<game::SinglePlayerPanelties>(), nullptr);
}

// Every mode is one or two presses away from the main menu.
TEST_F(Shell, TheMainMenuReachesEveryMode) {
    struct Case {
        std::vector<const char*> presses;
        const char* scene;
    };
    const Case cases[] = {
        {{"QuickPlayButton"}, "Football_Match"},
        {{"FriendlyButton"}, "SelectTeams"},
        {{"TournamentButton"}, "tournament selection"},
        {{"DuelButton"}, "7.SimpleMatchLogic"},
        {{"HurdlesButton"}, "soccer hurdles"},
        {{"LevelMenuButton", "LevelButton1"}, "soccer hurdles"},
        {{"PracticeButton", "FreeKickButton"}, "FreeKick"},
        {{"PracticeButton", "PenaltyButton"}, "Penalty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        openMenu();
        for (const char* b : c.presses)
            click(b);
        seconds(1.5);
        EXPECT_EQ(engine::SceneManager::activeSceneName(), c.scene);
    }
}

TEST_F(Shell, AHurdleShotThatMissesEveryTargetSaysSo) {
    load("soccer hurdles", 30);
    GameObject* banner = named<engine::Image>("ShotBanner")->gameObject();
    EXPECT_FALSE(banner->activeInHierarchy());
    game::Shoot::raiseShoot();
    game::GoalDetermine::raiseFinishShoot(false, game::Area::None);
    frames(1);
    EXPECT_TRUE(banner->activeInHierarchy());
    EXPECT_EQ(named<engine::Text>("ShotBannerText")->text, "MISSED: NO TARGET");
    seconds(1.7);
    EXPECT_FALSE(banner->activeInHierarchy()) << "it shows for a moment only";
}

// The store-update prompt comes up in the menu when the published version is newer, also when
// the remote values arrive while the menu already shows; an equal version asks nothing.
TEST_F(Shell, TheMenuPromptsForANewerVersion) {
    struct Case {
        const char* remote;
        bool prompt;
    };
    const std::string mine = engine::Application::version();
    const Case cases[] = {{"999.0", true}, {mine.c_str(), false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote);
        openMenu();
        game::RemoteConfigAdsData::shared().UpdateVersionStatus(c.remote);
        seconds(1.5);
        auto* prompt = named<engine::Image>("UpdateVersionPannel");
        ASSERT_NE(prompt, nullptr) << "the ad layer's prompt is there in the menu";
        EXPECT_EQ(prompt->gameObject()->activeInHierarchy(), c.prompt);
        if (c.prompt) {
            click("DuelButton");
            seconds(1.5);
            EXPECT_FALSE(prompt->gameObject()->activeInHierarchy()) << "the prompt does not follow into play";
        }
    }
}

// Statistics stay within sense whatever the saved counters say.
TEST_F(Shell, StatisticsNeverShowMoreWinsThanMatchesOrANegativeCount) {
    struct Case {
        float played, won;
        const char *shownWon, *shownLost, *rate;
    };
    const Case cases[] = {
        {1.0f, 2.0f, "1", "0", "100%"}, // two wins counted for one match by an older version
        {3.0f, 2.0f, "2", "1", "66%"},
        {-4.0f, 1.0f, "0", "0", "0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        Prefs::setFloat("MatchPLayed", c.played);
        Prefs::setFloat("Matchwon", c.won);
        openMenu();
        click("StatsButton");
        frames(1);
        EXPECT_EQ(named<engine::Text>("MatchesWon")->text, c.shownWon);
        EXPECT_EQ(named<engine::Text>("MatchesLost")->text, c.shownLost);
        EXPECT_EQ(named<engine::Text>("WinPercentage")->text, c.rate);
        EXPECT_EQ(Prefs::getFloat("Matchwon"), c.won) << "the saved value itself is kept";
    }
}

// Where consent is asked for, the options reopen the consent form so the answer can change.
TEST_F(Shell, TheOptionsOpenTheConsentFormToChangeTheAnswer) {
    platform::Platform::loadText(R"({"consent": {"status": "required", "answer": "accept",
                                                 "privacyOptions": true}})",
                                 "test");
    platform::ConsentInformation::reloadSettings();
    openMenu();
    // as the start-up's consent gathering does; the form answers itself headless
    platform::ConsentInformation::update({}, {});
    seconds(1.0);
    click("OptionsButton");
    click("ConsentButton");
    frames(2);
    EXPECT_TRUE(platform::ConsentForm::showing());
    seconds(1.5);
    EXPECT_FALSE(platform::ConsentForm::showing());
    EXPECT_EQ(named<engine::Text>("ConsentStatus")->text, "Your advertising choice is saved");
}

} // namespace
