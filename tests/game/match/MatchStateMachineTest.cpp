/*
 * Drives the match through its states frame by frame: throw-ins, corners, goal kicks, goals with
 * the kick-off after them, and the end of the match. The helpers of MatchStates fill the restart
 * data and set the state as a trigger would, and secondsUntil() then steps the match and measures
 * how long a state takes to come. Who touched the ball last decides which side restarts, and for a
 * ball over the goal line also whether it is a corner or a goal kick. Computer takers act after a
 * wait, while the local side's wait for the pass button.
 */
#include "MatchFixture.h"
#include "engine/anim/Animation.h"
#include "engine/core/Input.h"
#include "engine/ui/Widgets.h"

namespace {
using namespace matchtest;
using game::CoreGame;
using game::GoalKeeperr;
using game::Player;

// Open play is the common starting point. The helpers only prepare a situation, so a test has to
// step the match before it can see a result.
class MatchStates : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        // Open play with nobody on the ball: the kick-off is over.
        core()->SetState(CoreGame::PLAYING);
        parkAll(Player::MOVE_AUTOMATIC);
        step(1);
    }
    /// What the side-line trigger does when the ball goes out at `p`.
    void ballOverSideLine(const glm::vec3& p, engine::GameObject* lastToucher) {
        // The place, the last toucher and the pause are written before SetState, so the new state
        // finds them complete from its first frame.
        placeBall(p);
        core()->lastTouched = lastToucher;
        core()->restarts.postionBanda = p;
        core()->timeToChangeState = 2.0f;
        core()->SetState(CoreGame::SAQUE_BANDA);
    }
    /// What a goal-line trigger does; `visitorsGoal` picks the line at +x.
    void ballOverGoalLine(bool visitorsGoal, float z, engine::GameObject* lastToucher) {
        // The line is looked up by name because it carries the data of its own goal: the area, the
        // goal-kick spot, the keeper and the two corner points.
        const char* name = visitorsGoal ? "GoalLineVisit" : "GoalLineLocal";
        game::Corner_Script* line = nullptr;
        for (auto* cs : engine::GameObject::findObjectsOfType<game::Corner_Script>())
            if (cs->gameObject()->name() == name) {
                line = cs;
                break;
            }
        // A failed ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_NE(line, nullptr);
        // Half a metre beyond the goal line, which the corner test takes to be at 32.
        const glm::vec3 p(visitorsGoal ? 32.5f : -32.5f, 0.11f, z);
        placeBall(p);
        core()->lastTouched = lastToucher;
        core()->timeToChangeState = 2.0f;
        core()->restarts.areaCorner = line->area.get();
        core()->restarts.saque_porteria = line->punto_saque_puerta.get();
        core()->restarts.goalKeeper = line->goalKeeper.get();
        core()->restarts.cornerTrigger = line->gameObject();
        // The corner is taken from whichever of the line's two points is nearer to the crossing: a
        // ball out at z = 10 puts the taker at z = 19.5.
        core()->restarts.cornerSource =
            glm::distance(p, line->upPosition) < glm::distance(p, line->downPosition) ? line->upPosition
                                                                                      : line->downPosition;
        // CORNER is set for goal kicks too. The match itself turns it into a goal kick when the
        // attacking side touched the ball last.
        core()->SetState(CoreGame::CORNER);
    }
    // Sends a single change of the button, which then counts as held until the opposite change is
    // sent. Tests therefore release it after a press, or it would still be down at the next
    // restart.
    void holdPass(bool down) {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Button;
        e.name = "Fire1";
        e.down = down;
        engine::Input::state().push(e);
    }
    // Steps until the state is reached and returns the simulated seconds, 0 if the match is
    // already in it. When the limit runs out it returns about the limit and reports no failure, so
    // a caller that depends on the state must check it afterwards.
    double secondsUntil(CoreGame::InGameState s, double limit) {
        int frames = 0;
        while (core()->state != s && frames < static_cast<int>(limit / kDt)) {
            step(1);
            ++frames;
        }
        return frames * static_cast<double>(kDt);
    }
};

