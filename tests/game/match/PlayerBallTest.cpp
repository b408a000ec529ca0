#include "MatchFixture.h"
#include "engine/anim/Animation.h"
#include "engine/core/Input.h"
#include "game/match/MatchTactics.h"

#include <cmath>

namespace {
using namespace matchtest;
using game::CoreGame;
using game::GoalKeeperr;
using game::Player;

class PlayerSteps : public MatchFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, because core(), the player lists and the ball are used
        // straight after it.
        MatchFixture::SetUp();
        // Restarts hold the selections, so the players' own steps show alone.
        core()->SetState(CoreGame::CAMERA_SHOW);
        parkAll(Player::RESTING);
        placeBall({0.0f, 0.11f, 18.0f});
        step(1);
    }
};

TEST_F(PlayerSteps, GoOriginRunsHomeThenPositionsItself) {
    Player* p = local(5);
    // He starts about 8.5 m from home (8 along x, 3 along z) and has ten seconds to get back. The
    // state change marks his arrival, and the distance check then allows him to have stopped up to
    // 1.5 m short.
    p->transform()->setPosition(p->initialPosition + glm::vec3(8.0f, 0.0f, 3.0f));
    p->state = Player::GO_ORIGIN;
    EXPECT_TRUE(runUntil([&] { return p->state == Player::MOVE_AUTOMATIC; }, 10.0));
    EXPECT_LT(glm::distance(p->transform()->position(), p->initialPosition), 1.5f);
}

// One start position for Positioning. Ball and start are offsets from the player's home point, so
// the cases need no knowledge of where the formation puts him.
struct ShiftCase {
    const char* name;
    glm::vec3 ball;  // relative to his home point
    glm::vec3 start; // relative to his home point
    float yaw;       // his facing at the start
};

class Positioning : public PlayerSteps, public ::testing::WithParamInterface<ShiftCase> {};

// He takes his place in his side's shape round the ball, on the pitch, from wherever he starts
// and whichever way he faces (a place right behind him or on his left included).
TEST_P(Positioning, TakesHisPlaceInTheShapeOnThePitch) {
    const ShiftCase& c = GetParam();
    Player* p = visit(0);
    const glm::vec3 home = p->initialPosition;
    placeBall(home + c.ball + glm::vec3(0, 0.11f, 0));
    p->transform()->setPosition(home + c.start);
    p->transform()->setEulerAngles(glm::vec3(0, c.yaw, 0));
    p->state = Player::MOVE_AUTOMATIC;
    core()->lastTouched = nullptr; // a loose ball nobody has played: his side defends
    step(1);                       // a ball placed beyond the boards drops at their foot
    const glm::vec3 b = ball()->transform()->position();
    const glm::vec2 place =
        game::tactics::shapeTarget(p->shapeHome(), {b.x, b.z}, -1.0f, game::tactics::Phase::Defending, {});
    const glm::vec3 target(place.x, 0.0f, place.y);
    EXPECT_LT(std::abs(target.x), 31.0f);
    EXPECT_LT(std::abs(target.z), 19.0f);
    simulate(8.0);
    EXPECT_EQ(p->state, Player::MOVE_AUTOMATIC);
    const glm::vec3 at = p->transform()->position();
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(target.x, target.z)), 1.0f)
        << "at " << at.x << ", " << at.z << " for " << target.x << ", " << target.z;
}

// Yaw 90 faces +x and 270 faces -x. In TargetDeadBehind he starts 2 m towards the target and looks
// away from it, with 10.25 m left to go; in BeyondHisRadius he starts 24 m out and must come back
// 11.75 m. The last argument makes the case name part of the test name, so names must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Shifts, Positioning,
    ::testing::Values(ShiftCase{"BallFarAhead", {-35.0f, 0, 0}, {0, 0, 0}, 270.0f},
                      ShiftCase{"TargetDeadBehind", {-35.0f, 0, 0}, {-2.0f, 0, 0}, 90.0f},
                      ShiftCase{"TargetOnHisLeft", {0, 0, -20.0f}, {0, 0, 0}, 270.0f},
                      ShiftCase{"BeyondHisRadius", {-35.0f, 0, 0}, {-24.0f, 0, 0.3f}, 270.0f},
                      ShiftCase{"BallOffThePitch", {0, 0, 40.0f}, {0, 0, 0}, 0.0f}),
    [](const ::testing::TestParamInfo<ShiftCase>& i) { return std::string(i.param.name); });

