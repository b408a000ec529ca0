/*
 * Exercises the engine's render components and settings by changing them through their public
 * calls and reading the state back, with no picture drawn. Tests that need objects in a scene open
 * a CoreFixture first, then create objects, set their fields and, where time matters, step the
 * fixture by a frame count and a frame length. Fog, texture roots, the texture cache and the log
 * sink are reached through static names, so the tests also check, or restore, what one engine or
 * test could leave to the next.
 */
#include "engine/renderdata/RenderData.h"

#include "engine/anim/AnimationClip.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;

namespace {

// ---- materials ----

TEST(MaterialInstance, FirstMaterialCallCopiesOnceAndLeavesTheSharedOneAlone) {
    testsupport::CoreFixture fx;
    auto kit = Material::create("Standard", Color(1, 0, 0, 1));
    kit->setColor("_TintColor", Color(0.5f, 0.5f, 0.5f, 1));
    MeshRenderer *a = GameObject::create("A")->addComponent<MeshRenderer>();
    MeshRenderer *b = GameObject::create("B")->addComponent<MeshRenderer>();
    a->setSharedMaterial(kit);
    // Both renderers hold the same material, so b serves as the witness that a's later changes
    // stay with a.
    b->setSharedMaterial(kit);

    // The first material() call makes a copy and puts it in the renderer's shared slot, which is
    // why sharedMaterial() gives the copy from here on and no longer kit.
    const MaterialPtr mine = a->material();
    EXPECT_NE(mine, kit);
    EXPECT_EQ(a->material(), mine); // the second call gives the same instance
    EXPECT_EQ(a->sharedMaterial(), mine);
    EXPECT_EQ(mine->getColor("_TintColor"), kit->getColor("_TintColor"));
    // The main colour and a named property are both changed, because a copy that still shared its
    // property table with kit would pass the first check and fail the second.
    mine->color = Color(0, 0, 1, 1);
    mine->setColor("_TintColor", Color(0, 1, 0, 1));
    EXPECT_EQ(kit->color, Color(1, 0, 0, 1));
    EXPECT_EQ(kit->getColor("_TintColor"), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(b->sharedMaterial(), kit);

    // A new shared material replaces the instance; the next material() copies that one.
    auto other = Material::create("Unlit/Color");
    a->setSharedMaterial(other);
    EXPECT_FALSE(a->hasInstanceMaterial());
    EXPECT_NE(a->material(), other);
    // The line above already made the new instance, so this call reads that copy and shows that
    // the shader came along with it.
    EXPECT_EQ(a->material()->shader, "Unlit/Color");
}

TEST(MaterialInstance, PrefabCopiesShareTheMaterialUntilTheyAskForTheirOwn) {
    testsupport::CoreFixture fx;
    GameObject *original = GameObject::create("Post");
    MeshRenderer *r = original->addComponent<MeshRenderer>();
    r->mesh = PrimitiveMesh::Cylinder;
    // Calling material() before the cloning gives the original an instance of its own, the harder
    // case for the copy.
    r->material()->color = Color(1, 1, 0, 1);
    GameObject *copy = GameObject::instantiate(*original);
    MeshRenderer *rc = copy->getComponent<MeshRenderer>();
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->mesh, PrimitiveMesh::Cylinder);
    // The copy points at the original's instance but does not count it as its own. If the flag
    // were cloned too, material() below would hand back the original's material and a colour
    // change would show on both.
    EXPECT_EQ(rc->sharedMaterial(), r->sharedMaterial());
    EXPECT_FALSE(rc->hasInstanceMaterial());
    EXPECT_NE(rc->material(), r->sharedMaterial());
    // The cloned object is an ordinary live one, so it is listed beside its copy.
    EXPECT_EQ(RenderWorld::meshRenderers().size(), 2u);
}

TEST(MaterialInstance, RendererWithoutMaterialGetsAWhiteInstance) {
    testsupport::CoreFixture fx;
    MeshRenderer *r = GameObject::create("A")->addComponent<MeshRenderer>();
    EXPECT_EQ(r->sharedMaterial(), nullptr);
    // With nothing to copy, material() has to create a material rather than pass on the null that
    // sharedMaterial() gave.
    ASSERT_NE(r->material(), nullptr);
    EXPECT_EQ(r->material()->color, Color(1.0f));
}

TEST(MaterialProperties, MainColourIsTheColorPropertyAndTransparencyMovesTheQueue) {
    Material m;
    // The name "_Color" is routed to the color field and not stored in the property table. That is
    // why hasColor() finds it while colors() stays empty, and why an unset name such as
    // "_TintColor" reads as white.
    m.setColor("_Color", Color(0.2f, 0.3f, 0.4f, 0.5f));
    EXPECT_EQ(m.color, Color(0.2f, 0.3f, 0.4f, 0.5f));
    EXPECT_TRUE(m.hasColor("_Color"));
    EXPECT_FALSE(m.hasColor("_TintColor"));
    EXPECT_EQ(m.getColor("_TintColor"), Color(1.0f));
    EXPECT_TRUE(m.colors().empty());
    m.setTransparent(true);
    EXPECT_EQ(m.renderQueue, Material::kQueueTransparent);
    m.setTransparent(false);
    EXPECT_EQ(m.renderQueue, Material::kQueueOpaque);
}

// ---- particles ----

class ParticleFixture : public ::testing::Test {
protected:
    // Settings go in through init rather than after the call, so that playOnAwake and the seed are
    // in place before the system starts.
    ParticleSystem *make(const std::function<void(ParticleSystem &)> &init) {
        return GameObject::create("Fx")->addComponentWith<ParticleSystem>(init);
    }
    testsupport::CoreFixture fx_;
};

TEST_F(ParticleFixture, EmittedParticlesLiveTheirLifetimeThenDie) {
    ParticleSystem *ps = make([](ParticleSystem &p) {
        p.playOnAwake = false;
        // Equal minimum and maximum take the chance out of the lifetime, so all twelve particles
        // die together.
        p.startLifetimeMin = p.startLifetimeMax = 0.5f;
        p.randomSeed = 7;
    });
    EXPECT_FALSE(ps->isAlive());
    // emit() gives birth directly without starting playback, so the system is alive through its
    // particles while isPlaying() stays false.
    ps->emit(12);
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isAlive());
    fx_.step(24, 0.02f); // 0.48 s
    EXPECT_EQ(ps->particleCount(), 12);
    // Two steps go clearly past 0.5 s; a check at exactly 25 steps would hang on how the float
    // sums round.
    fx_.step(2, 0.02f); // 0.52 s
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive());
}

