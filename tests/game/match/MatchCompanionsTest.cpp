/*
 * Checks the small components around the match, and helper calls of the controller, the players
 * and the keepers, inside a freshly loaded match scene. The fixture brings that scene into open
 * play and moves the outfield players away, so that what happens to the ball comes from the part
 * under test. Collision and trigger handlers are called directly with built reports or borrowed
 * colliders, while parts driven by time run through step and simulate at 1/60 s a frame. The ball,
 * the players and the time scale are shared state, so the case tables put the starting state back
 * before each row.
 */
#include "game/match/MatchCompanions.h"

#include "MatchFixture.h"
#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/renderdata/Material.h"
#include "engine/renderdata/MeshRenderer.h"
#include "game/scenery/Scenery.h"

namespace {
using namespace matchtest;
using engine::GameObject;
using game::CoreGame;
using game::GoalKeeperr;
using game::Player;

class Companions : public MatchFixture {
protected:
    void SetUp() override {
        // The base SetUp has to come first: it builds the engine and loads the scene in which
        // core() and ball() look up their objects.
        MatchFixture::SetUp();
        core()->SetState(CoreGame::PLAYING);
        for (auto* list : {&core()->setup.playersLocal, &core()->setup.playersVisit})
            for (auto& p : *list) {
                // The home point moves together with the player. If the transform alone were
                // moved, anything that sends him home would bring him back towards the ball.
                p->initialPosition.z += 60.0f;
                p->transform()->setPosition(p->initialPosition);
                p->state = Player::CHANGE_DIRECTION;
            }
        // At height 0.11 the ball is placed low over the centre, at rest and without an owner;
        // tests that need an owner or a speed set it afterwards.
        placeBall({0.0f, 0.11f, 0.0f});
        step(1);
    }
    /// A contact report from the ball, as the physics gives it.
    engine::Collision fromBall(float speed) const {
        engine::Collision c;
        c.gameObject = ball()->gameObject();
        c.rigidbody = ball()->body();
        // The whole speed lies on x, so the length of the relative velocity equals `speed` exactly
        // and a case can name the impact it wants.
        c.relativeVelocity = glm::vec3(speed, 0.0f, 0.0f);
        return c;
    }
};

TEST_F(Companions, ShadowLiesFlatAndScrollMovesItsTexture) {
    auto* parent = GameObject::create("Tilted");
    // All three angles are non-zero, so a shadow that merely took over its parent's rotation, or
    // undid one axis of it, would fail the check below.
    parent->transform()->setEulerAngles(glm::vec3(20.0f, 70.0f, 10.0f));
    auto* shadow = GameObject::create("Shadow", parent);
    shadow->addComponent<game::Shadow>();
    auto* scroller = GameObject::create("Scroller");
    auto* sc = scroller->addComponent<game::Scroll>();
    sc->_mat = engine::Material::create();
    sc->speed = 0.5f;
    simulate(1.0);
    const glm::vec3 down = shadow->transform()->rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(down.y, 1.0f, 1e-4f) << "the sprite's face points up whatever the parent";
    // 60 frames at speed 0.5 add up to 1 s x 0.5 = 0.5, with a negative sign. One frame moves the
    // offset by about 0.008, so the tolerance of 0.02 forgives a frame or two at the start.
    EXPECT_NEAR(sc->_mat->textureOffset.x, -0.5f, 0.02f);
    EXPECT_FLOAT_EQ(sc->_mat->textureOffset.y, 0.0f);
}

TEST_F(Companions, SpringAndSoundingSurfacesReactToTheBallOnly) {
    auto* board = GameObject::create("Board");
    board->transform()->setEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f)); // forward +x
    auto* spring = board->addComponent<game::SpringCollider>();
    auto* sound = board->addComponent<game::MaterialSound>();
    auto* src = board->addComponent<engine::AudioSource>();
    sound->source = src;
    sound->clip = engine::AudioClip::load("Sound/bounce");
    struct Case {
        float speed;
        bool sounds;
    };
    // Sounds are counted from the trace rather than from the audio source. The filter on the
    // object's name keeps sounds of other objects in the running match out of the count.
    int sounded = 0;
    engine::Trace::setSink([&sounded](const std::string& l) {
        if (l.find("\"event\":\"AudioPlay\"") != std::string::npos &&
            l.find("\"object\":\"Board\"") != std::string::npos)
            ++sounded;
    });
    engine::Trace::setOn(true);
    // The speeds bracket the sound's threshold: an impact of exactly 2.0 is still silent and 3.0
    // is heard. The kick has no such threshold, so the same velocity is expected in all three
    // rows.
    for (const Case& c : {Case{1.5f, false}, Case{2.0f, false}, Case{3.0f, true}}) {
        SCOPED_TRACE(c.speed);
        // Putting the ball back at rest clears the kick of the row before; otherwise the kicks
        // would add up and the velocity check would fail from the second row on.
        placeBall({0.0f, 0.11f, 0.0f});
        sounded = 0;
        sound->onCollisionEnter(fromBall(c.speed));
        EXPECT_EQ(sounded > 0, c.sounds);
        spring->onCollisionEnter(fromBall(c.speed));
        step(1);
        // The board faces +x and the ball leaves along -x with an impulse of 25, so its speed is
        // 25 divided by its mass whatever the impact speed was. The tolerance leaves room for what
        // the one physics frame takes off.
        EXPECT_NEAR(ball()->body()->velocity().x, -25.0f / ball()->body()->mass(), 0.3f)
            << "the board kicks back";
    }
    // A player against the board: nothing.
    placeBall({0.0f, 0.11f, 0.0f});
    engine::Collision c;
    c.gameObject = local(0)->gameObject();
    // 5.0 is faster than the 3.0 that sounded above, so silence here is due to who touched the
    // board and not to a weak impact.
    c.relativeVelocity = glm::vec3(5.0f, 0.0f, 0.0f);
    sounded = 0;
    spring->onCollisionEnter(c);
    sound->onCollisionEnter(c);
    step(1);
    EXPECT_EQ(sounded, 0);
    EXPECT_NEAR(glm::length(ball()->body()->velocity()), 0.0f, 0.05f);
}

