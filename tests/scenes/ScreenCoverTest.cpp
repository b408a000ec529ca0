// Every screen of the game, on a phone-like display and on the desktop's, in landscape and in
// portrait: no interactable button is covered (by an ad, a notice, a panel beside it), no ad lies
// over a button or over the match's score and clock. The screens are read from the "Ui" events the
// UI writes each time the screen settles, the same dump a player's recorded run gives.
#include "app/Runner.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "game/ads/RemoteConfigAdsData.h"
#include "game/match/CoreGame.h"
#include "game/match/MatchHud.h"
#include "game/menus/GameData.h"
#include "game/menus/StaticValues.h"
#include "game/services/GameEventAsset.h"
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Display {
    const char* name;
    const char* platform;
    int width;
    int height;
};

// A desktop at 160 dpi; a phone at 420 dpi (the banner is 840 x 131 px there); the phone upright,
// with a notch that takes the top of its screen.
const Display kDisplays[] = {
    {"160 dpi", R"({"display":{"dpi":160}})", 1280, 720},
    {"420 dpi", R"({"display":{"dpi":420}})", 1280, 720},
    {"420 dpi portrait", R"({"display":{"dpi":420,"safeArea":{"top":80}}})", 720, 1280},
    {"160 dpi portrait", R"({"display":{"dpi":160}})", 720, 1280},
};

engine::GameObject* anyNamed(const std::string& name) {
    engine::GameObject* found = nullptr;
    for (auto& go : engine::allGameObjects())
        if (!go->destroyed() && go->name() == name)
            found = go.get();
    return found;
}

struct Rect {
    double x, y, w, h;
    bool overlaps(const Rect& o) const {
        // a pixel of rounding is no overlap
        return x + 1 < o.x + o.w && o.x + 1 < x + w && y + 1 < o.y + o.h && o.y + 1 < y + h;
    }
};
Rect rectOf(const nlohmann::json& item) {
    const auto& r = item["rect"];
    return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
}

class ScreenCover : public ::testing::TestWithParam<Display> {
protected:
    void SetUp() override {
        engine::Trace::setSink([this](const std::string& l) {
            if (l.find("\"event\":\"Ui\"") != std::string::npos)
                screens_.push_back(nlohmann::json::parse(l));
        });
        engine::Trace::setOn(true);
        engine::Engine::Config cfg;
        cfg.headless = true;
        cfg.screenWidth = GetParam().width;
        cfg.screenHeight = GetParam().height;
        engine_ = app::makeEngine(cfg);
        engine::Prefs::setBackend(engine::makeMemoryPrefs());
        engine::Prefs::setFloat(game::keys::AgeConfirm, 1.0f);
        engine::Prefs::setInt(game::keys::TotalCOins, 0);
        nlohmann::json device = nlohmann::json::parse(GetParam().platform);
        device.update(extraPlatform());
        platform::Platform::loadText(device.dump(), "test");
        app::registerGame();
        engine::Prefabs::instantiate("AdsController");
        step(1);
        game::OnAdsInitializerAdded::shared().InvokeEvent();
        simulate(2.0);
    }
    /// What the case adds to the display's platform file.
    virtual nlohmann::json extraPlatform() const { return nlohmann::json::object(); }

    void TearDown() override {
        engine_.reset();
        engine::Trace::setOn(false);
        engine::Trace::setSink(nullptr);
    }

    void step(int frames) {
        for (int i = 0; i < frames; ++i)
            engine_->frame(1.0f / 60.0f);
    }
    void simulate(double seconds) { step(static_cast<int>(seconds * 60.0 + 0.5)); }

