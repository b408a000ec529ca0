/*
 * Plays stretches of the match in the loaded scene and checks its flow: the first touch, open
 * play, the lines, passes, the keepers and the pause menu. A test usually clears the pitch, places
 * the ball, then sets its velocity, owner or pass, and runs frames until a state is reached or
 * time is up. That order matters, because placing the ball takes away its owner and its speed.
 * Many checks meet in one shared value, the engine's time scale, which the freeze, the pause menu,
 * the chosen pace and a pass in flight all affect. Each test gets a fresh engine from the fixture.
 */
#include "MatchFixture.h"
#include "engine/anim/Animation.h"
#include "game/match/MatchUtil.h"
#include "game/menus/PauseScript.h"

namespace {
using namespace matchtest;
using game::CoreGame;
using game::GoalKeeperr;
using game::Player;

// Tiny but not zero: game time still creeps on. The 15 frozen frames of the first test, 0.25 s of
// real time, add up to about 0.00000025 s of game time.
constexpr float kFrozen = 0.000001f;

// ---- the first touch ----

struct FirstTouchCase {
    const char* name;
    const char* script;
    // Compared for equality with "the match is in PLAYING", so a row with false would demand that
    // the touch starts time without kicking off.
    bool kicksOff;
};

class FirstTouch : public MatchFixture, public ::testing::WithParamInterface<FirstTouchCase> {
protected:
    // This has to happen in the constructor, because SetUp loads the scene and reads the flag
    // there; later it would come too late.
    FirstTouch() { liftFreeze_ = false; }
};

TEST_P(FirstTouch, MatchWaitsFrozenUntilAMatchButton) {
    const FirstTouchCase& c = GetParam();
    std::vector<std::string> trace;
    engine::Trace::setSink([&trace](const std::string& l) { trace.push_back(l); });
    engine::Trace::setOn(true);
    playScript(c.script);
    const double t0 = engine_->time().time;
    // The load has already run one frame, so these 15 end at about 16/60 = 0.267 s, just short of
    // the script's touch at 0.3 s.
    step(15);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), kFrozen) << "nothing may lift the freeze before the touch";
    EXPECT_LT(engine_->time().time - t0, 0.001);
    EXPECT_EQ(core()->state, CoreGame::CAMERA_SHOW);
    // 45 more frames reach about 1.02 s, beyond both the press and the release in each of the
    // scripts.
    step(45);
    EXPECT_GT(engine::Time::timeScale(), 0.5f) << "the touch starts time";
    bool traced = false;
    for (auto& l : trace)
        traced = traced || l.find("\"event\":\"FirstTouch\"") != std::string::npos;
    EXPECT_TRUE(traced);
    EXPECT_EQ(core()->state == CoreGame::PLAYING, c.kicksOff) << "PASS and SHOOT play the kick-off";
}

// Each script makes its first press at 0.3 s of real time, which the checks before and after the
// touch rely on. The case names become parts of the test names, so they must be unique and consist
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Buttons, FirstTouch,
    ::testing::Values(FirstTouchCase{"PassButton", "0.3 click PassButton\n", true},
                      FirstTouchCase{"KeyZ", "0.3 key z down\n0.6 key z up\n", true},
                      FirstTouchCase{"Fire1", "0.3 button Fire1 down\n0.6 button Fire1 up\n", true},
                      FirstTouchCase{"KeyX", "0.3 key x down\n0.45 key x up\n", true}),
    [](const ::testing::TestParamInfo<FirstTouchCase>& i) { return std::string(i.param.name); });

// ---- open play from the scene's own start ----

class MatchFlow : public MatchFixture {
protected:
    // Gets into open play the way a player does, by pressing a key, unlike clearThePitch, which
    // sets the state directly. The script's times count from the start of the engine, so it has to
    // be called early in a test.
    void kickOff() {
        playScript("0.05 key z down\n0.2 key z up\n");
        ASSERT_TRUE(runUntil([&] { return core()->state == CoreGame::PLAYING; }, 1.0));
    }
    /// Keeps every outfield player far from the play of the test, standing still.
    void clearThePitch() {
        core()->SetState(CoreGame::PLAYING);
        // The players stand clear, far beyond the boards and lines (in open play they would
        // otherwise be kept to the pitch).
        core()->setup.field.boardZ = 1000.0f;
        core()->setup.field.halfWidth = 1000.0f;
        for (auto* list : {&core()->setup.playersLocal, &core()->setup.playersVisit})
            for (auto& p : *list) {
                // Moving the home point too keeps a player who is sent home away from the play of
                // the test.
                p->initialPosition.z += 200.0f;
                p->transform()->setPosition(p->initialPosition);
                p->state = Player::CHANGE_DIRECTION;
            }
    }
};

