/*
 * Tests the judge that decides whether a kick is a goal, in which area it went in, and when a
 * missed kick is over. JudgeFixture drives it by hand: eventShoot() opens a kick, the test places
 * the ball and sets its velocity, and judge(dt) examines one frame. Verdicts arrive through
 * EventFinishShoot and are collected in a vector, so a test can check both the result and that
 * just one was raised. Position and velocity are set separately, which lets a test trigger one
 * rule while holding the others back. The final test uses a complete free kick world and checks
 * the icon and glowing areas shown for a goal.
 */
#include "game/shot/GoalDetermine.h"

#include "ShotWorld.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/Material.h"
#include "engine/renderdata/MeshRenderer.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/Shoot.h"

#include <gtest/gtest.h>
#include <vector>

using game::Area;
using game::GoalDetermine;

namespace {
/// A judge with a 7.32 x 2.44 goal, its five area boxes, and a ball whose position and speed
/// the test sets; frames are judged by hand.
struct JudgeFixture : ::testing::Test {
    // Declared first, so the world exists before the objects made in it and is destroyed after the
    // other members.
    shottest::BareWorld world;
    GoalDetermine* judge = nullptr;
    engine::GameObject* ball = nullptr;
    engine::Rigidbody* body = nullptr;
    std::vector<std::pair<bool, Area>> verdicts;
    // Declared after verdicts, so the vector already exists when the handler is registered and is
    // destroyed later than the subscription.
    engine::Subscription sub =
        GoalDetermine::EventFinishShoot.subscribe([this](bool g, Area a) { verdicts.emplace_back(g, a); });

    engine::Transform* point(const glm::vec3& p) {
        auto* go = engine::GameObject::create("Point");
        go->transform()->setPosition(p);
        return go->transform();
    }
    // Turns two opposite corners into a centre and a size. The top area from (-1.8, 1.6, -0.2) to
    // (1.8, 2.44, 1.0) gets position (0, 2.02, 0.4) and scale (3.6, 0.84, 1.2).
    engine::MeshRenderer* box(const glm::vec3& lo, const glm::vec3& hi) {
        auto* go = engine::GameObject::create("Area");
        go->transform()->setPosition((lo + hi) * 0.5f);
        go->transform()->setLocalScale(hi - lo);
        return go->addComponent<engine::MeshRenderer>();
    }
    void SetUp() override {
        ball = engine::GameObject::create("Ball"); // a root, so positions read back exactly
        body = ball->addComponent<engine::Rigidbody>();
        ball->addComponentWith<game::Shoot>([&](game::Shoot& s) { s._ball = body; });
        judge = engine::GameObject::create("Judge")->addComponentWith<GoalDetermine>([&](GoalDetermine& j) {
            // The five points bound the goal: x between the posts at -3.66 and 3.66, y from the
            // ground at 0 to the bar at 2.44, and z up to the back plane at 2. Kicks start at
            // negative z and move towards larger z.
            j._pointLeft = point({-3.66f, 0, 0});
            j._pointRight = point({3.66f, 0, 0});
            j._pointUp = point({0, 2.44f, 0});
            j._pointDown = point({0, 0, 0});
            j._pointBack = point({0, 0, 2});
            // The top box and the two corner boxes overlap by 0.3 in x, for example from -1.8 to
            // -1.5 on the left. The order test depends on this overlap.
            j._areaTop = box({-1.8f, 1.6f, -0.2f}, {1.8f, 2.44f, 1.0f});
            j._areaLeft = box({-3.66f, 0, -0.2f}, {-2.2f, 1.6f, 1.0f});
            j._areaRight = box({2.2f, 0, -0.2f}, {3.66f, 1.6f, 1.0f});
            j._areaCornerLeft = box({-3.66f, 1.6f, -0.2f}, {-1.5f, 2.44f, 1.0f});
            j._areaCornerRight = box({1.5f, 1.6f, -0.2f}, {3.66f, 2.44f, 1.0f});
        });
        world.frames(1);
        judge->_ball = ball->transform();
    }
    /// Kick from `from`, then judge one frame with the ball at `to`.
    void shotTo(const glm::vec3& from, const glm::vec3& to, float dt = 1.0f / 60.0f) {
        // The starting position must be set before eventShoot(), so that the kick opens with the
        // ball in front of the goal and not where the previous case left it.
        ball->transform()->setPosition(from);
        judge->eventShoot();
        ball->transform()->setPosition(to);
        judge->judge(dt);
    }
    /// Judges `seconds` of frames with the ball moved by `step` each frame.
    void roll(const glm::vec3& step, float seconds, float dt = 1.0f / 60.0f) {
        // Stops as soon as the judge clears _goalCheck, so a long roll doesn't go on judging a
        // finished kick. At the default dt, one second is about 60 frames.
        for (float t = 0.0f; t < seconds && judge->_goalCheck; t += dt) {
            ball->transform()->setPosition(ball->transform()->position() + step);
            judge->judge(dt);
        }
    }
};
} // namespace

