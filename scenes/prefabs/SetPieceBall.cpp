/*
 * Builds what a set piece needs besides the goal: the ball with its aiming objects and shot
 * component, the light and cameras, and the defensive wall. The goal rig has to exist first,
 * because the ball's target takes its end point and the wall takes its posts. The ball comes
 * before the cameras, since the camera manager is given its transform. Each builder wires its
 * components directly to one another and returns the parts that the scene still needs to reach.
 */
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/Camera.h"
#include "engine/renderdata/Figure.h"
#include "engine/renderdata/Material.h"
#include "engine/renderdata/MeshRenderer.h"
#include "engine/renderdata/Trails.h"
#include "game/menus/Shop.h"
#include "game/shot/CameraManager.h"
#include "game/shot/Shoot.h"
#include "game/shot/Wall.h"
#include "scenes/prefabs/FigureBody.h"
#include "scenes/prefabs/SetPiecePrefabs.h"

#include <string>

namespace scenes {
namespace {
using engine::GameObject;
using engine::MeshRenderer;
using engine::PrimitiveMesh;

// Sizes both the collider and the visible sphere, so what the player sees matches what hits the
// posts.
constexpr float kBallRadius = 0.11f;
constexpr float kBallMassKg = 0.43f;
} // namespace

BallRig buildBall(const GoalRig& goal, float ballControlLimit,
                  const std::function<game::Shoot*(engine::GameObject*)>& attach) {
    BallRig rig;
    // The aiming frame sits at the goal centre so that the ball's local z is its distance to goal.
    rig.aimParent = GameObject::create("BallParent");
    auto* ball = GameObject::create("Ball", rig.aimParent);
    rig.ball = ball;
    ball->setTag("Ball");
    ball->setLayer(kLayerBall);
    // Places the ball 22 m out on the negative z side, where the rear camera and the wall men
    // face.
    ball->transform()->setPosition(glm::vec3(0.0f, game::Shoot::kBallSpotY, -22.0f));
    auto* body = ball->addComponent<engine::Rigidbody>();
    body->setMass(kBallMassKg);
    body->setAngularDrag(0.5f);
    body->setMaxAngularVelocity(50.0f);
    auto* col = ball->addComponent<engine::SphereCollider>();
    col->setRadius(kBallRadius);
    col->setBounciness(0.55f);
    col->setFriction(0.5f);
    auto* view = GameObject::create("BallView", ball);
    view->transform()->setLocalScale(glm::vec3(2.0f * kBallRadius));
    auto* r = view->addComponent<MeshRenderer>();
    r->mesh = PrimitiveMesh::Sphere;
    // the ball put in use in the shop, shared by every mode
    r->setSharedMaterial(game::gameBallMaterial());
    auto* trail = ball->addComponent<engine::TrailRenderer>();
    // With no lifetime the trail draws nothing at first. The shot component receives it below as
    // its effect and can lengthen it.
    trail->time = 0.0f;
    trail->startWidth = 0.16f;
    trail->endWidth = 0.0f;
    trail->setColor(engine::Color(1.0f, 1.0f, 1.0f, 0.6f));
    trail->sharedMaterial =
        engine::Material::create("Particles/Additive", engine::Color(1.0f, 1.0f, 1.0f, 0.6f));
    trail->sharedMaterial->setTransparent(true);

    // A flat dark disc kept as a root object instead of a child of the ball; as a child it would
    // tumble with the ball's spin.
    auto* shadow = GameObject::create("BallShadow");
    shadow->transform()->setLocalScale(glm::vec3(0.26f, 0.002f, 0.26f));
    auto* sr = shadow->addComponent<MeshRenderer>();
    sr->mesh = PrimitiveMesh::Cylinder;
    auto shadowMat = engine::Material::create("Unlit/Color", engine::Color(0.0f, 0.0f, 0.0f, 0.45f));
    shadowMat->setTransparent(true);
    sr->setSharedMaterial(shadowMat);
    // The disc stands in for a shadow, so it must not cast one of its own.
    sr->castShadows = false;

    rig.target = GameObject::create("BallTarget");
    // A second, empty object that gives the target component a separate transform for the previous
    // target.
    auto* previous = GameObject::create("BallTargetPrevious");
    rig.ballTarget = rig.target->addComponent<game::BallTarget>();
    rig.ballTarget->_ball = ball->transform();
    rig.ballTarget->_ballTarget = rig.target->transform();
    rig.ballTarget->_ballTargetPrevious = previous->transform();
    rig.ballTarget->_endPoint = goal.endPoint;

    // A mode can supply its own kind of shot through attach; with an empty function the plain one
    // is added. The callback must put the component on this ball and return it non-null, because
    // the lines below write to it unchecked. They also overwrite whatever it set in these five
    // fields, so such settings have to be changed after buildBall returns.
    game::Shoot* shoot = attach ? attach(ball) : ball->addComponent<game::Shoot>();
    shoot->_ball = body;
    shoot->_ballTarget = rig.target->transform();
    shoot->_ballShadow = shadow->transform();
    shoot->_effect = trail;
    shoot->_ballControlLimit = ballControlLimit;
    rig.shoot = shoot;
    return rig;
}

CameraRig buildShotCameras(engine::Transform* ball) {
    CameraRig rig;
    auto* sun = GameObject::create("Sun");
    sun->transform()->setEulerAngles(glm::vec3(50.0f, -30.0f, 0.0f));
    auto* light = sun->addComponent<engine::Light>();
    light->intensity = 1.1f;
    light->shadows = true;

    auto* main = GameObject::create("Main Camera");
    main->setTag("MainCamera");
    auto* cam = main->addComponent<engine::Camera>();
    cam->fieldOfView = 30.0f;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 500.0f;
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->clearColor = engine::Color(0.45f, 0.65f, 0.9f, 1.0f);
    rig.mainCamera = main;

    // The keeper's side dive looks at this rig's activity; it stays active in both views while
    // the camera switch turns the rear camera itself on and off.
    rig.backCameraRig = GameObject::create("Back Camera Rig");
    auto* back = GameObject::create("Back Camera", rig.backCameraRig);
    // Behind the goal, 9 m past its centre and turned by 180 degrees, so it looks back over the
    // goal at a ball 31 m away, tilted 8 degrees down.
    back->transform()->setPosition(glm::vec3(0.0f, 2.3f, 9.0f));
    back->transform()->setEulerAngles(glm::vec3(8.0f, 180.0f, 0.0f));
    auto* backCam = back->addComponent<engine::Camera>();
    backCam->fieldOfView = 40.0f;
    backCam->depth = 1.0f;
    backCam->clearFlags = engine::CameraClearFlags::SolidColor;
    backCam->clearColor = cam->clearColor;
    // The rear view starts switched off, so the main camera alone shows the scene until a switch.
    back->setActive(false);
    rig.backCamera = back;

    auto* cmGo = GameObject::create("CameraManager");
    // The callback captures this function's locals by reference, so it may only run during the
    // call and must not be stored. The switch component below is given the same two camera
    // objects, and both have to be kept in step if a camera is replaced.
    rig.manager = cmGo->addComponentWith<game::CameraManager>([&](game::CameraManager& cm) {
        cm._cameraMain = main;
        cm._cameraBack = back;
        cm._camerasMain = {engine::Ref<engine::Camera>(cam)};
        cm.Visibleball = ball;
    });
    GameObject::create("SlowMotion")->addComponent<game::SlowMotion>();
    GameObject::create("SwitchCamera")->addComponentWith<game::SwitchCamera>([&](game::SwitchCamera& sc) {
        sc._cameraFront = main;
        sc._cameraBack = back;
    });
    return rig;
}

game::Wall* buildWall(const GoalRig& goal, int poolSize, std::string_view countryName) {
    auto* wallGo = GameObject::create("Wall");
    std::vector<engine::Ref<GameObject>> pool;
    std::vector<engine::Ref<engine::Figure>> figures;
    // A pool size of 0 skips the loop and still yields a wall, with empty lists. The men are all
    // created at the same spot; placing them is left to later code.
    for (int i = 0; i < poolSize; ++i) {
        // A root, like the goal's colliders: the physics step reads its pose without a matrix.
        auto* man = GameObject::create("WallMan " + std::to_string(i + 1));
        man->setTag("Wall");
        man->transform()->setEulerAngles(glm::vec3(0.0f, 180.0f, 0.0f)); // facing the kicker
        auto* box = man->addComponent<engine::BoxCollider>();
        box->setSize(glm::vec3(0.55f, 1.85f, 0.35f));
        // Half the box height, so the box stands on the man's feet and reaches 1.85 m, just above
        // his 1.82 m figure.
        box->setCenter(glm::vec3(0.0f, 0.925f, 0.0f));
        FigureLook look;
        look.height = 1.82f;
        look.shirt = engine::Color(0.95f, 0.85f, 0.1f, 1.0f);
        look.shorts = engine::Color(0.1f, 0.3f, 0.8f, 1.0f);
        // One kit for the whole wall: "Brazil" gives "Uniform/UniformFootball_Brazil". The name
        // must match a kit texture exactly.
        look.kit = "Uniform/UniformFootball_" + std::string(countryName);
        // The index serves as the variant, so the men differ from one another yet each looks the
        // same every time the wall is built.
        look.variant = i;
        auto* fig = addFigureBody(man, look);
        // Both lists grow together, so entry i of each belongs to the same man. Skipping one of
        // the two would pair bodies with the wrong figures.
        pool.emplace_back(man);
        figures.emplace_back(fig);
    }
    return wallGo->addComponentWith<game::Wall>([&](game::Wall& w) {
        w._bodiesEditor = pool;
        w._poleLeft = goal.leftPost;
        w._poleRight = goal.rightPost;
        w._renderers = figures;
    });
}

} // namespace scenes