TEST_F(MatchStates, ComputerThrowInWaitsAndThrowsAtRestartSpeed) {
    ballOverSideLine({5.0f, 0.11f, 20.3f}, local(3)->gameObject());
    // The 2 s pause of the line trigger, then set-up and aiming.
    EXPECT_NEAR(secondsUntil(CoreGame::SAQUE_BANDA_APUNTANDO, 5.0), 2.0 + kDt, 2 * kDt);
    // Read only now, because the taker is picked while the throw is set up. Corners use the same
    // field for their taker.
    engine::GameObject* takerGo = core()->restarts.candidateTosaqueBanda.get();
    ASSERT_NE(takerGo, nullptr);
    EXPECT_TRUE(takerGo->compareTag("OponentTeam")) << "a local touch gives the visitors the throw";
    Player* taker = takerGo->getComponent<Player>();
    EXPECT_EQ(taker->state, Player::SAQUE_BANDA);
    EXPECT_TRUE(taker->temporallyUnselectable);
    EXPECT_TRUE(ball()->isHeld());
    EXPECT_NEAR(takerGo->transform()->position().x, 5.0f, 1e-4f);
    // The computer's first throw waits 3 - 0.9 = 2.1 s.
    EXPECT_NEAR(secondsUntil(CoreGame::SAQUE_BANDA_SACANDO, 5.0), 2.1, 2 * kDt);
    // The ball starts in the taker's hands and loses speed after the release, so the throw's speed
    // is the highest seen over the whole state.
    float fastest = 0.0f;
    while (core()->state == CoreGame::SAQUE_BANDA_SACANDO) {
        step(1);
        fastest = std::max(fastest, glm::length(ball()->body()->velocity()));
    }
    EXPECT_FALSE(ball()->isHeld());
    EXPECT_GE(fastest, 10.0f);
    EXPECT_LE(fastest, 15.0f);
    step(2);
    EXPECT_EQ(core()->state, CoreGame::PLAYING);
    // A second computer throw waits 2 - 0.9 = 1.1 s.
    parkAll(Player::MOVE_AUTOMATIC);
    // Out over the opposite side line, again off a local player, so the visitors throw a second
    // time.
    ballOverSideLine({-5.0f, 0.11f, -20.3f}, local(3)->gameObject());
    secondsUntil(CoreGame::SAQUE_BANDA_APUNTANDO, 5.0);
    EXPECT_NEAR(secondsUntil(CoreGame::SAQUE_BANDA_SACANDO, 5.0), 1.1, 2 * kDt);
}

TEST_F(MatchStates, LocalThrowInWaitsForThePassButtonWithTheClockStopped) {
    // A keeper's touch (or none at all) gives the local side the throw.
    for (engine::GameObject* last :
         {keeper(false)->gameObject(), static_cast<engine::GameObject*>(nullptr)}) {
        SCOPED_TRACE(last ? "keeper touched last" : "nobody touched");
        parkAll(Player::MOVE_AUTOMATIC);
        ballOverSideLine({0.0f, 0.11f, 20.3f}, last);
        secondsUntil(CoreGame::SAQUE_BANDA_APUNTANDO, 5.0);
        ASSERT_TRUE(core()->restarts.candidateTosaqueBanda->compareTag("PlayerTeam1"));
        const float clock = core()->setup.scorerTime->timeMatch;
        // Longer than the computer's longest wait of 2.1 s, so a taker who acted by himself would
        // show. It also stays short of the moment when the throw is taken for an idle user.
        simulate(6.0);
        EXPECT_EQ(core()->state, CoreGame::SAQUE_BANDA_APUNTANDO);
        EXPECT_FLOAT_EQ(core()->setup.scorerTime->timeMatch, clock);
        holdPass(true);
        step(2);
        holdPass(false);
        EXPECT_EQ(core()->state, CoreGame::SAQUE_BANDA_SACANDO);
        secondsUntil(CoreGame::PLAYING, 5.0);
        EXPECT_EQ(core()->state, CoreGame::PLAYING);
    }
}

