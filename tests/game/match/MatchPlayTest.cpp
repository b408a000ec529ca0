// The match as a player meets it: everybody plays on after a restart, bodies stay on the pitch
// and apart, a ball beyond a line is always out, the first-touch wait holds at any frame rate,
// possession and control do not flicker, the marker and the prompts show, the score line names
// the sides, and the trace's snapshots describe the whole pitch.
#include "MatchFixture.h"
#include "engine/ui/Widgets.h"
#include "game/match/MatchUtil.h"

#include <nlohmann/json.hpp>

namespace {
using namespace matchtest;
using engine::GameObject;
using game::CoreGame;
using game::GoalKeeperr;
using game::Player;

// Shared ground for the tests that start from running play. They drive the real controller through
// step, simulate and runUntil, so a result shows what the whole match does and not one rule called
// on its own.
class MatchPlay : public MatchFixture {
protected:
    // Sets the state directly instead of playing through the kick-off, parks everybody, then runs
    // one step so that the controller has gone round once in open play before a test places
    // anything.
    void openPlay() {
        core()->SetState(CoreGame::PLAYING);
        parkAll(Player::MOVE_AUTOMATIC);
        step(1);
    }
    // The states in which a field player stands still for a restart. A restart that freezes
    // players in some further state needs it added here, or playersHeld() would miss them.
    static bool heldByARestart(const Player& p) {
        return p.state == Player::RESTING || p.state == Player::SAQUE_BANDA ||
               p.state == Player::SAQUE_CORNER;
    }
    // Counts over the two field-player lists. The keepers are of another type and are not in them,
    // so a frozen keeper would not show here.
    int playersHeld() {
        int n = 0;
        for (auto* list : {&core()->setup.playersLocal, &core()->setup.playersVisit})
            for (auto& p : *list)
                n += heldByARestart(*p) ? 1 : 0;
        return n;
    }
};

// ---- restarts hand play back to everybody ----

struct RestartCase {
    const char* name;
    CoreGame::InGameState start;
    glm::vec3 ball;
    // Decides who takes the restart: with false a visitor touched the ball last, so the local side
    // gets it.
    bool localTouchedLast;
};

class RestartRelease : public MatchPlay, public ::testing::WithParamInterface<RestartCase> {};

// Sets up by hand what the line volumes would have noted, starts the restart, and follows it from
// the hold to the release. Both ends are checked, because a restart that never held anybody would
// also end with nobody held.
TEST_P(RestartRelease, EveryPlayerPlaysOnOnceTheRestartIsTaken) {
    const RestartCase& c = GetParam();
    openPlay();
    // PASS goes down at once and is never released, so a local taker does not stand waiting for
    // the user.
    playScript("0.0 key z down\n");
    placeBall(c.ball);
    core()->lastTouched = (c.localTouchedLast ? local(3) : visit(3))->gameObject();
    // The throw is taken from the line on the side where the ball went out: a ball at z -20.3
    // gives -20, one at 20.3 gives 20.
    if (c.start == CoreGame::SAQUE_BANDA)
        core()->restarts.postionBanda = glm::vec3(c.ball.x, c.ball.y, c.ball.z < 0.0f ? -20.0f : 20.0f);
    else {
        // The goal-line volume at the visitors' goal fills in where the ball crossed.
        core()->restarts.cornerSource = glm::vec3(31.5f, 0.11f, 19.5f);
        for (GameObject* go : GameObject::findGameObjectsWithTag("Corner_Oponent"))
            core()->restarts.cornerTrigger = go;
        core()->restarts.areaCorner = GameObject::find("PenaltyAreaVisit");
        core()->restarts.saque_porteria = GameObject::find("GoalKickSpotVisit");
        core()->restarts.goalKeeper = keeper(false)->gameObject();
    }
    // Comes after the notes above, since the restart reads them when it sets up its taker and the
    // ball.
    core()->SetState(c.start);
    // Leaving the first state means the set-up has run, which is the moment when the players must
    // be held.
    ASSERT_TRUE(runUntil([&] { return core()->state != c.start; }, 1.0));
    EXPECT_GT(playersHeld(), 0) << "the restart holds the players while it is set up";
    ASSERT_TRUE(runUntil([&] { return core()->state == CoreGame::PLAYING; }, 8.0));
    // One more step, so that the players are looked at after a full step of open play and not in
    // the middle of the change.
    step(1);
    EXPECT_EQ(playersHeld(), 0) << "nobody stays frozen once the restart is taken";
}

// The two throw-ins go out on opposite sides and after touches by opposite teams, which covers the
// user's taker and the computer's as well as both signs of z. The corner follows a visitor's
// touch, so it is the local side's.
INSTANTIATE_TEST_SUITE_P(
    Restarts, RestartRelease,
    ::testing::Values(RestartCase{"LocalThrowIn", CoreGame::SAQUE_BANDA, {0, 0.11f, 20.3f}, false},
                      RestartCase{"ComputerThrowIn", CoreGame::SAQUE_BANDA, {5, 0.11f, -20.3f}, true},
                      RestartCase{"LocalCorner", CoreGame::CORNER, {32.3f, 0.11f, 12.0f}, false}),
    [](const ::testing::TestParamInfo<RestartCase>& i) { return std::string(i.param.name); });

TEST_F(MatchPlay, ABallThatLandedBeyondTheLineDuringARestartIsOutWhenPlayResumes) {
    openPlay();
    // A throw-in that went over the boards: the ball lies beyond them as play resumes.
    core()->SetState(CoreGame::SAQUE_BANDA_SACADO);
    // At z 27 the ball already lies well past the line at 20 and does not cross it during play, so
    // the call has to come from where it lies.
    placeBall({3.0f, 0.11f, 27.0f});
    ASSERT_TRUE(runUntil([&] { return core()->state == CoreGame::PLAYING; }, 0.5));
    // A few steps for the controller to notice the ball once play is on. The spot is then brought
    // back from 27 to 20 in z, while x stays at 3.
    step(3);
    EXPECT_EQ(core()->state, CoreGame::SAQUE_BANDA);
    EXPECT_FLOAT_EQ(core()->restarts.postionBanda.z, 20.0f) << "the throw is taken from the line";
    EXPECT_FLOAT_EQ(core()->restarts.postionBanda.x, 3.0f);
}

// ---- bodies on the pitch ----

struct PlaceCase {
    const char* name;
    glm::vec3 at;
};

class KeptInPlace : public MatchPlay, public ::testing::WithParamInterface<PlaceCase> {};

// Drops a player on a forbidden spot and allows the controller a single step to bring him back.
// The tests look at where he ends up, not at the way he was pushed.
TEST_P(KeptInPlace, APlayerStaysInsideTheBoardsAndOutOfTheGoals) {
    openPlay();
    core()->SetState(CoreGame::CAMERA_SHOW);
    Player* p = visit(6);
    p->state = Player::CHANGE_DIRECTION; // no step of his own moves him
    p->transform()->setPosition(GetParam().at);
    step(1);
    const glm::vec3 q = p->transform()->position();
    const CoreGame::MatchField& f = core()->setup.field;
    // Absolute values let one check serve both ends and both sides, as the cases use negative
    // places too. The bound lies inside the board because the position is his centre and his body
    // needs room.
    EXPECT_LE(std::abs(q.x), f.boardX - 0.29f);
    EXPECT_LE(std::abs(q.z), f.boardZ - 0.29f);
    // The goal as a box on the pitch plane, taken a little larger than the net on each side, so
    // that a player leaning into it from outside counts as in it. All three conditions must hold,
    // since beside the goal he may stand just as deep.
    const bool inGoal = std::abs(q.x) > f.halfLength - 0.1f &&
                        std::abs(q.x) < f.halfLength + f.goalDepth + 0.2f &&
                        std::abs(q.z) < f.goalHalfWidth + 0.3f;
    EXPECT_FALSE(inGoal) << q.x << ", " << q.z;
}

INSTANTIATE_TEST_SUITE_P(Places, KeptInPlace,
                         ::testing::Values(PlaceCase{"BeyondTheSideBoard", {0.0f, 0.0f, 30.0f}},
                                           PlaceCase{"BeyondTheEndBoard", {-59.0f, 0.0f, -10.0f}},
                                           PlaceCase{"InTheNet", {33.0f, 0.0f, 1.0f}},
                                           PlaceCase{"InTheSideNet", {-33.0f, 0.0f, -3.8f}}),
                         [](const ::testing::TestParamInfo<PlaceCase>& i) {
                             // The case names become part of the test names, so they must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(i.param.name);
                         });

// Puts two players about 0.11 apart, far less than the 0.59 they must end up with, and lets the
// controller separate them. Then does the same with a player and a keeper, who is not in the
// players' lists.
TEST_F(MatchPlay, PlayersDoNotStandInsideEachOther) {
    openPlay();
    core()->SetState(CoreGame::CAMERA_SHOW);
    Player* a = visit(6);
    Player* b = local(6);
    for (Player* p : {a, b})
        p->state = Player::CHANGE_DIRECTION;
    a->transform()->setPosition({4.0f, 0.0f, 4.0f});
    b->transform()->setPosition({4.1f, 0.0f, 4.05f});
    step(3);
    // Only x and z count: a gap gained by lifting one of them off the grass would not separate
    // them.
    const glm::vec3 d = a->transform()->position() - b->transform()->position();
    EXPECT_GE(glm::length(glm::vec2(d.x, d.z)), 0.59f);
    // Nor inside a keeper.
    b->transform()->setPosition(keeper(true)->transform()->position() + glm::vec3(0.1f, 0, 0));
    step(2);
    // Measured from where the keeper stands after the steps, since he may have moved as well.
    const glm::vec3 e = b->transform()->position() - keeper(true)->transform()->position();
    EXPECT_GE(glm::length(glm::vec2(e.x, e.z)), 0.59f);
}

// Overlaps the controller must find whatever the order of the bodies: side by side at one x,
// apart along x only, with a third body lying between the two in x, and the first and last of
// the lists.
struct CrowdCase {
    const char* name;
    // The second number of the vector is the pitch's z, not a height; place() below puts it there.
    std::vector<std::pair<int, glm::vec2>> visitors; // index among the visitors, pitch x, z
    std::vector<std::pair<int, glm::vec2>> locals;
};

// Runs each layout through one controller step and then compares every pair of the placed bodies.
class ACrowd : public MatchPlay, public ::testing::WithParamInterface<CrowdCase> {};

TEST_P(ACrowd, EveryOverlapIsUndone) {
    openPlay();
    core()->SetState(CoreGame::CAMERA_SHOW);
    std::vector<Player*> placed;
    // Remembers each body it places, so that the check covers just these. The standing state keeps
    // his own steps from hiding an overlap that was not undone.
    const auto place = [&](Player* p, glm::vec2 at) {
        p->state = Player::CHANGE_DIRECTION;
        p->transform()->setPosition({at.x, 0.0f, at.y});
        placed.push_back(p);
    };
    for (const auto& [i, at] : GetParam().visitors)
        place(visit(i), at);
    for (const auto& [i, at] : GetParam().locals)
        place(local(i), at);
    // A single step: each overlap must be undone in the step that finds it, not over several.
    step(1);
    // Each pair once, including those that did not touch at first, so that pushing two apart must
    // not press one of them into a third.
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const glm::vec3 d = placed[i]->transform()->position() - placed[j]->transform()->position();
            EXPECT_GE(glm::length(glm::vec2(d.x, d.z)), 0.59f) << i << " and " << j;
        }
}

