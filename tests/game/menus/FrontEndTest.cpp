/*
 * Drives the menu, shop, statistics, splash and match-intro components through a real engine, one
 * fixed frame at a time. A typical test builds a few GameObjects, wires a component's fields while
 * adding it, lets simulated time pass, then reads back Prefs, widget texts, active flags or the
 * name of the active scene. Much of what is checked lives outside the components: the Prefs store,
 * and statics such as SelectTeamManager::myIndex, StadiumManager::StadiumNum and the AdGate hooks.
 * The fixture therefore gives each test a new engine and an in-memory store, while hooks that a
 * test installs itself are undone by that test. Time checks come in pairs, one just before a
 * deadline and one just after it.
 */
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/renderdata/Material.h"
#include "engine/renderdata/MeshRenderer.h"
#include "engine/ui/UI.h"
#include "game/menus/AdGatedLoad.h"
#include "game/menus/Competition.h"
#include "game/menus/GameData.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SelectTeamManager.h"
#include "game/menus/Shop.h"
#include "game/services/GameEventAsset.h"
#include "game/services/WebviewWarmer.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
using engine::GameObject;
using engine::Prefs;
using namespace game;

// The frame length behind both step() and simulate(), so a wait in seconds is a fixed number of
// frames whatever the speed of the machine.
constexpr float kDt = 1.0f / 60.0f;

/// Every engine system, an in-memory store, the process's cross-scene values at their start.
class FrontEnd : public ::testing::Test {
protected:
    // The engine is made after the game is registered, and the memory store goes in last, before a
    // test writes its first key. Tests therefore neither read nor change the player's real saves.
    void SetUp() override {
        app::registerGame();
        engine_ = app::makeEngine({});
        Prefs::setBackend(engine::makeMemoryPrefs());
    }
    // The sink set by traceTo() refers to a vector local to the test body, which is already gone
    // when this runs. It is dropped before the engine, so that a line traced while the engine
    // shuts down has no dead vector to land in.
    void TearDown() override {
        engine::Trace::setSink({});
        engine::Trace::setOn(false);
        engine_.reset();
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine_->frame(kDt);
    }
    // Adding 0.5 rounds to the nearest frame. As a float, kDt is slightly above 1/60, so 0.1 / kDt
    // comes to just under 6, and plain truncation would run 5 frames instead of 6.
    void simulate(double seconds) { step(static_cast<int>(seconds / kDt + 0.5)); }
    // Keeps a reference to `lines`, not a copy: the vector has to outlive all tracing done in the
    // test.
    void traceTo(std::vector<std::string>& lines) {
        engine::Trace::setOn(true);
        engine::Trace::setSink([&lines](const std::string& l) { lines.push_back(l); });
    }
    // Counts matching lines, not matches: a line holding `what` twice adds one.
    static int count(const std::vector<std::string>& lines, const std::string& what) {
        int n = 0;
        for (auto& l : lines)
            n += l.find(what) != std::string::npos ? 1 : 0;
        return n;
    }
    // Built in the order of kTeamList, so a side's index there is also the index of its sprite
    // here.
    static std::vector<std::string> shields() {
        std::vector<std::string> v;
        for (auto t : kTeamList)
            v.push_back(shieldSprite(t));
        return v;
    }
    // Builds a selector with its own shield image, shirt and figure. `key` does two jobs: it names
    // the object, and it is the Prefs key under which the selector stores the side shown.
    // otherManager is left unset, so a test that needs the rule against showing one side twice
    // links the two selectors itself.
    SelectTeamManager* selector(const char* key, int index) {
        auto* go = GameObject::create(std::string(key) + "Selector");
        go->addComponent<engine::Image>();
        auto* shirt = GameObject::create("Shirt", go)->addComponent<engine::RawImage>();
        auto* figure = GameObject::create("KitFigure", go)->addComponent<engine::RawImage>();
        return go->addComponentWith<SelectTeamManager>([&](SelectTeamManager& s) {
            s.localOrVisiting_PlayerSetting = key;
            s.shields = shields();
            s.index = index;
            s.Shirt = shirt;
            s.figure = figure;
        });
    }
    std::unique_ptr<engine::Engine> engine_;
};

// ---- team selection ----

