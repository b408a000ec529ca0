/*
 * Tests the player's flick from the first touch to the goal, together with the speed, aim and
 * target formulas behind it. The fixture projects the ball onto the screen and feeds mouseBegin
 * and mouseMove with pixel positions around it. A touch launches the ball once it has moved far
 * enough upward and its ray has left the ball; later moves steer it by adding to its velocity in
 * the frame of the ball's parent. Steering ends at the control limit, and reset prepares the next
 * turn and drops any touch still held.
 */
#include "game/shot/Shoot.h"

#include "ShotWorld.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/Camera.h"
#include "engine/renderdata/Trails.h"
#include "game/shot/CameraManager.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using game::Shoot;

TEST(ShootSpeed, ForwardSpeedGrowsWithDistanceBetweenTheBounds) {
    const struct {
        float distance, speed;
    } cases[] = {{10.0f, 18.0f}, {16.5f, 18.0f}, {23.25f, 24.0f}, {30.0f, 30.0f}, {35.0f, 30.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        // Linear between 18 at 16.5 and 30 at 30, and clamped outside. 23.25 is halfway, 6.75 /
        // 13.5 = 0.5, so the speed is 24.
        EXPECT_NEAR(Shoot::speedForDistance(c.distance, 18.0f, 30.0f, 16.5f, 30.0f), c.speed, 1e-4f);
    }
}

TEST(ShootAim, YawPointsTheFrameFromTheSpotToTheGoalCentre) {
    // At the origin there is no direction to the goal centre, and the function still has to return
    // a definite angle.
    EXPECT_NEAR(Shoot::aimYawDegrees(0.0f, 0.0f), 90.0f, 1e-4f); // a spot at the origin
    EXPECT_NEAR(Shoot::aimYawDegrees(0.0f, -22.0f), 0.0f, 1e-4f);
    for (const glm::vec2 spot : {glm::vec2(-10, -20), glm::vec2(12, -17), glm::vec2(-15, -30)}) {
        SCOPED_TRACE(spot.x);
        const float yaw = glm::radians(Shoot::aimYawDegrees(spot.x, spot.y));
        // Yaw 0 looks along +z and positive yaw turns towards +x, hence sine for x and cosine for
        // z. For the spot (-10, -20) the yaw is about 26.6 degrees. The second component of the
        // spot is its z.
        const glm::vec2 forward(std::sin(yaw), std::cos(yaw));
        const glm::vec2 toGoal = glm::normalize(-spot);
        EXPECT_NEAR(forward.x, toGoal.x, 1e-4f);
        EXPECT_NEAR(forward.y, toGoal.y, 1e-4f);
    }
}

TEST(BallTargetPrediction, ClampsToTheMouthAndRestsAtTheOrigin) {
    const glm::vec3 plane(0.0f), n(0, 0, 1);
    // The ball counts as resting although it still creeps forward. Extrapolated, it would take 20
    // / 0.02 = 1000 s to reach the plane and end far outside the mouth.
    EXPECT_EQ(game::BallTarget::predictTarget({3, 1, -20}, {0.01f, 0.01f, 0.02f}, plane, n), glm::vec3(0.0f));
    // The ball reaches the plane after 20 / 20 = 1 s at (10, 6, 0), which is clamped to x = 5 and
    // y = 3.
    const glm::vec3 wide = game::BallTarget::predictTarget({0, 1, -20}, {10, 5, 20}, plane, n);
    EXPECT_FLOAT_EQ(wide.x, 5.0f);
    EXPECT_FLOAT_EQ(wide.y, 3.0f);
    EXPECT_NEAR(wide.z, 0.0f, 1e-4f);
    // After 1 s this ball would be at y = -4, so the height is raised to 0 while x = -1 is inside
    // the range and stays.
    const glm::vec3 low = game::BallTarget::predictTarget({0, 1, -20}, {-1, -5, 20}, plane, n);
    EXPECT_FLOAT_EQ(low.y, 0.0f);
    EXPECT_NEAR(low.x, -1.0f, 1e-4f);
    // Moving along the plane: no crossing, the marker keeps the ball's x and y on the plane.
    EXPECT_EQ(game::BallTarget::predictTarget({2, 1, -20}, {5, 0, 0}, plane, n), glm::vec3(2, 1, 0));
}

namespace {
/// The free-kick scene with the pointer driven by hand through the flick's input steps.
struct FlickFixture : ::testing::Test {
    shottest::FreeKickWorld world{5};
    Shoot* shoot = nullptr;
    glm::vec3 ball{0.0f};

    void SetUp() override {
        shoot = Shoot::share.get();
        ASSERT_NE(shoot, nullptr);
        world.frames(20); // the ball settles on its spot
        const glm::vec3 p =
            game::CameraManager::share->mainCamera()->worldToScreenPoint(shoot->_cachedTrans->position());
        // The depth from the projection is dropped: pointer positions carry only x and y in
        // pixels, with y growing upward.
        ball = glm::vec3(p.x, p.y, 0.0f);
    }
    int launches() const { return launches_; }

    int launches_ = 0;
    // Declared after launches_, so the counter exists before the callback can run and is destroyed
    // after the subscription ends.
    engine::Subscription sub_ = Shoot::EventShoot.subscribe([this] { ++launches_; });
};
} // namespace

TEST_F(FlickFixture, DownwardOrSidewaysSwipesNeverLaunch) {
    shoot->mouseBegin(ball);
    shoot->mouseMove(ball + glm::vec3(0, -40, 0));
    // From here on the finger moves far sideways but stays 40 pixels below its start, so length
    // alone must not be enough for a launch.
    shoot->mouseMove(ball + glm::vec3(80, -40, 0));
    shoot->mouseMove(ball + glm::vec3(160, -40, 0));
    EXPECT_EQ(launches(), 0);
    shoot->mouseBegin(ball);
    shoot->mouseMove(ball + glm::vec3(200, 0, 0));
    EXPECT_EQ(launches(), 0);
    EXPECT_FALSE(shoot->_isShoot);
}

TEST_F(FlickFixture, ElevenPixelsOffTheBallLaunchesTenAndAHalfDoNot) {
    // Start just above the ball's top so that the ray leaves the ball at once.
    const glm::vec3 start = ball + glm::vec3(0, 60, 0);
    shoot->mouseBegin(start);
    shoot->mouseMove(start + glm::vec3(0, 10.5f, 0));
    EXPECT_EQ(launches(), 0);
    // Only half a pixel further than the last move, yet it launches: the distance is counted from
    // where the touch began and not from the previous move.
    shoot->mouseMove(start + glm::vec3(0, 11.0f, 0));
    EXPECT_EQ(launches(), 1);
    EXPECT_TRUE(shoot->_isShoot);
}

TEST_F(FlickFixture, TheRayMustLeaveTheBallBeforeTheKick) {
    shoot->mouseBegin(ball + glm::vec3(0, -5, 0));
    // 13 pixels would be enough for the distance rule, so only the ray still hitting the ball
    // holds the launch back.
    shoot->mouseMove(ball + glm::vec3(0, 8, 0)); // 13 px up, still on the ball
    EXPECT_EQ(launches(), 0);
}

TEST_F(FlickFixture, RepeatedPositionChangesNothingAndSteeringAddsLiftAndBend) {
    const glm::vec3 start = ball + glm::vec3(0, 60, 0);
    shoot->mouseBegin(start);
    shoot->mouseMove(start + glm::vec3(0, 20, 0));
    ASSERT_EQ(launches(), 1);
    engine::Rigidbody* body = shoot->_ball.get();
    // Velocity is compared in the frame of the ball's parent, where x is sideways and z points
    // along the aim, because steering acts on those axes.
    const glm::vec3 before = body->localVelocity(*shoot->_ballParent);
    const glm::vec3 prePos = shoot->_prePos;
    shoot->mouseMove(start + glm::vec3(0, 20, 0)); // same point again
    EXPECT_EQ(shoot->_prePos, prePos);
    EXPECT_EQ(body->localVelocity(*shoot->_ballParent), before);

    // The last point was (0, 20) from the start, so this move is 30 to the right and 40 up. Each
    // part is turned into velocity by its own factor.
    shoot->mouseMove(start + glm::vec3(30, 60, 0));
    const glm::vec3 after = body->localVelocity(*shoot->_ballParent);
    EXPECT_NEAR(after.y - before.y, 40.0f * shoot->factorUp, 1e-4f);
    EXPECT_NEAR(after.x - before.x, 30.0f * shoot->factorLeftRight * shoot->factorLeftRightMultiply, 1e-4f);
    shoot->mouseMove(start + glm::vec3(30, 30, 0)); // a downward move lowers the ball a third as much
    EXPECT_NEAR(body->localVelocity(*shoot->_ballParent).y - after.y, -30.0f * shoot->factorDown, 1e-4f);
    // The factor shrinks with screen height, so a swipe over the same share of the screen gives
    // the same lift on any display.
    EXPECT_NEAR(shoot->factorUp, 16.32f / static_cast<float>(engine::Screen::height()), 1e-7f);
}

TEST_F(FlickFixture, SteeringEndsForGoodAtTheControlLimit) {
    const glm::vec3 start = ball + glm::vec3(0, 60, 0);
    shoot->mouseBegin(start);
    shoot->mouseMove(start + glm::vec3(0, 20, 0));
    ASSERT_TRUE(shoot->_canControlBall);
    // A ball exactly at the limit already counts as past it.
    shoot->_cachedTrans->setPosition(glm::vec3(0.0f, 1.0f, -shoot->_ballControlLimit)); // at the limit
    shoot->mouseMove(start + glm::vec3(0, 60, 0));
    EXPECT_FALSE(shoot->_canControlBall);
    // The ball is put back well before the limit to show that control, once lost, is not regained
    // by position; the flag is cleared for the rest of the turn.
    shoot->_cachedTrans->setPosition(glm::vec3(0.0f, 1.0f, -20.0f));
    const glm::vec3 v = shoot->_ball->localVelocity(*shoot->_ballParent);
    shoot->mouseMove(start + glm::vec3(0, 120, 0));
    EXPECT_EQ(shoot->_ball->localVelocity(*shoot->_ballParent), v);
}

TEST_F(FlickFixture, ForwardSpeedIsHeldUntilTheNetTakesAThird) {
    const glm::vec3 start = ball + glm::vec3(0, 60, 0);
    shoot->mouseBegin(start);
    shoot->mouseMove(start + glm::vec3(0, 20, 0));
    world.frames(3);
    // z in the parent's frame is the forward direction. The tolerance leaves room for what physics
    // does to the ball between the steps.
    EXPECT_NEAR(shoot->_ball->localVelocity(*shoot->_ballParent).z, shoot->_zVelocity, 0.5f);

    engine::GameObject other("Post");
    other.setTag("Untagged");
    engine::Collision c;
    c.gameObject = &other;
    // A collision with something other than the net leaves the shot running; the tag of the object
    // that was hit decides.
    shoot->onCollisionEnter(c);
    EXPECT_TRUE(shoot->_isShooting);
    other.setTag("Net");
    shoot->_ball->setVelocity(glm::vec3(3.0f, 6.0f, 9.0f));
    // The net ends the shot and leaves a third of the velocity on every axis: (3, 6, 9) becomes
    // (1, 2, 3).
    shoot->onCollisionEnter(c);
    EXPECT_FALSE(shoot->_isShooting);
    const glm::vec3 v = shoot->_ball->velocity();
    EXPECT_NEAR(v.x, 1.0f, 1e-4f);
    EXPECT_NEAR(v.y, 2.0f, 1e-4f);
    EXPECT_NEAR(v.z, 3.0f, 1e-4f);
}

TEST_F(FlickFixture, RandomSpotsStayInTheirBoxWhateverTheSceneSet) {
    shoot->_distanceMinX = -40.0f;
    shoot->_distanceMaxX = 40.0f;
    shoot->awake(); // creation puts the spot box back, whatever the scene set
    // Spots are random, so many draws are checked. The speed has to stay within its bounds too,
    // since it is derived from the distance of the drawn spot.
    for (int i = 0; i < 300; ++i) {
        shoot->reset();
        ASSERT_GE(shoot->BallPositionX(), -15.0f);
        ASSERT_LE(shoot->BallPositionX(), 15.0f);
        ASSERT_GE(shoot->BallPositionZ(), -30.0f);
        ASSERT_LE(shoot->BallPositionZ(), -shoot->_distanceMinZ);
        ASSERT_GE(shoot->_zVelocity, shoot->_speedMin);
        ASSERT_LE(shoot->_zVelocity, shoot->_speedMax);
    }
}

TEST_F(FlickFixture, TurningTheScreenRecomputesTheFactors) {
    engine::Screen::setSize(720, 1280);
    // The new size is picked up during a frame, so one has to run before the factors are read.
    world.frames(1);
    EXPECT_FLOAT_EQ(shoot->screenHeight, 1280.0f);
    EXPECT_NEAR(shoot->factorUp, 16.32f / 1280.0f, 1e-7f);
    // Sideways steering is scaled by the width and lift by the height, so turning the screen
    // changes both.
    EXPECT_NEAR(shoot->factorLeftRight, 15.04f / 720.0f, 1e-7f);
    // The screen size is shared by the whole program, so it is put back for the tests that follow.
    engine::Screen::setSize(1280, 720);
}

TEST(ShootWithoutCamera, ASwipeIsIgnoredNotDereferenced) {
    shottest::BareWorld w;
    auto* parent = engine::GameObject::create("BallParent");
    auto* ballGo = engine::GameObject::create("Ball", parent);
    ballGo->setTag("Ball");
    auto* body = ballGo->addComponent<engine::Rigidbody>();
    Shoot* s = ballGo->addComponentWith<Shoot>([&](Shoot& sh) { sh._ball = body; });
    w.frames(2);
    EXPECT_EQ(s->_mainCam.get(), nullptr);
    s->mouseBegin({600, 80, 0});
    // 120 pixels upward is far beyond the launch distance, so the absent camera is what keeps this
    // swipe from becoming a kick.
    s->mouseMove({600, 200, 0});
    EXPECT_FALSE(s->_isShoot);
}

TEST_F(FlickFixture, ANewTurnReportsSpotSpeedAndTurnInOrderAndBringsTheTrailBackLater) {
    std::vector<std::pair<std::string, float>> seen;
    // Holds the subscriptions until the end of the test. It is declared after seen, so they end
    // before the list they write to is destroyed.
    std::vector<engine::Subscription> subs;
    subs.push_back(Shoot::EventChangeBallX.subscribe([&](float v) { seen.emplace_back("x", v); }));
    subs.push_back(Shoot::EventChangeBallZ.subscribe([&](float v) { seen.emplace_back("z", v); }));
    subs.push_back(Shoot::EventChangeSpeedZ.subscribe([&](float v) { seen.emplace_back("speed", v); }));
    subs.push_back(Shoot::EventDidPrepareNewTurn.subscribe([&] { seen.emplace_back("turn", 0.0f); }));
    // The ball gets speed and spin first, so the zero checks below prove that reset clears them.
    shoot->_ball->setVelocity(glm::vec3(4.0f, 2.0f, 9.0f));
    shoot->_ball->setAngularVelocity(glm::vec3(0.0f, 7.0f, 0.0f));
    shoot->reset(3.0f, -20.0f);

    // Checked with an assertion that stops the test, because the entries are indexed right after
    // it.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("x"), 3.0f));
    EXPECT_EQ(seen[1], std::make_pair(std::string("z"), -20.0f));
    EXPECT_EQ(seen[2].first, "speed");
    EXPECT_EQ(seen[3].first, "turn");
    // The speed follows the spot's distance to the goal centre, not its z alone.
    const float d = std::sqrt(3.0f * 3.0f + 20.0f * 20.0f);
    // The distance is about 20.22, which gives a speed of about 21.31; with z = -20 alone it would
    // be about 21.11.
    EXPECT_NEAR(seen[2].second, 18.0f + 12.0f * (d - 16.5f) / 13.5f, 1e-3f);
    EXPECT_EQ(shoot->_ball->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(shoot->_ball->angularVelocity(), glm::vec3(0.0f));
    EXPECT_NEAR(glm::distance(shoot->_cachedTrans->position(), glm::vec3(3.0f, 0.16f, -20.0f)), 0.0f, 1e-4f);
    EXPECT_EQ(shoot->_ballTarget->position().x, 0.0f);
    EXPECT_TRUE(shoot->_isShooting && shoot->_canControlBall && !shoot->_isShoot);

    // The trail is off on the new spot and comes back after 0.1 s of game time.
    EXPECT_EQ(shoot->_effect->time, 0.0f);
    game::SlowMotion::share->setEnabled(false); // it would put the time scale back every step
    engine::Time::setTimeScale(0.5f);
    world.seconds(0.15);
    EXPECT_EQ(shoot->_effect->time, 0.0f) << "0.075 s of game time so far";
    // 0.25 s of real time at half speed are 0.125 s of game time, past the 0.1 s delay.
    world.seconds(0.1);
    EXPECT_EQ(shoot->_effect->time, 1.0f);
    // Time scale is global state, so it must be back at 1 before another test runs.
    engine::Time::setTimeScale(1.0f);
    game::SlowMotion::share->setEnabled(true);
}

TEST_F(FlickFixture, ANewTouchDuringTheFlightSteersFromTheNewPoint) {
    const glm::vec3 start = ball + glm::vec3(0, 60, 0);
    shoot->mouseBegin(start);
    shoot->mouseMove(start + glm::vec3(0, 20, 0));
    ASSERT_EQ(launches(), 1);
    engine::Rigidbody* body = shoot->_ball.get();
    const glm::vec3 before = body->localVelocity(*shoot->_ballParent);
    // The finger comes down far from where it left the screen: only the moves after it count.
    const glm::vec3 again(200.0f, 150.0f, 0.0f);
    shoot->mouseBegin(again);
    EXPECT_EQ(body->localVelocity(*shoot->_ballParent), before);
    // Only these 10 pixels left and 25 up may count. Measured from the old finger position, the
    // step would be far larger and throw the ball off course.
    shoot->mouseMove(again + glm::vec3(-10.0f, 25.0f, 0.0f));
    const glm::vec3 after = body->localVelocity(*shoot->_ballParent);
    EXPECT_NEAR(after.y - before.y, 25.0f * shoot->factorUp, 1e-4f);
    EXPECT_NEAR(after.x - before.x, -10.0f * shoot->factorLeftRight * shoot->factorLeftRightMultiply, 1e-4f);
    EXPECT_EQ(launches(), 1) << "a kicked ball is not kicked again";
}

TEST_F(FlickFixture, ATouchFromBeforeTheTurnCannotLaunchItsBall) {
    // A finger that went down in the last turn (or on the keeper buttons) and is still held when
    // the new turn is prepared: its moves must not kick the new ball.
    const glm::vec3 start = ball + glm::vec3(0, 60, 0);
    shoot->mouseBegin(start);
    // Without arguments the reset draws a random spot, so the screen position stored by the
    // fixture no longer matches the ball afterwards.
    shoot->reset();
    shoot->mouseMove(start + glm::vec3(0, 40, 0));
    shoot->mouseMove(start + glm::vec3(0, 80, 0));
    EXPECT_EQ(launches(), 0);
    // A move with no touch begun at all does nothing either; a fresh touch launches as usual.
    shoot->mouseEnd();
    shoot->mouseMove(start + glm::vec3(0, 120, 0));
    EXPECT_EQ(launches(), 0);
    // Lets the ball settle and the view catch up before the ball is projected again for the fresh
    // touch.
    world.frames(20);
    const glm::vec3 p =
        game::CameraManager::share->mainCamera()->worldToScreenPoint(shoot->_cachedTrans->position());
    const glm::vec3 fresh = glm::vec3(p.x, p.y, 0.0f) + glm::vec3(0, 60, 0);
    shoot->mouseBegin(fresh);
    shoot->mouseMove(fresh + glm::vec3(0, 20, 0));
    EXPECT_EQ(launches(), 1);
}

TEST_F(FlickFixture, TheNewTurnsBallScreenPositionIsWhereTheCameraShowsTheBall) {
    // Prepared for a new spot, before the camera has moved: the position is the one the camera
    // will show once it stands behind the ball.
    shoot->reset(-9.0f, -27.0f);
    // Must be read before the camera is reset, otherwise the test would compare the camera's view
    // with itself and prove nothing about the prediction.
    const glm::vec2 predicted = shoot->ballScreenPosition();
    game::CameraManager::share->reset();
    const glm::vec3 shown =
        game::CameraManager::share->mainCamera()->worldToScreenPoint(shoot->_cachedTrans->position());
    EXPECT_NEAR(predicted.x, shown.x, 0.5f);
    EXPECT_NEAR(predicted.y, shown.y, 0.5f);
    EXPECT_GT(predicted.y, 0.0f);
    // Screen y grows upward, so this places the ball in the lower half of the screen, with room
    // above it for the upward flick.
    EXPECT_LT(predicted.y, static_cast<float>(engine::Screen::height()) / 2.0f);
}
