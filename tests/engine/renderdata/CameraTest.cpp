/*
 * Checks that a camera's picking, projection and matrices agree with one another, and that the set
 * of live cameras is chosen and sorted correctly. The geometry tests run once for each entry of a
 * case table: the fixture builds a camera from the entry, and the tests send world points to the
 * screen and cast them back. The other tests build small scenes of their own to change the screen
 * size or to switch cameras on and off. A CoreFixture has to exist before the first game object is
 * created.
 */
#include "engine/renderdata/Camera.h"

#include "engine/core/Application.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/renderdata/RenderWorld.h"

#include <glm/gtx/norm.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Distance from a point to the infinite line of a ray.
float distanceToRay(const Ray &r, const glm::vec3 &p) {
    const glm::vec3 d = p - r.origin;
    // Takes away the part of d that runs along the ray and measures the rest, which needs a
    // direction of length 1. From the origin along +z, the point (3, 4, 7) leaves (3, 4, 0), a
    // distance of 5.
    return glm::length(d - r.direction * glm::dot(d, r.direction));
}

struct CameraCase {
    const char *name;
    glm::vec3 position;
    glm::vec3 lookAt;
    bool orthographic;
    float fov;
    // Position and size as fractions of the screen: {0.5, 0, 0.5, 1} on 1280x720 covers x from 640
    // to 1280, with its centre at (960, 360).
    Rect viewport;
};

// The straight-down case aims 0.01 to the side, because a view exactly parallel to the world's up
// axis leaves the camera's roll undefined.
const CameraCase kCameraCases[] = {
    {"behind the ball", {0, 2, -10}, {0, 1, 0}, false, 60, {0, 0, 1, 1}},
    {"high side view", {25, 12, 5}, {-3, 0, 20}, false, 35, {0, 0, 1, 1}},
    {"looking straight down", {0, 30, 0}, {0.01f, 0, 0}, false, 50, {0, 0, 1, 1}},
    {"split screen right half", {-4, 3, 8}, {6, 0, 40}, false, 70, {0.5f, 0, 0.5f, 1}},
    {"orthographic overview", {0, 40, -5}, {0, 0, 10}, true, 60, {0, 0, 1, 1}},
    {"orthographic inset", {3, 5, 3}, {0, 0, 0}, true, 60, {0.7f, 0.7f, 0.3f, 0.3f}},
};

class CameraGeometry : public ::testing::TestWithParam<CameraCase> {
protected:
    CameraGeometry() {
        const CameraCase &c = GetParam();
        GameObject *go = GameObject::create("Cam");
        go->transform()->setPosition(c.position);
        // Comes after setPosition, since the direction to the target depends on where the camera
        // stands.
        go->transform()->lookAt(c.lookAt);
        cam_ = go->addComponent<Camera>();
        cam_->orthographic = c.orthographic;
        cam_->orthographicSize = 12.0f;
        cam_->fieldOfView = c.fov;
        cam_->rect = c.viewport;
    }
    testsupport::CoreFixture fx_;
    Camera *cam_ = nullptr;
};

TEST_P(CameraGeometry, RayThroughViewportCentreRunsAlongForwardAndHitsTheTarget) {
    const CameraCase &c = GetParam();
    // The centre of the camera's own rectangle, not of the screen; for the inset and split-screen
    // cases the two differ.
    const Ray r = cam_->screenPointToRay(cam_->pixelRect().center());
    EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
    const glm::vec3 fwd = cam_->transform()->forward();
    EXPECT_GT(glm::dot(r.direction, fwd), 0.99999f);
    EXPECT_LT(distanceToRay(r, c.lookAt), 1e-3f);
    // The ray starts on the near plane, in front of the camera.
    EXPECT_NEAR(glm::dot(r.origin - c.position, fwd), cam_->nearClipPlane, 1e-4f);
    // And the target is ahead along it, not behind.
    EXPECT_GT(glm::dot(c.lookAt - r.origin, r.direction), 0.0f);
}

TEST_P(CameraGeometry, ProjectedPointsCastBackOntoTheirOwnRay) {
    const CameraCase &c = GetParam();
    const Transform *t = cam_->transform();
    const glm::vec3 offsets[] = {{0, 0, 0}, {2, 1, 0}, {-3, -0.5f, 4}, {0.5f, 2.5f, -2}, {-6, 0, 7}};
    for (const glm::vec3 &o : offsets) {
        // Offsets run along the camera's axes, so depth changes only through z. The nearest target
        // is about 6.6 away and the smallest z is -2, which keeps the points in front of the
        // camera.
        const glm::vec3 world = c.lookAt + t->right() * o.x + t->up() * o.y + t->forward() * o.z;
        SCOPED_TRACE(testing::Message() << c.name << " offset " << o.x << "," << o.y << "," << o.z);
        const glm::vec3 sp = cam_->worldToScreenPoint(world);
        // The z of a screen point is the distance along forward in world units, not a 0 to 1
        // depth. screenToWorldPoint below needs it to find the way back.
        EXPECT_NEAR(sp.z, glm::dot(world - t->position(), t->forward()), 1e-3f);
        const Ray r = cam_->screenPointToRay(glm::vec2(sp));
        EXPECT_LT(distanceToRay(r, world), 2e-3f);
        const glm::vec3 back = cam_->screenToWorldPoint(sp);
        EXPECT_LT(glm::distance(back, world), 2e-3f);
    }
}