TEST_F(FrontEnd, SelectorsWrapBothWaysAndAFriendlyNeverShowsOneSideTwice) {
    // Stored before the first step, so that the kind of competition is known by the time the
    // selectors start.
    Prefs::setString(keys::KindCompetition, "Friendly");
    auto* mine = selector("Local", 0);
    auto* theirs = selector("Visit", 0);
    mine->otherManager = theirs;
    theirs->otherManager = mine;
    step();
    EXPECT_GE(theirs->index, 1) << "the opponent starts on a random side from 1 to 5";
    EXPECT_LE(theirs->index, 5);
    // Replaces the random draw with a known opponent. Setting the index alone publishes nothing;
    // IndexChanged() is what writes the name to Prefs.
    theirs->index = 1;
    theirs->IndexChanged();
    EXPECT_EQ(Prefs::getString(keys::Visit), "Brazil");

    // From 0 the next index is 1, which the opponent holds, so the selector goes on to 2, "EEUU".
    // The way down skips 1 again and lands on 0; one more step down wraps to 6, "Italy".
    mine->Up(); // onto Brazil, the opponent: skipped
    EXPECT_EQ(Prefs::getString(keys::Local), "EEUU");
    mine->Down(); // back past Brazil again
    EXPECT_EQ(Prefs::getString(keys::Local), "Argentina");
    mine->Down(); // below the first: the last
    EXPECT_EQ(Prefs::getString(keys::Local), "Italy");
    EXPECT_EQ(mine->S, "Italy");
    mine->Up(); // past the last: the first
    EXPECT_EQ(Prefs::getString(keys::Local), "Argentina");

    // "EEUU" has no kit of its own: the preview and "PlayerKit" keep what they had
    mine->index = 4; // France, kit 0
    mine->IndexChanged();
    // The default of -1 tells a key that was never written from France's real kit number, 0.
    EXPECT_EQ(Prefs::getInt(keys::PlayerKit, -1), 0);
    EXPECT_EQ(mine->Shirt->texture, "Uniform/UniformFootball_France");
    mine->index = 2;
    mine->IndexChanged();
    EXPECT_EQ(Prefs::getString(keys::Local), "EEUU");
    EXPECT_EQ(Prefs::getInt(keys::PlayerKit, -1), 0);
    EXPECT_EQ(mine->Shirt->texture, "Uniform/UniformFootball_France");
    // the preview takes the side's colours from its team file
    EXPECT_NE(mine->colorsTeam[0], engine::Color{});
}

// The preview footballer wears the kit of the side shown, whichever way the arrows go, the side
// without a kit sheet of its own included.
TEST_F(FrontEnd, ThePreviewFootballerWearsTheShownSidesKit) {
    auto* mine = selector("Local", 0);
    step();
    // As many steps as there are sides make one full round back to the start, so both directions
    // pass through all of them. No opponent is linked here, so no side is skipped.
    for (int dir : {+1, -1})
        for (std::size_t i = 0; i < kTeamList.size(); ++i) {
            dir > 0 ? mine->Up() : mine->Down();
            const std::string side = Prefs::getString(keys::Local);
            SCOPED_TRACE(side);
            EXPECT_EQ(mine->S, side);
            EXPECT_EQ(mine->figure->texture, "Textures/player_" + side + "_figure");
        }
}

