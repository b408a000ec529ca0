/*
 * Exercises the goalkeepers in a loaded match: which save a ball height leads to, when the sensor
 * sets off a dive, how a caught ball is thrown, and where a keeper may stand. The Keeper fixture
 * puts the match in open play and moves the outfield players away, so that a test controls what
 * reaches the keeper. Tests then set his state or fire a ball with shoot, advance the match with
 * step or runUntil, and read his state and the ball's owner. The parameterised suites build on the
 * same fixture.
 */
#include "MatchFixture.h"
#include "engine/anim/Animation.h"

namespace {
using namespace matchtest;
using game::CoreGame;
using game::GoalKeeperr;
using game::Player;

TEST(GoalKeeperSave, HeightPicksTheSave) {
    struct Case {
        float y;
        GoalKeeperr::GoalKeeper_State save;
    };
    for (const Case& c : {Case{0.1f, GoalKeeperr::GET_BALL_DOWN}, Case{0.345f, GoalKeeperr::GET_BALL},
                          Case{0.8f, GoalKeeperr::GET_BALL}, Case{1.3f, GoalKeeperr::RESTING},
                          Case{1.6f, GoalKeeperr::GET_BALL_UP}}) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(GoalKeeperr::saveForHeight(c.y), c.save);
    }
}

class Keeper : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        core()->SetState(CoreGame::PLAYING);
        parkAll(Player::RESTING);
        // Keep the outfield players out of the way of the keeper's tests.
        for (auto* list : {&core()->setup.playersLocal, &core()->setup.playersVisit})
            for (auto& p : *list) {
                // The home position moves along with the body, so the two still agree after the
                // shift of 60.
                p->initialPosition.z += 60.0f;
                p->transform()->setPosition(p->initialPosition);
                p->state = Player::CHANGE_DIRECTION;
            }
        placeBall({0.0f, 0.11f, 0.0f});
        step(1);
    }
    /// Fires a ball at the visitors' keeper from `from` with velocity `v`.
    void shoot(const glm::vec3& from, const glm::vec3& v) {
        placeBall(from);
        ball()->body()->setVelocity(v);
    }
};

TEST_F(Keeper, SaveHeightOnContactDecidesHisState) {
    GoalKeeperr* k = keeper(false);
    const glm::vec3 kp = k->transform()->position();
    // The ball starts 2 m in front of him and flies at 18 m/s, so it arrives after about 0.11 s.
    // Its height of 1.9 belongs to the high save.
    shoot(kp + glm::vec3(-2.0f, 1.9f, 0.0f), glm::vec3(18.0f, 0.0f, 0.0f));
    // STOLE_BALL is waited out as well as RESTING, so that a keeper who starts to come out before
    // the ball arrives does not end the wait too early.
    ASSERT_TRUE(runUntil(
        [&] { return k->state != GoalKeeperr::RESTING && k->state != GoalKeeperr::STOLE_BALL; }, 1.0));
    EXPECT_EQ(k->state, GoalKeeperr::GET_BALL_UP);
    EXPECT_EQ(ball()->owner.get(), k->gameObject());
    EXPECT_EQ(core()->lastTouched.get(), k->gameObject());
}

TEST_F(Keeper, CaughtBallIsThrownToAReceiverInFront) {
    GoalKeeperr* k = keeper(false);
    Player* mate = visit(4);
    mate->initialPosition = {18.0f, 0.0f, 2.0f};
    mate->transform()->setPosition(mate->initialPosition);
    mate->timeToBeSelectable = -1.0f;
    step(1);
    // The catch is set up by hand: owner, held flag, throwing animation and state together put the
    // keeper at the start of a throw. The ball is then let go in the course of the match steps,
    // not by the test.
    ball()->owner = k->gameObject();
    ball()->setHeld(true);
    k->animation()->play("gk_throw_up");
    k->state = GoalKeeperr::PASS_HAND;
    ASSERT_TRUE(runUntil([&] { return !ball()->isHeld(); }, 2.0));
    step(2);
    EXPECT_EQ(mate->state, Player::WAITING_FOR_PASS) << "the visitors' receiver waits for it";
    const glm::vec3 v = ball()->body()->velocity();
    const glm::vec3 to = mate->transform()->position() - ball()->transform()->position();
    // Only the ground directions are compared, since the height of the throw does not matter here.
    // A dot product above 0.95 means the ball leaves within about 18 degrees of the line to the
    // receiver.
    EXPECT_GT(glm::dot(glm::normalize(glm::vec2(v.x, v.z)), glm::normalize(glm::vec2(to.x, to.z))), 0.95f);
    EXPECT_GT(glm::length(glm::vec2(v.x, v.z)), 5.0f);
    ASSERT_TRUE(runUntil([&] { return k->state == GoalKeeperr::GO_ORIGIN_GOALKEEPER; }, 2.0));
    EXPECT_EQ(ball()->owner.get() == k->gameObject(), false);
}