// The distances at the start are 0.3, 0.55, about 0.32 and about 0.28, all short of 0.59. In the
// third layout the extra visitor is between the other two in x but almost 5 away in z, so a search
// ordered by x must not stop at him.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ACrowd,
    ::testing::Values(CrowdCase{"SideBySide", {{6, {4.0f, 4.0f}}}, {{6, {4.0f, 4.3f}}}},
                      CrowdCase{"AlongXOnly", {{6, {4.0f, 4.0f}}}, {{6, {4.55f, 4.0f}}}},
                      CrowdCase{
                          "AThirdBetweenInX", {{6, {4.0f, 4.0f}}, {7, {4.15f, 9.0f}}}, {{6, {4.3f, 4.1f}}}},
                      CrowdCase{"FirstAndLast", {{9, {-6.0f, -3.0f}}}, {{0, {-6.2f, -3.2f}}}}),
    [](const ::testing::TestParamInfo<CrowdCase>& i) { return std::string(i.param.name); });

// ---- the wait for the first touch ----

class FirstTouchAtFrameTimes : public MatchFixture, public ::testing::WithParamInterface<float> {
protected:
    // Set in the constructor, so that both hold before any SetUp runs. The parameter can already
    // be read here, because the test framework stores it before it builds the fixture.
    FirstTouchAtFrameTimes() {
        liftFreeze_ = false;
        firstFrame_ = GetParam();
    }
};

