/*
 * Plays the duel scene frame by frame, ending shots through the goal judge's event instead of
 * simulating their flight, and checks turn order, keeper controls, score, result and payout. The
 * fixture builds an engine with an in-memory store, loads the scene and switches the computer's
 * kicker off, so the computer adds no shots of its own. Much of the state is static, reached
 * through share pointers and counters, and score and money are expected to outlast a scene reload
 * while scene objects are looked up again. One test runs a whole scripted duel through the
 * headless runner, and another nests two engines in one process.
 */
#include "app/Options.h"
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/input/TouchButton.h"
#include "engine/renderdata/Camera.h"
#include "engine/ui/Widgets.h"
#include "game/menus/GameData.h"
#include "game/menus/StaticValues.h"
#include "game/modes/DuelDrivers.h"
#include "game/modes/SimpleMatchLogic.h"
#include "game/shot/CameraManager.h"
#include "game/shot/GoalDetermine.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/GoalKeeperHorizontalFly.h"
#include "game/shot/Shoot.h"
#include "game/shot/Wall.h"
#include "platform/AnalyticsOutbox.h"
#include "platform/Backend.h"
#include "scenes/Duel.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace game;
namespace fs = std::filesystem;

namespace {

class DuelScene : public ::testing::Test {
protected:
    // The memory store is in place before the scene loads, so coins paid in a test do not reach
    // the disk. Two frames run between the load and the lookups, which would otherwise search a
    // scene that may not be built yet.
    void SetUp() override {
        app::registerGame();
        engine_ = app::makeEngine(engine::Engine::Config{});
        engine::Prefs::setBackend(engine::makeMemoryPrefs());
        engine::SceneManager::loadScene(scenes::kDuelSceneName);
        step(2);
        logic = engine::GameObject::findObjectOfType<SimpleMatchLogic>();
        controls = engine::GameObject::findObjectOfType<DuelKeeperControls>();
        ASSERT_NE(logic, nullptr);
        // The shots here end by the judge's event alone; the computer does not kick.
        engine::GameObject::findObjectOfType<DuelComputerKicker>()->setEnabled(false);
    }
    // The engine is destroyed before the store is taken away, so objects that go down with it
    // still have a backend to talk to.
    void TearDown() override {
        engine_.reset();
        engine::Prefs::setBackend(nullptr);
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine_->frame(1.0f / 60.0f);
    }
    // Adding 0.5 rounds to the nearest whole frame: 0.3 s gives 18.5, cut to 18 frames. Without it
    // a product that lands just under a whole number would lose a frame.
    void seconds(double s) { step(static_cast<int>(s * 60.0 + 0.5)); }
    /// Ends the current shot through the goal judge's event and waits for the next turn.
    void shotEnds(bool isGoal) {
        // A goal needs an area other than None. The wait that follows is a tenth of a second, or
        // six frames, longer than the turn delay, so the next turn has begun when this returns.
        GoalDetermine::raiseFinishShoot(isGoal, isGoal ? Area::Normal : Area::None);
        seconds(SimpleMatchLogic::kNextTurnDelaySeconds + 0.1);
    }
    // Goes through the whole object list, so it also finds inactive objects such as the hidden
    // keeper buttons. Objects already marked destroyed are passed over, since one of the same name
    // may stand beside its replacement after a reload. Returns null when nothing matches.
    engine::GameObject* find(const char* name) {
        for (auto& go : engine::allGameObjects())
            if (go->name() == name && !go->destroyed())
                return go.get();
        return nullptr;
    }