TEST_F(PlayerSteps, TackleEndsIntoEachSidesNextState) {
    for (Player* p : {local(2), visit(2)}) {
        SCOPED_TRACE(p->Name);
        // His time to become selectable has already run out, so the unselectable flag must be down
        // once the tackle is over.
        p->timeToBeSelectable = -1.0f;
        p->animation()->play("tackle");
        p->state = Player::TACKLE;
        // An assertion, because the next state means nothing while he is still tackling.
        ASSERT_TRUE(runUntil([&] { return p->state != Player::TACKLE; }, 2.0));
        EXPECT_EQ(p->state, p->isLocal() ? Player::MOVE_AUTOMATIC : Player::STOLE_BALL);
        EXPECT_FALSE(p->temporallyUnselectable);
    }
}

TEST_F(PlayerSteps, WaitingForPassCountdownIsNotReloadedByANewWait) {
    Player* p = local(6);
    // A ball held high (a keeper's throw on its way): the wait runs on its countdown alone.
    ball()->owner = nullptr;
    ball()->setHeld(true);
    // Entering the state leaves the countdown as it stands. The first wait still holds at 1.0 s
    // and is over by 1.6 s, while the second holds at 9.5 s and is over by 10.2 s, so the longer
    // time is set when a wait runs out and not when one begins.
    p->SetState(Player::WAITING_FOR_PASS);
    simulate(1.0);
    EXPECT_EQ(p->state, Player::WAITING_FOR_PASS);
    simulate(0.6);
    EXPECT_EQ(p->state, Player::MOVE_AUTOMATIC) << "the first wait lasts what is left of 1.5 s";
    p->SetState(Player::WAITING_FOR_PASS);
    simulate(9.5);
    EXPECT_EQ(p->state, Player::WAITING_FOR_PASS);
    simulate(0.7);
    EXPECT_EQ(p->state, Player::MOVE_AUTOMATIC);
    // Somebody else has the ball: nothing is coming, he stops waiting at once.
    p->SetState(Player::WAITING_FOR_PASS);
    // The ball goes to the visitor's feet before he is made its owner, since an owner far from the
    // ball loses it and the wait would then have no reason to end.
    placeBall(visit(2)->transform()->position() + visit(2)->transform()->forward() + glm::vec3(0, 0.11f, 0));
    ball()->owner = visit(2)->gameObject();
    step(2);
    EXPECT_EQ(p->state, Player::MOVE_AUTOMATIC);
}

TEST_F(PlayerSteps, PresserJockeysGoalSideThenGoesInForTheBall) {
    Player* carrier = local(0);
    Player* presser = visit(0);
    core()->SetState(CoreGame::CAMERA_SHOW);
    carrier->state = Player::RESTING;
    carrier->transform()->setPosition({0.0f, 0.0f, 0.0f});
    ball()->owner = carrier->gameObject();
    ball()->transform()->setPosition({1.0f, 0.11f, 0.0f});
    presser->state = Player::STOLE_BALL;
    presser->transform()->setPosition({6.0f, 0.0f, 0.0f});
    simulate(1.5);
    // Between the carrier and the goal he defends (+x), a stride or two off the ball.
    const glm::vec3 at = presser->transform()->position();
    EXPECT_GT(at.x, 1.5f);
    EXPECT_LT(at.x, 3.5f);
    EXPECT_GT(presser->waitStoleTime(), 0.0f) << "he arrived and shadows";
    // He does not stand off: within a few seconds he has tackled or has the ball.
    bool won = false;
    for (int i = 0; i < 240 && !won; ++i) {
        step(1);
        won = presser->state == Player::TACKLE || ball()->owner.get() == presser->gameObject();
    }
    EXPECT_TRUE(won) << "the presser froze beside the carrier";
}

class BallSelection : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        core()->SetState(CoreGame::PLAYING);
        parkAll(Player::MOVE_AUTOMATIC);
        for (auto* list : {&core()->setup.playersLocal, &core()->setup.playersVisit})
            for (auto& p : *list)
                p->timeToBeSelectable = -1.0f;
    }
};