TEST_F(ParticleFixture, RateEmitsPerSecondAndANonLoopingCycleEnds) {
    ParticleSystem *ps = make([](ParticleSystem &p) {
        p.loop = false;
        p.duration = 1.0f;
        p.emissionRate = 30.0f;
        p.startLifetimeMin = p.startLifetimeMax = 2.0f;
    });
    EXPECT_TRUE(ps->isPlaying());
    // 30 per second for 0.5 s gives 15. The tolerance of one allows for a birth falling on either
    // side of a frame's edge.
    fx_.step(25, 0.02f); // 0.5 s
    EXPECT_NEAR(ps->particleCount(), 15, 1);
    // The one-second cycle gives 30 births, and none has died yet: the oldest are about 1.5 s old
    // and live for 2 s.
    fx_.step(50, 0.02f); // 1.5 s: the cycle ended at 1 s, nothing new born
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()); // still playing while its particles live
    fx_.step(100, 0.02f);         // 3.5 s: every particle is dead
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleFixture, StopEndsBirthsPauseFreezesAndTheCapHolds) {
    // Particles move only where they are drawn: a headless run keeps just their ages.
    Application::setHeadless(false);
    ParticleSystem *ps = make([](ParticleSystem &p) {
        p.emissionRate = 100.0f;
        p.maxParticles = 40;
        p.startLifetimeMin = p.startLifetimeMax = 10.0f;
        p.gravityModifier = 1.0f;
    });
    // One second at 100 per second would give 100 particles, and none dies within its 10 s, so the
    // count of 40 comes from maxParticles alone.
    fx_.step(50, 0.02f);
    EXPECT_EQ(ps->particleCount(), 40);
    ps->pause();
    const glm::vec3 before = ps->particles()[0].position;
    fx_.step(10, 0.02f);
    EXPECT_EQ(ps->particles()[0].position, before);
    ps->play();
    fx_.step(1, 0.02f);
    EXPECT_NE(ps->particles()[0].position, before);
    EXPECT_LT(ps->particles()[0].velocity.y, ps->startSpeedMax); // gravity pulls
    // Both calls are needed: after clear() alone the emission rate would fill the system again,
    // and after stop() alone the living particles would last out their 10 s.
    ps->clear();
    ps->stop();
    fx_.step(10, 0.02f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive());
}