    void load(const std::string& scene, double seconds = 4.0) {
        where_ = scene;
        engine::SceneManager::loadScene(scene);
        simulate(seconds);
    }
    // Presses a button as a tap would (only when it is shown and takes presses).
    void press(const std::string& name, double seconds = 3.0) {
        where_ = name;
        engine::GameObject* go = anyNamed(name);
        ASSERT_NE(go, nullptr) << name << " is not in " << engine::SceneManager::activeSceneName();
        auto* b = go->getComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << name;
        b->click();
        simulate(seconds);
    }
    // Opens the panels the game opens together at the end of play (their placements run as they
    // do in play), and closes them again.
    void open(std::initializer_list<const char*> names, double seconds = 5.0) {
        std::vector<engine::GameObject*> opened;
        for (const char* name : names) {
            engine::GameObject* go = anyNamed(name);
            ASSERT_NE(go, nullptr) << name << " is not in " << engine::SceneManager::activeSceneName();
            for (engine::Transform* t = go->transform(); t; t = t->parent())
                t->gameObject()->setActive(true);
            opened.push_back(go);
        }
        simulate(seconds);
        for (engine::GameObject* go : opened)
            go->setActive(false);
        simulate(0.5);
    }

    // Plays the match to its end at this score: the clock is put at the final whistle.
    void finishMatch(int local, int visiting) {
        where_ = "the match's end";
        auto* core = engine::GameObject::findObjectOfType<game::CoreGame>();
        ASSERT_NE(core, nullptr);
        ASSERT_TRUE(core->setup.scorerTime);
        core->score_local = local;
        core->score_visiting = visiting;
        // in open play (the kick-off waits for the first touch at a crawl)
        core->state = game::CoreGame::PLAYING;
        core->timeToChangeState = 0.0f;
        engine::Time::setTimeScale(1.0f);
        for (int i = 0; i < 60 * 8; ++i) {
            core->setup.scorerTime->minutes = 90;
            step(1);
        }
    }

    // Every screen the walk settled on, checked.
    void expectNothingCovered() {
        ASSERT_FALSE(screens_.empty());
        std::ostringstream faults;
        int checked = 0;
        for (const auto& ui : screens_) {
            const std::string at = ui["scene"].get<std::string>() + " t=" + ui["t"].dump();
            ++checked;
            if (std::getenv("SCREEN_COVER_DUMP"))
                std::printf("%s\n", ui.dump().c_str());
            std::vector<std::pair<std::string, Rect>> ads, targets, buttons;
            for (const auto& item : ui["items"]) {
                // A message drawn over a button hides it as an ad would (the share message, a tip).
                if (item["kind"] == "text" && !item.contains("ad"))
                    for (const auto& [name, r] : buttons)
                        if (rectOf(item).overlaps(r))
                            faults << at << ": the text " << item["name"].get<std::string>() << " lies over "
                                   << name << "\n";
                // Words, buttons and every piece of an ad are whole on the screen (a card wider than
                // a phone held upright cut its "Ad" marker off).
                const bool mustShowWhole =
                    item["kind"] == "text" || item["kind"] == "button" || item.contains("ad");
                if (mustShowWhole && !insideScreen(rectOf(item)))
                    faults << at << ": " << item["name"].get<std::string>()
                           << " runs past the screen's edge\n";
                const bool covered = item.value("covered", false);
                const bool live = item.value("interactable", false) && !item.value("coverModal", false);
                if (item["kind"] == "ad")
                    ads.emplace_back(item["name"].get<std::string>(), rectOf(item));
                if (covered && live)
                    faults << at << ": " << item["name"].get<std::string>() << " is covered by "
                           << item.value("coveredBy", std::string("the screen's edge")) << "\n";
                // What an ad must keep clear of: the buttons in play and the match's score and clock.
                const bool hud = item["name"] == "Score" || item["name"] == "Clock";
                const bool inPlay = item["kind"] == "button" && item.value("interactable", false) && !covered;
                if (!item.contains("ad") && item["kind"] != "ad" && (inPlay || hud))
                    targets.emplace_back(item["name"].get<std::string>(), rectOf(item));
                if (!item.contains("ad") && item["kind"] != "ad" && inPlay)
                    buttons.emplace_back(item["name"].get<std::string>(), rectOf(item));
            }
            for (const auto& [adName, adRect] : ads)
                for (const auto& [name, r] : targets)
                    if (adRect.overlaps(r))
                        faults << at << ": the ad " << adName << " lies over " << name << "\n";
        }
        EXPECT_GT(checked, 0);
        EXPECT_EQ(faults.str(), "") << GetParam().name;
    }