TEST_F(MatchStates, UserWhoLeavesHisThrowInHasItTakenForHim) {
    parkAll(Player::MOVE_AUTOMATIC);
    ballOverSideLine({0.0f, 0.11f, 20.3f}, nullptr);
    secondsUntil(CoreGame::SAQUE_BANDA_APUNTANDO, 5.0);
    ASSERT_TRUE(core()->restarts.candidateTosaqueBanda->compareTag("PlayerTeam1"));
    // Nobody presses PASS: the match does not stand still for ever.
    const double waited = secondsUntil(CoreGame::SAQUE_BANDA_SACANDO, 12.0);
    // Needed beside the time check: had the throw never come, the wait would be about 12 s and
    // would pass the test for more than 6 as well.
    EXPECT_EQ(core()->state, CoreGame::SAQUE_BANDA_SACANDO);
    EXPECT_GT(waited, 6.0);
    secondsUntil(CoreGame::PLAYING, 5.0);
    EXPECT_EQ(core()->state, CoreGame::PLAYING);
}

TEST_F(MatchStates, ThrowInWithNoSelectableTakerStillFindsOne) {
    for (auto& p : core()->setup.playersVisit) {
        // 100 s outlasts the test, so no visitor becomes selectable again by waiting. The taker
        // must come from the fallback, and still from the side that has the throw.
        p->timeToBeSelectable = 100.0f;
        p->temporallyUnselectable = true;
    }
    ballOverSideLine({5.0f, 0.11f, 20.3f}, local(0)->gameObject());
    secondsUntil(CoreGame::SAQUE_BANDA_APUNTANDO, 5.0);
    ASSERT_NE(core()->restarts.candidateTosaqueBanda.get(), nullptr);
    EXPECT_TRUE(core()->restarts.candidateTosaqueBanda->compareTag("OponentTeam"));
    EXPECT_NE(secondsUntil(CoreGame::PLAYING, 8.0), 0.0);
    EXPECT_EQ(core()->state, CoreGame::PLAYING);
}

TEST_F(MatchStates, CornerForTheLocalSideScattersItsPlayersAndWaitsForPass) {
    // Over the visitors' line off a visitor, the defending side, which makes it a local corner.
    ballOverGoalLine(true, 10.0f, visit(0)->gameObject());
    secondsUntil(CoreGame::CORNER_APUNTANDO, 5.0);
    ASSERT_EQ(core()->state, CoreGame::CORNER_APUNTANDO);
    engine::GameObject* taker = core()->restarts.candidateTosaqueBanda.get();
    ASSERT_TRUE(taker && taker->compareTag("PlayerTeam1"));
    EXPECT_NEAR(taker->transform()->position().z, 19.5f, 1e-3f) << "the spot on the side of the crossing";
    // Every local player is an attacker: all of them are in the penalty box but the taker.
    for (auto& p : core()->setup.playersLocal) {
        if (p->gameObject() == taker)
            continue;
        const glm::vec3 pos = p->transform()->position();
        // The box reaches 14 m in from the line at 32, so its players stand at x = 18 or beyond.
        // The small slack is for rounding.
        EXPECT_GE(pos.x, 32.0f - 14.0f - 1e-3f) << p->Name;
        EXPECT_LE(std::abs(pos.z), 14.0f + 1e-3f) << p->Name;
    }
    // Past the computer's 2.1 s, so a local taker who did not wait for the button would be
    // noticed.
    simulate(3.0);
    EXPECT_EQ(core()->state, CoreGame::CORNER_APUNTANDO);
    holdPass(true);
    step(2);
    holdPass(false);
    EXPECT_EQ(core()->state, CoreGame::CORNER_SACANDO);
    EXPECT_TRUE(secondsUntil(CoreGame::CORNER_SACANDO_2, 3.0) > 0.5) << "the run-up lasts the walk back";
    float fastest = 0.0f;
    while (core()->state == CoreGame::CORNER_SACANDO_2) {
        step(1);
        fastest = std::max(fastest, glm::length(ball()->body()->velocity()));
    }
    EXPECT_GT(fastest, 15.0f);
    secondsUntil(CoreGame::PLAYING, 2.0);
    EXPECT_EQ(core()->state, CoreGame::PLAYING);
}