TEST_P(CameraGeometry, ScreenAxesFollowTheCameraWithYUp) {
    const CameraCase &c = GetParam();
    const Transform *t = cam_->transform();
    const glm::vec3 centre = cam_->worldToScreenPoint(c.lookAt);
    const glm::vec3 above = cam_->worldToScreenPoint(c.lookAt + t->up());
    const glm::vec3 right = cam_->worldToScreenPoint(c.lookAt + t->right());
    // One world unit along the camera's up axis must move the point by more than a pixel upwards,
    // while x stays put; the check to the right mirrors this.
    EXPECT_GT(above.y, centre.y + 1.0f);
    EXPECT_NEAR(above.x, centre.x, 1e-2f);
    EXPECT_GT(right.x, centre.x + 1.0f);
    EXPECT_NEAR(right.y, centre.y, 1e-2f);
}

// The renderer draws with viewMatrix/projectionMatrix; they must put points where the picking
// maths says they are.
TEST_P(CameraGeometry, MatricesAgreeWithViewportProjection) {
    const CameraCase &c = GetParam();
    const glm::vec3 pts[] = {c.lookAt, c.lookAt + glm::vec3(1, 2, 3), c.lookAt + glm::vec3(-2, 0.5f, -1)};
    // Vectors are columns here, so the view matrix is applied first and the projection second.
    const glm::mat4 pv = cam_->projectionMatrix() * cam_->viewMatrix();
    for (const glm::vec3 &p : pts) {
        const glm::vec4 clip = pv * glm::vec4(p, 1.0f);
        // Checked before the division: a point behind a perspective camera has a negative w, and
        // dividing by it would mirror the point into view.
        ASSERT_GT(clip.w, 0.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        const glm::vec3 vp = cam_->worldToViewportPoint(p);
        // Maps the clip range -1..1 to the viewport range 0..1, so the middle, 0, becomes 0.5.
        EXPECT_NEAR(ndc.x * 0.5f + 0.5f, vp.x, 1e-4f);
        EXPECT_NEAR(ndc.y * 0.5f + 0.5f, vp.y, 1e-4f);
        const float ndcZ = clip.z / clip.w;
        // Strictly between -1 and 1 means that the point lies between the near and far planes.
        EXPECT_GT(ndcZ, -1.0f);
        EXPECT_LT(ndcZ, 1.0f);
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so "behind the ball"
// becomes "behind_the_ball". Case names must still differ after the replacement.
std::string caseName(const ::testing::TestParamInfo<CameraCase> &p) {
    std::string n = p.param.name;
    for (char &ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraGeometry, ::testing::ValuesIn(kCameraCases), caseName);

TEST(CameraScreen, RayFollowsTheScreenSize) {
    testsupport::CoreFixture fx;
    GameObject *go = GameObject::create("Cam");
    go->transform()->lookAt(glm::vec3(0, 0, 10));
    Camera *cam = go->addComponent<Camera>();
    const Ray before = cam->screenPointToRay({1280.0f, 360.0f}); // right edge, middle, at 1280x720
    // The aspect drops from 1.78 to 0.56 while the vertical field of view stays the same, so the
    // ray at the right edge turns closer to forward.
    Screen::setSize(720, 1280);
    const Ray after = cam->screenPointToRay({720.0f, 640.0f}); // right edge, middle, portrait
    EXPECT_GT(before.direction.x, after.direction.x + 0.1f);   // a portrait screen sees less sideways
    EXPECT_NEAR(cam->aspect(), 720.0f / 1280.0f, 1e-6f);
}

TEST(CameraMain, PrefersTheTaggedLiveCameraElseTheFirstLiveOne) {
    testsupport::CoreFixture fx;
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject *a = GameObject::create("A");
    Camera *ca = a->addComponent<Camera>();
    GameObject *b = GameObject::create("B");
    b->setTag("MainCamera");
    Camera *cb = b->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), cb);
    // A camera drops out either through its own enabled flag, as here, or through an inactive game
    // object, as below. Both must hand the role to the untagged one.
    cb->setEnabled(false);
    EXPECT_EQ(Camera::main(), ca);
    cb->setEnabled(true);
    b->setActive(false);
    EXPECT_EQ(Camera::main(), ca);
    a->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(CameraMain, AllCamerasAreLiveOnesSortedByDepthThenCreation) {
    testsupport::CoreFixture fx;
    auto make = [](const char *n, float depth) {
        Camera *c = GameObject::create(n)->addComponent<Camera>();
        c->depth = depth;
        return c;
    };
    // UI and Hud share depth 5, so their order in the list can come only from the order in which
    // they are made.
    Camera *ui = make("UI", 5);
    Camera *world = make("World", -1);
    Camera *hud = make("Hud", 5);
    Camera *off = make("Off", 0);
    off->setEnabled(false);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera *>{world, ui, hud}));
    EXPECT_EQ(Camera::allCamerasCount(), 3);
    EXPECT_EQ(RenderWorld::cameras(), Camera::allCameras());
    GameObject::destroy(world->gameObject());
    // The list is read again only after a frame has run, so that the destroy has gone through.
    fx.step();
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera *>{ui, hud}));
}

} // namespace