    bool insideScreen(const Rect& r) const {
        // a pixel of rounding is still on the screen
        return r.x >= -1 && r.y >= -1 && r.x + r.w <= GetParam().width + 1 &&
               r.y + r.h <= GetParam().height + 1;
    }

    std::vector<nlohmann::json> screens_;
    std::string where_;

private:
    std::unique_ptr<engine::Engine> engine_;
};

TEST_P(ScreenCover, MainMenuAndEachOfItsPanels) {
    load("MainMenu", 5.0);
    press("ShopButton");
    press("Buy_Ball_Fire"); // too few coins: the coins panel
    press("CoinsPanelOk");
    press("StadiumsTab");
    press("StadiumNext");
    press("ShopClose");
    press("StatsButton");
    press("StatsClose");
    press("OptionsButton");
    press("ResetProgressButton");
    press("ResetNo");
    press("OptionsClose");
    press("PracticeButton");
    press("PracticeClose");
    press("LevelMenuButton");
    press("LevelMenuClose");
    press("QuitButton");
    press("QuitNo");
    press("ShareButton", 5.0);
    press("WatchVideoButton", 12.0);
    game::RemoteConfigAdsData::shared().UpdateVersionStatus("999.0"); // a newer version is out
    simulate(2.0);
    ASSERT_TRUE(anyNamed("UpdateVersionPannel")->activeInHierarchy());
    press("UpdateLater");
    expectNothingCovered();
}

TEST_P(ScreenCover, TeamSelectionAndTheTournament) {
    load("MainMenu", 5.0);
    press("FriendlyButton", 6.0);
    load("SelectTeams", 6.0);
    press("EasyButton");
    load("tournament selection", 6.0);
    expectNothingCovered();
}

TEST_P(ScreenCover, SetPieceScenesTheirPauseMenusAndResultPanels) {
    load("soccer hurdles", 5.0);
    press("InstructionOk");
    press("PauseMenuButton");
    press("ResumeButton");
    open({"FinishLevel"});
    load("7.SimpleMatchLogic", 5.0);
    press("PauseMenuButton");
    press("ResumeButton");
    open({"PanelResult"});
    load("FreeKick", 5.0);
    press("PauseMenuButton");
    press("ResumeButton");
    load("Penalty", 5.0);
    press("PauseMenuButton");
    press("ResumeButton");
    open({"PanelResult"});
    expectNothingCovered();
}

TEST_P(ScreenCover, MatchHudPauseMenuAndResultPanels) {
    load("Football_Match", 6.0);
    press("PauseMenuButton");
    press("ResumeButton");
    finishMatch(2, 1);
    ASSERT_TRUE(anyNamed("DoubleCoinsButton")->activeInHierarchy()) << "the win panel is up";
    load("Football_Match", 6.0);
    finishMatch(0, 1);
    load("Football_Match", 6.0);
    finishMatch(1, 1);
    expectNothingCovered();
}

TEST_P(ScreenCover, TournamentMatchWinsTheStageAndTheCup) {
    game::StaticValues::Tournament_Manager::Tournament = true;
    load("Football_Match", 6.0);
    finishMatch(3, 0);
    ASSERT_TRUE(anyNamed("NextMatchButton")->activeInHierarchy());
    game::StaticValues::SelectTeamManager::myIndex = 4; // the final
    load("Football_Match", 6.0);
    finishMatch(3, 0);
    game::StaticValues::Tournament_Manager::Tournament = false;
    expectNothingCovered();
}

// With ads that never fill, the "no video" notice answers the video button; it is a question the
// player closes, and it does not follow the player onto the next screen.
class ScreenCoverNoFill : public ScreenCover {
protected:
    nlohmann::json extraPlatform() const override { return {{"ads", {{"fill", 0}}}}; }
};

TEST_P(ScreenCoverNoFill, TheNoVideoNoticeStaysOnItsOwnScreen) {
    load("MainMenu", 5.0);
    press("WatchVideoButton", 8.0);
    engine::GameObject* notice = anyNamed("_noAdsAvailablePannel");
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(notice->activeInHierarchy()) << "the press is answered";
    press("FriendlyButton", 6.0);
    load("SelectTeams", 4.0);
    EXPECT_FALSE(notice->activeInHierarchy());
    EXPECT_TRUE(engine::UISystem::isClickable("EasyButton"));
    expectNothingCovered();
}