    std::unique_ptr<engine::Engine> engine_;
    // Both pointers are looked up once in SetUp and belong to the scene loaded then; nothing
    // refreshes them after a reload.
    SimpleMatchLogic* logic = nullptr;
    DuelKeeperControls* controls = nullptr;
};

// Follows three shots: the player's first, the computer's first and the player's second. A turn
// number covers one shot of each side, so CountTurn reads "2" only after two shots have ended.
TEST_F(DuelScene, KeeperButtonsCameraWallAndFlickFollowTheTurn) {
    ASSERT_TRUE(Shoot::share);
    ASSERT_TRUE(SwitchCamera::share);
    ASSERT_TRUE(Wall::share);
    engine::GameObject* buttons = find("KeeperButtons");
    ASSERT_NE(buttons, nullptr);
    EXPECT_FALSE(buttons->activeSelf());
    EXPECT_TRUE(Shoot::share->_enableTouch) << "turn 1 is the player's";

    // The spot is saved before the turn passes, as the computer has to shoot from these same
    // coordinates.
    const float playerSpotX = Shoot::share->BallPositionX();
    const float playerSpotZ = Shoot::share->BallPositionZ();
    ASSERT_TRUE(GoalKeeperHorizontalFly::share);
    EXPECT_TRUE(GoalKeeperHorizontalFly::share->IsAIControl());
    shotEnds(false);
    EXPECT_FALSE(GoalKeeperHorizontalFly::share->IsAIControl());
    EXPECT_TRUE(buttons->activeSelf()) << "the player keeps goal on the computer's turn";
    EXPECT_FALSE(Shoot::share->_enableTouch);
    EXPECT_FALSE(SwitchCamera::share->IsFront());
    EXPECT_FALSE(Wall::share->IsWall());
    EXPECT_FLOAT_EQ(Shoot::share->BallPositionX(), playerSpotX) << "the computer shoots from the same spot";
    EXPECT_FLOAT_EQ(Shoot::share->BallPositionZ(), playerSpotZ);

    GoalDetermine::raiseFinishShoot(false, Area::None); // the computer's shot, before its own kick
    seconds(SimpleMatchLogic::kNextTurnDelaySeconds + 0.1);
    EXPECT_FALSE(buttons->activeSelf());
    EXPECT_TRUE(Shoot::share->_enableTouch);
    EXPECT_TRUE(SwitchCamera::share->IsFront());
    EXPECT_TRUE(GoalKeeperHorizontalFly::share->IsAIControl());
    EXPECT_TRUE(Wall::share->IsWall()) << "turn 2 is played with the wall";
    EXPECT_EQ(engine::GameObject::find("CountTurn")->getComponent<engine::Text>()->text, "2");
}

// Presses the arrow first on the player's turn, when the button is hidden and the key must produce
// no finger at all, and then on the computer's, when it must produce exactly one finger and hold
// the button.
TEST_F(DuelScene, ArrowKeysPressTheKeeperButtonsOnlyOnTheComputersTurn) {
    engine::GameObject* left = find("GKLeft");
    ASSERT_NE(left, nullptr);
    auto* button = left->getComponent<engine::TouchButton>();
    engine::Input::state().push({engine::InputEvent::Kind::Key, 0, {}, "left", true});
    step(3);
    EXPECT_FALSE(button->held()) << "hidden on the player's turn";
    EXPECT_EQ(engine::Input::touchCount(), 0) << "and no stray finger that could flick the ball";
    // The key is let go before the turn passes, so the arrow is not already down when the buttons
    // appear.
    engine::Input::state().push({engine::InputEvent::Kind::Key, 0, {}, "left", false});
    step(2);
    shotEnds(true);
    ASSERT_TRUE(controls->keeping());
    ASSERT_TRUE(GoalKeeper::share);

    // What the player sees on the computer's turn is the rear camera, drawn over the main
    // camera (which stays on): the keeper must walk the way the pressed arrow points on it.
    engine::GameObject* backCamera = find("Back Camera");
    ASSERT_NE(backCamera, nullptr);
    const std::vector<engine::Camera*> drawn = engine::Camera::allCameras();
    ASSERT_FALSE(drawn.empty());
    engine::Camera* seen = backCamera->getComponent<engine::Camera>();
    ASSERT_EQ(drawn.back(), seen) << "the rear view is drawn last";

    // Each case pairs a key with its button and the side of the screen the keeper must move to.
    // World x is checked only for distance; direction is read from the rear camera, because that
    // is the view the player steers by.
    struct Case {
        const char* key;
        const char* buttonName;
        bool towardsScreenLeft;
    };
    for (const Case& c : {Case{"left", "GKLeft", true}, Case{"right", "GKRight", false}}) {
        SCOPED_TRACE(c.key);
        auto* b = find(c.buttonName)->getComponent<engine::TouchButton>();
        const glm::vec3 p0 = GoalKeeper::share->transform()->position();
        engine::Input::state().push({engine::InputEvent::Kind::Key, 0, {}, c.key, true});
        step(3);
        EXPECT_TRUE(b->held()) << "the key presses the button as a finger";
        EXPECT_EQ(engine::Input::touchCount(), 1);
        seconds(0.5);
        const glm::vec3 p1 = GoalKeeper::share->transform()->position();
        EXPECT_GT(std::abs(p1.x - p0.x), 0.3f) << "the keeper walks while the button is held";
        // Both positions go through the same camera, so the difference is the walk alone. A keeper
        // going from screen x 640 to 600 gives -40, which passes the limit of -20 for the left
        // arrow.
        const float dx = seen->worldToScreenPoint(p1).x - seen->worldToScreenPoint(p0).x;
        if (c.towardsScreenLeft)
            EXPECT_LT(dx, -20.0f) << "on screen the keeper walks the arrow's way";
        else
            EXPECT_GT(dx, 20.0f) << "on screen the keeper walks the arrow's way";
        engine::Input::state().push({engine::InputEvent::Kind::Key, 0, {}, c.key, false});
        step(3);
        EXPECT_FALSE(b->held());
        EXPECT_EQ(engine::Input::touchCount(), 0);
        // Taken after the release has been processed, so the 0.05 tolerance covers only the drift
        // during the next 18 frames.
        const float x2 = GoalKeeper::share->transform()->position().x;
        seconds(0.3);
        EXPECT_NEAR(GoalKeeper::share->transform()->position().x, x2, 0.05f)
            << "no finger down: the keeper stops";
    }
}

TEST_F(DuelScene, RestartButtonStartsAFreshDuelWithoutPayingTheOldOneAgain) {
    // Shots alternate, starting with the player: k 0, 2, 4, 6 and 8 are his and score, the odd
    // ones are the computer's and miss. The duel ends five to nothing after the tenth.
    for (int k = 0; k < 10; ++k)
        shotEnds(k % 2 == 0); // the player scores every shot, the computer none
    engine::GameObject* panel = find("PanelResult");
    ASSERT_TRUE(panel->activeSelf());
    EXPECT_EQ(find("TextResult")->getComponent<engine::Text>()->text, "You Won");
    // The win is worth 50 coins. The same balance is expected after the restart, where 100 would
    // mean that the old result was paid a second time.
    EXPECT_EQ(engine::Prefs::getInt(keys::TotalCOins), 50);
    EXPECT_EQ(StaticValues::SelectTeamManager::myIndex, 2);
    EXPECT_FALSE(find("KeeperButtons")->activeSelf())
        << "the duel ended on the computer's shot; no keeping now";

    find("RestartButton")->getComponent<engine::Button>()->click();
    step(3); // the reload
    EXPECT_EQ(SimpleMatchLogic::_count, 0);
    EXPECT_EQ(SimpleMatchLogic::MyGoal, 0);
    EXPECT_EQ(engine::Prefs::getInt(keys::TotalCOins), 50);
    EXPECT_EQ(StaticValues::SelectTeamManager::myIndex, 2);
    // The reload builds the scene anew, so the panel found before the click belongs to the old
    // scene and has to be looked up again.
    panel = find("PanelResult");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    auto* circle = find("MyCircle0")->getComponent<engine::RawImage>();
    EXPECT_EQ(circle->materialColor, SimpleMatchLogic::kWhite);
    EXPECT_EQ(find("CountGoalMe")->getComponent<engine::Text>()->text, "0");
}

// The three shots are a goal by the player, a goal by the computer and a miss by the player. That
// makes the score 1 to 1, with the player's second circle, index 1, red and the computer's first,
// index 0, green. All of it has to be redrawn from values that outlive the scene.
TEST_F(DuelScene, ScoreSurvivesAReloadOfTheScene) {
    shotEnds(true);
    shotEnds(true);
    shotEnds(false);
    engine::SceneManager::loadScene(scenes::kDuelSceneName);
    step(2);
    EXPECT_EQ(find("CountGoalMe")->getComponent<engine::Text>()->text, "1");
    EXPECT_EQ(find("CountGoalAI")->getComponent<engine::Text>()->text, "1");
    EXPECT_EQ(find("MyCircle1")->getComponent<engine::RawImage>()->materialColor, SimpleMatchLogic::kRed);
    EXPECT_EQ(find("EnemyCircle0")->getComponent<engine::RawImage>()->materialColor,
              SimpleMatchLogic::kGreen);
}

TEST(DuelHeadless, ScriptedDuelEndsWithTheResultAndTheStoreHoldsThePaidCoins) {
    const fs::path dir = fs::temp_directory_path() / ("topbins-duel-" + std::to_string(::getpid()));
    // A folder left behind under the same process id would bring its old coins into the final
    // balance.
    fs::remove_all(dir);
    std::vector<std::string> lines;
    engine::Trace::setSink([&](const std::string& l) { lines.push_back(l); });
    app::Options o;
    o.headless = true;
    o.scene = scenes::kDuelSceneName;
    o.input = std::string(TOPBINS_SOURCE_DIR) + "/assets/demo/duel-win.input";
    o.dataDir = dir.string();
    o.trace = true;
    o.seconds = 75;
    ASSERT_EQ(app::runHeadless(o), 0);
    engine::Trace::setSink(nullptr);
    engine::Trace::setOn(false);
    // The global backend is dropped before the same store file is opened directly further down.
    engine::Prefs::setBackend(nullptr);

    auto count = [&](const std::string& needle) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(needle) != std::string::npos; });
    };
    // Ten score events are five shots for each side, and the result may be announced only once.
    EXPECT_EQ(count("\"event\":\"DuelScore\""), 10);
    EXPECT_EQ(count("\"event\":\"DuelResult\",\"result\":\"You Won\""), 1);
    // The result goes to the engine's analytics and, through the services chain, to the backend.
    EXPECT_EQ(count("\"event\":\"AnalyticsEvent\",\"name\":\"MatchWin\",\"destination\":\"engine\""), 1);
    EXPECT_EQ(count("\"event\":\"AnalyticsEvent\",\"name\":\"MatchWin\",\"destination\":\"backend\""), 1);
    EXPECT_GE(count("\"event\":\"SoundPlay\""), 10);

    // Without a collector the event waits in the outbox in the data folder.
    {
        // The inner scope closes the outbox before the folder is deleted at the end.
        std::string err;
        auto outbox = platform::AnalyticsOutbox::open((dir / platform::Analytics::kOutboxFile).string(), err);
        ASSERT_TRUE(outbox) << err;
        // Asking for up to ten events lets a surplus one show up in the size check; asking for one
        // would hide it.
        const auto waiting = outbox->peek(10);
        ASSERT_EQ(waiting.size(), 1u);
        EXPECT_EQ(waiting[0].name, "MatchWin");
    }

    auto store = engine::makeSqlitePrefs((dir / "prefs.sqlite").string());
    ASSERT_TRUE(store);
    auto coins = store->get(keys::TotalCOins);
    ASSERT_TRUE(coins);
    EXPECT_EQ(std::get<int>(*coins), 50);
    // Closes the store while its folder still exists.
    store.reset();
    fs::remove_all(dir);
}

} // namespace

