/*
 * Covers the free kick scene in two ways: traced runs of recorded swipes, whose JSON events are
 * counted and timed, and a world stepped by hand, whose shared objects are read and altered
 * directly. The cycle under test is kick, verdict, a pause of 1.5 s and a new turn, in which ball,
 * wall, keeper and camera all take up positions that depend on the ball's spot. Seeded runs must
 * also repeat exactly. Objects are reached through share pointers, which read null after their
 * object has been destroyed and frames have run.
 */
#include "app/Options.h"
#include "app/Runner.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/shot/CameraManager.h"
#include "game/shot/DemoShoot.h"
#include "game/shot/GoalDetermine.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/Shoot.h"
#include "game/shot/ShotWorld.h"
#include "game/shot/Wall.h"
#include "support/GoldenTrace.h"
#include "support/HeadlessRun.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// Keeps trace order, so index 0 is the earliest match. A line without an "event" key is read as an
// empty name and left out.
std::vector<nlohmann::json> events(const std::vector<nlohmann::json>& lines, const std::string& name) {
    std::vector<nlohmann::json> out;
    for (auto& l : lines)
        if (l.value("event", "") == name)
            out.push_back(l);
    return out;
}
} // namespace

TEST(FreeKickDemo, EachDemoSwipeKicksOnceGetsOneVerdictAndTheNextTurnFollows) {
    const struct {
        const char* file;
        bool goal;
    } demos[] = {{"freekick-goal.input", true}, {"freekick-wall.input", false}};
    for (const auto& d : demos) {
        SCOPED_TRACE(d.file);
        // Seed 5 and 5 s of play: long enough for one swipe, its verdict and the turn after it,
        // but with no second kick.
        const auto lines = testsupport::runTracedScene("FreeKick", d.file, 5, 5.0);
        const auto shots = events(lines, "EventShoot");
        const auto verdicts = events(lines, "EventFinishShoot");
        const auto turns = events(lines, "EventDidPrepareNewTurn");
        ASSERT_EQ(shots.size(), 1u);
        ASSERT_EQ(verdicts.size(), 1u);
        EXPECT_EQ(verdicts[0]["isGoal"].get<bool>(), d.goal);
        if (!d.goal) {
            EXPECT_EQ(verdicts[0]["area"].get<std::string>(), "None");
        }
        EXPECT_GT(verdicts[0]["t"].get<double>(), shots[0]["t"].get<double>());
        ASSERT_EQ(turns.size(), 2u) << "the first turn and the one after the shot";
        // The pause is timed in whole frames, so it may be off by one sixtieth of a second. A
        // verdict at 2.0 s allows the new turn from about 3.483 to 3.517 s; the extra 1e-6 absorbs
        // rounding.
        EXPECT_NEAR(turns[1]["t"].get<double>() - verdicts[0]["t"].get<double>(), 1.5, 1.0 / 60.0 + 1e-6);
        // Each turn reports its spot and speed, then the camera reset follows it.
        EXPECT_EQ(events(lines, "EventChangeSpeedZ").size(), 2u);
        EXPECT_EQ(events(lines, "EventChangeBallX").size(), 2u);
        // Unlike spot and speed, the limit is expected once for the whole run and not once for
        // each of the two turns.
        EXPECT_EQ(events(lines, "EventChangeBallLimit").size(), 1u);
        EXPECT_GE(events(lines, "EventReset").size(), 2u);
    }
}

TEST(FreeKickDeterminism, ASeededSessionRepeatsBitForBitAndMatchesTheCommittedTrace) {
    std::uint64_t a = 0, b = 0;
    const auto lines = testsupport::runTracedScene("FreeKick", "freekick-goal.input", 5, 8.0, &a);
    testsupport::runTracedScene("FreeKick", "freekick-goal.input", 5, 8.0, &b);
    // Comparing the two runs catches results that vary within one build. The stored trace, checked
    // by hash and line count, also catches a change that repeats faithfully but differs from
    // before.
    EXPECT_EQ(a, b) << "trace hash " << a << " then " << b;
    EXPECT_TRUE(testsupport::matchesGoldenTrace("freekick-goal-seed5-8s", a, lines.size()));
}

TEST(FreeKickScene, ASecondEndWhileAResetIsPendingIsCancelledByTheFirstReset) {
    shottest::FreeKickWorld w(3);
    int turns = 0;
    double firstTurnAt = -1.0;
    auto sub = game::Shoot::EventDidPrepareNewTurn.subscribe([&] {
        if (++turns == 1)
            firstTurnAt = engine::Time::time();
    });
    const double start = engine::Time::time();
    // The first end makes a reset due at 1.5 s. The second, raised at 0.5 s, would make one due at
    // 2.0 s if it were not cancelled. Play goes on to 4.5 s, so a second turn would have time to
    // show.
    game::GoalDetermine::raiseFinishShoot(false, game::Area::None);
    w.seconds(0.5);
    game::GoalDetermine::raiseFinishShoot(true, game::Area::Top);
    w.seconds(4.0);
    EXPECT_EQ(turns, 1);
    EXPECT_NEAR(firstTurnAt - start, 1.5, 1.0 / 60.0 + 1e-6);
}

