/*
 * Calls the steps of a restart one at a time and checks who takes it, where he and the ball are
 * put, how long he waits and what happens when nobody can take it. A test first notes where the
 * ball went out, then calls the set-up step, then the taker's wait, and at last the return to
 * play. What the steps need from the match is handed over in a view built for each call, while the
 * notes and the chosen taker stay in the restart object between calls. Each step answers with what
 * should come next, and the tests act on that answer as the match's controller would.
 */
#include "game/match/MatchRestarts.h"

#include "MatchFixture.h"
#include "game/match/MatchUtil.h"

// The restarts stepped on their own, over the match scene's players and ball, with the test's own
// clock: the scene's controller is never stepped, so nothing but the restart moves anybody.

namespace {
using namespace matchtest;
using engine::GameObject;
using game::GoalKeeperr;
using game::MatchRestarts;
using game::Player;
using game::RestartStep;

enum class Toucher { Nobody, LocalPlayer, VisitingPlayer, LocalKeeper, VisitingKeeper };

class Restarts : public MatchFixture {
protected:
    // The hands are hung on players, so the scene must be there first.
    void SetUp() override {
        MatchFixture::SetUp();
        giveHands();
    }
    /// A hand for every player, so that a throw-in shows where the ball goes.
    void giveHands() {
        // A test that loads the scene again gets new players and must call this again before a
        // throw-in.
        for (auto* list : {&core()->setup.playersLocal, &core()->setup.playersVisit})
            for (auto& p : *list) {
                auto* hand = GameObject::create("Hand", p->gameObject());
                hand->transform()->setLocalPosition(glm::vec3(0.2f, 1.9f, 0.1f));
                p->hand_bone = hand->transform();
            }
    }

    // The values are matched to the view's members by position, so their order counts. Built
    // afresh for each call, it picks up the current last toucher.
    MatchRestarts::View view(float dt = kDt) {
        return {ball(),
                core()->setup.players,
                core()->setup.oponents,
                keeper(true)->gameObject(),
                keeper(false)->gameObject(),
                core()->setup.center,
                core()->setup.field,
                lastTouched_,
                dt};
    }
    // Looks the object up in the scene as it is now, so it is called after a load and not before.
    // Nobody gives null, which the restarts have to accept.
    GameObject* toucher(Toucher t) const {
        switch (t) {
        case Toucher::Nobody: return nullptr;
        case Toucher::LocalPlayer: return local(3)->gameObject();
        case Toucher::VisitingPlayer: return visit(3)->gameObject();
        case Toucher::LocalKeeper: return keeper(true)->gameObject();
        case Toucher::VisitingKeeper: return keeper(false)->gameObject();
        }
        return nullptr;
    }
    /// What the side-line trigger notes when the ball crosses at `p`.
    void outOverSideLine(MatchRestarts& r, const glm::vec3& p) {
        placeBall(p);
        r.postionBanda = glm::vec3(p.x, p.y, p.z < 0.0f ? -20.0f : 20.0f);
    }
    /// What the visitors' goal-line trigger notes when the ball crosses at `p`.
    void outOverVisitorsGoalLine(MatchRestarts& r, const glm::vec3& p) {
        game::Corner_Script* line = nullptr;
        for (auto* cs : GameObject::findObjectsOfType<game::Corner_Script>())
            if (cs->gameObject()->name() == "GoalLineVisit")
                line = cs;
        // This ends only the helper, not the test that called it.
        ASSERT_NE(line, nullptr);
        placeBall(p);
        r.areaCorner = line->area.get();
        r.saque_porteria = line->punto_saque_puerta.get();
        r.goalKeeper = line->goalKeeper.get();
        r.cornerTrigger = line->gameObject();
        // The half of the goal line decides the corner: z 9 takes the upper spot, z -9 the lower.
        r.cornerSource = p.z > 0.0f ? line->upPosition : line->downPosition;
    }
    /// Steps the taker's wait with the test's clock until it is over; returns the seconds waited.
    double waitForTaker(MatchRestarts& r, bool corner, double limit) {
        // The time is added before the step is asked, so a restart taken at once counts as one
        // step and not as zero. If the limit runs out, the returned time is too long for any case
        // and fails there.
        double waited = 0.0;
        while (waited < limit) {
            waited += kDt;
            const RestartStep s = corner ? r.cornerAim(view()) : r.throwInAim(view());
            if (s != RestartStep::Wait) {
                EXPECT_EQ(s, RestartStep::Next);
                break;
            }
        }
        return waited;
    }