TEST_F(BallSelection, UserControlsTheNearestLocalReselectedEveryHalfSecond) {
    placeBall(local(4)->initialPosition + glm::vec3(0.0f, 0.11f, 2.0f));
    // Slightly longer than the half second between selections, so at least one has taken place
    // whatever the countdown stood at.
    simulate(0.6);
    EXPECT_EQ(ball()->inputPlayer.get(), local(4)->gameObject());
    EXPECT_EQ(local(4)->state, Player::CONTROLLING);
    // Made unselectable, he is skipped at the next re-selection.
    local(4)->timeToBeSelectable = 5.0f;
    local(4)->temporallyUnselectable = true;
    simulate(0.6);
    EXPECT_NE(ball()->inputPlayer.get(), local(4)->gameObject());
    // Losing the user's control must also hand him back to his automatic play, or he would stay
    // CONTROLLING without input.
    EXPECT_EQ(local(4)->state, Player::MOVE_AUTOMATIC);
}

TEST_F(BallSelection, ExactlyOneVisitorPressesALooseBall) {
    placeBall(visit(3)->initialPosition + glm::vec3(0.0f, 0.11f, 1.5f));
    step(2);
    int pressers = 0;
    for (auto& p : core()->setup.playersVisit)
        pressers += p->state == Player::STOLE_BALL ? 1 : 0;
    EXPECT_EQ(pressers, 1);
    EXPECT_EQ(visit(3)->state, Player::STOLE_BALL);
}

TEST_F(BallSelection, TouchingTheBallTakesItAndAVisitorAttacks) {
    Player* v = visit(5);
    // The ball is laid 0.35 m ahead of him, well inside the one metre at which a carrier keeps it,
    // so he touches it without having to run far.
    placeBall(v->transform()->position() + v->transform()->forward() * 0.35f + glm::vec3(0, 0.11f, 0));
    EXPECT_TRUE(runUntil([&] { return ball()->owner.get() == v->gameObject(); }, 0.5));
    EXPECT_EQ(core()->lastTouched.get(), v->gameObject());
    // Ownership comes first, and the state that follows from it is given one more frame.
    step(1);
    EXPECT_EQ(v->state, Player::OPONENT_ATTACK);
}