// The valid indices are 0 to 6. From 6 the stage wraps to 1 and not to 0, so "Argentina" does not
// come up as the opponent. An index already out of range stores no name: 7 goes back to 1, while 9
// stays where it is.
TEST_F(FrontEnd, TheTournamentOpponentAdvancesAndNeverReadsPastTheSides) {
    auto* stage = selector("Visit", 0);
    step();
    struct Case {
        int from;
        int to;
        const char* visit;
    } cases[] = {{6, 1, "Brazil"}, {3, 4, "France"}, {1, 2, "EEUU"}, {7, 1, nullptr}, {9, 9, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // A marker that is no side's name: if it is still there after MyDown(), nothing was
        // written.
        Prefs::setString(keys::Visit, "Kept");
        // The stage is a static shared by all selectors, so each case sets it afresh instead of
        // going on from the last one.
        SelectTeamManager::myIndex = c.from;
        stage->MyDown();
        EXPECT_EQ(SelectTeamManager::myIndex, c.to);
        EXPECT_EQ(Prefs::getString(keys::Visit), c.visit ? c.visit : "Kept");
    }
    EXPECT_FALSE(teamAt(7).has_value());
    EXPECT_FALSE(teamAt(-1).has_value());
    EXPECT_EQ(teamAt(6).value_or(""), "Italy");
    // a stored name that is not a side names no file and no texture
    EXPECT_EQ(kitTexture("../../etc/passwd"), "");
    EXPECT_EQ(shieldSprite("Spain"), "");
    EXPECT_TRUE(teamColors("../Teams/Brazil").empty());
}

TEST_F(FrontEnd, TheDummyFlagIsDrawnOncePerMenuVisitAndKeptInRange) {
    std::vector<std::string> flags = shields();
    // These paths are spelled out because shieldSprite() returns an empty name for a side outside
    // kTeamList. They follow the seven sides and so take indices 7 to 12, the range the draw is
    // checked against below.
    for (const char* t : {"Spain", "Portugal", "Japan", "Mexico", "Chile", "Uruguay"})
        flags.push_back(std::string("Shields/") + t);
    Prefs::setString(keys::Local, "Brazil");
    auto make = [&] {
        auto* go = GameObject::create("Dummy");
        go->addComponent<engine::Image>();
        return go->addComponentWith<Dummylocal_manager>([&](Dummylocal_manager& d) { d.shields = flags; });
    };
    // A value of 1 asks for a new draw. The component then stores 2, and while that stands the
    // next one made takes over the drawn flag instead of drawing again.
    Prefs::setInt(keys::DummyLocal, 1);
    auto* d = make();
    step();
    EXPECT_GE(d->index, 7);
    EXPECT_LE(d->index, 12);
    EXPECT_EQ(Prefs::getInt(keys::DummyLocal), 2);
    const int drawn = d->index;
    auto* again = make();
    step();
    EXPECT_EQ(again->index, drawn) << "kept until the next visit to the menu";

    // With 13 flags the last valid index is 12, so 40 would read past the list. The checks ask for
    // a usable index that is also written back, so that the damage does not last; they do not fix
    // which flag it is.
    Prefs::setInt(keys::DummyFlagIndex, 40); // a damaged save
    auto* damaged = make();
    step(2);
    EXPECT_GE(damaged->index, 0);
    EXPECT_LT(damaged->index, static_cast<int>(flags.size()));
    EXPECT_EQ(Prefs::getInt(keys::DummyFlagIndex), damaged->index);
}

TEST_F(FrontEnd, TheTournamentsComputerTeamIsDrawnOncePerRun) {
    auto make = [&] {
        auto* go = GameObject::create("Ai");
        go->addComponent<engine::Image>();
        return go->addComponentWith<tounamentstartAi>([&](tounamentstartAi& t) { t.shields = shields(); });
    };
    auto* first = make();
    step();
    const std::string team = Prefs::getString(keys::Visit);
    EXPECT_TRUE(isTeamName(team));
    EXPECT_NE(team, "Argentina") << "drawn from 1 to 6";
    EXPECT_EQ(first->S, team);
    // Cleared so that the second component has to write the team itself. A name left over from the
    // first would satisfy the check even if nothing had been stored.
    Prefs::setString(keys::Visit, "");
    make();
    step();
    EXPECT_EQ(Prefs::getString(keys::Visit), team);
}

// ---- menus ----

TEST_F(FrontEnd, TheAdGatedLoadTakesHalfASecondOfRealTimeEvenWithTheGameStopped) {
    engine::SceneRegistry::add("FrontEndTarget", [] { GameObject::create("Target"); });
    auto* owner = GameObject::create("Owner")->addComponent<FriendlyMatch>();
    auto* overlay = GameObject::create("Loading");
    overlay->setActive(false);
    owner->loading = overlay;
    // The count is cumulative, so the checks compare against this starting value and not against
    // zero.
    const int loads = engine::SceneManager::loadCount();
    owner->QuickPlay("FrontEndTarget");
    // With the scale at 0, scaled time stands still. The load can only come through if its half
    // second is counted in unscaled time: not yet at 0.4 s, done by 0.7 s.
    engine::Time::setTimeScale(0.0f); // a pause behind the menu
    simulate(0.4);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(engine::SceneManager::loadCount(), loads);
    simulate(0.3);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "FrontEndTarget");
}