TEST_F(MatchFlow, KeeperThrowRightAfterTheKickOffLeavesHisHands) {
    kickOff();
    simulate(1.0);
    for (auto* list : {&core()->setup.playersLocal, &core()->setup.playersVisit})
        for (auto& p : *list) {
            SCOPED_TRACE(p->gameObject()->name());
            EXPECT_NE(p->state, Player::PREPARE_TO_KICK_OFF)
                << "a player left waiting lets go of every held ball";
        }
    // The hand-over of a kick-off after a goal: the keeper holds the ball and throws it.
    GoalKeeperr* k = keeper(true);
    // The hand-over is built by hand: owner, held flag, throwing clip and state belong together,
    // and the throw then has to run by itself from there.
    game::Ball* b = ball();
    b->owner = k->gameObject();
    b->setHeld(true);
    game::animPlay(k->animation(), "gk_throw_up");
    k->state = GoalKeeperr::PASS_HAND;
    // The keeper's place is stored once, so the distance is measured from where he threw even if
    // he moves afterwards.
    const glm::vec3 kp = k->transform()->position();
    EXPECT_TRUE(runUntil(
        [&] {
            const glm::vec3 d = b->transform()->position() - kp;
            // Height is left out of the distance; a ball that merely rises above him or drops at
            // his feet does not count as thrown.
            return glm::length(glm::vec2(d.x, d.z)) > 4.0f;
        },
        3.0))
        << "the throw went no farther than his feet";
}

TEST_F(MatchFlow, KeeperGathersABallOnHisLineWithoutConceding) {
    clearThePitch();
    // A computer forward's pass at the goal plane found nobody and left the ball on the line;
    // the keeper comes for it with his back to the pitch.
    placeBall({-32.0f, 0.11f, -0.5f});
    GoalKeeperr* k = keeper(true);
    // Remembered across frames, because the gathering states are passed through on the way to
    // UP_WITH_BALL and would be gone by the time the wait ends.
    bool saved = false;
    ASSERT_TRUE(runUntil(
        [&] {
            saved = saved || k->state == GoalKeeperr::GET_BALL_DOWN || k->state == GoalKeeperr::GET_BALL;
            // The wait also ends when play stops. A goal then ends it at once, and the checks
            // below say what went wrong instead of a mere timeout.
            return k->state == GoalKeeperr::UP_WITH_BALL || core()->state != CoreGame::PLAYING;
        },
        4.0));
    EXPECT_TRUE(saved);
    // The ball lies at the goal on the -x side, which the local keeper guards, so a slip would
    // count for the visitors.
    EXPECT_EQ(core()->score_visiting, 0) << "his catch carried the ball into his own net";
    EXPECT_EQ(core()->state, CoreGame::PLAYING);
    EXPECT_GT(ball()->transform()->position().x, -32.39f);
}

struct LineCase {
    const char* name;
    glm::vec3 from;
    glm::vec3 velocity;
    bool goal;
    // Read only when `goal` is false; the rows that score carry PLAYING here without any effect.
    CoreGame::InGameState restart; // PLAYING: the ball is still in
};

class BallOverTheLine : public MatchFlow, public ::testing::WithParamInterface<LineCase> {};