TEST_F(BallSelection, PassInFlightSlowsTheGameUntilAnOutfieldTouch) {
    placeBall({0.0f, 0.11f, -17.0f});
    // The flag is raised and lowered by hand, with no kick, so what is checked is the tie between
    // isPassing and the time scale: 0.6 while it is up, 1.0 once it is down.
    ball()->isPassing = true;
    ball()->passingDest = local(0)->gameObject();
    step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.6f);
    ball()->isPassing = false;
    step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(BallSelection, DribbledBallStaysAtTheCarriersFeet) {
    Player* p = local(3);
    core()->SetState(CoreGame::CAMERA_SHOW);
    placeBall(p->transform()->position() + glm::vec3(0.5f, 0.11f, 0.5f));
    ball()->owner = p->gameObject();
    p->state = Player::RESTING;
    // In front of him, clear of his body (0.35) and the ball (0.11), and no farther than a touch.
    auto expectAtFeet = [&](const char* when) {
        const glm::vec3 d = ball()->transform()->position() - p->transform()->position();
        const glm::vec3 f = p->transform()->forward();
        const float ahead = d.x * f.x + d.z * f.z;
        const float across = std::abs(d.x * f.z - d.z * f.x);
        EXPECT_GT(ahead, 0.4f) << when;
        EXPECT_LT(ahead, 0.75f) << when;
        EXPECT_LT(across, 0.25f) << when;
    };
    simulate(1.0);
    expectAtFeet("standing");
    // Running at a sprint (in open space), and just after a quarter turn, it keeps to his feet.
    for (int i = 0; i < 30; ++i) {
        p->transform()->setPosition(p->transform()->position() + p->transform()->forward() * (7.0f / 60.0f));
        step(1);
    }
    expectAtFeet("running");
    p->transform()->setRotation(p->transform()->rotation() *
                                glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    for (int i = 0; i < 15; ++i) {
        p->transform()->setPosition(p->transform()->position() + p->transform()->forward() * (7.0f / 60.0f));
        step(1);
    }
    expectAtFeet("after a turn");
    // An owner far from the ball (moved away from it) has lost it: it is not pulled to him.
    const glm::vec3 lying = ball()->transform()->position();
    p->transform()->setPosition(p->transform()->position() + glm::vec3(0.0f, 0.0f, 6.0f));
    step(2);
    EXPECT_EQ(ball()->owner.get(), nullptr);
    EXPECT_LT(glm::distance(ball()->transform()->position(), lying), 0.2f);
}

// ---- kicks at their clip events ----

class Kicks : public BallSelection {
protected:
    /// Gives `p` the ball, at rest, in open play with nobody near.
    void giveBall(Player* p, bool moveClear = false) {
        core()->SetState(CoreGame::PLAYING);
        if (moveClear)
            p->transform()->setPosition({-5.0f, 0.0f, -17.0f});
        ball()->owner = p->gameObject();
        ball()->setHeld(false);
        // The ball is set one metre along his facing, where a dribbled ball is kept, so he must be
        // turned and placed before this call.
        ball()->transform()->setPosition(p->transform()->position() + p->transform()->forward() +
                                         glm::vec3(0, 0.11f, 0));
        // Speed left from earlier play would spoil the tests that read the velocity after a kick
        // or a drop.
        ball()->body()->setVelocity(glm::vec3(0.0f));
    }
};

TEST_F(Kicks, PassFlightStartsAtTheClipEventTowardsAMateInFront) {
    Player* p = visit(4); // visiting midfielder facing the local goal (-x)
    p->transform()->setEulerAngles(glm::vec3(0, -90, 0));
    giveBall(p);
    p->animation()->play("pass");
    p->state = Player::PASSING;
    p->timeToBeSelectable = 2.0f;
    // "pass" runs at speed 2 with its event at 0.5 s of clip: 0.25 s of play.
    simulate(0.2);
    // At 0.2 s the event has not come and he must still own the ball; by 0.3 s it has passed and
    // the ball must be on its way.
    EXPECT_EQ(ball()->owner.get(), p->gameObject());
    simulate(0.1);
    EXPECT_EQ(ball()->owner.get(), nullptr);
    ASSERT_TRUE(ball()->isPassing);
    engine::GameObject* r = ball()->passingDest.get();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->compareTag("OponentTeam"));
    // He faces -x, so a receiver in front of him has the smaller x.
    EXPECT_LT(r->transform()->position().x, p->transform()->position().x) << "the receiver is in front";
    EXPECT_GE(glm::length(ball()->body()->velocity()), 10.0f);
    EXPECT_EQ(r->getComponent<Player>()->state, Player::WAITING_FOR_PASS);
}

TEST_F(Kicks, PassWithNobodyInFrontDropsTheBall) {
    Player* p = local(0);
    p->transform()->setEulerAngles(glm::vec3(0, -90, 0)); // facing his own goal line, nobody ahead
    p->transform()->setPosition({-31.0f, 0.0f, -12.0f});
    giveBall(p);
    // The clip event's handler is called directly, so no clip has to play. With no receiver he
    // must still let go of the ball, and it must not be marked as a pass.
    p->_eventPass();
    EXPECT_EQ(ball()->owner.get(), nullptr);
    EXPECT_FALSE(ball()->isPassing);
    EXPECT_LT(glm::length(ball()->body()->velocity()), 1.0f);
}

TEST_F(Kicks, UserShotLeavesAtTheShootEvent) {
    Player* p = local(8);
    p->transform()->setEulerAngles(glm::vec3(0, 90, 0));
    giveBall(p, true);
    p->animation()->play("shoot");
    p->state = Player::SHOOTING;
    // "shoot" at speed 1.5, event at 0.4 s of clip: 0.27 s of play.
    simulate(0.22);
    EXPECT_EQ(ball()->owner.get(), p->gameObject());
    simulate(0.1);
    EXPECT_EQ(ball()->owner.get(), nullptr);
    const glm::vec3 v = ball()->body()->velocity();
    // The flat speed is compared, leaving out any lift. With v.x above 20 of about 25, the shot
    // must leave within roughly 37 degrees of his facing along +x.
    EXPECT_NEAR(glm::length(glm::vec2(v.x, v.z)), 25.0f, 1.0f);
    EXPECT_GT(v.x, 20.0f);
}