TEST_F(DuelScene, AFingerHeldOnTheKeeperButtonIntoThePlayersTurnDoesNotKickTheBall) {
    // The computer's turn: the player holds "<" with the mouse and keeps holding while the turn
    // passes back; the moves of that old touch must not kick the new ball.
    shotEnds(true);
    ASSERT_TRUE(controls->keeping());
    int kicks = 0;
    // The subscription is declared after the counter it refers to, so it is destroyed first and
    // cannot outlive it.
    auto sub = Shoot::EventShoot.subscribe([&] { ++kicks; });
    engine::Input::state().push({engine::InputEvent::Kind::PointerDown, 0, {130.0f, 130.0f}, "", false});
    step(5);
    GoalDetermine::raiseFinishShoot(false, Area::None);
    seconds(SimpleMatchLogic::kNextTurnDelaySeconds + 0.1);
    ASSERT_TRUE(Shoot::share->_enableTouch) << "the player's turn";
    // Each step moves the finger by 20 and 25 pixels, from (150, 155) to (330, 380), one frame
    // apart. On a fresh touch such a path could pass for a flick; here the finger went down during
    // the computer's turn, so it must not count even though touch is enabled again.
    for (float i = 1.0f; i <= 10.0f; i += 1.0f) {
        engine::Input::state().push(
            {engine::InputEvent::Kind::PointerMove, 0, {130.0f + 20.0f * i, 130.0f + 25.0f * i}, "", false});
        step(1);
    }
    EXPECT_EQ(kicks, 0);
    engine::Input::state().push({engine::InputEvent::Kind::PointerUp, 0, {330.0f, 380.0f}, "", false});
    step(2);
    EXPECT_EQ(kicks, 0);
}