TEST_F(MatchStates, ComputerCornerAfterAComputerCornerFiresAtOnce) {
    // Over the local line off a local player, so the computer takes the corner.
    ballOverGoalLine(false, -10.0f, local(0)->gameObject());
    secondsUntil(CoreGame::CORNER_APUNTANDO, 5.0);
    ASSERT_TRUE(core()->restarts.candidateTosaqueBanda->compareTag("OponentTeam"));
    // The first wait equals that of a first throw-in, 2.1 s. A second throw-in still waits 1.1 s,
    // but a second corner in a row has no wait left, as the last check here shows.
    EXPECT_NEAR(secondsUntil(CoreGame::CORNER_SACANDO, 5.0), 2.1, 2 * kDt);
    // The computer's taker does not walk back: he kicks after one frame.
    EXPECT_LE(secondsUntil(CoreGame::CORNER_SACANDO_2, 1.0), 2 * kDt);
    secondsUntil(CoreGame::PLAYING, 3.0);
    parkAll(Player::MOVE_AUTOMATIC);
    // Crosses on the other side of the goal, so the missing wait does not depend on which corner
    // is used.
    ballOverGoalLine(false, 10.0f, local(0)->gameObject());
    secondsUntil(CoreGame::CORNER_APUNTANDO, 5.0);
    EXPECT_LE(secondsUntil(CoreGame::CORNER_SACANDO, 1.0), 2 * kDt);
}

TEST_F(MatchStates, GoalKickGoesToTheDefendingKeeperAndReachesHalfway) {
    // Over the visitors' line, touched last by the local keeper: the visitors' goal kick.
    ballOverGoalLine(true, 8.0f, keeper(true)->gameObject());
    secondsUntil(CoreGame::SAQUE_PUERTA_CARRERILLA, 5.0);
    ASSERT_EQ(core()->state, CoreGame::SAQUE_PUERTA_CARRERILLA);
    // The keeper comes from the line that was crossed, so at +x it is the visitors' keeper.
    EXPECT_EQ(core()->restarts.goalKeeper.get(), keeper(false)->gameObject());
    EXPECT_EQ(keeper(false)->state, GoalKeeperr::SAQUE_PUERTA);
    for (auto& p : core()->setup.playersLocal)
        EXPECT_EQ(p->state, Player::GO_ORIGIN);
    secondsUntil(CoreGame::PLAYING, 5.0);
    // Once play is on, the keeper must be on his way back to his goal and no longer in the
    // goal-kick state.
    EXPECT_EQ(keeper(false)->state, GoalKeeperr::GO_ORIGIN_GOALKEEPER);
    EXPECT_TRUE(runUntil([&] { return ball()->transform()->position().x < 0.0f; }, 6.0))
        << "the goal kick reaches the half-way line";
}

TEST_F(MatchStates, GoalKickComesDownInTheOtherHalfShortOfItsBox) {
    // Three of each side's, turn about: the visitors' from their line at +x, the local one's from -x.
    for (int round = 0; round < 6; ++round) {
        // Even rounds are the visitors' kicks. The same flag picks the line and the last toucher,
        // since keeper(true) is the local keeper, the opponent at the visitors' line.
        const bool visitors = round % 2 == 0;
        SCOPED_TRACE(visitors ? "visitors' goal kick" : "local goal kick");
        parkAll(Player::MOVE_AUTOMATIC);
        // The other side's keeper touched it last: it is the defending keeper's goal kick.
        ballOverGoalLine(visitors, 8.0f, keeper(visitors)->gameObject());
        secondsUntil(CoreGame::SAQUE_PUERTA_SACANDO, 8.0);
        ASSERT_EQ(core()->state, CoreGame::SAQUE_PUERTA_SACANDO);
        // Follow the ball until it first comes down.
        bool rose = false;
        // Stays 0 if the ball never comes down in time, which then fails the check that it landed
        // beyond halfway.
        float landedAt = 0.0f;
        for (int i = 0; i < 6 * 60; ++i) {
            step(1);
            const glm::vec3 p = ball()->transform()->position();
            // The ball starts near the ground, below the landing height of 0.3. It must first have
            // climbed above 1.5, or the first frame would count as the landing.
            rose = rose || p.y > 1.5f;
            if (rose && p.y < 0.3f) {
                landedAt = p.x;
                break;
            }
        }
        ASSERT_TRUE(rose);
        // The visitors kick towards -x, so a landing at x = -10 counts as 10 m into the other
        // half. The local side's landing keeps its sign.
        const float into = visitors ? -landedAt : landedAt; // metres into the other half
        EXPECT_GT(into, 0.0f);
        // The bound is the front edge of the other side's box, measured from the half-way line.
        EXPECT_LT(into, core()->setup.field.halfLength - core()->setup.field.boxDepth);
        secondsUntil(CoreGame::PLAYING, 5.0);
    }
}

