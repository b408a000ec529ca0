/*
 * Tests where the keeper stands, how his dive is blended, how large the wall is and where its men
 * go, first as plain function calls and then on live components. The keeper tests place ball,
 * velocity and target by hand, announce the shot through kick and then call fixedUpdate directly,
 * so the arrival time can be read off as distance over speed. Reset has to come before a new shot,
 * because touches and the dive decision are remembered until then. The wall tests keep their own
 * list of the men, since the wall moves them between a used and a spare list.
 */
#include "ShotWorld.h"
#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/Figure.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/Wall.h"
#include "scenes/prefabs/SetPiecePrefabs.h"

#include <cmath>
#include <gtest/gtest.h>

using game::GoalKeeper;

TEST(KeeperStandingPoint, OnTheBisectorAtHisLine) {
    const glm::vec3 L(-3.66f, 0, 0), R(3.66f, 0, 0);
    // The ball lies on the middle axis, so the bisector is that axis and meets the line z = -0.5
    // at x = 0.
    const glm::vec3 centre = game::keeperStandingPoint({0, 0.11f, -22}, L, R, -0.5f);
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.z, -0.5f, 1e-5f);
    for (const glm::vec3 b : {glm::vec3(-12, 0, -18), glm::vec3(14, 0, -25), glm::vec3(3, 0, -17)}) {
        SCOPED_TRACE(b.x);
        const glm::vec3 k = game::keeperStandingPoint(b, L, R, -0.5f);
        EXPECT_NEAR(k.z, -0.5f, 1e-4f);
        EXPECT_EQ(k.y, 0.0f);
        // Angle at the ball between the keeper and a post. The balls in this loop, the posts and
        // the keeper all have y = 0, so it is a flat angle on the ground.
        const auto angle = [&](const glm::vec3& p) {
            return std::acos(glm::dot(glm::normalize(p - b), glm::normalize(k - b)));
        };
        // Equal angles to both posts are what defines the bisector; the keeper's x alone would not
        // show it for a ball off the axis.
        EXPECT_NEAR(angle(L), angle(R), 1e-4f);
    }
    // A ball level with the keeper's line: he stays by the ball's side of the bisector, not behind it.
    const glm::vec3 close = game::keeperStandingPoint({1, 0, -0.2f}, L, R, -0.5f);
    EXPECT_NEAR(close.z, -0.2f, 1e-4f);
}