TEST_P(BallOverTheLine, GoalsAndRestartsFollowTheLines) {
    const LineCase& c = GetParam();
    clearThePitch();
    for (bool side : {true, false})
        keeper(side)->gameObject()->setActive(false);
    placeBall(c.from);
    // Comes after placeBall, which sets the velocity to zero.
    ball()->body()->setVelocity(c.velocity);
    bool sawRestart = false;
    for (int i = 0; i < 60; ++i) {
        step(1);
        // PLAYING with time left in timeToChangeState counts as a restart too: the ball has been
        // judged out and the change of state is merely pending. Without this part a goal that was
        // first taken for a ball over the line would slip through.
        sawRestart = sawRestart || core()->state == CoreGame::CORNER ||
                     core()->state == CoreGame::SAQUE_BANDA ||
                     (core()->state == CoreGame::PLAYING && core()->timeToChangeState > 0.0f);
        // Leaves at the first sign of a goal, before the states that follow one could be mistaken
        // for a restart. A shot from x = 28 at 14 a second reaches x = 32 after about 0.29 s, well
        // within the 60 frames.
        if (core()->state == CoreGame::PRE_GOAL || core()->state == CoreGame::GOAL)
            break;
    }
    // The cases all play at the +x end, where a goal counts for the local side.
    EXPECT_EQ(core()->score_local, c.goal ? 1 : 0);
    if (c.goal)
        EXPECT_FALSE(sawRestart) << "a shot inside the posts touched a goal line";
    else if (c.restart == CoreGame::PLAYING)
        EXPECT_EQ(core()->state, CoreGame::PLAYING) << "a ball not wholly over the line is still in";
    else
        EXPECT_EQ(core()->state, c.restart);
}