TEST_F(MatchStates, WeakestGoalKickStillReachesHalfway) {
    core()->SetState(CoreGame::CAMERA_SHOW); // nobody interferes
    parkAll(Player::RESTING);
    placeBall({26.5f, 0.11f, 0.0f});
    step(1);
    // The force is applied once and not renewed, so the ball has to cover more than 26.5 m on this
    // one push to pass x = 0.
    ball()->body()->addForce(glm::vec3(-5000.0f, 3000.0f, 0.0f), engine::ForceMode::Force);
    // Keep everybody out of the ball's way.
    for (auto* list : {&core()->setup.playersLocal, &core()->setup.playersVisit})
        for (auto& p : *list)
            p->transform()->setPosition(p->initialPosition + glm::vec3(0, 0, 40.0f));
    // Starts beyond any place on the pitch and keeps the farthest point reached, so a ball that
    // rolls back later does not matter.
    float minX = 100.0f;
    for (int i = 0; i < 480; ++i) {
        step(1);
        minX = std::min(minX, ball()->transform()->position().x);
    }
    EXPECT_LT(minX, 0.0f);
}

TEST_F(MatchStates, GoalScoresPausesAndHandsTheBallToTheConcedingKeeper) {
    // Into the goal at +x, the visitors', so the local side scores.
    rollIntoGoal(1.0f);
    ASSERT_TRUE(runUntil([&] { return core()->state == CoreGame::GOAL; }, 0.5));
    step(1);
    EXPECT_EQ(core()->score_local, 1);
    EXPECT_EQ(engine::Prefs::getInt("Goals"), 1);
    EXPECT_EQ(core()->state, CoreGame::GOAL);
    for (auto& p : core()->setup.playersLocal)
        EXPECT_EQ(p->state, Player::CELEBRATION);
    for (auto& p : core()->setup.playersVisit)
        EXPECT_EQ(p->state, Player::SAD);
    // The ball rolling in again during the pause does not count, and the countdown goes on.
    simulate(2.0);
    // Takes the ball out of the goal first, so that the next roll is a fresh entry and not one
    // that never ended.
    placeBall({0.0f, 0.11f, 0.0f});
    step(1);
    rollIntoGoal(1.0f);
    step(8);
    EXPECT_EQ(core()->score_local, 1);
    EXPECT_EQ(core()->state, CoreGame::GOAL);
    // The pause lasts about 4 s, of which 2 are gone. A second goal that restarted it would leave
    // about 4 here; the tolerance takes up the few frames stepped by hand.
    EXPECT_NEAR(secondsUntil(CoreGame::PREPARE_TO_KICK_OFF, 5.0), 2.0, 0.2);
    step(1);
    EXPECT_EQ(core()->state, CoreGame::KICK_OFF);
    EXPECT_EQ(keeper(false)->state, GoalKeeperr::PASS_HAND);
    EXPECT_EQ(ball()->owner.get(), keeper(false)->gameObject());
    step(1);
    EXPECT_EQ(core()->state, CoreGame::PLAYING);
    // Players choose among these states by themselves in open play, so any of the three shows that
    // the sadness after the goal is over.
    for (auto& p : core()->setup.playersVisit)
        EXPECT_EQ(p->state == Player::MOVE_AUTOMATIC || p->state == Player::STOLE_BALL ||
                      p->state == Player::WAITING_FOR_PASS,
                  true)
            << p->Name;
    EXPECT_FALSE(core()->scoredbylocal);
}

TEST_F(MatchStates, OwnGoalCountsForTheOtherSide) {
    // With a local player as last toucher and the ball in the local goal, the point must follow
    // the goal and not the toucher.
    core()->lastTouched = local(0)->gameObject();
    rollIntoGoal(-1.0f);
    step(8);
    EXPECT_EQ(core()->score_visiting, 1);
    EXPECT_EQ(core()->score_local, 0);
    EXPECT_EQ(engine::Prefs::getInt("Goals"), 0) << "career goals count the player's side only";
}

// secondsToStop is how long the match keeps moving after the end before time is stopped; 0 means
// that it stops in the same frame, as for a draw.
struct EndCase {
    int local, visiting;
    const char* shown;
    double secondsToStop;
};