// Leaves the match alone for twenty seconds of frames and checks that nothing has moved. Time is
// almost stopped while it waits, so an error that grows with the frame length would show as a
// moved ball or a changed state.
TEST_P(FirstTouchAtFrameTimes, TheMatchWaitsWhateverTheFrameTime) {
    const float dt = GetParam();
    load(); // with the first frame as long as the others
    const glm::vec3 ballAt = ball()->transform()->position();
    // The number of frames follows from their length, about 1200 at a sixtieth and about 400 at
    // 0.05, so each case waits equally long.
    for (int i = 0; i < static_cast<int>(20.0f / dt); ++i)
        engine_->frame(dt);
    EXPECT_EQ(core()->state, CoreGame::CAMERA_SHOW);
    EXPECT_LT(engine::Time::timeScale(), 0.001f);
    EXPECT_LT(glm::distance(ball()->transform()->position(), ballAt), 0.01f);
    EXPECT_EQ(core()->setup.scorerTime->minutes, 0);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, FirstTouchAtFrameTimes,
                         ::testing::Values(1.0f / 60.0f, 0.02f, 1.0f / 30.0f, 0.05f));

// ---- goals ----

TEST_F(MatchPlay, ABallInItsOwnKeepersHandsIsNoGoal) {
    // The keeper carries the ball from in front of his line to behind it. A goal at this end would
    // count for the visitors, so theirs is the score to watch.
    openPlay();
    GoalKeeperr* k = keeper(true);
    // He holds the ball over his line (a catch with his back to the pitch).
    placeBall({-31.6f, 1.0f, 0.5f});
    ball()->owner = k->gameObject();
    ball()->setHeld(true);
    // A step with the ball still in front of the line, so that it goes over while he already holds
    // it.
    step(1);
    ball()->transform()->setPosition({-32.6f, 1.0f, 0.5f});
    step(3);
    EXPECT_EQ(core()->score_visiting, 0);
}