namespace {

// Two engines in one process each play their own duel: the second one's shot engine, score and
// event lists are its own, and when it goes the first carries on where it was.
TEST(TwoEngines, EachPlaysItsOwnDuel) {
    app::registerGame();
    engine::Prefs::setBackend(engine::makeMemoryPrefs());
    auto frames = [](engine::Engine& e, int n) {
        for (int i = 0; i < n; ++i)
            e.frame(1.0f / 60.0f);
    };
    auto first = app::makeEngine(engine::Engine::Config{});
    engine::SceneManager::loadScene(scenes::kDuelSceneName);
    frames(*first, 2);
    engine::GameObject::findObjectOfType<DuelComputerKicker>()->setEnabled(false);
    // Kept only to compare identity: the second engine must have a different shot object, and this
    // one must be back once the second is gone.
    Shoot* firstShot = Shoot::share.get();
    ASSERT_NE(firstShot, nullptr);
    const std::size_t firstListeners = GoalDetermine::EventFinishShoot.handlerCount();
    ASSERT_GT(firstListeners, 0u);
    GoalDetermine::raiseFinishShoot(true, Area::Normal);
    // 150 frames are 2.5 s, enough for the shot to be counted, as the next two checks require.
    frames(*first, 150);
    ASSERT_EQ(SimpleMatchLogic::MyGoal, 1);
    ASSERT_EQ(SimpleMatchLogic::_count, 1);
    {
        // From here to the end of the block the statics belong to the second engine. Leaving the
        // block destroys it, and the same names then show the first engine's values again.
        engine::Engine::Config cfg;
        cfg.seed = 7;
        auto second = app::makeEngine(cfg);
        EXPECT_FALSE(Shoot::share) << "no shot engine before the second engine loads a scene";
        EXPECT_EQ(SimpleMatchLogic::MyGoal, 0);
        EXPECT_EQ(SimpleMatchLogic::_count, 0);
        engine::SceneManager::loadScene(scenes::kDuelSceneName);
        frames(*second, 2);
        engine::GameObject::findObjectOfType<DuelComputerKicker>()->setEnabled(false);
        ASSERT_TRUE(Shoot::share);
        EXPECT_NE(Shoot::share.get(), firstShot);
        // Equal to the first engine's number, not double it: the second engine's list starts
        // without the first one's handlers and gets those of its own scene.
        EXPECT_EQ(GoalDetermine::EventFinishShoot.handlerCount(), firstListeners);
        GoalDetermine::raiseFinishShoot(false, Area::None);
        frames(*second, 150);
        EXPECT_EQ(SimpleMatchLogic::MyGoal, 0);
        EXPECT_EQ(SimpleMatchLogic::_count, 1);
        EXPECT_EQ(StaticValues::SimpleMatchLogic::_count, 1);
    }
    EXPECT_EQ(Shoot::share.get(), firstShot);
    EXPECT_EQ(GoalDetermine::EventFinishShoot.handlerCount(), firstListeners);
    EXPECT_EQ(SimpleMatchLogic::MyGoal, 1);
    EXPECT_EQ(SimpleMatchLogic::_count, 1);
    // This shot must reach the first duel's handlers alone, raising its count from 1 to 2. It is a
    // miss, so the computer's goals stay at 0.
    GoalDetermine::raiseFinishShoot(false, Area::None);
    frames(*first, 150);
    EXPECT_EQ(SimpleMatchLogic::AiGoal, 0);
    EXPECT_EQ(SimpleMatchLogic::_count, 2) << "the first duel goes on from its own count";
    first.reset();
    engine::Prefs::setBackend(nullptr);
}

} // namespace