// Pairs of rows bracket the limits: 32.05 is still in and 32.3 is out at the goal end, 20.05 is in
// and 20.3 is out at the side, and a shot at z = 3.3 scores while one at z = 5.0 goes wide. Rows
// with zero velocity test where the ball is, without any crossing of a line.
INSTANTIATE_TEST_SUITE_P(
    Cases, BallOverTheLine,
    ::testing::Values(
        LineCase{"Centre", {28.0f, 0.3f, 0.0f}, {14.0f, 0.0f, 0.0f}, true, CoreGame::PLAYING},
        LineCase{"InsideThePost", {28.0f, 0.3f, 3.3f}, {14.0f, 0.0f, 0.0f}, true, CoreGame::PLAYING},
        LineCase{"WideOfThePost", {28.0f, 0.3f, 5.0f}, {14.0f, 0.0f, 0.0f}, false, CoreGame::CORNER},
        LineCase{"OverTheBar", {28.0f, 3.4f, 0.0f}, {14.0f, 1.0f, 0.0f}, false, CoreGame::CORNER},
        LineCase{"OnTheGoalLine", {32.05f, 0.11f, 8.0f}, {0.0f, 0.0f, 0.0f}, false, CoreGame::PLAYING},
        LineCase{"WhollyOverTheGoalLine", {32.3f, 0.11f, 8.0f}, {0.0f, 0.0f, 0.0f}, false, CoreGame::CORNER},
        LineCase{"OnTheSideLine", {0.0f, 0.11f, 20.05f}, {0.0f, 0.0f, 0.0f}, false, CoreGame::PLAYING},
        LineCase{
            "WhollyOverTheSideLine", {0.0f, 0.11f, 20.3f}, {0.0f, 0.0f, 0.0f}, false, CoreGame::SAQUE_BANDA},
        // Wherever a ball beyond a line is, it is out at once: past the boards, high in the air,
        // behind the net, and the net's outside is no goal.
        LineCase{"BeyondTheBoards", {0.0f, 0.11f, 26.0f}, {0.0f, 0.0f, 0.0f}, false, CoreGame::SAQUE_BANDA},
        LineCase{
            "HighOverTheSideLine", {5.0f, 15.0f, 21.0f}, {0.0f, 0.0f, 0.0f}, false, CoreGame::SAQUE_BANDA},
        LineCase{"HighOverTheGoalLine", {33.0f, 12.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, false, CoreGame::CORNER},
        LineCase{"RestingBehindTheNet", {34.5f, 0.11f, 0.0f}, {0.0f, 0.0f, 0.0f}, false, CoreGame::CORNER},
        LineCase{"IntoTheBackOfTheNet", {38.0f, 1.0f, 0.5f}, {-12.0f, 0.0f, 0.0f}, false, CoreGame::CORNER},
        LineCase{"RoundTheSideNet", {33.5f, 1.0f, 6.0f}, {0.0f, 0.0f, -12.0f}, false, CoreGame::CORNER}),
    [](const ::testing::TestParamInfo<LineCase>& i) { return std::string(i.param.name); });

TEST_F(MatchFlow, BallOverTheBoardsStopsAtTheirFoot) {
    // The pitch is not cleared here, because clearThePitch moves boardZ to 1000 and the limit
    // checked below would then mean nothing.
    core()->SetState(CoreGame::PLAYING);
    // Sliced high over the side line and the boards, and on towards the stands.
    placeBall({0.0f, 3.0f, 19.0f});
    // At 25 a second for 90 frames an unhindered ball would get to about z = 19 + 37.5 = 56.5.
    ball()->body()->setVelocity({4.0f, 6.0f, 25.0f});
    float farthest = 0.0f;
    for (int i = 0; i < 90; ++i) {
        step(1);
        // The greatest distance is kept over all frames, so a ball that flies beyond the boards
        // and is brought back later still fails.
        farthest = std::max(farthest, std::abs(ball()->transform()->position().z));
    }
    EXPECT_LE(farthest, core()->setup.field.boardZ);
    EXPECT_NE(core()->state, CoreGame::PLAYING) << "it is still out of play";
}

TEST_F(MatchFlow, EndOfAPassLeavesTheBallLooseWhoeverHasIt) {
    clearThePitch();

    Player* passer = local(4);
    Player* holder = local(5);
    passer->state = Player::PASSING;
    game::animPlay(passer->animation(), "pass");
    // With the clip already at 0.95 the pass ends well within the second allowed below.
    game::animSetTime(passer->animation(), "pass", 0.95f);
    placeBall(holder->transform()->position() + holder->transform()->forward());
    // Set after placeBall, which would take the owner away again. The owner is deliberately not
    // the passer, as the end of the pass has to free the ball all the same.
    ball()->owner = holder->gameObject();
    ASSERT_TRUE(runUntil([&] { return passer->state != Player::PASSING; }, 1.0));
    EXPECT_EQ(passer->state, Player::MOVE_AUTOMATIC);
    EXPECT_EQ(ball()->owner.get(), nullptr) << (ball()->owner ? ball()->owner->name() : "");
}

TEST_F(MatchFlow, CaughtPassEndsItsSlowMotionAndPull) {
    clearThePitch();
    GoalKeeperr* k = keeper(false);
    const glm::vec3 kp = k->transform()->position();
    placeBall(kp + glm::vec3(-3.0f, 0.8f, 0.0f));
    // The keeper stands 3 units further along +x, so at 10 a second the ball is with him in about
    // 0.3 s.
    ball()->body()->setVelocity({10.0f, 0.0f, 0.0f});
    // The pass was meant for a team-mate just in front of the keeper.
    visit(0)->transform()->setPosition(kp + glm::vec3(-3.0f, 0.0f, 3.0f));
    ball()->isPassing = true;
    ball()->passingDest = visit(0)->gameObject();
    ASSERT_TRUE(runUntil([&] { return k->state == GoalKeeperr::GET_BALL; }, 1.0));
    step(3);
    EXPECT_FALSE(ball()->isPassing);
    // A pass in flight slows time, so a scale of 1 shows that the catch ended the slow motion
    // together with the pass.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

struct PassEndCase {
    const char* name;
    glm::vec3 velocity;
    bool outOfPlay;
    // Counted in real frame time, not in slowed game time: 0.1 is 6 frames and 3.0 is 180,
    // whatever the time scale is.
    double endsWithin;
    // Rows that give four values get true. False leaves the ball without a destination, which is
    // what lets the "Stopped" row keep it at rest.
    bool pulled = true; // the receiver is still there to pull the ball
};

class PassEnd : public MatchFixture, public ::testing::WithParamInterface<PassEndCase> {};

// A pass nobody reaches ends all the same: stopped, out of play, or after a bounded flight.
TEST_P(PassEnd, PassNobodyReachesStillEnds) {
    const PassEndCase& c = GetParam();
    core()->SetState(CoreGame::PLAYING);
    // Everybody stands far beyond the boards and lines, kept there in open play.
    core()->setup.field.boardZ = 1000.0f;
    core()->setup.field.halfWidth = 1000.0f;
    for (auto* list : {&core()->setup.playersLocal, &core()->setup.playersVisit})
        for (auto& p : *list) {
            p->initialPosition.z += 200.0f;
            p->transform()->setPosition(p->initialPosition);
            p->state = Player::CHANGE_DIRECTION;
        }
    placeBall({0.0f, 0.11f, 0.0f});
    ball()->body()->setVelocity(c.velocity);
    ball()->isPassing = true;
    ball()->passingDest = c.pulled ? local(0)->gameObject() : nullptr;
    // The state changes after the pass has begun, so this row tests a pass that is cut off by the
    // ball going out of play.
    if (c.outOfPlay)
        core()->SetState(CoreGame::SAQUE_BANDA);
    EXPECT_TRUE(runUntil([&] { return !ball()->isPassing; }, c.endsWithin));
    // The pass may end before the scale is put back, so two more frames are allowed for that.
    step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Ends, PassEnd,
                         ::testing::Values(PassEndCase{"Stopped", {0.0f, 0.0f, 0.0f}, false, 1.0, false},
                                           PassEndCase{"OutOfPlay", {5.0f, 0.0f, 0.0f}, true, 0.1},
                                           PassEndCase{"LongFlight", {3.0f, 0.0f, 0.0f}, false, 3.0}),
                         [](const ::testing::TestParamInfo<PassEndCase>& i) {
                             return std::string(i.param.name);
                         });

// ---- pause menu ----

TEST_F(MatchFlow, SpeedButtonsSetAPaceThatOpenPlayKeeps) {
    clearThePitch();
    auto* ps = engine::GameObject::findObjectOfType<game::PauseScript>();
    ASSERT_NE(ps, nullptr);
    ps->Increasetime();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.0f);
    // The ten frames matter: the ball takes part in setting the time scale, and it must settle on
    // the chosen pace instead of 1.
    step(10);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.0f) << "the ball's physics step put the speed back";
    ps->pause();
    // Behind the menu the buttons change the stored pace, while the time scale stays at 0.
    ps->Increasetime();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f) << "behind the menu the game stays stopped";
    ps->Normalime();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    // Normalime has just put the pace back to 1, so two presses give 1, 2, 4. The second call of
    // pause() closes the menu, and the 4 takes effect.
    ps->Increasetime();
    ps->Increasetime();
    ps->pause();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 4.0f) << "the pace chosen in the menu applies on resume";
    step(10);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 4.0f);
    ball()->isPassing = true;
    step(2);
    // Slow motion multiplies the pace instead of replacing it: 0.6 x 4 = 2.4.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.6f * 4.0f) << "a pass in flight slows the chosen pace";
    ball()->isPassing = false;
    // Far more presses than are needed, to show that the pace stops at kMaxPace and does not grow
    // further.
    for (int i = 0; i < 20; ++i)
        ps->Increasetime();
    EXPECT_FLOAT_EQ(game::PauseScript::pace(), game::PauseScript::kMaxPace);
    EXPECT_LE(engine::Time::timeScale(), game::PauseScript::kMaxPace);
    ps->Normalime();
    step(10);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