TEST_F(MatchPlay, AKeeperLetsHisOwnThrowGoToItsReceiver) {
    openPlay();
    GoalKeeperr* k = keeper(false);
    // A team-mate a few metres in front of him, everybody else far away.
    for (auto* list : {&core()->setup.playersLocal, &core()->setup.playersVisit})
        for (auto& p : *list) {
            // Out of the way and standing still, so that nobody else can reach the ball or be
            // chosen for the throw.
            p->state = Player::CHANGE_DIRECTION;
            p->transform()->setPosition(p->initialPosition + glm::vec3(0, 0, 200.0f));
        }
    // Players outside the boards are brought back in, which would undo the move above at the next
    // step. The widened field must therefore be set before anything is stepped.
    core()->setup.field.boardZ = 1000.0f;
    Player* mate = visit(2);
    mate->timeToBeSelectable = -1.0f;
    // The loop above sent him away with the others, so he is put in front of the keeper only after
    // it.
    mate->transform()->setPosition(k->transform()->position() + glm::vec3(-3.0f, 0.0f, 0.5f));
    placeBall(k->transform()->position() + glm::vec3(0, 1.2f, 0));
    ball()->owner = k->gameObject();
    ball()->setHeld(true);
    game::animPlay(k->animation(), "gk_throw_up");
    // The state is entered directly, with the throwing clip already started and the ball in his
    // hands.
    k->state = GoalKeeperr::PASS_HAND;
    ASSERT_TRUE(runUntil([&] { return !ball()->isHeld(); }, 2.0));
    // Waits until he has finished the throw. While still in it he could not gather anything, and
    // the check below would pass without testing the rule.
    ASSERT_TRUE(runUntil([&] { return k->state != GoalKeeperr::PASS_HAND; }, 2.0));
    // The throw falls short, back against him.
    placeBall(k->transform()->position() + k->transform()->forward() * 0.4f + glm::vec3(0, 0.5f, 0));
    bool caughtAgain = false;
    for (int i = 0; i < 30; ++i) {
        step(1);
        // Looked at after every step and remembered, since a catch may be over before the last
        // step.
        caughtAgain = caughtAgain || k->state == GoalKeeperr::GET_BALL ||
                      k->state == GoalKeeperr::GET_BALL_DOWN || k->state == GoalKeeperr::GET_BALL_UP;
    }
    EXPECT_FALSE(caughtAgain) << "the keeper gathered his own throw";
}

