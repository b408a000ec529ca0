/*
 * Plays the hurdle mode's rules without a display: scoring on targets, coins and level unlocks,
 * the choice of layout, the lock icons, the instruction panel, the bulging net and the random
 * place of obstacles. The level tests share a fixture with an in-memory preference store, one ball
 * and one set of labels and buttons; they build components, run a frame so these can start, then
 * call them directly. Progress passes between components through preferences and static fields, so
 * tests set the level number and unlock value they depend on. Analytics names are picked out of
 * the trace.
 */
#include "game/modes/Hurdles.h"

#include "engine/core/Application.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/ui/Widgets.h"
#include "game/modes/SimpleMatchLogic.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/ShotWorld.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace game;

namespace {

/// A headless world with a memory store and one level's HUD: required points, a keeper with its
/// glide, the next buttons and the labels.
struct LevelFixture : ::testing::Test {
    shottest::BareWorld world;
    engine::GameObject* keeper = nullptr;
    engine::GameObject* next = nullptr;
    engine::Text* status = nullptr;
    engine::Text* total = nullptr;
    engine::GameObject* ball = nullptr;
    std::vector<std::string> events;

    void SetUp() override {
        // An empty in-memory store: coins and unlocks start from nothing, and the player's real
        // settings are not touched.
        engine::Prefs::setBackend(engine::makeMemoryPrefs());
        keeper = engine::GameObject::create("Keeper");
        keeper->addComponent<MyKeeperJump>();
        next = engine::GameObject::create("NextButtons");
        next->setActive(false);
        status = engine::GameObject::create("Status")->addComponent<engine::Text>();
        total = engine::GameObject::create("Total")->addComponent<engine::Text>();
        ball = engine::GameObject::create("Ball");
        ball->setTag("Ball");
        engine::Trace::setOn(true);
        engine::Trace::setSink([this](const std::string& l) {
            // The search text is 25 characters long, so at + 25 is where the event's name begins;
            // it runs to the next quote. A line ending in "name":"LevelCompleted3" gives
            // LevelCompleted3.
            const auto at = l.find("\"AnalyticsEvent\",\"name\":\"");
            if (at != std::string::npos)
                events.push_back(l.substr(at + 25, l.find('"', at + 25) - at - 25));
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture does.
        engine::Trace::setSink(nullptr);
        engine::Trace::setOn(false);
        engine::Prefs::setBackend(nullptr);
    }
    // Targets made here share the keeper, buttons and labels, so two targets in one test act on
    // the same score display. Fields are set before the first frame, when the component reads
    // them.
    LevelTarget* target(int required, int reward, float rate = 0.2f) {
        auto* t = engine::GameObject::create("Target")->addComponent<LevelTarget>();
        t->requiredScores = required;
        t->Reward = reward;
        t->goalkeeperRate = rate;
        t->goalkeeper = keeper;
        t->NextButtons = next;
        t->StatusText = status;
        t->totalshots = total;
        return t;
    }
    /// A new shot: the ball carries its own tag again (the scene is reloaded in the game).
    void newShot() { ball->setTag("Ball"); }
};

} // namespace

TEST_F(LevelFixture, AShotTouchingTwoTargetsScoresOnlyOnTheFirst) {
    Level_manager::levelNum = 2;
    LevelTarget* a = target(5, 2);
    LevelTarget* b = target(5, 3);
    world.frames(1);
    // After a frame the target has handed its own goalkeeperRate to the keeper's jump component.
    EXPECT_FLOAT_EQ(keeper->getComponent<MyKeeperJump>()->rate, 0.2f);
    // The first touch adds a's 2 points and changes the ball's tag to cubewall. The touch on b
    // then no longer meets a ball, so its 3 points are not added and the total stays 2.
    a->touched(ball);
    b->touched(ball);
    EXPECT_EQ(LevelTarget::PerfectShot, 2);
    EXPECT_EQ(ball->tag(), "cubewall");
    EXPECT_TRUE(a->hit());
    EXPECT_FALSE(b->hit());
    EXPECT_EQ(total->text, "2");
    // Something that is not the ball changes nothing.
    auto* other = engine::GameObject::create("Other");
    b->touched(other);
    EXPECT_EQ(LevelTarget::PerfectShot, 2);
}

TEST_F(LevelFixture, EveryCompletingHitPaysButOnlyTheFirstCompletionUnlocks) {
    Level_manager::levelNum = 3;
    // Level 3 with an unlock value of 2 means this level has not been completed before.
    engine::Prefs::setInt("unlockstatus", 2);
    LevelTarget* t = target(2, 1);
    world.frames(1);
    // Two points are needed and a hit gives one. The first hit makes 1 of 2 and pays nothing; the
    // second completes the level, pays 50 and raises the unlock to 3; the third pays another 50,
    // but neither unlocks nor reports again.
    t->touched(ball);
    EXPECT_EQ(engine::Prefs::getInt("TotalCOins"), 0) << "one point of two";
    EXPECT_FALSE(next->activeSelf());
    newShot();
    t->touched(ball);
    EXPECT_EQ(engine::Prefs::getInt("TotalCOins"), 50);
    EXPECT_EQ(engine::Prefs::getInt("unlockstatus"), 3);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(status->text, "Congratulation");
    newShot();
    t->touched(ball);
    EXPECT_EQ(engine::Prefs::getInt("TotalCOins"), 100);
    EXPECT_EQ(engine::Prefs::getInt("unlockstatus"), 3);
    EXPECT_EQ(events, std::vector<std::string>{"LevelCompleted3"});
}

TEST_F(LevelFixture, ReplayingAnEarlierLevelNeverLowersTheUnlock) {
    Level_manager::levelNum = 1;
    // The player is already past level 1. Completing it pays the usual 50, but the unlock stays at
    // 6 and no completion event is sent.
    engine::Prefs::setInt("unlockstatus", 6);
    LevelTarget* t = target(1, 1);
    world.frames(1);
    t->touched(ball);
    EXPECT_EQ(engine::Prefs::getInt("unlockstatus"), 6);
    EXPECT_EQ(engine::Prefs::getInt("TotalCOins"), 50);
    EXPECT_TRUE(events.empty());
}

TEST_F(LevelFixture, ARequiredScoreOfZeroIsCompleteOnTheFirstFrame) {
    // The score of 0 already meets the requirement, so the completion display comes from the frame
    // check. Payment belongs to the touch, and no touch happens here.
    target(0, 1);
    world.frames(1);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(status->text, "Congratulation");
    EXPECT_EQ(engine::Prefs::getInt("TotalCOins"), 0) << "nothing is paid without a hit";
}

TEST_F(LevelFixture, LevelsPastTenPlayOneRandomLayoutForAllTheirShots) {
    std::set<int> drawn;
    for (int level : {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
        Level_manager::levelNum = level;
        // A count of zero marks the first shot, when a new layout may be drawn. The later shots of
        // the level must get the same number although the function is called again.
        SimpleMatchLogic::_count = 0;
        const int first = Level_manager::layoutIndex();
        EXPECT_GE(first, 1);
        EXPECT_LE(first, 10);
        drawn.insert(first);
        for (int shot = 1; shot < 5; ++shot) {
            SimpleMatchLogic::_count = shot;
            EXPECT_EQ(Level_manager::layoutIndex(), first) << "level " << level << " shot " << shot;
        }
    }
    // Ten levels must not all have landed on one layout, otherwise a fixed answer would also pass.
    EXPECT_GT(drawn.size(), 1u);
    // Up to level ten the layout number is the level number itself, with no draw.
    Level_manager::levelNum = 7;
    EXPECT_EQ(Level_manager::layoutIndex(), 7);
    // The shot count is static, so it is put back to zero for whatever runs next.
    SimpleMatchLogic::_count = 0;
}

TEST_F(LevelFixture, TheManagerShowsOnlyTheChosenLayoutAndReportsTheChoice) {
    auto* m = engine::GameObject::create("Level_manager")->addComponent<Level_manager>();
    std::vector<engine::GameObject*> layouts;
    // Eleven entries, 0 to 10, so that the index equals the level number.
    for (int n = 0; n <= 10; ++n) {
        layouts.push_back(engine::GameObject::create("Level_" + std::to_string(n)));
        m->levels.emplace_back(layouts.back());
    }
    // The level is chosen before the manager's first frame, which then switches off the layouts
    // other than Level_4.
    m->setlevel(4);
    world.frames(1);
    for (int n = 0; n <= 10; ++n)
        EXPECT_EQ(layouts[static_cast<std::size_t>(n)]->activeSelf(), n == 4) << n;
    EXPECT_EQ(events, std::vector<std::string>{"LevelSelected4"});
}

TEST_F(LevelFixture, LocksFollowTheUnlockAtZeroInBetweenAndPastTheLastLock) {
    const struct {
        int unlock;
        // The unlock value limited to the range 0 to 9: 25 hides all nine locks and -4 hides none.
        int hidden;
    } cases[] = {{0, 0}, {3, 3}, {9, 9}, {25, 9}, {-4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unlock);
        engine::Prefs::setInt("unlockstatus", c.unlock);
        auto* lm = engine::GameObject::create("Locks")->addComponent<Lockmanager>();
        // Slot 0 stays empty and locks 1 to 9 fill the rest, so a lock's index is its level
        // number.
        lm->locks.resize(10);
        std::vector<engine::GameObject*> locks;
        for (int n = 1; n < 10; ++n) {
            locks.push_back(engine::GameObject::create("Lock"));
            lm->locks[static_cast<std::size_t>(n)] = locks.back();
        }
        world.frames(1);
        int hidden = 0;
        for (std::size_t n = 0; n < locks.size(); ++n) {
            hidden += !locks[n]->activeSelf();
            // The local list starts at lock 1, hence the + 1. With an unlock of 3, entries 0 to 2
            // are locks 1 to 3 and are hidden; lock 4 still shows.
            EXPECT_EQ(locks[n]->activeSelf(), static_cast<int>(n) + 1 > c.unlock);
        }
        EXPECT_EQ(hidden, c.hidden);
    }
}

TEST_F(LevelFixture, TheInstructionPanelStaysAwayOnceDismissed) {
    auto* panel = engine::GameObject::create("Instruction");
    auto* ins = panel->addComponent<instruction>();
    world.frames(1);
    EXPECT_TRUE(panel->activeSelf());
    ins->INs();
    // The key must be spelled exactly like this, because it is what a later panel reads on its
    // first frame to hide itself.
    EXPECT_EQ(engine::Prefs::getInt("instrruction"), 1);
    auto* again = engine::GameObject::create("Instruction2");
    again->addComponent<instruction>();
    world.frames(1);
    EXPECT_FALSE(again->activeSelf());
}

TEST(NetBulge, TheNetFollowsABallThatPressesItAndRestsOtherwise) {
    shottest::BareWorld world;
    auto* netGo = engine::GameObject::create("Net");
    netGo->transform()->setPosition({0.0f, 0.0f, 2.0f});
    auto* net = netGo->addComponent<NetMesh>();
    net->columns = 9;
    net->rows = 5;
    net->build(7.0f, 2.4f);
    for (auto& n : net->normals)
        n = glm::vec3(0.0f, 0.0f, 1.0f); // facing away from the pitch
    auto* script = engine::GameObject::create("GoalVolume")->addComponent<Goal_Script>();
    script->red = net;
    world.frames(1);
    // The resting shape is copied when the script starts. Both arrays must have the same size
    // before they can be compared vertex by vertex.
    ASSERT_EQ(script->arrayOriginalVertices.size(), net->vertices.size());
    // A ball still in front of the net does not move it.
    EXPECT_FALSE(script->bulge({0.0f, 1.2f, 1.5f}));
    EXPECT_EQ(net->vertices, script->arrayOriginalVertices);
    // A ball pressing 0.4 m into the middle: the near vertices go back with it, the nearest most,
    // those beyond reach stay.
    const glm::vec3 ball(0.0f, 1.2f, 2.4f);
    EXPECT_TRUE(script->bulge(ball));
    // Row 2 of 5 and column 4 of 9, index 2 * 9 + 4 = 22, is the centre of the net, right where
    // the ball presses.
    const std::size_t middle = static_cast<std::size_t>(2 * net->columns + 4);
    const std::size_t corner = 0;
    // Vertices are local to the net, which stands at z = 2, so a ball at 2.4 is 0.4 m deep. The
    // centre moves 0.4 / 0.5 = 0.8, farther than the ball itself, and its neighbour moves less.
    EXPECT_NEAR(net->vertices[middle].z, 0.4f / 0.5f, 1e-4f);
    EXPECT_GT(net->vertices[middle].z, net->vertices[middle + 1].z);
    EXPECT_EQ(net->vertices[corner], script->arrayOriginalVertices[corner]) << "more than 3 m away";
    // Back in front: everything rests again.
    script->bulge({0.0f, 1.2f, 1.0f});
    // Exact equality holds because the stored shape is put back as it was; repeated bulges
    // therefore leave no drift.
    EXPECT_EQ(net->vertices, script->arrayOriginalVertices);
}

TEST(RandomPlacement, ObstaclesTakeASideBetweenTheirBoundsAndThePosts) {
    shottest::BareWorld world(3);
    int low = 0, high = 0;
    for (int i = 0; i < 40; ++i) {
        auto* frame = engine::GameObject::create("Frame");
        auto* xMax = engine::GameObject::create("xMax", frame);
        // Here xMax holds the smaller x, 2, and xMin the larger, 6. The placement has to work with
        // the bounds this way round.
        xMax->transform()->setLocalPosition({2.0f, 0.0f, 0.0f});
        auto* xMin = engine::GameObject::create("xMin", frame);
        xMin->transform()->setLocalPosition({6.0f, 0.0f, 0.0f});
        auto* wall = engine::GameObject::create("cubewall", frame);
        wall->transform()->setLocalPosition({4.0f, 1.0f, -3.0f});
        auto* r = wall->addComponent<Wall_random_position>();
        r->xMax = xMax->transform();
        r->xMin = xMin->transform();
        world.frames(1);
        const glm::vec3 p = wall->transform()->localPosition();
        EXPECT_EQ(p.y, 1.0f);
        EXPECT_EQ(p.z, -3.0f);
        // Two bands 0.87 wide are allowed, 2 to 2.87 and 5.13 to 6, and the middle stays free.
        // Only x changes; height and depth keep their values.
        if (p.x <= 2.87f) {
            EXPECT_GE(p.x, 2.0f);
            ++low;
        } else {
            EXPECT_GE(p.x, 5.13f);
            EXPECT_LE(p.x, 6.0f);
            ++high;
        }
    }
    // Over 40 obstacles both sides must turn up, so a placement that favoured one side for good
    // would fail.
    EXPECT_GT(low, 0);
    EXPECT_GT(high, 0);
}