TEST_F(FrontEnd, WithAnAdTheLoadWaitsTwoSecondsAndForTheAdvertToClose) {
    engine::SceneRegistry::add("FrontEndTarget", [] { GameObject::create("Target"); });
    // A moment on the engine's unscaled clock, not a duration. The load is due about 0.5 s after
    // it, near 4.0 s; the waits below add up to 3.8 s before the first scene check and 4.2 s
    // before the second.
    double adClosesAt = 3.5;
    int interstitials = 0;
    AdGate::adsReady = [] { return true; };
    AdGate::showInterstitial = [&] { ++interstitials; };
    AdGate::loadingScreenShown = [&] { return engine::Time::unscaledTime() < adClosesAt; };
    auto* owner = GameObject::create("Owner")->addComponent<buttonmanager1>();
    owner->FinalHome("FrontEndTarget");
    simulate(1.9);
    EXPECT_EQ(interstitials, 0);
    simulate(0.2);
    EXPECT_EQ(interstitials, 1);
    simulate(1.7); // the advert closes at 3.5 s; the load follows 0.5 s later
    EXPECT_NE(engine::SceneManager::activeSceneName(), "FrontEndTarget");
    simulate(0.4);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "FrontEndTarget");
    // The hooks are static and two of them refer to locals of this test, so they must go before it
    // returns. The checks above are EXPECTs for that reason too: a failing ASSERT would return
    // early and skip this line.
    AdGate::reset();
}

TEST_F(FrontEnd, AMenuLoadOfASceneThisBuildLacksLeavesTheMenuAsItIs) {
    auto* owner = GameObject::create("Owner")->addComponent<FriendlyMatch>();
    auto* overlay = GameObject::create("Loading");
    overlay->setActive(false);
    owner->loading = overlay;
    const int loads = engine::SceneManager::loadCount();
    owner->QuickPlay("no such scene");
    // Well past the half second a menu load takes, so a load that was merely pending would have
    // shown up by now.
    simulate(1.0);
    EXPECT_FALSE(overlay->activeSelf()) << "no overlay left up over the menu";
    EXPECT_EQ(engine::SceneManager::loadCount(), loads);
}

TEST_F(FrontEnd, TheAgeQuestionIsAskedUntilAnsweredOnce) {
    auto make = [&] {
        auto* go = GameObject::create("Manager");
        auto* panel = GameObject::create("Age");
        auto* menu = GameObject::create("Menu");
        menu->setActive(false);
        auto* tm = go->addComponentWith<Tournament_Manager>([&](Tournament_Manager& t) {
            t.Confirmation_Panel = panel;
            t.mainmenu = menu;
        });
        return std::make_tuple(tm, panel, menu);
    };
    auto [tm, panel, menu] = make();
    // Longer than the 2 s the menu takes to appear once the question is settled, so a menu still
    // hidden here is waiting for the answer and not for the delay.
    simulate(3.0);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(menu->activeSelf());
    tm->COnnfirm_Age();
    // The answer starts the 2 s delay; the panel gives way to the menu when it ends.
    simulate(2.1);
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Prefs::getFloat(keys::AgeConfirm), 1.0f);

    auto [tm2, panel2, menu2] = make(); // the next visit: the menu shows 2 s after it starts
    step();
    EXPECT_FALSE(panel2->activeSelf());
    simulate(2.1);
    EXPECT_TRUE(menu2->activeSelf());
    tm2->tournament();
    // The second call shows that each start of a tournament is counted, while the static flag
    // simply stays set until simpleGame() clears it.
    tm2->tournament();
    EXPECT_TRUE(Tournament_Manager::Tournament);
    EXPECT_EQ(Prefs::getFloat(keys::TOurnamentPLayed), 2.0f);
    tm2->simpleGame();
    EXPECT_FALSE(Tournament_Manager::Tournament);
}