class MatchEnd : public MatchStates, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MatchEnd, MinuteSixtyOneEndsTheMatchWithItsPanel) {
    const EndCase& c = GetParam();
    core()->score_local = c.local;
    core()->score_visiting = c.visiting;
    // The match ends at 61 x 60 = 3660 on the clock, so it starts one short of that and the end
    // comes about through normal running.
    core()->setup.scorerTime->timeMatch = 61.0f * 60.0f - 1.0f;
    ASSERT_TRUE(runUntil([&] { return core()->end; }, 1.0));
    EXPECT_EQ(engine::Prefs::getInt("ScoreLocal"), c.local);
    EXPECT_EQ(engine::Prefs::getInt("ScoreVisit"), c.visiting);
    // find() serves as the visibility check here and below: a hidden object is not found.
    EXPECT_FALSE(engine::GameObject::find("DualJoysticks")) << "the controls are hidden";
    for (const char* control : {"PassButton", "ShootButton", "PauseMenuButton", "PauseButton"}) {
        SCOPED_TRACE(control);
        EXPECT_FALSE(engine::GameObject::find(control)) << "an in-play control shows over the result";
    }
    EXPECT_TRUE(engine::GameObject::find(c.shown));
    const bool stoppedAtOnce = engine::Time::timeScale() == 0.0f;
    EXPECT_EQ(stoppedAtOnce, c.secondsToStop == 0.0);
    if (c.secondsToStop > 0.0) {
        // Brackets the stop from both sides: at 3.8 s time must still run, and at 4.2 s it must
        // stand still.
        simulate(c.secondsToStop - 0.2);
        EXPECT_GT(engine::Time::timeScale(), 0.0f);
        simulate(0.4);
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        EXPECT_TRUE(engine::GameObject::find("CompletePanel"));
    }
    step(2);
    engine::GameObject* finalScore = engine::GameObject::find("FinalScore");
    ASSERT_NE(finalScore, nullptr) << "the result panel repeats the score";
    // Built with the scoreboard's own formatter, so the two cannot drift apart if the layout of
    // the score changes.
    EXPECT_EQ(finalScore->getComponent<engine::Text>()->text, game::ScoreHUD::scoreLine(c.local, c.visiting));
    // The desktop's pause key cannot start a finished match again behind its result.
    engine::InputEvent esc;
    esc.kind = engine::InputEvent::Kind::Key;
    esc.name = "escape";
    esc.down = true;
    engine::Input::state().push(esc);
    step(2);
    EXPECT_FALSE(engine::GameObject::find("PauseMenu"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const bool won = c.local > c.visiting;
    // The store starts empty for each result, so the totals are exactly what this one match paid.
    EXPECT_EQ(engine::Prefs::getInt("TotalCOins"), won ? 100 : 0) << "the win panel pays its reward";
    EXPECT_FLOAT_EQ(engine::Prefs::getFloat("Matchwon"), won ? 1.0f : 0.0f);
    EXPECT_EQ(core()->state, CoreGame::PLAYING) << "the match never leaves PLAYING";
    simulate(1.0);
    EXPECT_TRUE(core()->end);
}

INSTANTIATE_TEST_SUITE_P(Results, MatchEnd,
                         ::testing::Values(EndCase{2, 1, "Youwin", 4.0}, EndCase{0, 1, "Youlose", 4.0},
                                           EndCase{1, 1, "DrawPanel", 0.0}));

TEST_F(MatchStates, WinnersCelebrateAndEveryoneFreezesAtTheEnd) {
    core()->score_visiting = 1;
    // Already at the limit, so the next frames end the match with the visitors ahead by 1 to 0.
    core()->setup.scorerTime->timeMatch = 61.0f * 60.0f;
    step(3);
    const glm::vec3 before = local(4)->transform()->position();
    const Player::Player_State st = local(4)->state;
    // Well inside the 4 s before time stops after a defeat, so the players stand still because the
    // match is over and not because time does.
    simulate(1.0);
    EXPECT_EQ(local(4)->state, st);
    EXPECT_EQ(local(4)->transform()->position(), before);
    EXPECT_TRUE(visit(0)->animation()->isPlaying("win"));
    EXPECT_FALSE(local(0)->animation()->isPlaying("win"));
}

} // namespace
