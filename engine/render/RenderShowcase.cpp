/*
 * Fills the scene with demo content: pitch, goals, stands, figures, a looping ball, effects and a
 * UI. The two builders at the end call mostly the same helpers and differ in camera, number of
 * goals and the figures placed. Small components then work while the scene runs: one flies the
 * ball, one moves the keeper's hand goals, one focuses the text field. Lengths are in metres, with
 * the near goal line at z = 0 and the pitch towards -z. RenderSettings is global, so its light and
 * fog values outlast the build call.
 */
#include "engine/render/RenderShowcase.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/renderdata/RenderData.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIKit.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace engine {
namespace {

/// Flies the ball from the spot into the top corner every few seconds, spinning as it goes.
class ShowcaseBallFlight : public Component {
public:
    // Matches the place where ballAndEffects() puts the ball; y is the ball's radius, so it rests
    // on the ground.
    glm::vec3 from{0.0f, 0.11f, -20.0f};
    glm::vec3 to{2.9f, 2.1f, 0.2f};
    float flightSeconds = 1.6f;
    float restSeconds = 0.8f;
    void update() override {
        // A cycle is 1.6 s of flight and 0.8 s at rest in the goal, where k stays at 1. At 5.6 s,
        // t is 0.8 and k is 0.5.
        const float cycle = flightSeconds + restSeconds;
        const float t = std::fmod(static_cast<float>(Time::time()), cycle);
        const float k = std::min(1.0f, t / flightSeconds);
        glm::vec3 p = glm::mix(from, to, k);
        // k (1 - k) is zero at both ends, so the flight still starts and ends on its two points;
        // half way it is 0.25, which lifts the ball 0.75 m and moves it 0.55 m sideways.
        p.y += 3.0f * k * (1.0f - k); // the arc
        p.x -= 2.2f * k * (1.0f - k); // the bend
        transform()->setPosition(p);
        spin_ += 900.0f * Time::deltaTime();
        transform()->setLocalEulerAngles(glm::vec3(spin_, 35.0f, 0.0f));
        // The ball has just jumped back to the start: without the clear, the trail would draw a
        // streak from the goal to the spot.
        if (k <= 0.0f || t < Time::deltaTime())
            if (auto* tr = getComponent<TrailRenderer>())
                tr->clear();
    }

private:
    float spin_ = 0.0f;
};

/// Keeps a keeper's hands up at two points in front of him (IK goals for the renderer).
class ShowcaseHands : public Component {
public:
    glm::vec3 leftLocal{-0.45f, 1.95f, 0.35f};
    glm::vec3 rightLocal{0.45f, 1.95f, 0.35f};
    void lateUpdate() override {
        auto* an = getComponent<Animator>();
        if (!an)
            return;
        // a small sway so the pull is seen to follow its goal
        const float s = 0.12f * std::sin(static_cast<float>(Time::time()) * 3.0f);
        // The goals are world points, so they are worked out again from the keeper's transform
        // each time. The hands sway in opposite directions, 12 cm either way, once in about 2.1 s.
        an->setIKPosition(AvatarIKGoal::LeftHand,
                          transform()->transformPoint(leftLocal + glm::vec3(0, s, 0)));
        an->setIKPosition(AvatarIKGoal::RightHand,
                          transform()->transformPoint(rightLocal - glm::vec3(0, s, 0)));
        // The renderer ignores a hand goal whose weight is 0.
        an->setIKPositionWeight(AvatarIKGoal::LeftHand, 1.0f);
        an->setIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    }
};

/// Puts the focus in the field once the scene runs (the field is not interactable before).
class ShowcaseFocus : public Component {
public:
    void start() override {
        if (auto* f = getComponent<InputField>())
            f->activate();
    }
};

// Makes a new material on each call; to share one, pass the result to several prim() calls as
// goal() does.
MaterialPtr material(Color c, const std::string& texture = {}, glm::vec2 scale = glm::vec2(1.0f),
                     const char* shader = "Standard") {
    auto m = Material::create(shader, c);
    m->mainTexture = texture;
    m->textureScale = scale;
    return m;
}

// scale multiplies the mesh's own size: a plane is already 10 across and a cylinder 2 high, so a
// cylinder's y scale is half its height.
GameObject* prim(const std::string& name, PrimitiveMesh mesh, glm::vec3 pos, glm::vec3 scale, MaterialPtr mat,
                 glm::vec3 euler = glm::vec3(0.0f)) {
    auto* go = GameObject::create(name);
    go->transform()->setPosition(pos);
    go->transform()->setLocalEulerAngles(euler);
    go->transform()->setLocalScale(scale);
    auto* mr = go->addComponent<MeshRenderer>();
    mr->mesh = mesh;
    mr->setSharedMaterial(std::move(mat));
    return go;
}

Figure* figure(const std::string& name, glm::vec3 pos, float yawDegrees, const std::string& country,
               int number) {
    auto* go = GameObject::create(name);
    go->transform()->setPosition(pos);
    go->transform()->setLocalEulerAngles(glm::vec3(0, yawDegrees, 0));
    // The renderer takes the pose and the hand goals from this Animator.
    go->addComponent<Animator>();
    auto* f = go->addComponent<Figure>();
    f->kitTexture = "Uniform/UniformFootball_" + country;
    f->shirtNumber = number;
    f->numberTexture = "Numbers/" + std::to_string(number);
    return f;
}

/// Posts, crossbar and a see-through net on the goal line at `z`; the net runs towards `dir` z.
void goal(float z, float dir) {
    auto white = material(Color(1.0f));
    // 1.22 is both half the post's height and its centre, so the foot stands at y = 0 and the top
    // at 2.44.
    prim("PostLeft", PrimitiveMesh::Cylinder, {-3.66f, 1.22f, z}, {0.12f, 1.22f, 0.12f}, white);
    prim("PostRight", PrimitiveMesh::Cylinder, {3.66f, 1.22f, z}, {0.12f, 1.22f, 0.12f}, white);
    // Lies along x after the turn about z. It is 2 x 3.72 = 7.44 long: the 7.32 between the posts'
    // centres plus half a post at either end.
    prim("Crossbar", PrimitiveMesh::Cylinder, {0, 2.44f, z}, {0.12f, 3.72f, 0.12f}, white, {0, 0, 90});
    auto net = material(Color(1, 1, 1, 0.9f), "Textures/Net", glm::vec2(12.0f, 4.0f));
    // Puts the net in the blended pass; left opaque, a texture with clear pixels would be cut out
    // hard instead and the 0.9 alpha would not blend.
    net->setTransparent(true);
    prim("NetBack", PrimitiveMesh::Quad, {0, 1.22f, z + 2.0f * dir}, {7.32f, 2.44f, 1}, net);
    // Fewer repeats across than on the back net keep the net's holes about the same size: 2 / 3 =
    // 0.67 m against 7.32 / 12 = 0.61 m.
    auto netSide = material(Color(1, 1, 1, 0.9f), "Textures/Net", glm::vec2(3.0f, 4.0f));
    netSide->setTransparent(true);
    prim("NetLeft", PrimitiveMesh::Quad, {-3.66f, 1.22f, z + dir}, {2.0f, 2.44f, 1}, netSide, {0, 90, 0});
    prim("NetRight", PrimitiveMesh::Quad, {3.66f, 1.22f, z + dir}, {2.0f, 2.44f, 1}, netSide, {0, -90, 0});
    prim("NetTop", PrimitiveMesh::Quad, {0, 2.44f, z + dir}, {7.32f, 2.0f, 1}, net, {90, 0, 0});
}

void pitchAndGoal(bool full) {
    auto lineMat = material(Color(0.95f, 0.95f, 0.95f, 1.0f), {}, glm::vec2(1.0f), "Unlit/Color");
    // 68 x 105 m, the goal line at z = 0 and the pitch running towards -z
    prim("Surround", PrimitiveMesh::Plane, {0, -0.02f, -52.5f}, {16, 1, 16},
         material(Color(0.22f, 0.42f, 0.2f, 1)));
    prim("Pitch", PrimitiveMesh::Plane, {0, 0, -52.5f}, {6.8f, 1, 10.5f},
         material(Color(1.0f), "Textures/Grass", glm::vec2(1.0f, 9.0f)));
    auto line = [&](glm::vec3 c, glm::vec3 size) { prim("Line", PrimitiveMesh::Box, c, size, lineMat); };
    // Centred at 0.006 and 0.01 thick, the lines reach from 0.001 to 0.011, clear of the pitch at
    // y = 0.
    const float w = 0.12f, y = 0.006f;
    line({0, y, 0}, {68, 0.01f, w});
    line({0, y, -105}, {68, 0.01f, w});
    line({0, y, -52.5f}, {68, 0.01f, w});
    line({-34, y, -52.5f}, {w, 0.01f, 105});
    line({34, y, -52.5f}, {w, 0.01f, 105});
    for (float zEnd : {0.0f, -105.0f}) {
        // dir points from the goal line into the pitch, so one set of offsets serves both ends:
        // the spots land at z = -11 and z = -94.
        const float dir = zEnd == 0.0f ? -1.0f : 1.0f;
        line({0, y, zEnd + dir * 16.5f}, {40.32f, 0.01f, w});
        line({-20.16f, y, zEnd + dir * 8.25f}, {w, 0.01f, 16.5f});
        line({20.16f, y, zEnd + dir * 8.25f}, {w, 0.01f, 16.5f});
        line({0, y, zEnd + dir * 5.5f}, {18.32f, 0.01f, w});
        line({-9.16f, y, zEnd + dir * 2.75f}, {w, 0.01f, 5.5f});
        line({9.16f, y, zEnd + dir * 2.75f}, {w, 0.01f, 5.5f});
        prim("Spot", PrimitiveMesh::Cylinder, {0, y, zEnd + dir * 11.0f}, {0.22f, 0.005f, 0.22f}, lineMat);
    }
    prim("CentreSpot", PrimitiveMesh::Cylinder, {0, y, -52.5f}, {0.3f, 0.005f, 0.3f}, lineMat);

    goal(0.0f, 1.0f);
    if (full)
        goal(-105.0f, -1.0f);

    // stands all round
    auto crowd = material(Color(1.0f), "Textures/Crowd", glm::vec2(8.0f, 1.5f));
    prim("StandNorth", PrimitiveMesh::Box, {0, 5, 12}, {100, 10, 1}, crowd, {-20, 0, 0});
    prim("StandSouth", PrimitiveMesh::Box, {0, 5, -117}, {100, 10, 1}, crowd, {20, 0, 0});
    auto crowdSide = material(Color(1.0f), "Textures/Crowd", glm::vec2(10.0f, 1.5f));
    prim("StandEast", PrimitiveMesh::Box, {46, 5, -52.5f}, {1, 10, 130}, crowdSide, {0, 0, 20});
    prim("StandWest", PrimitiveMesh::Box, {-46, 5, -52.5f}, {1, 10, 130}, crowdSide, {0, 0, -20});
}

void lightAndFog() {
    auto* sun = GameObject::create("Sun");
    sun->transform()->setLocalEulerAngles(glm::vec3(50, -30, 0));
    auto* l = sun->addComponent<Light>();
    l->intensity = 0.9f;
    RenderSettings::ambientLight = Color(0.42f, 0.44f, 0.5f, 1);
    RenderSettings::skyboxColor = Color(0.5f, 0.68f, 0.9f, 1);
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = Color(0.62f, 0.74f, 0.88f, 1);
    RenderSettings::fogStartDistance = 60.0f;
    RenderSettings::fogEndDistance = 260.0f;
}

GameObject* uiObject(const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                     glm::vec2 size) {
    auto* go = GameObject::create(name, parent);
    uikit::rect(go, {anchor, pos, size});
    return go;
}

Text* label(GameObject* parent, const std::string& s, int size, TextAlignment a, Color c = skin::kText) {
    Text* t = uikit::text("Text", parent, {}, s, size, a, c);
    t->rect()->stretchToParent();
    return t;
}

void ui() {
    auto* canvasGo = GameObject::create("Canvas");
    auto* canvas = canvasGo->addComponent<Canvas>();
    // The positions and sizes below are in units of this 1280 x 720 layout; widgets anchored at
    // the right or top edge take negative offsets to move inwards.
    canvas->referenceResolution = glm::vec2(1280, 720);
    canvas->matchWidthOrHeight = 0.5f;

    auto* title = uiObject("Title", canvasGo, {0.5f, 1.0f}, {0, -40}, {600, 60});
    auto* tt = label(title, "TOP BINS", 44, TextAlignment::MiddleCenter);
    tt->bold = true;

    auto* shield = uiObject("Shield", canvasGo, {0.0f, 1.0f}, {70, -80}, {100, 125});
    auto* si = shield->addComponent<Image>();
    si->sprite = "Textures/Shield_Brazil";
    si->preserveAspect = true;

    auto* score = uikit::panel("Score", canvasGo, {{1.0f, 1.0f}, {-130, -40}, {240, 50}});
    label(score, "Goals 3  Shots 7", skin::kTextBody, TextAlignment::MiddleCenter);

    uikit::button("ShootButton", canvasGo, {{1.0f, 0.0f}, {-130, 70}, {200, 70}}, "SHOOT", skin::kButtonAlert,
                  skin::kTextTitle);
    uikit::slider("PowerSlider", canvasGo, {{0.0f, 0.0f}, {190, 50}, {300, 24}})->setValue(0.65f);
    uikit::toggle("MusicToggle", canvasGo, {{0.0f, 0.0f}, {130, 110}, {180, 36}}, "Music", true);

    auto* fieldGo = uiObject("NameField", canvasGo, {0.5f, 0.0f}, {0, 60}, {320, 50});
    fieldGo->addComponent<Image>()->color = skin::kText;
    auto* ft = label(fieldGo, "", 26, TextAlignment::MiddleLeft, Color(0.1f, 0.1f, 0.1f, 1.0f));
    auto* field = fieldGo->addComponent<InputField>();
    field->textComponent = ft;
    field->characterLimit = 16;
    field->setText("Player One");
    // Goes on the field's own object, where ShowcaseFocus looks for the InputField.
    fieldGo->addComponent<ShowcaseFocus>();
}

void kickerWallKeeper() {
    figure("Kicker", {-0.6f, 0, -21.2f}, 20.0f, "Brazil", 10);
    // x runs -1.0, -0.45, 0.1, 0.65 with shirts 2 to 5, 9 m from the ball; a yaw of 180 turns the
    // wall towards the kicker.
    for (int i = 0; i < 4; ++i)
        figure("Wall" + std::to_string(i), {-1.0f + 0.55f * static_cast<float>(i), 0, -11.0f}, 180.0f,
               "Germany", 2 + i);
    auto* keeper = figure("Keeper", {0.0f, 0, -0.6f}, 180.0f, "Nigeria", 1);
    keeper->gameObject()->addComponent<ShowcaseHands>();
}

void ballAndEffects() {
    auto* ball = prim("Ball", PrimitiveMesh::Sphere, {0, 0.11f, -20.0f}, glm::vec3(0.22f),
                      material(Color(1.0f), "Textures/Ball"));
    ball->setTag("Ball");
    ball->addComponent<ShowcaseBallFlight>();
    auto* trail = ball->addComponent<TrailRenderer>();
    trail->time = 0.6f;
    trail->startWidth = 0.18f;
    trail->endWidth = 0.0f;
    trail->startColor = Color(1.0f, 1.0f, 1.0f, 0.6f);
    trail->endColor = Color(1.0f, 1.0f, 1.0f, 0.0f);

    auto* aim = GameObject::create("AimLine");
    auto* lr = aim->addComponent<LineRenderer>();
    lr->setPositions({{0, 0.05f, -19.5f}, {0.6f, 0.05f, -15}, {1.6f, 0.05f, -9}});
    lr->setWidth(0.08f, 0.02f);
    lr->setColors(Color(1, 0.9f, 0.2f, 0.9f), Color(1, 0.9f, 0.2f, 0.0f));

    auto* confetti = GameObject::create("Confetti");
    confetti->transform()->setPosition({-6.0f, 0.2f, 3.0f});
    confetti->transform()->setLocalEulerAngles({-80, 0, 0});
    auto* ps = confetti->addComponent<ParticleSystem>();
    ps->startSpeedMin = 4.0f;
    ps->startSpeedMax = 7.0f;
    ps->startLifetimeMin = 1.5f;
    ps->startLifetimeMax = 2.5f;
    ps->startSize = 0.25f;
    ps->gravityModifier = 0.4f;
    ps->emissionRate = 40.0f;
    ps->startColor = Color(1.0f, 0.85f, 0.2f, 1.0f);
    ps->endColor = Color(1.0f, 0.3f, 0.2f, 0.0f);
    // A fixed seed, so that the random values can repeat from run to run and screenshots stay
    // comparable.
    ps->randomSeed = 7;
}

Camera* camera(glm::vec3 pos, glm::vec3 target, float fov) {
    auto* go = GameObject::create("Main Camera");
    go->setTag("MainCamera");
    go->transform()->setPosition(pos);
    // After setPosition(), because the direction is taken from where the camera stands.
    go->transform()->lookAt(target);
    auto* cam = go->addComponent<Camera>();
    cam->fieldOfView = fov;
    cam->farClipPlane = 400.0f;
    return cam;
}

} // namespace