// Spaces are the one thing escaped, one "%20" for each, so a double space gives two. A percent
// sign already in the text passes through unchanged.
TEST_F(FrontEnd, ShareLinksAndTips) {
    for (auto [in, out] : std::vector<std::pair<std::string, std::string>>{
             {"Top Bins  game", "Top%20Bins%20%20game"}, {"", ""}, {"a%b", "a%b"}, {" ", "%20"}}) {
        EXPECT_EQ(SocialMedia_Sharing::ReplaceSpace(in), out);
    }
    // Opening a link leaves no mark on the objects of the test, so it is observed through the
    // trace.
    std::vector<std::string> lines;
    traceTo(lines);
    auto* bm = GameObject::create("Buttons")->addComponent<buttonmanager1>();
    bm->OpnenMore();
    EXPECT_EQ(count(lines, "\"OpenURL\""), 0) << "an empty link opens nothing";
    bm->setlink("https://example.org/more");
    bm->OpnenMore();
    EXPECT_EQ(count(lines, "\"OpenURL\""), 1);
    auto* tip = GameObject::create("Tip");
    auto* text = tip->addComponent<engine::Text>();
    tip->addComponent<TipsTeller>();
    // rfind with position 0 can match only at the very start, which makes this a prefix test. No
    // frame has run since the component was added, so the tip is already set by then.
    EXPECT_EQ(text->text.rfind("Tip : ", 0), 0u);
}

// ---- shop and statistics ----