// The menu's words and buttons measured on one display: each text's drawn size and each button's
// width and height in pixels, by the object's path under the menu's canvas, every panel included.
struct MenuSizes {
    std::map<std::string, double> textPx;
    std::map<std::string, std::pair<double, double>> buttons;
};
MenuSizes measureMenu(const Display& d) {
    engine::Engine::Config cfg;
    cfg.headless = true;
    cfg.screenWidth = d.width;
    cfg.screenHeight = d.height;
    auto eng = app::makeEngine(cfg);
    engine::Prefs::setBackend(engine::makeMemoryPrefs());
    engine::Prefs::setFloat(game::keys::AgeConfirm, 1.0f);
    platform::Platform::loadText(d.platform, "test");
    app::registerGame();
    engine::Prefabs::instantiate("AdsController");
    eng->frame(1.0f / 60.0f);
    game::OnAdsInitializerAdded::shared().InvokeEvent();
    engine::SceneManager::loadScene("MainMenu");
    for (int i = 0; i < 5 * 60; ++i)
        eng->frame(1.0f / 60.0f);
    MenuSizes out;
    engine::GameObject* root = anyNamed("MenuCanvas");
    if (!root)
        return out;
    auto path = [root](const engine::GameObject* go) {
        std::string p;
        for (const engine::Transform* t = go->transform(); t && t->gameObject() != root; t = t->parent())
            p = t->gameObject()->name() + "/" + p;
        return p;
    };
    for (engine::Text* t : root->getComponentsInChildren<engine::Text>(true))
        out.textPx[path(t->gameObject())] =
            static_cast<double>(t->fontSize) * t->rect()->canvas()->rootCanvas()->scaleFactor();
    for (engine::Button* b : root->getComponentsInChildren<engine::Button>(true)) {
        const engine::Rect r = b->getComponent<engine::UIRect>()->screenRect();
        out.buttons[path(b->gameObject())] = {r.width, r.height};
    }
    eng.reset();
    return out;
}

// Held upright at the same dpi, the menu and its panels are no smaller than sideways: a layout
// squeezed to fit a 1280-wide canvas into a 720-wide screen draws its 18-unit words at 10 px.
TEST(ScreenCoverSizes, UprightMenusAreAsLargeAsSidewaysOnes) {
    const std::pair<Display, Display> pairs[] = {{kDisplays[1], kDisplays[2]}, {kDisplays[0], kDisplays[3]}};
    for (const auto& [sideways, upright] : pairs) {
        SCOPED_TRACE(upright.name);
        const MenuSizes a = measureMenu(sideways), b = measureMenu(upright);
        ASSERT_FALSE(a.textPx.empty());
        std::ostringstream smaller;
        for (const auto& [name, px] : a.textPx)
            if (auto it = b.textPx.find(name); it == b.textPx.end() || it->second < px - 0.01)
                smaller << name << " text " << px << " px sideways, "
                        << (it == b.textPx.end() ? 0.0 : it->second) << " upright\n";
        for (const auto& [name, wh] : a.buttons) {
            auto it = b.buttons.find(name);
            if (it == b.buttons.end() || it->second.first < wh.first - 0.5 ||
                it->second.second < wh.second - 0.5)
                smaller << name << " button " << wh.first << " x " << wh.second << " sideways\n";
        }
        EXPECT_EQ(smaller.str(), "");
    }
}

void PrintTo(const Display& d, std::ostream* os) { *os << d.name; }

std::string displayName(const ::testing::TestParamInfo<Display>& p) {
    std::string n = p.param.name;
    for (char& c : n)
        if (c == ' ')
            c = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Displays, ScreenCover, ::testing::ValuesIn(kDisplays), displayName);
INSTANTIATE_TEST_SUITE_P(Displays, ScreenCoverNoFill, ::testing::ValuesIn(kDisplays), displayName);

} // namespace
