// The shell around the modes, played through the real scenes: what the menus lead to, what a
// player can leave, and what the economy pays.
#include "app/Runner.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/menus/GameData.h"
#include "game/menus/PauseScript.h"
#include "game/menus/Shop.h"
#include "game/menus/SoundManager.h"
#include "game/menus/StaticValues.h"
#include "game/modes/GiveReward.h"
#include "game/shot/Shoot.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

using engine::GameObject;
using engine::Prefs;

/// One real scene in a fresh engine with an in-memory store.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::resetStatics();
        app::registerGame();
        engine_ = app::makeEngine({});
        Prefs::setBackend(engine::makeMemoryPrefs());
    }
    void TearDown() override {
        engine_.reset();
        Prefs::setBackend(nullptr);
        engine::Engine::resetStatics();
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
    /// Clicks the named button as a tap would (it must be shown and interactable).
    static void click(std::string_view name) {
        engine::Button* b = named<engine::Button>(name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->gameObject()->activeInHierarchy()) << name << " is not shown";
        b->click();
    }
    void key(const std::string& name) {
        for (bool down : {true, false}) {
            engine::InputEvent e;
            e.kind = engine::InputEvent::Kind::Key;
            e.name = name;
            e.down = down;
            engine_->input().push(e);
            frames(1);
        }
    }
    /// The game started again on the same saved data.
    void restart() {
        engine_.reset();
        engine::Engine::resetStatics(); // the store is kept: it is the saved data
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
    for (const char* scene : {"7.SimpleMatchLogic", "soccer hurdles", "Penalty", "FreeKick"}) {
        SCOPED_TRACE(scene);
        load(scene, 30);
        auto* pauseMenu = named<game::PauseScript>("PauseScript");
        ASSERT_NE(pauseMenu, nullptr);
        key("escape");
        EXPECT_TRUE(pauseMenu->paused);
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        game::Shoot* swipe = game::Shoot::share.get();
        ASSERT_NE(swipe, nullptr);
        EXPECT_FALSE(swipe->enabled()) << "a press on the menu does not kick the ball";
        click("ResumeButton");
        frames(1);
        EXPECT_FALSE(pauseMenu->paused);
        EXPECT_GT(engine::Time::timeScale(), 0.0f);
        EXPECT_TRUE(swipe->enabled());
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

} // namespace