TEST_F(Kicks, ShootButtonReleaseShootsWithTheUsersPlayer) {
    Player* p = local(8);
    giveBall(p);
    ball()->inputPlayer = p->gameObject();
    p->state = Player::CONTROLLING;
    ball()->setPlayerPressing(p->gameObject());
    // The release is a latch: one frame must turn it into the shot and clear it, or the same
    // release would count again in the next frame.
    ball()->pressiPhoneShootButtonEnded = true;
    step(1);
    EXPECT_EQ(p->state, Player::SHOOTING);
    EXPECT_TRUE(p->animation()->isPlaying("shoot"));
    EXPECT_FALSE(ball()->pressiPhoneShootButtonEnded);
}

TEST_F(Kicks, PassButtonWithoutTheBallTackles) {
    Player* p = local(8);
    placeBall({10.0f, 0.11f, 10.0f});
    ball()->inputPlayer = p->gameObject();
    ball()->timeToSelectAgain = 0.0f;
    p->state = Player::CONTROLLING;
    ball()->pressiPhonePassButton = true;
    step(2); // the ball reads the latch, the player acts on it the frame after
    EXPECT_EQ(p->state, Player::TACKLE);
    EXPECT_FALSE(ball()->pressiPhonePassButton);
}

TEST_F(Kicks, TackleKnocksTheBallLooseAtItsEvent) {
    Player* p = visit(7);
    giveBall(p);
    p->animation()->play("tackle");
    p->state = Player::TACKLE;
    // The event falls at 0.25 s of play, so 0.35 s leaves the ball a tenth of a second to come
    // loose and still be rolling.
    simulate(0.35); // event at 0.5 s of clip at speed 2
    EXPECT_EQ(ball()->owner.get(), nullptr);
    EXPECT_GT(glm::length(ball()->body()->velocity()), 2.0f);
}

TEST_F(Kicks, ComputerCarrierShootsInRangeAndPassesAtTheGoalPlane) {
    Player* p = visit(8);
    core()->SetState(CoreGame::CAMERA_SHOW);
    // The local outfield players stand aside unless a case puts one in the way.
    for (auto& l : core()->setup.playersLocal)
        l->transform()->setPosition(l->initialPosition + glm::vec3(0.0f, 0.0f, 60.0f));
    Player* blocker = local(0);
    struct Case {
        float fromGoal, z;
        bool laneBlocked;
        Player::Player_State expect;
    };
    // Inside 7 m (always under his drawn range of 7..10); on MEDIUM from up to 11 m through a clear
    // lane, not through a rival; beyond that never; at the goal plane he passes.
    for (const Case& c :
         {Case{6.9f, 0.0f, false, Player::SHOOTING}, Case{10.5f, 0.0f, false, Player::SHOOTING},
          Case{10.5f, 0.0f, true, Player::OPONENT_ATTACK}, Case{11.5f, 0.0f, false, Player::OPONENT_ATTACK},
          Case{0.5f, 6.0f, false, Player::PASSING}}) {
        SCOPED_TRACE(testing::Message() << c.fromGoal << (c.laneBlocked ? " blocked" : ""));
        p->transform()->setPosition({-32.0f + c.fromGoal, 0.0f, c.z});
        p->transform()->setEulerAngles(glm::vec3(0, -90, 0));
        blocker->transform()->setPosition(c.laneBlocked ? glm::vec3(-28.0f, 0.0f, 0.3f)
                                                        : blocker->initialPosition + glm::vec3(0, 0, 60.0f));
        ball()->owner = p->gameObject();
        p->setPassTimer(10.0f);
        p->state = Player::OPONENT_ATTACK;
        p->animation()->stop();
        step(1);
        EXPECT_EQ(p->state, c.expect);
        if (c.expect == Player::SHOOTING) {
            EXPECT_TRUE(p->animation()->isPlaying(p->randomShootDistance() > 8.0f ? "shoot2" : "shoot"));
        }
    }
}

} // namespace