struct StopCase {
    const char* name;
    /// "menu" or "toggle": a click on that button (handled before the frame's physics steps);
    /// "draw": the match ends level at minute 61.
    const char* stopper;
    bool keeperDiving;
};

class StoppedTime : public MatchFlow, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppedTime, StaysStoppedWhateverTheBallOrAKeeperDoes) {
    const StopCase& c = GetParam();
    clearThePitch();
    // A pass in flight: the ball sets the time scale at every physics step.
    placeBall({0.0f, 0.11f, 0.0f});
    ball()->body()->setVelocity({6.0f, 0.0f, 0.0f});
    // With a pass under way the ball has a reason to set the time scale itself, which is the
    // pressure that the stop has to withstand.
    ball()->isPassing = true;
    ball()->passingDest = local(0)->gameObject();
    if (c.keeperDiving) {
        // Past the point of his dive where he puts time back to normal every frame.
        GoalKeeperr* k = keeper(false);
        k->dive(GoalKeeperr::JUMP_LEFT);
        game::animSetTime(k->animation(), "gk_clear_left_up", 0.7f);
    }
    // Two frames let the pass, and the dive where there is one, take hold of the time scale before
    // the stop comes.
    step(2);
    const std::string stopper = c.stopper;
    if (stopper == "draw") {
        // The match clock counts in seconds, so minute 61 is 3660. No goal has been scored, so the
        // sides are level.
        core()->setup.scorerTime->timeMatch = 61.0f * 60.0f;
        ASSERT_TRUE(runUntil([&] { return core()->end; }, 1.0));
    } else {
        // Script times are absolute, so the click is placed relative to the current real time;
        // 0.03 s ahead falls in the second frame from now.
        const double now = engine_->time().unscaledTime;
        playScript(
            engine::str(now + 0.03, " click ", stopper == "menu" ? "PauseMenuButton" : "PauseButton", "\n"));
        ASSERT_TRUE(runUntil([] { return engine::Time::timeScale() == 0.0f; }, 0.5));
    }
    // The frame in which the stop came may still have moved game time on, so the reference is
    // taken one frame later. From there a scale of 0 adds nothing, and the times can be compared
    // exactly.
    step(1);
    const double t0 = engine_->time().time;
    step(20);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_DOUBLE_EQ(engine_->time().time, t0) << "the game ran on behind " << stopper;
}