TEST_F(FrontEnd, BuyingTakesTheCoinsOnlyWhenTheyCoverThePrice) {
    // The middle case is the boundary: a balance equal to the price is enough and leaves 0.
    struct Case {
        int balance;
        int price;
        bool bought;
        int after;
    } cases[] = {{40, 50, false, 40}, {50, 50, true, 0}, {120, 50, true, 70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        // All cases use the same item name, and that name is the key the purchase is stored under.
        // Without this, a ball bought in one case would still be owned in the next.
        Prefs::deleteAll();
        GameData::setCoins(c.balance);
        auto* item = GameObject::create("Ball_Test");
        auto* buy = GameObject::create("Buy", item);
        auto* coinsPanel = GameObject::create("CoinsPanel");
        coinsPanel->setActive(false);
        auto* ballPage = GameObject::create("BallShop");
        auto* shop = item->addComponentWith<Shop>([&](Shop& s) {
            s.Price = c.price;
            s.MyBuyBtn = buy;
            s.CoinsPanel = coinsPanel;
            s.ballShop = ballPage;
        });
        step();
        shop->Buy();
        EXPECT_EQ(GameData::coins(), c.after);
        EXPECT_EQ(GameData::isFlagSet("Ball_Test"), c.bought);
        EXPECT_EQ(Prefs::hasKey("Ball_Test"), c.bought) << "a refused purchase stores nothing";
        EXPECT_EQ(buy->activeSelf(), !c.bought);
        EXPECT_EQ(coinsPanel->activeSelf(), !c.bought);
        EXPECT_EQ(ballPage->activeSelf(), c.bought);
        GameObject::destroy(item);
        GameObject::destroy(coinsPanel);
        GameObject::destroy(ballPage);
        // Lets the destroyed objects go before the next case creates others with the same names.
        step();
    }
}

TEST_F(FrontEnd, ABallPutInUseIsTheBallOfEveryModeForTheRun) {
    auto material = gameBallMaterial();
    // The later checks mean something only if the run starts on the default texture, so the test
    // stops here if it does not.
    ASSERT_EQ(material->mainTexture, kDefaultBallTexture);
    auto* item = GameObject::create("Ball_Fire");
    auto* shop = item->addComponentWith<Shop>([&](Shop& s) {
        s.NewTexture = "Textures/Ball_Fire";
        s.ActualMaterial = material;
    });
    shop->UseBall();
    EXPECT_EQ(gameBallMaterial()->mainTexture, "Textures/Ball_Fire");
    // every scene's ball is drawn with this one material
    engine::SceneManager::loadScene("7.SimpleMatchLogic");
    step(2);
    auto* view = GameObject::find("BallView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getComponent<engine::MeshRenderer>()->sharedMaterial()->mainTexture,
              "Textures/Ball_Fire");
    {
        // While this second engine lives, gameBallMaterial() answers with its fresh material. When
        // it goes at the end of the block, the first engine's material, with the chosen ball, is
        // current again.
        engine::Engine next;
        EXPECT_EQ(gameBallMaterial()->mainTexture, kDefaultBallTexture)
            << "a new game starts with the default ball";
    }
    EXPECT_EQ(gameBallMaterial()->mainTexture, "Textures/Ball_Fire");
}

TEST_F(FrontEnd, TheStadiumBrowserStopsAtBothEnds) {
    auto* go = GameObject::create("Stadiums");
    std::vector<GameObject*> stadiums;
    for (int i = 0; i < 3; ++i) {
        stadiums.push_back(GameObject::create("Stadium" + std::to_string(i), go));
        // All start hidden, so the one found visible below was shown by the manager. That check
        // comes before any frame has run: the first stadium appears as the component is added.
        stadiums.back()->setActive(false);
    }
    auto* sm = go->addComponentWith<StadiumManager>([&](StadiumManager& m) {
        for (auto* s : stadiums)
            m.Stadiums.emplace_back(s);
    });
    EXPECT_TRUE(stadiums[0]->activeSelf());
    sm->previousStadium();
    EXPECT_EQ(StadiumManager::StadiumNum, 0);
    // Three steps over three stadiums: 0 to 1, 1 to 2, and the last one has no effect.
    sm->nextStadium();
    sm->nextStadium();
    sm->nextStadium();
    EXPECT_EQ(sm->browsed(), 2);
    EXPECT_FALSE(stadiums[0]->activeSelf());
    EXPECT_TRUE(stadiums[2]->activeSelf());
    EXPECT_EQ(StadiumManager::StadiumNum, 0) << "browsing shows a stadium, it does not play it";
    // Copies the browsed index into the static that the match uses. Going back later resets the
    // browsing to 0 and leaves this choice at 2.
    sm->ActiveStadium();
    EXPECT_EQ(StadiumManager::StadiumNum, 2);
    EXPECT_EQ(stadiumGrass(2), stadiumGrass(StadiumManager::StadiumNum));
    // A stadium number outside the list falls back to the grass of the first.
    EXPECT_EQ(stadiumGrass(99), stadiumGrass(0));
    sm->backStadium();
    EXPECT_EQ(sm->browsed(), 0);
    EXPECT_EQ(StadiumManager::StadiumNum, 2);
}

TEST_F(FrontEnd, StatisticsShowWholePercentagesAndTheNameField) {
    // Percentages are cut, not rounded: 2 of 3 is 66.67 and shows "66%", 1 of 7 is 14.29 and shows
    // "14%". Lost matches are played minus won, and with nothing played the rate is "0%" instead
    // of a division by zero.
    struct Case {
        float played;
        float won;
        const char* rate;
        const char* lost;
    } cases[] = {{0, 0, "0%", "0"}, {3, 2, "66%", "1"}, {4, 4, "100%", "0"}, {7, 1, "14%", "6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        Prefs::setFloat(keys::MatchPLayed, c.played);
        Prefs::setFloat(keys::Matchwon, c.won);
        auto* go = GameObject::create("Stats");
        auto label = [&](const char* n) { return GameObject::create(n, go)->addComponent<engine::Text>(); };
        auto* sm = go->addComponentWith<StatsManager>([&](StatsManager& s) {
            s.totalMatches = label("total");
            s.matchesWon = label("won");
            s.Matcheslost = label("lost");
            s.WinPercentage = label("rate");
            s.WinPercentageTournament = label("trate");
        });
        step();
        EXPECT_EQ(sm->WinPercentage->text, c.rate);
        EXPECT_EQ(sm->Matcheslost->text, c.lost);
        EXPECT_EQ(sm->totalMatches->text, StatsManager::counter(c.played));
        // No tournament counters are stored in this test, so this rate takes the same path as the
        // case with no matches.
        EXPECT_EQ(sm->WinPercentageTournament->text, "0%");
        GameObject::destroy(go);
        step();
    }
    auto* go = GameObject::create("Stats");
    auto* name = GameObject::create("Name", go)->addComponent<engine::Text>();
    auto* field = GameObject::create("Field", go)->addComponent<engine::InputField>();
    // Only the name widgets are wired this time. The statistics labels stay unset, so the step
    // below also runs the component without them.
    auto* sm = go->addComponentWith<StatsManager>([&](StatsManager& s) {
        s.Name = name;
        s.NameReciver = field;
    });
    step();
    field->setText("Kiko");
    // Typing alone stores nothing; this call copies the field into both Prefs and the label.
    sm->Setname();
    EXPECT_EQ(Prefs::getString(keys::Name), "Kiko");
    EXPECT_EQ(name->text, "Kiko");
}

// ---- start-up ----

TEST_F(FrontEnd, WithoutAWebViewTheWarmUpFailsAtOnceAndTheSplashGoesOn) {
    WebviewWarmer::PreWarming(); // no task runner in this world: it runs all the same
    step();
    // Completed means that the warm-up has ended, for better or worse. The other two flags tell
    // how, and code waiting on this one goes on after a failure as well.
    EXPECT_TRUE(WebviewWarmer::IsOpertaionCompleted());
    EXPECT_TRUE(WebviewWarmer::isExceptionOccurred());
    EXPECT_FALSE(WebviewWarmer::isWarmedUP());
}

TEST_F(FrontEnd, AWebViewThatTakesASecondHoldsTheSplashForIt) {
    // Set before the splash loads, because the scene starts the warm-up itself.
    WebviewWarmer::setPlatform({WebviewPlatform::Kind::Succeed, 1.0, ""});
    int raised = 0;
    auto sub = OnFirebaseAdded::shared().subscribe([&] { ++raised; });
    engine::SceneManager::loadScene("Splash");
    step();
    WebviewWarmer::PreWarming(); // a second call waits for the same flags
    simulate(0.9);
    EXPECT_FALSE(WebviewWarmer::IsOpertaionCompleted());
    simulate(0.2);
    EXPECT_TRUE(WebviewWarmer::isWarmedUP());
    EXPECT_FALSE(WebviewWarmer::isExceptionOccurred());
    simulate(0.6);
    // Exactly one, although the warm-up was asked for twice. At about 1.7 s the test is past the
    // 1.0 s warm-up and the 0.5 s that follows it.
    EXPECT_EQ(raised, 1) << "the services start 0.5 s after the warm-up";
    // 18.5 s after the warm-up (about 1 s in) the menu loads
    simulate(19.3 - 1.7);
    // About 19.3 s in, just short of the 19.5 s at which the menu is due (1.0 + 18.5). The next
    // 0.4 s carries the test past it.
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Splash");
    simulate(0.4);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "MainMenu");
}

TEST_F(FrontEnd, ThePlatformFilesWebviewSectionCanMakeTheWarmUpFailLate) {
    // With a delay given, an unavailable web view fails only when the 0.5 s is over: the warm-up
    // is still open at 0.4 s and has failed by 0.6 s.
    platform::Platform::loadText(R"({"webview": {"available": false, "delayS": 0.5, "failure": "no GPU"}})",
                                 "test");
    WebviewWarmer::PreWarming();
    simulate(0.4);
    EXPECT_FALSE(WebviewWarmer::IsOpertaionCompleted());
    simulate(0.2);
    EXPECT_TRUE(WebviewWarmer::isExceptionOccurred());
    EXPECT_FALSE(WebviewWarmer::isWarmedUP());
}

TEST_F(FrontEnd, TheMatchIntroEndsAfterTenSecondsOrATap) {
    // Each call makes an intro with its own loading object, so the one tapped below cannot be
    // mistaken for the first, which has already run out.
    auto make = [] {
        auto* loading = GameObject::create("LoadingGamePlay");
        loading->setActive(false);
        auto* first = GameObject::create("FirstCamera");
        auto* m = GameObject::create("Intro")->addComponentWith<matchStart>([&](matchStart& s) {
            s.loadingGamePlay = loading;
            s.firstCamera = first;
        });
        return std::make_pair(m, loading);
    };
    auto [intro, loading] = make();
    simulate(9.9);
    EXPECT_FALSE(loading->activeSelf());
    simulate(0.2);
    EXPECT_TRUE(loading->activeSelf());
    auto [tapped, loading2] = make();
    step();
    // Takes effect inside the call: the loading object is checked with no further frame.
    tapped->skip();
    EXPECT_TRUE(loading2->activeSelf());
}

} // namespace