TEST_F(Keeper, ThrowsToTheFreeTeamMateNotTheMarkedOne) {
    GoalKeeperr* k = keeper(false); // at +x, facing the pitch (-x)
    // Every visitor is ruled out first and just two are let back in below, so the choice can only
    // fall between the marked and the free man.
    for (auto& p : core()->setup.playersVisit)
        p->temporallyUnselectable = true;
    Player* marked = visit(4);
    Player* free = visit(5);
    marked->transform()->setPosition({22.0f, 0.0f, 2.0f});
    free->transform()->setPosition({15.0f, 0.0f, -7.0f});
    // The offset is (0.6, 0.8), which puts the opponent exactly 1 m from the marked man. That man
    // is further up towards the keeper's goal than the free one, so a choice by x distance alone
    // would pick him.
    local(8)->transform()->setPosition({22.6f, 0.0f, 2.8f}); // at the marked man's back
    for (Player* p : {marked, free})
        p->temporallyUnselectable = false;
    // The call returns a position, not a player, so the receiver is recognised by his distance
    // from that point.
    const glm::vec3 to = k->SetPlayerToPassWithHand();
    EXPECT_LT(glm::distance(to, free->transform()->position()), 0.01f)
        << "thrown to (" << to.x << ", " << to.z << ")";
}

struct KeeperPlaceCase {
    const char* what;
    CoreGame::InGameState state;
    glm::vec3 at;
    float maxX, minX, maxAbsZ; // where the visitors' keeper may stand after a frame
};

class KeeperPlace : public Keeper, public ::testing::WithParamInterface<KeeperPlaceCase> {};

// The visitors' keeper guards the goal line at x = 32; his box reaches 14 m out and 14 m across.
TEST_P(KeeperPlace, NeverInHisNetAndInsideHisBoxInOpenPlay) {
    const KeeperPlaceCase& c = GetParam();
    GoalKeeperr* k = keeper(false);
    core()->SetState(c.state);
    k->state = GoalKeeperr::STOLE_BALL;
    k->transform()->setPosition(c.at);
    // One step has to be enough: the limits hold after a single frame, not after a walk back.
    step(1);
    const glm::vec3 p = k->transform()->position();
    EXPECT_LE(p.x, c.maxX);
    EXPECT_GE(p.x, c.minX);
    EXPECT_LE(std::abs(p.z), c.maxAbsZ);
}

// The limit 31.95 lies just in front of the line at 32. For OutOfHisBox the plain box edges would
// be 32 - 14 = 18 and 14, and the expected 18.3 and 13.7 ask for him to be at least 0.3 inside
// them.
INSTANTIATE_TEST_SUITE_P(
    Places, KeeperPlace,
    ::testing::Values(
        KeeperPlaceCase{"InHisNet", CoreGame::PLAYING, {33.2f, 0.0f, 0.5f}, 31.95f, 17.5f, 14.0f},
        KeeperPlaceCase{"OutOfHisBox", CoreGame::PLAYING, {12.0f, 0.0f, 16.0f}, 31.95f, 18.3f, 13.7f},
        // While play is stopped he may be anywhere in front of his line, never in his net.
        KeeperPlaceCase{
            "InHisNetPlayStopped", CoreGame::CAMERA_SHOW, {33.0f, 0.0f, -1.0f}, 31.95f, 0.0f, 20.0f}),
    [](const ::testing::TestParamInfo<KeeperPlaceCase>& i) { return std::string(i.param.what); });

struct DiveCase {
    const char* what;
    float lateral; // where the shot passes, metres to the keeper's right (+z for the visitors' keeper) or
                   // left (-)
    float height;
    float speed;
    bool dives;
    // Compared only when a dive happens, so its value has no effect in the cases where dives is
    // false.
    GoalKeeperr::GoalKeeper_State state;
};

class KeeperDive : public Keeper, public ::testing::WithParamInterface<DiveCase> {};

TEST_P(KeeperDive, SensorChoosesTheDive) {
    const DiveCase& c = GetParam();
    GoalKeeperr* k = keeper(false); // at +x facing -x: his right is +z
    const glm::vec3 kp = k->transform()->position();
    int dived = 0;
    // One shot in five is ignored at random: several tries give the sensor its chance.
    for (int i = 0; i < 6 && !dived; ++i) {
        // State, place, heading and animation are all put back, so each try starts from the same
        // guard position and not from the end of the last one.
        k->state = GoalKeeperr::RESTING;
        k->transform()->setPosition(kp);
        k->transform()->setEulerAngles(glm::vec3(0, -90, 0));
        k->animation()->play("gk_guard_rest");
        step(1);
        const glm::vec3 target = kp + glm::vec3(0.0f, c.height, c.lateral);
        // The shot starts 9 m in front of him and runs straight along x, so it keeps its height
        // and sideways offset at the start, apart from what the physics does on the way.
        const glm::vec3 from = target + glm::vec3(-9.0f, 0.0f, 0.0f);
        shoot(from, glm::normalize(target - from) * c.speed);
        for (int f = 0; f < 20 && !k->isDiving(); ++f)
            step(1);
        dived += k->isDiving() ? 1 : 0;
        if (dived) {
            EXPECT_EQ(k->state, c.state);
        }
    }
    EXPECT_EQ(dived > 0, c.dives);
}