INSTANTIATE_TEST_SUITE_P(Stoppers, StoppedTime,
                         ::testing::Values(StopCase{"PauseMenuDuringAPass", "menu", false},
                                           StopCase{"PauseToggleDuringAPass", "toggle", false},
                                           StopCase{"PauseMenuDuringADive", "menu", true},
                                           StopCase{"DrawDuringADive", "draw", true}),
                         [](const ::testing::TestParamInfo<StopCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(MatchFlow, EscapeOrThePadsStartOpensAndClosesThePauseMenu) {
    auto* ps = engine::GameObject::findObjectOfType<game::PauseScript>();
    ASSERT_NE(ps, nullptr);
    for (const char* press : {"key escape", "button start"}) {
        SCOPED_TRACE(press);
        const double now = engine_->time().unscaledTime;
        // Two presses in one script: the first, at 0.02 s, opens the menu and the second, at 0.2
        // s, closes it. The first wait ends by 0.15 s, between the two, so the open menu can be
        // checked before it goes away.
        playScript(engine::str(now + 0.02, " ", press, " down\n", now + 0.1, " ", press, " up\n", now + 0.2,
                               " ", press, " down\n", now + 0.3, " ", press, " up\n"));
        ASSERT_TRUE(runUntil([&] { return ps->paused; }, 0.15));
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
        EXPECT_TRUE(engine::GameObject::find("PauseMenu"));
        ASSERT_TRUE(runUntil([&] { return !ps->paused; }, 0.4));
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_FALSE(engine::GameObject::find("PauseMenu"));
    }
}

TEST_F(MatchFlow, LeavingForASceneThisBuildLacksLogsAndStaysPaused) {
    auto* ps = engine::GameObject::findObjectOfType<game::PauseScript>();
    ASSERT_NE(ps, nullptr);
    ps->pause();
    const int loads = engine::SceneManager::loadCount();
    {
        // The inner block limits the capture to the failed request; the log sink is removed when
        // the block ends.
        LogCapture log(engine::LogLevel::Error);
        ps->loadScene("no such scene");
        step(3);
        EXPECT_TRUE(log.contains("no such scene"));
    }
    // A refused load must leave everything as it was: the same scene, no further load counted,
    // time stopped and the menu still open.
    EXPECT_EQ(engine::SceneManager::loadCount(), loads);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Football_Match");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(ps->paused);
    EXPECT_TRUE(engine::GameObject::find("PauseMenu"));
    ps->loadScene("Football_Match");
    // the menus' load: 0.5 s of real time behind the overlay, even with the game stopped
    step(2);
    EXPECT_EQ(engine::SceneManager::loadCount(), loads);
    // The time scale is still 0 here, so a wait counted in game time would never end and this
    // check would fail.
    EXPECT_TRUE(runUntil([&] { return engine::SceneManager::loadCount() == loads + 1; }, 1.0))
        << "a scene of this build loads";
}

} // namespace