void buildRenderShowcase() {
    lightAndFog();
    camera({0.0f, 2.6f, -26.5f}, {0.0f, 1.2f, 0.0f}, 45.0f);
    pitchAndGoal(false);
    kickerWallKeeper();
    ballAndEffects();
    ui();
}

void buildRenderShowcaseFullPitch() {
    lightAndFog();
    camera({-40.0f, 30.0f, -52.5f}, {0.0f, 0.0f, -52.5f}, 60.0f);
    pitchAndGoal(true);
    const char* kits[2] = {"Argentina", "France"};
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 11; ++i) {
            // For example i = 6 gives row 2 and col 1: x = 8, z = -28 for side 0 and x = 13, z =
            // -77 for side 1. Each team stays in its own half, as the halfway line is at z =
            // -52.5.
            const float row = static_cast<float>(i % 4), col = static_cast<float>(i / 4);
            const float z = side == 0 ? -10.0f - 12.0f * col - 3.0f * row : -95.0f + 12.0f * col + 3.0f * row;
            const float x = -24.0f + 16.0f * row + (side ? 5.0f : 0.0f);
            auto* f = figure(std::string("Player") + std::to_string(side) + "_" + std::to_string(i),
                             {x, 0, z}, side == 0 ? 180.0f : 0.0f, kits[side], i + 1);
            f->height = 1.75f + 0.02f * static_cast<float>(i % 3);
        }
    ballAndEffects();
    ui();
}

} // namespace engine