// A ball exactly on a post, the bar or the ground line is not in the goal, while one exactly on
// the back plane is. The points 1 cm inside the frame at z = 0 show that the goal line itself
// already counts.
TEST_F(JudgeFixture, FrameAndGroundAreOutsideTheBackPlaneIsInside) {
    const struct {
        glm::vec3 p;
        bool goal;
    } cases[] = {
        {{-3.66f, 1.0f, 0.3f}, false}, {{3.66f, 1.0f, 0.3f}, false}, {{0.0f, 2.44f, 0.3f}, false},
        {{0.0f, 0.0f, 0.3f}, false},   {{0.0f, 1.0f, 2.0f}, true},   {{0.0f, 1.0f, 2.01f}, false},
        {{-3.65f, 2.43f, 0.0f}, true}, {{0.0f, 0.01f, 0.0f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << "," << c.p.z);
        verdicts.clear();
        shotTo({0, 0.2f, -20}, c.p);
        if (c.goal) {
            // A goal is announced in the very frame that finds the ball inside, without waiting.
            ASSERT_EQ(verdicts.size(), 1u);
            EXPECT_TRUE(verdicts[0].first);
        } else {
            EXPECT_TRUE(verdicts.empty()); // not yet: past the line outside the frame waits a second
            // The ball rests where it is for 1.1 s, just over the one second needed to call the
            // kick a miss.
            roll({0, 0, 0}, 1.1f);
            ASSERT_EQ(verdicts.size(), 1u);
            EXPECT_EQ(verdicts[0], std::make_pair(false, Area::None));
        }
        // Clears the judge so that time counted in this case can't shorten the wait in the next
        // one.
        judge->reset();
    }
}

TEST_F(JudgeFixture, AreasAreTakenInTheirOrder) {
    const struct {
        glm::vec3 p;
        Area area;
    } cases[] = {
        {{-1.6f, 2.0f, 0.1f}, Area::Top}, // in Top and CornerLeft: Top comes first
        {{1.6f, 2.0f, 0.1f}, Area::Top},         {{-3.0f, 0.5f, 0.1f}, Area::Left},
        {{3.0f, 0.5f, 0.1f}, Area::Right},       {{-3.0f, 2.0f, 0.1f}, Area::CornerLeft},
        {{3.0f, 2.0f, 0.1f}, Area::CornerRight}, {{0.0f, 0.8f, 0.1f}, Area::Normal},
    };
    // There is no reset() between these cases, so eventShoot() alone has to open a new kick after
    // a verdict. The point (0, 0.8, 0.1) lies in none of the boxes and therefore gives Normal.
    for (const auto& c : cases) {
        SCOPED_TRACE(game::areaName(c.area));
        verdicts.clear();
        shotTo({0, 0.2f, -20}, c.p);
        ASSERT_EQ(verdicts.size(), 1u);
        EXPECT_EQ(verdicts[0], std::make_pair(true, c.area));
    }
}

TEST_F(JudgeFixture, AFrameTouchOnTheWayInIsACornerAtTheContactPoint) {
    ball->transform()->setPosition({0, 0.2f, -20});
    judge->eventShoot();
    // The touch has to come after eventShoot(), since touches are kept only while a kick is being
    // judged.
    judge->hitPole(Area::Top, {0.5f, 2.44f, 0.0f});
    // This point lies in no area box and would count as Normal. The remembered touch turns it into
    // a corner, reported as CornerLeft even though the bar was hit right of the middle.
    ball->transform()->setPosition({0.5f, 1.0f, 0.2f});
    judge->judge(1.0f / 60.0f);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0], std::make_pair(true, Area::CornerLeft));
    EXPECT_EQ(judge->_contactPointWithPole, glm::vec3(0.5f, 2.44f, 0.0f));
    // A touch while nothing is judged is not remembered.
    judge->hitPole(Area::Left, {9, 9, 9});
    EXPECT_EQ(judge->_poleArea, Area::Top);
    EXPECT_EQ(judge->_contactPointWithPole, glm::vec3(0.5f, 2.44f, 0.0f));
}