TEST_F(ParticleFixture, SameSeedSameParticles) {
    // Each run builds a new system with the same settings, so the seed is the one thing that
    // differs between runs.
    auto run = [&](std::uint64_t seed) {
        ParticleSystem *ps = make([&](ParticleSystem &p) {
            p.playOnAwake = false;
            p.randomSeed = seed;
            // The wide speed range lets different random draws show up in the velocities that are
            // compared.
            p.startSpeedMin = 1.0f;
            p.startSpeedMax = 9.0f;
            p.shape = ParticleShape::Sphere;
        });
        ps->emit(20);
        std::vector<glm::vec3> v;
        for (auto &p : ps->particles())
            v.push_back(p.velocity);
        return v;
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));
}

TEST_F(ParticleFixture, ConeParticlesFlyWithinTheConeAroundForward) {
    ParticleSystem *ps = make([](ParticleSystem &p) {
        p.playOnAwake = false;
        p.shape = ParticleShape::Cone;
        p.shapeAngle = 20.0f;
    });
    // The turn comes before emit() because velocities are read straight after birth, with no step
    // between. Facing +x also shows that the cone follows the transform and not a fixed axis.
    ps->transform()->lookAt(glm::vec3(10, 0, 0));
    ps->emit(200);
    const glm::vec3 fwd = ps->transform()->forward();
    // An angle of at most 20 degrees means a cosine of at least cos 20, about 0.94; the small
    // margin covers rounding in the normalised vectors.
    for (const auto &p : ps->particles())
        EXPECT_GE(glm::dot(glm::normalize(p.velocity), fwd), std::cos(glm::radians(20.0f)) - 1e-4f);
}

// ---- trails and lines ----

TEST(Trail, RecordsWhileMovingDropsOldPointsAndClears) {
    testsupport::CoreFixture fx;
    GameObject *ball = GameObject::create("Ball");
    TrailRenderer *tr = ball->addComponent<TrailRenderer>();
    tr->time = 0.5f;
    tr->minVertexDistance = 0.05f;
    for (int i = 0; i < 20; ++i) {
        // Each frame moves the ball 0.2, four times minVertexDistance, so no frame's point is
        // dropped for being too close.
        ball->transform()->setPosition(glm::vec3(0, 0, 0.2f * static_cast<float>(i)));
        fx.step(1, 0.05f);
    }
    // 0.5 s of points at 20 frames per second.
    EXPECT_GE(tr->positionCount(), 9);
    // A point lives 0.5 s and a frame lasts 0.05 s, which gives ten points, with one either way
    // for the frame at the edge.
    EXPECT_LE(tr->positionCount(), 11);
    // The last pass has i = 19, and 0.2 * 19 = 3.8: the newest point is at the back of the list
    // and the oldest at the front.
    EXPECT_NEAR(tr->points().back().position.z, 3.8f, 1e-5f);
    EXPECT_LT(tr->points().front().position.z, tr->points().back().position.z);

    // Standing still adds nothing; everything ages out.
    fx.step(12, 0.05f);
    // The 0.6 s just stepped outlast the 0.5 s lifetime, yet one point remains; clear() is what
    // takes the count to zero here.
    EXPECT_EQ(tr->positionCount(), 1);
    tr->clear();
    EXPECT_EQ(tr->positionCount(), 0);

    tr->emitting = false;
    // This jump is far longer than minVertexDistance, so only the emitting flag can keep a point
    // from being added.
    ball->transform()->setPosition(glm::vec3(5, 0, 0));
    fx.step(3, 0.05f);
    EXPECT_EQ(tr->positionCount(), 0);
    EXPECT_FLOAT_EQ(tr->widthAt(0.0f), tr->startWidth);
    EXPECT_FLOAT_EQ(tr->widthAt(1.0f), tr->endWidth);
}