    engine::Ref<GameObject> lastTouched_;
};

struct SpotCase {
    const char* what;
    bool sideLine; // else the visitors' goal line, on its upper half
    Toucher last;
    const char* takerTag;
};

// The side that touched the ball last loses the restart, and its keeper counts as one of that
// side. With no touch at all the throw-in goes to the local team, but over the visitors' goal line
// the result is a goal kick, as a corner needs a visitor's touch.
TEST_F(Restarts, EachRestartPutsItsTakerAndTheBallOnItsSpot) {
    const SpotCase cases[] = {
        {"throw-in after a local touch", true, Toucher::LocalPlayer, "OponentTeam"},
        {"throw-in after a keeper's touch", true, Toucher::VisitingKeeper, "PlayerTeam1"},
        {"throw-in nobody touched", true, Toucher::Nobody, "PlayerTeam1"},
        {"corner after a visitor's touch", false, Toucher::VisitingPlayer, "PlayerTeam1"},
        {"goal kick after a local touch", false, Toucher::LocalPlayer, "GoalKeeper_Opponent"},
        {"goal kick after the local keeper's touch", false, Toucher::LocalKeeper, "GoalKeeper_Opponent"},
        {"goal kick nobody touched", false, Toucher::Nobody, "GoalKeeper_Opponent"},
    };
    for (const SpotCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, so that no taker, held ball or moved player is left from the
        // one before.
        load();
        giveHands();
        MatchRestarts r;
        lastTouched_ = toucher(c.last);
        RestartStep step = RestartStep::Wait;
        if (c.sideLine) {
            outOverSideLine(r, {6.0f, 0.11f, 20.4f});
            step = r.throwInSetup(view());
        } else {
            outOverVisitorsGoalLine(r, {32.4f, 0.11f, 9.0f});
            // For a corner this call already does the set-up. Only a goal kick needs the second
            // call, and after either path the answer must be the same.
            step = r.cornerDecide(view());
            if (step == RestartStep::GoalKick)
                step = r.goalKickSetup(view());
        }
        ASSERT_EQ(step, RestartStep::Next);
        GameObject* taker = r.candidateTosaqueBanda.get();
        ASSERT_NE(taker, nullptr);
        EXPECT_TRUE(taker->compareTag(c.takerTag)) << taker->name();
        // The local side is known by two tags, one for field players and one for the keeper.
        EXPECT_EQ(r.isLocal(), taker->compareTag("PlayerTeam1") || taker->compareTag("GoalKeeper"));
        EXPECT_TRUE(ball()->isHeld());
        const glm::vec3 at = taker->transform()->position();
        const glm::vec3 b = ball()->transform()->position();
        if (c.sideLine) {
            EXPECT_FLOAT_EQ(at.x, 6.0f) << "the throw is taken where the ball crossed";
            // The ball went out at 20.4, but the throw is taken from 20.
            EXPECT_FLOAT_EQ(at.z, 20.0f) << "from the line";
            const Player* p = taker->getComponent<Player>();
            EXPECT_EQ(p->state, Player::SAQUE_BANDA);
            EXPECT_LT(glm::distance(b, p->hand_bone->position()), 1e-4f) << "the ball is in his hands";
        } else if (taker->compareTag("PlayerTeam1")) {
            EXPECT_FLOAT_EQ(at.x, r.cornerSource.x);
            EXPECT_FLOAT_EQ(at.z, r.cornerSource.z);
            EXPECT_FLOAT_EQ(b.x, r.cornerSource.x) << "the ball lies on the corner spot";
            EXPECT_FLOAT_EQ(b.z, r.cornerSource.z);
            // Its centre is one radius up, so it rests on the grass.
            EXPECT_FLOAT_EQ(b.y, ball()->radius());
        } else {
            const glm::vec3 spot = r.saque_porteria->transform()->position();
            EXPECT_LT(glm::distance(b, spot), 1e-4f) << "the ball lies on the goal-kick spot";
            // Measured on the pitch plane, so the height of the spot does not matter.
            EXPECT_NEAR(game::flatDistance(at, spot), 1.0f, 1e-3f) << "the keeper stands a stride behind";
            EXPECT_EQ(taker->getComponent<GoalKeeperr>()->state, GoalKeeperr::SAQUE_PUERTA);
        }
    }
}

// Each case is a restart of the local side, first with PASS held and then without. The same
// restart object goes through all four, so a wait that was not set back to zero would make a later
// one too short.
TEST_F(Restarts, TheUsersRestartWaitsForPassAndIsTakenForHimAfterEightSeconds) {
    struct Case {
        const char* what;
        bool corner;
        bool pass;
        double low, high; // the wait, seconds
    };
    const Case cases[] = {
        {"throw-in, PASS held", false, true, 0.0, kDt},
        {"throw-in left alone", false, false, 8.0, 8.0 + 2 * kDt},
        {"corner, PASS held", true, true, 0.0, kDt},
        {"corner left alone", true, false, 8.0, 8.0 + 2 * kDt},
    };
    MatchRestarts r;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No toucher gives the local side the throw-in, a visitor's touch gives it the corner; the
        // user's side has to be the taker for the wait to apply.
        lastTouched_ = c.corner ? visit(3)->gameObject() : nullptr;
        if (c.corner) {
            outOverVisitorsGoalLine(r, {32.4f, 0.11f, -9.0f});
            ASSERT_EQ(r.cornerDecide(view()), RestartStep::Next);
        } else {
            outOverSideLine(r, {-4.0f, 0.11f, -20.4f});
            ASSERT_EQ(r.throwInSetup(view()), RestartStep::Next);
        }
        ASSERT_TRUE(r.isLocal());
        // Set directly on the ball, since no controller is running here to read a key.
        ball()->bPassButton = c.pass;
        const double waited = waitForTaker(r, c.corner, 20.0);
        // The small margins take up the rounding from adding many steps.
        EXPECT_GE(waited, c.low - 1e-6);
        EXPECT_LE(waited, c.high + 1e-6);
        EXPECT_TRUE(ball()->isHeld()) << "the ball leaves him only with his kick";
        EXPECT_EQ(r.backToPlay(view()), RestartStep::PlayOn);
    }
}