TEST(FreeKickScene, CarriesTheWholeSetPiece) {
    shottest::FreeKickWorld w(2);
    auto* ball = engine::GameObject::findWithTag("Ball");
    ASSERT_NE(ball, nullptr);
    // The tagged ball must carry the very component that share points to, not another one of the
    // same type.
    EXPECT_EQ(ball->getComponent<game::Shoot>(), game::Shoot::share.get());
    EXPECT_NE(game::DemoShoot::share.get(), nullptr);
    EXPECT_NE(engine::GameObject::findObjectOfType<game::AutoResetAfterShootFinish>(), nullptr);
    EXPECT_FALSE(engine::GameObject::findGameObjectsWithTag("Net").empty());
    ASSERT_NE(game::Wall::share.get(), nullptr);
    // The men are spread over two lists, so the minimum of six applies to both together.
    EXPECT_GE(game::Wall::share->_bodies.size() + game::Wall::share->_bodiesEditor.size(), 6u);
    // The wall stands for the spot actually played, 11 m in front of the ball.
    const float ballZ = game::Shoot::share->_cachedTrans->position().z;
    for (auto& man : game::Wall::share->_bodies) {
        EXPECT_EQ(man->tag(), "Wall");
        EXPECT_NEAR(man->transform()->position().z, ballZ + 11.0f, 0.05f);
    }
    EXPECT_FALSE(game::Shoot::share->_enableTouch) << "touch comes on once the camera has settled";
    w.seconds(1.0);
    EXPECT_TRUE(game::Shoot::share->_enableTouch);
}

TEST(FreeKickScene, TheKeeperStandsOnTheBisectorForEveryTurnFromTheFirst) {
    shottest::FreeKickWorld w(4);
    game::GoalKeeper* gk = game::GoalKeeper::share.get();
    game::GoalDetermine* judge = game::GoalDetermine::share.get();
    game::DemoShoot* demo = game::DemoShoot::share.get();
    ASSERT_NE(gk, nullptr);
    ASSERT_NE(judge, nullptr);
    ASSERT_NE(demo, nullptr);
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        // Turn 0 is checked as the scene set it up, without any reset. Turns 1 and 3 draw a new
        // spot, and turn 2 keeps the one before.
        if (turn > 0) {
            demo->Reset(turn != 2); // the third turn repeats the spot
            w.frames(1);
        }
        const glm::vec3 ball = game::Shoot::share->_cachedTrans->position();
        // The expected point comes from the game's own function, fed with the present ball and
        // posts. This proves that the keeper was placed for the current spot rather than that the
        // geometry is right; the fixed -0.5 below checks his depth independently.
        const glm::vec3 want = game::keeperStandingPoint(ball, judge->_pointLeft->position(),
                                                         judge->_pointRight->position(), gk->_goalKeeperZ);
        const glm::vec3 at = gk->transform()->position();
        EXPECT_NEAR(at.x, want.x, 1e-3f);
        EXPECT_NEAR(at.z, want.z, 1e-3f);
        EXPECT_NEAR(at.z, -0.5f, 1e-3f);
    }
}