TEST(Line, LocalPointsFollowTheObject) {
    testsupport::CoreFixture fx;
    GameObject *go = GameObject::create("Aim");
    go->transform()->setPosition(glm::vec3(1, 0, 0));
    LineRenderer *lr = go->addComponent<LineRenderer>();
    lr->setPositions({{0, 0, 0}, {0, 0, 2}});
    // Points are in world space by default, so the object's own x = 1 has no effect yet.
    EXPECT_EQ(lr->worldPosition(1), glm::vec3(0, 0, 2));
    // The flag changes how stored points are read, not the points: (0, 0, 2) plus the object's (1,
    // 0, 0) gives (1, 0, 2).
    lr->useWorldSpace = false;
    EXPECT_EQ(lr->worldPosition(1), glm::vec3(1, 0, 2));
    lr->setPositionCount(3);
    lr->setPosition(2, {4, 4, 4});
    lr->setPosition(9, {9, 9, 9}); // out of range: ignored
    EXPECT_EQ(lr->positionCount(), 3);
    EXPECT_EQ(lr->positions[2], glm::vec3(4, 4, 4));
}

// ---- the world the renderer walks ----

TEST(RenderWorldLists, OnlyLiveAndVisibleComponentsAreListed) {
    testsupport::CoreFixture fx;
    MeshRenderer *shown = GameObject::create("Shown")->addComponent<MeshRenderer>();
    MeshRenderer *hidden = GameObject::create("Hidden")->addComponent<MeshRenderer>();
    // An invisible renderer and a disabled one are separate cases, and each must be left out of
    // the list.
    hidden->visible = false;
    MeshRenderer *off = GameObject::create("Off")->addComponent<MeshRenderer>();
    off->setEnabled(false);
    GameObject *parent = GameObject::create("Parent");
    MeshRenderer *child = GameObject::create("Child", parent)->addComponent<MeshRenderer>();
    // Comparing whole vectors fixes the order as well: components come in the order they were
    // created.
    EXPECT_EQ(RenderWorld::meshRenderers(), (std::vector<MeshRenderer *>{shown, child}));
    // Switching the parent off hides the child at once, with no step needed.
    parent->setActive(false);
    EXPECT_EQ(RenderWorld::meshRenderers(), (std::vector<MeshRenderer *>{shown}));
    GameObject::destroy(shown->gameObject());
    fx.step();
    EXPECT_TRUE(RenderWorld::meshRenderers().empty());

    Figure *fig = GameObject::create("Player")->addComponent<Figure>();
    Light *sun = GameObject::create("Sun")->addComponent<Light>();
    EXPECT_EQ(RenderWorld::figures(), (std::vector<Figure *>{fig}));
    EXPECT_EQ(RenderWorld::lights(), (std::vector<Light *>{sun}));
    int n = 0;
    RenderWorld::each<Figure>([&](Figure &f) { n += f.visible ? 1 : 0; });
    EXPECT_EQ(n, 1);
}

// ---- figures ----