TEST_F(JudgeFixture, ABallSentBackIsOverAboutOneSecondAfterItStopsAdvancing) {
    ball->transform()->setPosition({0, 0.5f, -10});
    judge->eventShoot();
    body->setVelocity({0, 0, 20});
    // About 18 frames of 0.3 bring the ball from z = -10 to about -4.6, still in front of the
    // line, so no verdict is due.
    roll({0, 0, 0.3f}, 0.3f);
    EXPECT_TRUE(verdicts.empty());
    body->setVelocity({0, 0, -5});
    // The ball now retreats. After 0.98 s the kick must still be open, and the next 0.1 s brings
    // it to 1.08 s, past the limit of about one second.
    roll({0, 0, -0.1f}, 0.98f);
    EXPECT_TRUE(verdicts.empty());
    roll({0, 0, -0.1f}, 0.1f);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0], std::make_pair(false, Area::None));
    roll({0, 0, -0.1f}, 2.0f);
    EXPECT_EQ(verdicts.size(), 1u) << "one verdict per kick";
}

TEST_F(JudgeFixture, ASlowBallDriftingWideIsOverAFastOneIsNot) {
    for (const bool slow : {true, false}) {
        SCOPED_TRACE(slow ? "slow" : "fast");
        verdicts.clear();
        // x = 4.5 is 0.84 outside the post at 3.66, and z stays in front of the line for the whole
        // roll, so the rule for balls past the line plays no part.
        ball->transform()->setPosition({4.5f, 0.11f, -6});
        judge->eventShoot();
        body->setVelocity(slow ? glm::vec3(0.5f, 0, 1.0f) : glm::vec3(0.5f, 0, 15.0f)); // squared 1.25 / 225
        // Both runs move the ball along the same path. Only the velocity on the body differs, so
        // the verdict must come from the speed and not from the distance covered.
        roll({0.01f, 0, 0.01f}, 1.2f);
        if (slow) {
            ASSERT_EQ(verdicts.size(), 1u);
            EXPECT_EQ(verdicts[0], std::make_pair(false, Area::None));
        } else {
            EXPECT_TRUE(verdicts.empty());
        }
        judge->reset();
    }
    // The allowance is a step near 0.3: still 0 at 0.29, already 4 at 0.3, and 10 at 2.0.
    EXPECT_FLOAT_EQ(GoalDetermine::sideAllowance(0.29f), 0.0f);
    EXPECT_FLOAT_EQ(GoalDetermine::sideAllowance(0.3f), 4.0f);
    EXPECT_FLOAT_EQ(GoalDetermine::sideAllowance(2.0f), 10.0f);
}

TEST_F(JudgeFixture, ResetBeforeTheVerdictRaisesNothingAndANewKickStartsAfresh) {
    shotTo({0, 0.2f, -20}, {5.0f, 1.0f, 0.5f}); // wide, past the line
    // 0.6 s is too short for a verdict, so the reset meets a kick with time already counted.
    roll({0, 0, 0}, 0.6f);
    judge->reset();
    roll({0, 0, 0}, 2.0f);
    EXPECT_TRUE(verdicts.empty());
    shotTo({0, 0.2f, -20}, {5.0f, 1.0f, 0.5f});
    // If the old 0.6 s survived the reset, this would reach 1.5 s and raise a verdict. Starting
    // from zero, 0.9 s stays open and the next 0.2 s ends the kick.
    roll({0, 0, 0}, 0.9f);
    EXPECT_TRUE(verdicts.empty()) << "the new kick's counter starts from zero";
    roll({0, 0, 0}, 0.2f);
    EXPECT_EQ(verdicts.size(), 1u);
}

TEST_F(JudgeFixture, TimePastTheLineOutsideTheFrameAddsUpAcrossStretches) {
    shotTo({0, 0.2f, -20}, {5.0f, 1.0f, 0.5f}); // wide, past the line
    roll({0, 0, 0}, 0.6f);
    // Back in front of the line and coming fast: the other rules hold their counts at zero.
    body->setVelocity({0, 0, 20});
    ball->transform()->setPosition({5.0f, 1.0f, -0.5f});
    judge->judge(1.0f / 60.0f);
    // About nine frames of 0.05 move z from -0.5 to about -0.05. The assertion below guards this
    // setup, because crossing the line here would add to the count.
    roll({0, 0, 0.05f}, 0.15f);
    ASSERT_LT(ball->transform()->position().z, 0.0f);
    EXPECT_TRUE(verdicts.empty());
    // Past the line again: the 0.6 s already counted still count.
    ball->transform()->setPosition({5.0f, 1.0f, 0.5f});
    // 0.6 + 0.35 = 0.95 s is still short of one second, and another 0.1 s passes it. Without the
    // earlier stretch, 0.45 s would not be enough.
    roll({0, 0, 0}, 0.35f);
    EXPECT_TRUE(verdicts.empty());
    roll({0, 0, 0}, 0.1f);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0], std::make_pair(false, Area::None));
}