TEST_F(Companions, PossessionTriggerHandsTheBallToALocalWhoEntersIt) {
    auto* zone = GameObject::create("Possession");
    auto* pas = zone->addComponent<game::mypas>();
    pas->ball = ball()->gameObject();
    Player* runner = local(2);
    struct Case {
        const char* name;
        GameObject* owner;
        GameObject* entering;
        GameObject* after;
    };
    // The keeper of the other side counts as an opponent in the table: a local player takes the
    // ball from him just as from a visiting outfield player.
    GameObject* keeperGo = keeper(false)->gameObject();
    // The ball changes hands when a local player enters while the other side has it. A loose ball
    // stays loose, a team-mate keeps his, and a visitor who enters gains nothing.
    const Case cases[] = {
        {"visitor carries", visit(3)->gameObject(), runner->gameObject(), runner->gameObject()},
        {"keeper holds", keeperGo, runner->gameObject(), runner->gameObject()},
        {"loose ball", nullptr, runner->gameObject(), nullptr},
        {"team-mate carries", local(6)->gameObject(), runner->gameObject(), local(6)->gameObject()},
        {"a visitor enters", nullptr, visit(3)->gameObject(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ball()->owner = c.owner;
        // The handler gets the collider directly, so it does not matter where the player stands,
        // and no frame runs between setting the owner and reading it back.
        pas->onTriggerEnter(*c.entering->getComponent<engine::Collider>());
        EXPECT_EQ(ball()->owner.get(), c.after);
    }
}

TEST_F(Companions, SmoothFollowRunsAfterAFarTargetAtItsRate) {
    auto* runner = GameObject::create("Follower");
    runner->addComponent<engine::Animation>();
    auto* f = runner->addComponent<game::SmoothFollow>();
    auto* goal = GameObject::create("FollowTarget");
    goal->transform()->setPosition({0.0f, 0.0f, 30.0f});
    f->target = goal->transform();
    step(2); // the first decision, before any distance was measured: rest
    EXPECT_FALSE(f->run);
    // 1.1 s is 66 frames, long enough for the next decision to fall inside. At 0.2 a frame the
    // follower covers at most 66 x 0.2 = 13.2 of the 30 units, so the target is still more than 11
    // away when `run` is read.
    simulate(1.1);
    EXPECT_TRUE(f->run) << "farther than 11 at the next decision";
    EXPECT_FLOAT_EQ(f->rate, 0.2f);
    const glm::vec3 before = runner->transform()->position();
    step(1);
    // The distance is counted per frame, not per second: a single frame moves the follower by the
    // whole rate of 0.2.
    EXPECT_NEAR(glm::distance(runner->transform()->position(), before), 0.2f, 1e-4f) << "a step a frame";
    // The target is placed relative to where the follower has got to, so the distance is exactly 5
    // at this moment, below the 11 that sets him running.
    goal->transform()->setPosition(runner->transform()->position() + glm::vec3(0.0f, 0.0f, 5.0f));
    simulate(1.1);
    EXPECT_FALSE(f->run);
    goal->transform()->setPosition({0.0f, 0.0f, 100.0f});
    // One frame is enough for the rate to rise to 4.0; the test does not wait for another decision
    // about running.
    step(1);
    EXPECT_FLOAT_EQ(f->rate, 4.0f);
}

TEST_F(Companions, PositionTriggersSendPlayersAndTheKeeperHome) {
    // The flag is raised before the triggers exist, so the check after their first frame shows
    // that they lower it themselves.
    game::my_camera_follow::corner = true;
    auto make = [](const char* tag, GameObject* keeperGo) {
        auto* go = GameObject::create(std::string("Trigger_") + tag);
        go->setTag(tag);
        auto* cs = go->addComponent<game::campositionsetting>();
        cs->keeper = keeperGo;
        return cs;
    };
    GoalKeeperr* k = keeper(true);
    auto* boundry = make("boundry", k->gameObject());
    auto* rit = make("rit", k->gameObject());
    auto* center = make("center", k->gameObject());
    step(1);
    EXPECT_FALSE(game::my_camera_follow::corner) << "its first frame clears the side camera's corner flag";
    engine::Collider& playerCol = *local(1)->gameObject()->getComponent<engine::Collider>();
    engine::Collider& ballCol = *ball()->gameObject()->getComponent<engine::Collider>();
    struct Case {
        game::campositionsetting* trigger;
        engine::Collider* other;
        Player::Player_State player;
        GoalKeeperr::GoalKeeper_State keeperState;
    };
    // Two rows expect a change: a player at "boundry" is sent to GO_ORIGIN, and the ball at "rit"
    // sends the keeper to GO_ORIGIN_GOALKEEPER. The other rows repeat the starting states, which
    // means that nothing may change.
    const Case cases[] = {
        {boundry, &playerCol, Player::GO_ORIGIN, GoalKeeperr::SAQUE_PUERTA},
        {boundry, &ballCol, Player::CHANGE_DIRECTION, GoalKeeperr::SAQUE_PUERTA},
        {rit, &ballCol, Player::CHANGE_DIRECTION, GoalKeeperr::GO_ORIGIN_GOALKEEPER},
        {rit, &playerCol, Player::CHANGE_DIRECTION, GoalKeeperr::SAQUE_PUERTA},
        {center, &playerCol, Player::CHANGE_DIRECTION, GoalKeeperr::SAQUE_PUERTA},
        {center, &ballCol, Player::CHANGE_DIRECTION, GoalKeeperr::SAQUE_PUERTA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger->gameObject()->tag() + " / " + c.other->gameObject()->name());
        // Both states are set again for each row and both are checked afterwards, so a trigger
        // that moves the wrong one of the two is noticed as well.
        local(1)->state = Player::CHANGE_DIRECTION;
        k->state = GoalKeeperr::SAQUE_PUERTA;
        c.trigger->onTriggerEnter(*c.other);
        EXPECT_EQ(local(1)->state, c.player);
        EXPECT_EQ(k->state, c.keeperState);
    }
}

TEST_F(Companions, HudButtonsLeaveForScenesThisBuildMayLack) {
    const int loads = engine::SceneManager::loadCount();
    auto* hud = GameObject::create("Hud");
    auto* home = hud->addComponent<game::HomeButtonHUD>();
    auto* play = hud->addComponent<game::PlayMatchHUD>();
    auto* loading = GameObject::create("Loading");
    loading->setActive(false);
    play->loading = loading;
    // Time is stopped first, so the value of 1 after the click on the home button can come from
    // nothing but that click.
    engine::Time::setTimeScale(0.0f);
    {
        LogCapture log(engine::LogLevel::Error);
        home->OnClick();
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
        play->OnClick();
        // Ten frames give a requested load time to be carried out, or to be refused and logged,
        // while the log is still being captured.
        step(10);
        EXPECT_EQ(log.contains("MainMenu") || engine::SceneRegistry::has("MainMenu"), true);
    }
    EXPECT_EQ(engine::Prefs::getString("KindCompetition"), "Friendly");
    // The stricter checks hold when neither scene is registered. In a build that has one of them a
    // load may really happen, and the count may then move.
    if (!engine::SceneRegistry::has("MainMenu") && !engine::SceneRegistry::has("matchstart")) {
        EXPECT_EQ(engine::SceneManager::loadCount(), loads)
            << "the match stays when the scenes are not built";
        EXPECT_TRUE(loading->activeSelf());
    }
}

TEST_F(Companions, ControllerHelpersForTheScene) {
    // Materials of the figure below an object: the first two become plain grey "Specular".
    auto* root = GameObject::create("Kit");
    std::vector<engine::MeshRenderer*> parts;
    for (int i = 0; i < 3; ++i) {
        // The parts form a chain, each below the one before, not three siblings. "The first two"
        // therefore means the two nearest to the root on the way down.
        auto* part =
            GameObject::create("Part" + std::to_string(i), i == 0 ? root : parts.back()->gameObject());
        auto* mr = part->addComponent<engine::MeshRenderer>();
        mr->setSharedMaterial(engine::Material::create("Standard", engine::Color(1, 0, 0, 1)));
        parts.push_back(mr);
    }
    core()->ChangeMaterialMacOX(root);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& m = parts[static_cast<std::size_t>(i)]->sharedMaterial();
        const auto& own = parts[static_cast<std::size_t>(i)]->material();
        EXPECT_EQ(own->shader == "Specular", i < 2);
        if (i < 2) {
            EXPECT_FLOAT_EQ(own->color.r, 0.8f);
            EXPECT_FLOAT_EQ(own->getColor("_SpecColor").g, 1.0f);
            // The default of -1 tells a shininess that was set to 0 from one that was never set.
            EXPECT_FLOAT_EQ(own->getFloat("_Shininess", -1.0f), 0.0f);
        }
        (void)m;
    }
    // Shields back to full size.
    auto* shieldL = GameObject::create("ShieldL");
    auto* shieldV = GameObject::create("ShieldV");
    // One shield starts too small and the other too large, so both have to be brought to exactly 1
    // from different sides.
    shieldL->transform()->setLocalScale(glm::vec3(0.2f));
    shieldV->transform()->setLocalScale(glm::vec3(3.0f));
    core()->panels.spriteShieldLocal = shieldL;
    core()->panels.spriteShieldVisit = shieldV;
    core()->finishShieldTween();
    EXPECT_EQ(shieldL->transform()->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(shieldV->transform()->localScale(), glm::vec3(1.0f));
    // The schedule chart replaces the completion panel 12 s later.
    auto* chart = GameObject::create("Schedule");
    chart->setActive(false);
    core()->panels.sheduleChart = chart;
    core()->panels.completepanel->setActive(true);
    core()->startRoutine(core()->ShowShedule());
    // The two waits bracket the 12 s: at 11.5 s the chart is still hidden, and at 12.5 s it has
    // taken the panel's place.
    simulate(11.5);
    EXPECT_FALSE(chart->activeSelf());
    simulate(1.0);
    EXPECT_TRUE(chart->activeSelf());
    EXPECT_FALSE(core()->panels.completepanel->activeSelf());
    // A delayed load of a scene of this build happens.
    const int loads = engine::SceneManager::loadCount();
    core()->startRoutine(core()->LoadScene("Football_Match"));
    // Two frames are about 0.033 s, well inside the delay of 0.1 s, so a load that ignored the
    // delay would show up here.
    step(2);
    EXPECT_EQ(engine::SceneManager::loadCount(), loads) << "it waits 0.1 s first";
    simulate(0.5);
    EXPECT_EQ(engine::SceneManager::loadCount(), loads + 1);
}

TEST_F(Companions, PlayerHelpersForTheScene) {
    Player* p = local(3);
    engine::Transform* head = Player::SearchHierarchyForBone(p->transform(), "Bip001 Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head, p->headTransform.get());
    EXPECT_EQ(Player::SearchHierarchyForBone(p->transform(), "NoSuchBone"), nullptr);
    EXPECT_EQ(GoalKeeperr::SearchHierarchyForBone(keeper(true)->transform(), "Bip001 R Hand"),
              keeper(true)->hand_bone.get());

    // Running home.
    p->transform()->setPosition(p->initialPosition + glm::vec3(10.0f, 0.0f, 0.0f));
    // A yaw of -60 points him along (-0.87, 0, 0.5), 30 degrees off the straight way home, so he
    // has to steer as well as run.
    p->transform()->setEulerAngles(glm::vec3(0.0f, -60.0f, 0.0f)); // roughly towards home (-x)
    const float before = glm::distance(p->transform()->position(), p->initialPosition);
    for (int i = 0; i < 60; ++i) {
        // The helper is called by hand before each of the 60 frames. He starts 10 units from home
        // and must be nearer than 7 after that second.
        p->PlayerComeBack();
        step(1);
    }
    EXPECT_LT(glm::distance(p->transform()->position(), p->initialPosition), before - 3.0f);

    // The obstacle probe: a wall of the pitch 1.5 ahead stops him and pushes him back.
    p->transform()->setPosition({0.0f, 0.0f, 10.0f});
    p->transform()->setEulerAngles(glm::vec3(0.0f, 0.0f, 0.0f)); // forward +z
    auto* wall = GameObject::create("Wall");
    wall->transform()->setPosition({0.0f, 1.0f, 12.5f});
    // The box is 1 deep around z = 12.5, so its near face is at 12.0, within the reach of 3.0 from
    // a player at z = 10.
    wall->addComponent<engine::BoxCollider>()->setSize({10.0f, 4.0f, 1.0f});
    step(1);
    p->currentAcceleration = 1.0f;
    p->CheckRayCollision(3.0f);
    EXPECT_FLOAT_EQ(p->currentAcceleration, 0.0f);
    EXPECT_LT(p->transform()->position().z, 10.0f - 0.5f);
    // Nothing within reach: nothing happens.
    p->transform()->setPosition({0.0f, 0.0f, 0.0f});
    p->currentAcceleration = 1.0f;
    p->CheckRayCollision(3.0f);
    EXPECT_FLOAT_EQ(p->currentAcceleration, 1.0f);
    EXPECT_FLOAT_EQ(p->transform()->position().z, 0.0f);
}

} // namespace