TEST(FigureSkeleton, RestPoseStandsOnTheFeetAtItsHeightAndFacesForward) {
    testsupport::CoreFixture fx;
    struct Case {
        float height;
        glm::vec3 at;
    } cases[] = {{1.8f, {0, 0, 0}}, {1.6f, {3, 0, -2}}, {2.0f, {-10, 0, 30}}};
    // Each case varies height and place together, so a skeleton that ignored the height or the
    // transform would miss the bounds below.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        Figure *f = GameObject::create("P")->addComponent<Figure>();
        f->height = c.height;
        f->transform()->setPosition(c.at);
        Figure::BoneMatrices seg;
        // A null pose asks for the rest pose.
        f->segmentTransforms(nullptr, seg);
        float top = -1e9f, bottom = 1e9f;
        for (std::size_t i = 0; i < seg.size(); ++i) {
            const glm::vec3 centre(seg[i][3]);
            // Column 1 of the matrix carries the segment's y scale as its length, and column 3 its
            // centre. Half that length is the half height of a mesh one unit tall.
            const float halfY = glm::length(glm::vec3(seg[i][1])) * 0.5f;
            // Capsules and cylinders are 2 units tall before their size.
            const auto mesh = Figure::skeleton()[i].mesh;
            // For a capsule scaled by 0.4 in y, halfY is 0.2, but the two-unit mesh reaches 0.4
            // from its centre, hence the doubling.
            const float extent =
                (mesh == PrimitiveMesh::Capsule || mesh == PrimitiveMesh::Cylinder) ? 2 * halfY : halfY;
            top = std::max(top, centre.y + extent);
            bottom = std::min(bottom, centre.y - extent);
        }
        EXPECT_NEAR(top, c.at.y + c.height, 0.02f * c.height);
        EXPECT_NEAR(bottom, c.at.y, 0.01f);
        // A figure facing +z has its right hand towards +x and its left towards -x; a mirrored
        // skeleton would fail here.
        EXPECT_GT(f->bonePosition(HumanBone::RightHand).x, c.at.x);
        EXPECT_LT(f->bonePosition(HumanBone::LeftHand).x, c.at.x);
        EXPECT_GT(f->bonePosition(HumanBone::RightFoot).z, c.at.z - 0.01f);
    }
}

TEST(FigureSkeleton, PoseRotationsSwingTheChildBones) {
    testsupport::CoreFixture fx;
    Figure *f = GameObject::create("Keeper")->addComponent<Figure>();
    // Half a turn about z takes the hanging arm to straight up, the largest change in hand height.
    Pose armsUp = Pose::fromEuler({{HumanBone::RightUpperArm, {0, 0, 180}}});
    const Pose *current = &armsUp;
    // The lambda holds current by reference and returns a bare pointer, so both current and the
    // pose it points to must live as long as the figure may ask for them.
    f->setPoseProvider([&] { return current; });
    const glm::vec3 shoulder = f->bonePosition(HumanBone::RightUpperArm, f->pose());
    const glm::vec3 raised = f->bonePosition(HumanBone::RightHand, f->pose());
    const glm::vec3 rest = f->bonePosition(HumanBone::RightHand, nullptr);
    // The same hand is measured against the shoulder in both poses: at least 0.4 below it at rest
    // and 0.4 above it when raised.
    EXPECT_LT(rest.y, shoulder.y - 0.4f);
    EXPECT_GT(raised.y, shoulder.y + 0.4f);
    // Bones that the pose leaves alone do not move.
    EXPECT_EQ(f->bonePosition(HumanBone::LeftHand, f->pose()), f->bonePosition(HumanBone::LeftHand, nullptr));
}

// ---- render settings ----

TEST(RenderSettingsFog, FactorFollowsTheMode) {
    testsupport::CoreFixture fx; // a new engine starts from the default settings
    // With fog off the factor is zero at any distance, whatever the mode.
    EXPECT_EQ(RenderSettings::fogFactor(100.0f), 0.0f);
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 10.0f;
    RenderSettings::fogEndDistance = 30.0f;
    EXPECT_FLOAT_EQ(RenderSettings::fogFactor(5.0f), 0.0f);
    // Halfway from 10 to 30: (20 - 10) / (30 - 10) = 0.5. The distances 5 and 50 lie outside the
    // range and are clamped to 0 and 1.
    EXPECT_FLOAT_EQ(RenderSettings::fogFactor(20.0f), 0.5f);
    EXPECT_FLOAT_EQ(RenderSettings::fogFactor(50.0f), 1.0f);
    RenderSettings::fogMode = FogMode::Exponential;
    RenderSettings::fogDensity = 0.1f;
    // Density times distance is 0.1 * 10 = 1, so the factor is 1 - e^-1, about 0.63.
    EXPECT_NEAR(RenderSettings::fogFactor(10.0f), 1.0f - std::exp(-1.0f), 1e-6f);
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    // Here the product 0.1 * 20 = 2 is squared, giving 1 - e^-4, about 0.98.
    EXPECT_NEAR(RenderSettings::fogFactor(20.0f), 1.0f - std::exp(-4.0f), 1e-6f);
}