// ---- possession ----

TEST_F(MatchPlay, PossessionStaysAMomentWithItsNewOwner) {
    openPlay();
    core()->SetState(CoreGame::CAMERA_SHOW); // no selection moves anybody
    Player* carrier = local(6);
    Player* rival = visit(6);
    for (Player* p : {carrier, rival}) {
        p->state = Player::CHANGE_DIRECTION;
        p->timeToBeSelectable = -1.0f;
    }
    carrier->transform()->setPosition({0.0f, 0.0f, 5.0f});
    // Turned towards positive x, where the ball lies.
    carrier->transform()->setEulerAngles({0, 90, 0});
    placeBall({0.45f, 0.11f, 5.0f});
    ball()->owner = carrier->gameObject();
    step(1);
    // The rival stands against the ball from the other side: he touches it every step.
    rival->transform()->setPosition({0.9f, 0.0f, 5.0f});
    std::vector<GameObject*> owners;
    for (int i = 0; i < 60; ++i) {
        step(1);
        // Adds an entry only when the owner differs from the last one; a ball without an owner
        // counts as an entry too.
        if (owners.empty() || owners.back() != ball()->owner.get())
            owners.push_back(ball()->owner.get());
    }
    // Three entries are two changes of hands. Without a hold on new possession the list could grow
    // towards one entry a step.
    EXPECT_LE(owners.size(), 3u) << "the ball changed hands " << owners.size() << " times in a second";
}

// ---- control ----

TEST_F(MatchPlay, ControlStaysUnlessAnotherPlayerIsClearlyNearer) {
    openPlay();
    for (auto& p : core()->setup.playersLocal)
        p->timeToBeSelectable = -1.0f;
    Player* a = local(4);
    Player* b = local(5);
    const glm::vec3 pa = a->transform()->position(), pb = b->transform()->position();
    // The ball half-way between two team-mates, a little nearer to a.
    placeBall((pa + pb) * 0.5f + (pa - pb) * 0.05f + glm::vec3(0, 0.11f, 0));
    // Lets the choice settle before it is recorded, so that a first selection is not counted as a
    // switch.
    simulate(0.6);
    GameObject* first = ball()->inputPlayer.get();
    ASSERT_NE(first, nullptr);
    int switches = 0;
    GameObject* last = first;
    // Twenty steps nearer to one, twenty nearer to the other, three times over. The shift of 0.05
    // leaves 45 against 55 hundredths of the gap, so the nearer man changes five times, each time
    // by too little to matter.
    for (int i = 0; i < 120; ++i) {
        // The ball rolls a little either way between them.
        placeBall((pa + pb) * 0.5f + (pa - pb) * (i % 40 < 20 ? 0.05f : -0.05f) + glm::vec3(0, 0.11f, 0));
        step(1);
        if (ball()->inputPlayer.get() != last) {
            ++switches;
            last = ball()->inputPlayer.get();
        }
    }
    EXPECT_EQ(switches, 0);
    // Next to the other one, control moves.
    GameObject* other = first == a->gameObject() ? b->gameObject() : a->gameObject();
    // One metre from him, while his team-mate is far off: now the difference is clear.
    placeBall(other->transform()->position() + glm::vec3(0.0f, 0.11f, 1.0f));
    simulate(0.6);
    EXPECT_EQ(ball()->inputPlayer.get(), other);
}