// Slow has the same offset and height as LowRight and differs only in speed, 5.5 against 20, so it
// isolates the speed condition. AtHim is fast but passes only 0.1 to the side, which needs no
// dive.
INSTANTIATE_TEST_SUITE_P(
    Shots, KeeperDive,
    ::testing::Values(DiveCase{"LowLeft", -2.5f, 0.3f, 20.0f, true, GoalKeeperr::JUMP_LEFT_RASO},
                      DiveCase{"HighLeft", -2.5f, 1.9f, 20.0f, true, GoalKeeperr::JUMP_LEFT},
                      DiveCase{"LowRight", 2.5f, 0.3f, 20.0f, true, GoalKeeperr::JUMP_RIGHT_RASO},
                      DiveCase{"HighRight", 2.5f, 1.9f, 20.0f, true, GoalKeeperr::JUMP_RIGHT},
                      DiveCase{"Slow", 2.5f, 0.3f, 5.5f, false, GoalKeeperr::RESTING},
                      DiveCase{"AtHim", 0.1f, 1.0f, 20.0f, false, GoalKeeperr::RESTING}),
    [](const ::testing::TestParamInfo<DiveCase>& i) { return std::string(i.param.what); });

TEST_F(Keeper, DiveThatIsTouchedCatchesAndOneThatMissesComesOut) {
    GoalKeeperr* k = keeper(false);
    // A dive touched by the ball: caught at the end and thrown.
    k->dive(GoalKeeperr::JUMP_LEFT);
    step(2);
    // Setting the flag by hand stands for the touch. It must be cleared again once the ball is
    // his, or the next dive would start out as touched.
    k->despeje = true;
    ASSERT_TRUE(runUntil([&] { return !k->isDiving(); }, 3.0));
    step(1);
    EXPECT_EQ(k->state, GoalKeeperr::PASS_HAND);
    EXPECT_EQ(ball()->owner.get(), k->gameObject());
    EXPECT_FALSE(k->despeje);
    // A dive the ball never touched leaves him coming out.
    ball()->owner = nullptr;
    k->state = GoalKeeperr::RESTING;
    step(1);
    k->dive(GoalKeeperr::JUMP_RIGHT_RASO);
    ASSERT_TRUE(runUntil([&] { return !k->isDiving(); }, 3.0));
    step(1);
    EXPECT_EQ(k->state, GoalKeeperr::STOLE_BALL);
}

TEST_F(Keeper, DiveReachGrowsWithTheLevel) {
    struct Case {
        const char* level;
        float reach;
    };
    for (const Case& c : {Case{"Easy", 0.8f}, Case{"Medium", 0.9f}, Case{"Hard", 1.1f}}) {
        SCOPED_TRACE(c.level);
        const std::string lv = c.level;
        // The level is stored by the callback handed to load, and the keeper is looked up again
        // afterwards in the newly loaded match.
        load(7, [lv] { engine::Prefs::setString("LevelOfDifficulty", lv); });
        GoalKeeperr* k = keeper(false);
        core()->SetState(CoreGame::PLAYING);
        step(1);
        const glm::vec3 kp = k->transform()->position();
        float reach = 0.0f;
        // A reach of 0 means the sensor has not reacted yet, so another shot is fired, up to six
        // in all. The shot starts 4 m to his side and drifts 1 m/s inwards, about 0.45 m over the
        // 9 m.
        for (int i = 0; i < 6 && reach == 0.0f; ++i) {
            shoot(kp + glm::vec3(-9.0f, 0.3f, 4.0f), glm::vec3(20.0f, 0.0f, -1.0f));
            for (int f = 0; f < 20; ++f)
                step(1);
            reach = k->distanceToJump;
        }
        EXPECT_FLOAT_EQ(reach, c.reach);
    }
}

// One step in STOLE_BALL at this spot is enough to turn him round, and the walk home must end in
// RESTING within 15 seconds.
TEST_F(Keeper, StraysFromHisAreaAndWalksBack) {
    GoalKeeperr* k = keeper(true);
    k->transform()->setPosition({-20.0f, 0.0f, 0.0f});
    k->state = GoalKeeperr::STOLE_BALL;
    step(1);
    EXPECT_EQ(k->state, GoalKeeperr::GO_ORIGIN_GOALKEEPER);
    EXPECT_TRUE(runUntil([&] { return k->state == GoalKeeperr::RESTING; }, 15.0));
}

} // namespace