// With empty lists and no keepers each restart has to give up at once: it answers that play goes
// on, logs it, and leaves a loose ball at a place inside the pitch or on the restart's spot.
TEST_F(Restarts, RestartNobodyCanTakeGoesOnWithTheBallInPlay) {
    const std::vector<engine::Ref<GameObject>> nobody;
    enum Kind { ThrowIn, Corner, GoalKickNoKeeper, GoalKickNoKeeperNorSpot };
    struct Case {
        const char* what;
        Kind kind;
    };
    // A ball left where it went out would call the same restart again at once, for ever.
    for (const Case& c : {Case{"throw-in with no players", ThrowIn}, Case{"corner with no players", Corner},
                          Case{"goal kick with no keeper", GoalKickNoKeeper},
                          Case{"goal kick with neither keeper nor spot", GoalKickNoKeeperNorSpot}}) {
        SCOPED_TRACE(c.what);
        MatchRestarts r;
        LogCapture log;
        lastTouched_ = visit(3)->gameObject();
        MatchRestarts::View v{
            ball(),       nobody, nobody, nullptr, nullptr, core()->setup.center, core()->setup.field,
            lastTouched_, kDt};
        RestartStep step = RestartStep::Wait;
        glm::vec3 expected{0.0f};
        if (c.kind == ThrowIn) {
            outOverSideLine(r, {3.0f, 0.11f, 20.4f});
            step = r.throwInSetup(v);
            // The line is at 20, so the ball comes to rest one metre inside it, at the x where it
            // crossed.
            expected = glm::vec3(3.0f, ball()->radius(), 19.0f); // a little inside the line
        } else {
            outOverVisitorsGoalLine(r, {32.4f, 0.11f, 9.0f});
            if (c.kind == Corner) {
                step = r.cornerDecide(v);
                expected = glm::vec3(r.cornerSource.x, ball()->radius(), r.cornerSource.z);
            } else {
                // Read before the spot may be cleared below, because the expected place is worked
                // out from it.
                const glm::vec3 spot = r.saque_porteria->transform()->position();
                r.goalKeeper = nullptr;
                if (c.kind == GoalKickNoKeeperNorSpot)
                    r.saque_porteria = nullptr;
                // Called directly: the last touch was a visitor's, so the deciding step would make
                // this a corner.
                step = r.goalKickSetup(v);
                // With a spot the ball goes there, lowered or raised to rest on the grass. Without
                // one it keeps its z of 9 and is brought in from x 32.4 to 31.
                expected = c.kind == GoalKickNoKeeper ? glm::vec3(spot.x, ball()->radius(), spot.z)
                                                      : glm::vec3(31.0f, ball()->radius(), 9.0f);
            }
        }
        // Not the usual answer for a finished set-up, which would lead on to a wait for a taker
        // who does not exist.
        EXPECT_EQ(step, RestartStep::PlayOn);
        EXPECT_TRUE(log.contains("play goes on"));
        EXPECT_LT(glm::distance(ball()->transform()->position(), expected), 1e-4f);
        EXPECT_FALSE(ball()->isHeld()) << "the ball is loose";
    }
}

} // namespace