TEST_F(MatchPlay, TheRingLiesFlatJustAboveTheGrassWhateverTheStick) {
    openPlay();
    // The stick is pushed off both axes, so that a ring which tilted or slid with the input would
    // show it.
    playScript("0.0 axis \"Joystick Move X\" 0.7\n0.0 axis \"Joystick Move Y\" -0.4\n");
    simulate(1.0);
    GameObject* ring = GameObject::find("Ring");
    ASSERT_NE(ring, nullptr);
    // The ring's own up direction turned into the world; its y is 1 when the ring is level, and
    // 0.99 allows about eight degrees of tilt.
    const glm::vec3 up = ring->transform()->rotation() * glm::vec3(0, 1, 0);
    EXPECT_GT(up.y, 0.99f) << "the ring is level";
    EXPECT_GT(ring->transform()->position().y, 0.02f) << "above the grass";
    GameObject* in = ball()->inputPlayer.get();
    ASSERT_NE(in, nullptr);
    const glm::vec3 d = ring->transform()->position() - in->transform()->position();
    EXPECT_LT(glm::length(glm::vec2(d.x, d.z)), 0.01f) << "under the controlled player";
}

// Follows the prompt and the marker through two waits, the kick-off and a local throw-in, with
// open play between them, where the prompt must be gone.
TEST_F(MatchPlay, WaitsForPassShowTheirPromptAndMarkTheTaker) {
    load(7, {});
    // The wait for the first touch keeps time almost still; at full speed the steps below have an
    // effect.
    engine::Time::setTimeScale(1.0f);
    GameObject* prompt = GameObject::find("PassPrompt");
    ASSERT_NE(prompt, nullptr);
    step(1);
    EXPECT_TRUE(prompt->activeSelf()) << "the kick-off waits for PASS";
    GameObject* marker = GameObject::findWithTag("PlayerSelected");
    const glm::vec3 taker = local(8)->transform()->position();
    EXPECT_LT(glm::distance(glm::vec2(marker->transform()->position().x, marker->transform()->position().z),
                            glm::vec2(taker.x, taker.z)),
              0.01f);
    // PASS is let go again, because a key still down would take the later throw-in at once and
    // leave no wait to look at.
    playScript("0.0 key z down\n0.2 key z up\n");
    ASSERT_TRUE(runUntil([&] { return core()->state == CoreGame::PLAYING; }, 1.0));
    step(1);
    EXPECT_FALSE(prompt->activeSelf());
    // A local throw-in: the prompt shows once the taker waits.
    parkAll(Player::MOVE_AUTOMATIC);
    placeBall({0.0f, 0.11f, 20.3f});
    // A visitor touched it last, so the throw is the local side's and waits for the user.
    core()->lastTouched = visit(3)->gameObject();
    core()->restarts.postionBanda = {0.0f, 0.11f, 20.0f};
    core()->timeToChangeState = 2.0f;
    core()->SetState(CoreGame::SAQUE_BANDA);
    ASSERT_TRUE(runUntil([&] { return core()->state == CoreGame::SAQUE_BANDA_APUNTANDO; }, 3.0));
    step(1);
    EXPECT_TRUE(prompt->activeSelf());
    // The restart picks its own taker, so he is read from it instead of being assumed.
    GameObject* t = core()->restarts.candidateTosaqueBanda.get();
    EXPECT_LT(glm::distance(glm::vec2(marker->transform()->position().x, marker->transform()->position().z),
                            glm::vec2(t->transform()->position().x, t->transform()->position().z)),
              0.01f);
}