TEST(FreeKickScene, TheDemoResetPutsEveryPieceBackForTheNextShot) {
    shottest::FreeKickWorld w(9);
    game::DemoShoot* demo = game::DemoShoot::share.get();
    game::Shoot* shoot = game::Shoot::share.get();
    game::SlowMotion* sm = game::SlowMotion::share.get();
    game::GoalDetermine* judge = game::GoalDetermine::share.get();
    game::GoalKeeper* gk = game::GoalKeeper::share.get();
    game::CameraManager* cm = game::CameraManager::share.get();
    game::Wall* wall = game::Wall::share.get();
    ASSERT_TRUE(demo && shoot && sm && judge && gk && cm && wall);
    // Covers each pairing of new or kept spot with wall on or off. The cases share one world, so
    // every reset after the first starts from what the previous case left.
    const struct {
        bool random;
        bool wallKick;
    } cases[] = {{false, true}, {true, true}, {false, false}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "random " << c.random << " wall " << c.wallKick);
        demo->setIsWallKick(c.wallKick);
        // Leave everything as a slowed, judged, touched shot would.
        const float x = shoot->BallPositionX(), z = shoot->BallPositionZ();
        // The spot was read just before the ball is moved away, so a reset that keeps the spot
        // must return exactly those values and put the ball back on them.
        shoot->_cachedTrans->setPosition(glm::vec3(1.0f, 1.0f, -2.0f));
        sm->_slowMotionActive = true;
        sm->setEnabled(false);
        // The time scale is global, and without the reset everything after the shot would go on
        // running at a tenth of its speed.
        engine::Time::setTimeScale(0.1f);
        judge->_goalCheck = true;
        gk->_isTouchedTheBall = 0;
        gk->_isJumped = false;
        cm->_cameraMain->transform()->setPosition(glm::vec3(0.0f, 9.0f, 9.0f));
        int turns = 0;
        auto sub = game::Shoot::EventDidPrepareNewTurn.subscribe([&] { ++turns; });

        demo->Reset(c.random);
        EXPECT_EQ(turns, 1);
        if (!c.random) {
            EXPECT_EQ(shoot->BallPositionX(), x);
            EXPECT_EQ(shoot->BallPositionZ(), z);
        }
        const glm::vec3 ball = shoot->_cachedTrans->position();
        EXPECT_NEAR(ball.x, shoot->BallPositionX(), 1e-4f);
        EXPECT_NEAR(ball.z, shoot->BallPositionZ(), 1e-4f);
        EXPECT_FALSE(sm->_slowMotionActive);
        EXPECT_TRUE(sm->enabled());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_FALSE(judge->_goalCheck);
        // The values at rest are 1 and true, the opposite of what was set above, so a keeper
        // missed by the reset is noticed.
        EXPECT_EQ(gk->_isTouchedTheBall, 1);
        EXPECT_TRUE(gk->_isJumped) << "no dive until the next kick";
        // Worked out from the ball's position after the reset; a camera placed before the ball was
        // moved would stand in the wrong pose.
        const game::CameraPose pose =
            game::shotCameraPose(ball, cm->cameraMainDistanceToBall, cm->cameraMainY);
        EXPECT_NEAR(glm::distance(cm->_cameraMain->transform()->position(), pose.position), 0.0f, 1e-4f);
        EXPECT_EQ(wall->IsWall(), c.wallKick);
        // Counts the active men in both lists. Their number depends on the angle of the kick, and
        // with the wall off it must be 0.
        int shown = 0;
        for (auto& m : wall->_bodies)
            shown += m->activeSelf() ? 1 : 0;
        for (auto& m : wall->_bodiesEditor)
            shown += m->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, c.wallKick ? game::wallManCount(game::wallKickAngle(ball)) : 0);
        if (c.wallKick) {
            for (auto& m : wall->_bodies)
                EXPECT_NEAR(m->transform()->position().z, ball.z + 11.0f, 1e-3f);
        }
    }
}

TEST(FreeKickScene, AKeeperOrCameraThatIsGoneIsSkipped) {
    shottest::FreeKickWorld w(5);
    engine::GameObject::destroy(game::GoalKeeper::share->gameObject());
    engine::GameObject::destroy(game::GoalKeeperClone::share->gameObject());
    // Frames have to run before share reads null, because the destruction is not checked for at
    // once.
    w.frames(2);
    ASSERT_EQ(game::GoalKeeper::share.get(), nullptr);
    // A kick, its flight and its verdict with nobody in goal.
    game::Shoot* shoot = game::Shoot::share.get();
    int verdicts = 0;
    auto sub = game::GoalDetermine::EventFinishShoot.subscribe([&](bool, game::Area) { ++verdicts; });
    // The kick is staged without a swipe: the flag is set by hand and the event raised, and the
    // scene must still reach exactly one verdict with no keeper there to react.
    shoot->_isShoot = true;
    game::Shoot::raiseShoot();
    w.seconds(3.0);
    EXPECT_EQ(verdicts, 1);
    w.seconds(2.0); // the automatic reset runs without the keeper
    game::DemoShoot::share->Reset(true);

    engine::GameObject::destroy(game::CameraManager::share->_cameraMain.get());
    engine::GameObject::destroy(game::CameraManager::share->gameObject());
    w.frames(2);
    ASSERT_EQ(game::CameraManager::share.get(), nullptr);
    game::DemoShoot::share->Reset(false);
    engine::Screen::setSize(720, 1280); // a turned screen asks for a camera reset
    w.frames(2);
    engine::Screen::setSize(1280, 720);
    w.frames(2);
    // A swipe of 120 pixels straight up. The flag was set by hand earlier, so reading false
    // afterwards shows both that it was cleared in between and that this swipe did not set it
    // again.
    shoot->mouseBegin({640, 80, 0});
    shoot->mouseMove({640, 200, 0});
    EXPECT_FALSE(shoot->_isShoot) << "no camera to cast the swipe through: no launch";
}