TEST(RenderSettingsFog, ASceneLoadPutsTheDefaultsBack) {
    testsupport::CoreFixture fx;
    // The system joins the engine before the load, so that it is there when the scene changes.
    fx.engine().addSystem(std::make_unique<RenderDataSystem>());
    SceneRegistry::add("RenderDataTest.Plain", [] { GameObject::create("Ground"); });
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color(1, 0, 0, 1);
    SceneManager::loadScene("RenderDataTest.Plain");
    fx.step();
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogColor, Color(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST(RenderSettingsFog, EachEngineLightsItsOwnScene) {
    testsupport::CoreFixture first;
    RenderSettings::ambientLight = Color(1.0f);
    RenderSettings::fog = true;
    {
        testsupport::CoreFixture second; // another engine in the same process
        // The first engine's white ambient light must not show here, although both are read
        // through the same static name.
        EXPECT_EQ(RenderSettings::ambientLight, Color(0.2f, 0.2f, 0.2f, 1.0f));
        EXPECT_FALSE(RenderSettings::fog);
        RenderSettings::ambientLight = Color(0.0f, 1.0f, 0.0f, 1.0f);
    }
    // Once the second engine is gone the first one's values are back, untouched by the green set
    // inside the block.
    EXPECT_EQ(RenderSettings::ambientLight, Color(1.0f));
    EXPECT_TRUE(RenderSettings::fog);
}

// ---- textures ----

class TextureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running side by side out of each other's
        // files.
        dir_ = std::filesystem::temp_directory_path() / ("topbins-tex-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "Numbers");
        // The roots are shared by the whole process, so they are saved before clearing and put
        // back in the same order by TearDown.
        saved_ = Resources::roots();
        Resources::clearRoots();
        Resources::addRoot(dir_.string());
        // Without this, a texture or a miss remembered from an earlier test could answer for a
        // name this test uses.
        Texture::clearCache();
    }
    void TearDown() override {
        Resources::clearRoots();
        for (auto &r : saved_)
            Resources::addRoot(r);
        Texture::clearCache();
        // A test's sink may hold a reference to one of its locals, so it is replaced before any
        // later log message could reach it.
        Log::setSink({});
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string &rel, const std::vector<unsigned char> &bytes) {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before a test loads the file.
        std::ofstream(dir_ / rel, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path dir_;
    std::vector<std::string> saved_;
};

TEST_F(TextureFiles, PngSizeIsReadAndMissingOnesWarnOnce) {
    // Signature and IHDR of a 300 x 2 image (the rest of the file does not matter here).
    write("Numbers/7.png", {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D',
                            'R',  0,   0,   0x01, 0x2c, 0,    0,    0,    2, 8, 6, 0,  0,   0});
    write("Numbers/bad.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    auto t = Texture::load("Numbers/7");
    ASSERT_NE(t, nullptr);
    // PNG stores sizes with the high byte first: 0x01, 0x2c is 1 * 256 + 44 = 300.
    EXPECT_EQ(t->width, 300);
    EXPECT_EQ(t->height, 2);
    EXPECT_EQ(Texture::load("Numbers/7"), t);
    // A file that exists but is no PNG still gives a texture, with size zero; a null result is for
    // a missing file.
    auto bad = Texture::load("Numbers/bad");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->width, 0);

    int warnings = 0;
    // The sink goes in after the loads above, so that only warnings about the missing texture are
    // counted.
    Log::setSink([&](LogLevel l, std::string_view) { warnings += l == LogLevel::Warning ? 1 : 0; });
    EXPECT_EQ(Texture::load("Numbers/99"), nullptr);
    EXPECT_EQ(Texture::load("Numbers/99"), nullptr);
    // The second load of the same missing name returns null again but stays silent, which keeps a
    // per-frame lookup from flooding the log.
    EXPECT_EQ(warnings, 1);
}

} // namespace