// An empty name stands for a preference that was never stored; the shown names are what the score
// line must read.
struct NamesCase {
    const char* local;
    const char* visit;
    const char* shownLocal;
    const char* shownVisit;
};

class ScoreLineNames : public MatchFixture, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(ScoreLineNames, TheScoreLineNamesBothSides) {
    const NamesCase& c = GetParam();
    // Only names that are given are stored, so an empty case tests a missing preference and not an
    // empty one.
    load(7, [&] {
        if (*c.local)
            engine::Prefs::setString("Local", c.local);
        if (*c.visit)
            engine::Prefs::setString("Visit", c.visit);
    });
    step(1);
    // A missing object or text gives a readable "(none)", so the comparison fails with a message
    // instead of a crash.
    auto text = [](const char* name) {
        GameObject* go = GameObject::find(name);
        auto* t = go ? go->getComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string("(none)");
    };
    EXPECT_EQ(text("TeamLocal"), c.shownLocal);
    EXPECT_EQ(text("TeamVisit"), c.shownVisit);
}

// A stored name that is no team falls back to the default of its own side, while the other side
// keeps its valid name.
INSTANTIATE_TEST_SUITE_P(Sides, ScoreLineNames,
                         ::testing::Values(NamesCase{"", "", "EEUU", "Germany"},
                                           NamesCase{"Brazil", "Italy", "Brazil", "Italy"},
                                           NamesCase{"../etc", "France", "EEUU", "France"}),
                         [](const ::testing::TestParamInfo<NamesCase>& i) {
                             // Built from the shown names, since "../etc" has characters that a
                             // test name may not contain.
                             return std::string(*i.param.local ? i.param.shownLocal : "Defaults") + "_" +
                                    i.param.shownVisit;
                         });

// ---- seeing the match from outside ----

TEST_F(MatchPlay, SnapshotsDescribeTheWholePitchEveryHalfSecond) {
    std::vector<nlohmann::json> snaps;
    // The sink gets every trace line; only snapshots are parsed and kept. It is in place before
    // tracing is switched on, so no early line is lost.
    engine::Trace::setSink([&snaps](const std::string& l) {
        if (l.find("\"event\":\"Snapshot\"") != std::string::npos)
            snaps.push_back(nlohmann::json::parse(l));
    });
    engine::Trace::setOn(true);
    playScript("0.0 key z down\n0.2 key z up\n");
    simulate(3.05);
    // About six fit into three seconds; five are enough here, as the spacing is checked separately
    // below.
    ASSERT_GE(snaps.size(), 5u);
    for (std::size_t i = 1; i < snaps.size(); ++i)
        EXPECT_NEAR(snaps[i]["t"].get<double>() - snaps[i - 1]["t"].get<double>(), 0.5, 0.05);
    const nlohmann::json& s = snaps.back();
    EXPECT_TRUE(s["state"].is_string());
    ASSERT_EQ(s["ball"].size(), 3u);
    ASSERT_EQ(s["players"].size(), 22u);
    int locals = 0, keepers = 0;
    // Each player is a row of five: side, a 1 for keepers, two numbers and the name of his state.
    // Readers depend on this order.
    for (const auto& p : s["players"]) {
        ASSERT_EQ(p.size(), 5u);
        locals += p[0] == "L" ? 1 : 0;
        keepers += p[1] == 1 ? 1 : 0;
        EXPECT_TRUE(p[2].is_number() && p[3].is_number() && p[4].is_string());
    }
    EXPECT_EQ(locals, 11);
    EXPECT_EQ(keepers, 2);
    EXPECT_EQ(s["players"][0][0], "L");
    // The rows start with the local keeper, followed by the local field players in list order.
    // Their states are compared with the live ones, so neither may have changed state since the
    // last snapshot.
    EXPECT_EQ(s["players"][0][4], GoalKeeperr::stateName(keeper(true)->state));
    EXPECT_EQ(s["players"][1][4], Player::stateName(local(0)->state));
}

} // namespace