TEST(KeeperBlend, SideReachAndHeightBands) {
    const struct {
        float dx, y, direction, distance, height;
    } cases[] = {
        {0.05f, 1.0f, 2.0f, 0.0f, 0.7f / 1.5f}, {-0.05f, 1.0f, 0.0f, 0.0f, 0.7f / 1.5f},
        {0.0f, 0.0f, 1.0f, 0.0f, 0.0f},         {0.02f, 2.5f, 1.4f, 0.0f, 1.0f},
        {2.4f, 0.3f, 2.0f, 1.0f, 0.0f},         {-3.5f, 1.8f, 0.0f, 1.0f, 1.0f},
        {1.225f, 1.05f, 2.0f, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        const game::KeeperBlend b = game::keeperBlend(c.dx, c.y, 2.4f, 0.3f, 1.8f);
        EXPECT_NEAR(b.direction, c.direction, 1e-4f);
        EXPECT_NEAR(b.distance, c.distance, 1e-4f);
        EXPECT_NEAR(b.height, c.height, 1e-4f);
    }
}

namespace {
/// A keeper with its twin on the keeper controller of the scenes, a ball body and a target
/// marker set by hand; physics steps are called directly.
struct KeeperFixture : ::testing::Test {
    shottest::BareWorld world;
    GoalKeeper* gk = nullptr;
    engine::GameObject* ball = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::GameObject* target = nullptr;
    engine::GameObject* rearRig = nullptr;
    int hits = 0;
    // Declared after the counter it writes to, so it is built later and destroyed earlier than
    // hits. The event is static and outlives the fixture, which is why the subscription is held as
    // a member.
    engine::Subscription sub = GoalKeeper::EventBallHitGK.subscribe([this] { ++hits; });

    void SetUp() override {
        auto controller = scenes::keeperController();
        auto* twin = engine::GameObject::create("Twin");
        twin->addComponent<engine::Animator>()->setController(controller);
        twin->addComponent<game::GoalKeeperClone>();
        rearRig = engine::GameObject::create("RearRig");
        auto* keeper = engine::GameObject::create("Keeper");
        keeper->addComponent<engine::Animator>()->setController(controller);
        gk = keeper->addComponentWith<GoalKeeper>([&](GoalKeeper& k) { k.backCam = rearRig; });
        ball = engine::GameObject::create("Ball");
        ball->setTag("Ball");
        body = ball->addComponent<engine::Rigidbody>();
        target = engine::GameObject::create("Target");
        world.frames(1);
        // Ball and target are assigned by hand here, and the reset that follows starts the keeper
        // on a fresh turn with both in place.
        gk->_ball = ball->transform();
        gk->_ballTarget = target->transform();
        gk->reset();
        world.frames(1);
    }
    // Sets up the whole shot before the keeper hears of it: position, velocity and target must
    // already be valid when eventShootBegin runs. Distances are along z towards the goal at z = 0.
    void kick(const glm::vec3& ballAt, const glm::vec3& velocity, const glm::vec3& targetAt) {
        ball->transform()->setPosition(ballAt);
        body->setVelocity(velocity);
        target->transform()->setPosition(targetAt);
        gk->eventShootBegin();
    }
    // Name of the state on animator layer 0; the tests read the keeper's decision from it.
    std::string state() const { return gk->_animator->getCurrentAnimatorStateInfo(0).name; }
};
} // namespace

TEST_F(KeeperFixture, ABallStandingStillOrRollingBackNeverTriggersADive) {
    // At speed 0 there is no arrival time to compare with the dive, and at -8 the ball moves away
    // from the goal, so neither may count as arriving soon.
    for (const float vz : {0.0f, -8.0f}) {
        kick({0, 0.11f, -10}, {0, 0, vz}, {1.5f, 1.0f, 0});
        for (int i = 0; i < 50; ++i)
            gk->fixedUpdate();
        EXPECT_EQ(state(), "idle");
        EXPECT_FALSE(gk->_isJumped);
    }
}

TEST_F(KeeperFixture, TheDiveStartsWhenTheBallIsWithinTheDiveDuration) {
    kick({0, 0.5f, -20}, {0, 0, 10}, {1.5f, 1.0f, 0}); // 2 s away: too early
    gk->fixedUpdate();
    EXPECT_EQ(state(), "idle");
    ball->transform()->setPosition({0, 0.5f, -8}); // 0.8 s away, inside the 1 s idle length
    gk->fixedUpdate();
    EXPECT_EQ(state(), "save");
    // The ball arrives after 8 / 10 = 0.8 s, which leaves 0.2 of the 1 s length unused. That
    // remainder, scaled by the predict factor, is how far into the save clip the dive begins.
    EXPECT_NEAR(gk->_startTime, (1.0f - 0.8f) * gk->_predictFactor, 1e-4f);
    EXPECT_NEAR(gk->_animator->getCurrentAnimatorStateInfo(0).normalizedTime, gk->_startTime, 1e-4f);
    const float frozen = gk->_animator->getFloat("direction");
    world.frames(1); // the save state freezes the side
    // The target jumps to the other side, which would swing direction from 2 to 0 if the running
    // save still followed it.
    target->transform()->setPosition({-1.5f, 1.0f, 0});
    gk->fixedUpdate();
    EXPECT_FLOAT_EQ(gk->_animator->getFloat("direction"), frozen);
}

TEST_F(KeeperFixture, ANearTargetIsSavedCentrallyWhateverTheRearCamera) {
    rearRig->setActive(false);
    // A target 0.05 to the side is just at the edge where the blend's distance is still 0, so it
    // counts as central. The ball is 9 / 20 = 0.45 s away, soon enough for a dive.
    kick({0, 0.5f, -9}, {0, 0, 20}, {0.05f, 1.2f, 0});
    gk->fixedUpdate();
    EXPECT_EQ(state(), "save center");
}

TEST_F(KeeperFixture, WithTheRearCameraOffASideTargetGetsNoDive) {
    rearRig->setActive(false);
    kick({0, 0.5f, -9}, {0, 0, 20}, {1.0f, 1.2f, 0});
    gk->fixedUpdate();
    EXPECT_EQ(state(), "idle");
    // The flag is set even though no save is played, so it means that the decision was taken and
    // not that the keeper is in the air.
    EXPECT_TRUE(gk->_isJumped) << "the dive of this shot was decided";
}

TEST_F(KeeperFixture, HandsReachOnlyDuringASaveForTargetsBelowTwoAndAHalf) {
    // Both curves are flat at 1, so a result of 0 can only come from the conditions under test and
    // not from the curve values.
    gk->freeHitWeight = game::Curve{{0.0f, 1.0f}, {1.0f, 1.0f}};
    gk->distanceWeight = game::Curve{{0.0f, 1.0f}, {50.0f, 1.0f}};
    kick({0, 0.5f, -9}, {0, 0, 20}, {1.0f, 1.2f, 0});
    EXPECT_EQ(gk->computeHitWeight(), 0.0f) << "not in a save yet";
    gk->fixedUpdate();
    ASSERT_EQ(state(), "save");
    EXPECT_FLOAT_EQ(gk->computeHitWeight(), 1.0f);
    // Exactly 2.5 already counts as too high; the limit itself is excluded.
    target->transform()->setPosition({1.0f, 2.5f, 0});
    EXPECT_EQ(gk->computeHitWeight(), 0.0f);
    target->transform()->setPosition({1.0f, 1.2f, 0});
    gk->_isTouchedTheBall = 0; // the frame or the keeper touched the ball
    EXPECT_EQ(gk->computeHitWeight(), 0.0f);
}

TEST_F(KeeperFixture, ATouchAfterTheVerdictRaisesNoBallHit) {
    kick({0, 0.5f, -9}, {0, 0, 20}, {0.0f, 1.2f, 0});
    gk->ballTouched();
    EXPECT_EQ(hits, 1);
    // The flag reads the opposite way to its name: 1 means untouched and 0 means touched. A reset
    // puts it back to 1.
    EXPECT_EQ(gk->_isTouchedTheBall, 0);
    gk->eventShootFinish(false, game::Area::None);
    gk->ballTouched();
    EXPECT_EQ(hits, 1);
    gk->reset();
    EXPECT_EQ(gk->_isTouchedTheBall, 1);
}

// The sign of the angle is ignored and each limit belongs to the smaller wall: 9.99 still gives
// six men, 10 gives five. From 40 on the count stays at two.
TEST(WallSize, MenByKickAngleWithBoundariesToTheSmallerWall) {
    const struct {
        float angle;
        int men;
    } cases[] = {{0.0f, 6},  {9.99f, 6},  {10.0f, 5}, {-19.9f, 5}, {20.0f, 4},
                 {30.0f, 3}, {-39.9f, 3}, {40.0f, 2}, {75.0f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(game::wallManCount(c.angle), c.men);
    }
    EXPECT_NEAR(game::wallKickAngle({0, 0, -20}), 0.0f, 1e-4f);
    EXPECT_GT(game::wallKickAngle({-8, 0, -20}), 0.0f) << "a ball on the left";
    EXPECT_LT(game::wallKickAngle({8, 0, -20}), 0.0f);
}

TEST(WallLine, ElevenMetresOutOnTheLineToTheNearPostHalfAMetreApart) {
    const glm::vec3 L(-3.66f, 0, 0), R(3.66f, 0, 0);
    // Straight in front: anchored on the line to the right post, extending towards +x.
    const glm::vec3 ball(0, 0.11f, -22);
    const auto men = game::wallLine(ball, L, R, 6);
    ASSERT_EQ(men.size(), 6u);
    // The ball is 22 from the goal line and the wall 11 from the ball, so the line to the post is
    // halfway across: 3.66 * 11 / 22 = 1.83.
    const float ax = 3.66f * 11.0f / 22.0f;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Man 1, not man 0, stands on the line to the post. Man 0 is half a metre to the other
        // side, at 1.33, and man 5 ends at 3.83.
        EXPECT_NEAR(men[static_cast<std::size_t>(i)].x, ax + 0.5f * static_cast<float>(i - 1), 1e-3f);
        EXPECT_NEAR(men[static_cast<std::size_t>(i)].z, -11.0f, 1e-4f);
        EXPECT_EQ(men[static_cast<std::size_t>(i)].y, 0.0f);
    }
    // On the left: the line to the left post, extending towards the middle (+x).
    const glm::vec3 left(-10, 0, -20);
    const auto l = game::wallLine(left, L, R, 3);
    const glm::vec3 toPost = glm::normalize(L - left);
    // Dividing by the z part makes the 11 metres count along z and not along the slanted line.
    // Here the anchor is at x = -10 + 6.34 * 11 / 20, about -6.51.
    const float t = 11.0f / toPost.z;
    EXPECT_NEAR(l[1].x, left.x + toPost.x * t, 1e-3f);
    EXPECT_NEAR(l[2].x - l[1].x, 0.5f, 1e-4f);
    // On the right: towards -x.
    const auto r = game::wallLine({10, 0, -20}, L, R, 3);
    EXPECT_NEAR(r[2].x - r[1].x, -0.5f, 1e-4f);
}

namespace {
struct WallFixture : ::testing::Test {
    shottest::BareWorld world{7};
    game::Wall* wall = nullptr;
    // Raw pointers in creation order, kept apart from the wall's own lists so that shown can count
    // every man wherever the wall has moved him.
    std::vector<engine::GameObject*> pool;
    void SetUp() override {
        std::vector<engine::Ref<engine::GameObject>> refs;
        for (int i = 0; i < 7; ++i) {
            pool.push_back(engine::GameObject::create("Man"));
            refs.emplace_back(pool.back());
        }
        wall = engine::GameObject::create("Wall")->addComponentWith<game::Wall>(
            [&](game::Wall& w) { w._bodiesEditor = refs; });
    }
    int shown() const {
        int n = 0;
        for (auto* m : pool)
            n += m->activeSelf() ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F(WallFixture, HiddenAtCreationAndConsecutiveWallsNeverShowMoreThanTheirMen) {
    EXPECT_EQ(shown(), 0);
    wall->setIsWall(true);
    EXPECT_EQ(shown(), 7) << "switching on shows the whole pool until the wall is placed";
    wall->setWall({0, 0, -22});
    EXPECT_EQ(shown(), 6);
    // Men in use and spare men must add up to the pool: six and one here, two and five after the
    // next call. A man missing from both lists could not be hidden or reused.
    EXPECT_EQ(wall->_bodies.size() + wall->_bodiesEditor.size(), 7u);
    wall->setWall({-14, 0, -16}); // a wide angle: two men
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(wall->_bodies.size(), 2u);
    EXPECT_EQ(wall->_bodiesEditor.size(), 5u);
    for (auto& b : wall->_bodies)
        EXPECT_NEAR(b->transform()->position().z, -5.0f, 1e-4f);
    wall->setIsWall(false);
    EXPECT_EQ(shown(), 0);
}

TEST_F(KeeperFixture, AlertTriggersDriveTheKeeperModelAndTheJump) {
    auto* model = engine::GameObject::create("PlayerKeeper");
    model->addComponent<engine::Animator>()->setController(scenes::keeperController());
    auto* ballCol = ball->addComponent<engine::SphereCollider>();
    auto* stranger = engine::GameObject::create("Stranger")->addComponent<engine::SphereCollider>();
    auto* jump = gk->gameObject()->addComponent<game::MyKeeperJump>();
    auto* alert =
        engine::GameObject::create("alertCube")->addComponentWith<game::AlertCube>([&](game::AlertCube& a) {
            a.playerkeeper = model;
        });
    auto* normal = engine::GameObject::create("normalcube")->addComponent<game::AlertCube>();
    world.frames(1);

    alert->onTriggerEnter(*stranger); // only the ball sets the trigger off
    // Longer than the 0.2 s delay of the jump, so a jump wrongly started by the stranger would
    // have shown by now.
    world.seconds(0.3);
    EXPECT_FALSE(model->getComponent<engine::Animator>()->getBool("newJump"));
    EXPECT_FALSE(jump->target);

    alert->onTriggerEnter(*ballCol);
    EXPECT_TRUE(model->getComponent<engine::Animator>()->getBool("newJump")) << "on the model it drives";
    EXPECT_FALSE(gk->_animator->getBool("newJump"));
    world.seconds(0.15);
    EXPECT_FALSE(jump->target) << "the jump is worked out 0.2 s later";
    // Together with the 0.15 s before, 0.25 s have passed, which is beyond the 0.2 s delay.
    world.seconds(0.1);
    EXPECT_EQ(jump->target.get(), target->transform());

    normal->onTriggerEnter(*ballCol);
    // A frame runs before the check so that the removal can take effect. The raw jump pointer must
    // not be used from here on; the component is looked up again instead.
    world.frames(1);
    EXPECT_EQ(gk->getComponent<game::MyKeeperJump>(), nullptr) << "the normal trigger ends the jump";
}

TEST_F(WallFixture, KitByCountryAndShirtNumbersFromTwoToTwentyOne) {
    std::vector<engine::Figure*> figs;
    for (auto* m : pool) {
        figs.push_back(m->addComponent<engine::Figure>());
        wall->_renderers.emplace_back(figs.back());
    }
    // Indexed by shirt number, so 23 slots cover 0 to 22. The range assertions below come before
    // the increment and keep a bad number from writing outside the vector.
    std::vector<int> seenNumbers(23, 0);
    for (const game::Country c : {game::Country::Germany, game::Country::CoteDivoire, game::Country::Korea}) {
        SCOPED_TRACE(std::string(game::countryName(c)));
        // Three countries, 20 rounds and seven men make 420 draws over 20 numbers, about 21 for
        // each, so both end numbers are expected to turn up.
        for (int round = 0; round < 20; ++round) {
            wall->setWallUniform(c);
            for (auto* f : figs) {
                EXPECT_EQ(f->kitTexture, "Uniform/UniformFootball_" + std::string(game::countryName(c)));
                ASSERT_GE(f->shirtNumber, 2);
                ASSERT_LE(f->shirtNumber, 21);
                EXPECT_EQ(f->numberTexture, "Numbers/number" + std::to_string(f->shirtNumber));
                ++seenNumbers[static_cast<std::size_t>(f->shirtNumber)];
            }
        }
    }
    EXPECT_GT(seenNumbers[2], 0) << "both ends of the range are drawn";
    EXPECT_GT(seenNumbers[21], 0);
    wall->setWallAlpha(false);
    for (auto* f : figs)
        EXPECT_FLOAT_EQ(f->shirtColor.a, 0.4f);
    wall->setWallAlpha(true);
    for (auto* f : figs)
        EXPECT_FLOAT_EQ(f->shirtColor.a, 1.0f);
}

TEST_F(KeeperFixture, AfterATouchTheHeightStopsFollowingTheTarget) {
    kick({0, 0.5f, -15}, {0, 0, 5}, {1.0f, 0.3f, 0}); // 3 s away: parameters only, no dive yet
    gk->fixedUpdate();
    EXPECT_NEAR(gk->_animator->getFloat("height"), 0.0f, 1e-5f);
    target->transform()->setPosition({2.0f, 1.8f, 0});
    gk->fixedUpdate();
    EXPECT_NEAR(gk->_animator->getFloat("height"), 1.0f, 1e-5f);
    gk->ballTouched();
    // At y = 0.3 the height would fall back to 0 if it were still followed, while the new x
    // changes the reach to 0.45 / 2.35, about 0.19.
    target->transform()->setPosition({0.5f, 0.3f, 0});
    gk->fixedUpdate();
    EXPECT_NEAR(gk->_animator->getFloat("height"), 1.0f, 1e-5f) << "frozen once the ball was touched";
    EXPECT_NEAR(gk->_animator->getFloat("distance"), (0.5f - 0.05f) / (2.4f - 0.05f), 1e-4f)
        << "reach goes on";
    EXPECT_NEAR(gk->_animatorSave->getFloat("distance"), gk->_animator->getFloat("distance"), 1e-6f)
        << "the twin gets the same";
    // The target is still at y = 0.3, so the height can only return to 0 if the reset has lifted
    // the freeze.
    gk->reset();
    gk->eventShootBegin();
    gk->fixedUpdate();
    EXPECT_NEAR(gk->_animator->getFloat("height"), 0.0f, 1e-5f) << "follows again after the reset";
}