TEST_F(JudgeFixture, APoleReportsBallTouchesOnlyAndCancelsTheKeepersTouch) {
    auto* keeper = engine::GameObject::create("Keeper")->addComponent<game::GoalKeeper>();
    auto* pole = engine::GameObject::create("Crossbar")->addComponentWith<game::Pole>([](game::Pole& p) {
        p._myPole = Area::Top;
    });
    world.frames(1);
    // One collision object serves both calls and just its tag changes, so the different results
    // can only come from the tag.
    engine::GameObject other("Glove");
    other.setTag("Player");
    engine::Collision c;
    c.gameObject = &other;
    c.transform = other.transform();
    c.contacts.push_back({glm::vec3(0.3f, 2.44f, 0.0f), glm::vec3(0, -1, 0), 0.0f});

    ball->transform()->setPosition({0, 0.2f, -20});
    judge->eventShoot();
    pole->onCollisionEnter(c); // not the ball: ignored
    EXPECT_EQ(judge->_poleArea, Area::None);
    EXPECT_EQ(keeper->_isTouchedTheBall, 1);
    other.setTag("Ball");
    // With the Ball tag the pole passes its own area and the first contact point to the judge, and
    // the keeper's touch goes from 1 back to 0.
    pole->onCollisionEnter(c);
    EXPECT_EQ(judge->_poleArea, Area::Top);
    EXPECT_EQ(judge->_contactPointWithPole, glm::vec3(0.3f, 2.44f, 0.0f));
    EXPECT_EQ(keeper->_isTouchedTheBall, 0);
}

TEST(GoalPresentation, IconGrowsForASecondAndTheAreasGlowForTwo) {
    shottest::FreeKickWorld w(6);
    GoalDetermine* judge = GoalDetermine::share.get();
    ASSERT_NE(judge, nullptr);
    engine::GameObject* icon = judge->_successIcon.get();
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->activeSelf()) << "hidden from the start";
    const std::vector<engine::MeshRenderer*> effects = {
        judge->_effectTop.get(), judge->_effectLeft.get(), judge->_effectRight.get(),
        judge->_effectCornerLeft.get(), judge->_effectCornerRight.get()};
    for (auto* e : effects)
        ASSERT_NE(e, nullptr);
    const struct {
        Area area;
        bool critical;
    } cases[] = {{Area::Normal, false}, {Area::None, false}, {Area::Top, true}, {Area::CornerRight, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(game::areaName(c.area));
        const glm::vec3 at(1.0f, 1.2f, 0.3f);
        // Each case runs for 0.5 + 0.55 + 0.85 + 0.15 = 2.05 s, so the icon and the glow of one
        // case have ended before the next begins.
        judge->setGoalSuccesIcon(c.area, at);
        EXPECT_TRUE(icon->activeSelf());
        EXPECT_EQ(icon->transform()->position(), at);
        // Normal and None share the normal centre texture, while the two named areas use the
        // critical one.
        EXPECT_EQ(judge->_matCenter->mainTexture, c.critical ? judge->_centerCritical : judge->_centerNormal);
        EXPECT_EQ(icon->transform()->localScale(), glm::vec3(0.6f, 0.6f, 1.0f));
        for (auto* e : effects)
            EXPECT_TRUE(e->visible);
        for (auto* e : {judge->_effectTop.get(), judge->_effectCornerLeft.get()}) {
            const engine::Color tint = e->sharedMaterial()->getColor("_TintColor");
            EXPECT_FLOAT_EQ(tint.a, 50.0f / 255.0f);
        }
        // The tint alpha is 50/255, about 0.196, so the product reaches 0.19 only if the main
        // colour's alpha is nearly 1.
        for (auto* e : effects) // the glow the window shows: main alpha times the tint's
            EXPECT_GE(e->sharedMaterial()->color.a * e->sharedMaterial()->getColor("_TintColor").a, 0.19f);
        // Halfway through the growth the scale is 0.6 + 0.5 x 0.3 = 0.75. Depth isn't scaled and
        // stays at 1.
        w.seconds(0.5);
        EXPECT_NEAR(icon->transform()->localScale().x, 0.75f, 0.02f) << "linear growth to 0.9 over 1 s";
        EXPECT_EQ(icon->transform()->localScale().z, 1.0f);
        w.seconds(0.55);
        EXPECT_FALSE(icon->activeSelf()) << "hidden when the growth ends";
        w.seconds(0.85);
        for (auto* e : effects)
            EXPECT_TRUE(e->visible) << "still lit at 1.9 s";
        w.seconds(0.15);
        for (auto* e : effects)
            EXPECT_FALSE(e->visible) << "off after 2 s";
    }
}
