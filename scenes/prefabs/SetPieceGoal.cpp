#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/Material.h"
#include "engine/renderdata/MeshRenderer.h"
#include "game/shot/GoalDetermine.h"
#include "scenes/prefabs/SetPiecePrefabs.h"

namespace scenes {
namespace {
using engine::GameObject;
using engine::MeshRenderer;
using engine::PrimitiveMesh;

GameObject* visualBox(const char* name, const glm::vec3& pos, const glm::vec3& size,
                      const engine::MaterialPtr& mat, GameObject* parent = nullptr) {
    auto* go = GameObject::create(name, parent);
    go->transform()->setPosition(pos);
    go->transform()->setLocalScale(size);
    auto* r = go->addComponent<MeshRenderer>();
    r->mesh = PrimitiveMesh::Box;
    r->setSharedMaterial(mat);
    r->castShadows = false;
    return go;
}

engine::MaterialPtr flatMaterial(const char* name, engine::Color c, const char* shader = "Standard") {
    auto m = engine::Material::create(shader, c);
    m->name = name;
    return m;
}
} // namespace

void buildSetPiecePitch() {
    auto* pitch = GameObject::create("Pitch");
    pitch->setTag("Ground");
    pitch->addComponent<engine::PlaneCollider>()->setFriction(0.8f);
    // Mown stripes across the field in flat colours (a grass texture costs every pixel of the
    // lower half of the screen a lookup), on one plane: the shader draws the bands.
    constexpr int kStripes = 30;
    constexpr float kStripe = 4.0f; // metres; 120 m from z = 30 to z = -90
    auto grass = flatMaterial("GrassStripes", engine::Color(0.085f, 0.40f, 0.06f, 1.0f), "Standard/Stripes");
    grass->setColor("_StripeColor", engine::Color(0.066f, 0.34f, 0.048f, 1.0f));
    // the plane's v runs from z = -90 (0) to z = 30 (1); shifted by half a band pair, the light
    // band is the one that ends at z = 30, as in the stripes' count from there
    grass->textureScale = glm::vec2(1.0f, static_cast<float>(kStripes) * 0.5f);
    grass->textureOffset = glm::vec2(0.0f, 0.5f);
    auto* grassView = GameObject::create("Grass", pitch);
    grassView->transform()->setPosition(glm::vec3(0.0f, 0.0f, 30.0f - kStripe * kStripes * 0.5f));
    grassView->transform()->setLocalScale(glm::vec3(10.0f, 1.0f, kStripe * kStripes / 10.0f)); // 100 m wide
    auto* gr = grassView->addComponent<MeshRenderer>();
    gr->mesh = PrimitiveMesh::Plane;
    gr->setSharedMaterial(grass);
    gr->castShadows = false;

    // Markings: goal line, six-yard box, penalty box, the spot and the arc's chord.
    auto white = flatMaterial("Lines", engine::Color(0.95f, 0.95f, 0.95f, 1.0f), "Unlit/Color");
    const float y = 0.005f, w = 0.12f;
    visualBox("GoalLine", {0.0f, y, 0.0f}, {68.0f, 0.01f, w}, white, pitch);
    visualBox("SixYardFront", {0.0f, y, -5.5f}, {18.32f, 0.01f, w}, white, pitch);
    visualBox("SixYardLeft", {-9.16f, y, -2.75f}, {w, 0.01f, 5.5f}, white, pitch);
    visualBox("SixYardRight", {9.16f, y, -2.75f}, {w, 0.01f, 5.5f}, white, pitch);
    visualBox("BoxFront", {0.0f, y, -16.5f}, {40.32f, 0.01f, w}, white, pitch);
    visualBox("BoxLeft", {-20.16f, y, -8.25f}, {w, 0.01f, 16.5f}, white, pitch);
    visualBox("BoxRight", {20.16f, y, -8.25f}, {w, 0.01f, 16.5f}, white, pitch);
    visualBox("PenaltySpot", {0.0f, y, -11.0f}, {0.22f, 0.01f, 0.22f}, white, pitch);
    visualBox("ArcChord", {0.0f, y, -20.15f}, {14.6f, 0.01f, w}, white, pitch);
    visualBox("SideLineLeft", {-34.0f, y, -40.0f}, {w, 0.01f, 80.0f}, white, pitch);
    visualBox("SideLineRight", {34.0f, y, -40.0f}, {w, 0.01f, 80.0f}, white, pitch);

    // Every swipe above the horizon must meet a collider within the launch ray's reach: a tall
    // invisible screen behind the goal, on a layer the ball passes through.
    auto* backdrop = GameObject::create("SwipeBackdrop");
    backdrop->setLayer(kLayerSwipeCatcher);
    backdrop->transform()->setPosition(glm::vec3(0.0f, 50.0f, 25.0f));
    backdrop->addComponent<engine::BoxCollider>()->setSize(glm::vec3(400.0f, 120.0f, 1.0f));
    engine::Physics::ignoreLayerCollision(kLayerBall, kLayerSwipeCatcher, true);
}

GameObject* buildNetSheet(GameObject* parent, const glm::vec3& centre, const glm::vec3& boxSize) {
    constexpr float kNetCell = 0.48f; // metres of net per texture tile (four meshes across)
    // the box's thin axis becomes the quad's normal
    glm::vec3 euler(0.0f), scale(boxSize.x, boxSize.y, 1.0f);
    if (boxSize.x < boxSize.y && boxSize.x < boxSize.z) {
        euler = {0.0f, 90.0f, 0.0f};
        scale = {boxSize.z, boxSize.y, 1.0f};
    } else if (boxSize.y < boxSize.z && boxSize.y < boxSize.x) {
        euler = {90.0f, 0.0f, 0.0f};
        scale = {boxSize.x, boxSize.z, 1.0f};
    }
    auto* sheet = GameObject::create("NetSheet", parent);
    sheet->transform()->setPosition(centre);
    sheet->transform()->setEulerAngles(euler);
    sheet->transform()->setLocalScale(scale);
    // the net shader draws the texture's cords without sampling it (cheaper on a software
    // renderer); the texture stays for anything that reads the material
    auto mat = flatMaterial("Net", engine::Color(1.0f, 1.0f, 1.0f, 0.9f), "Transparent/Net");
    mat->mainTexture = "Textures/Net";
    mat->setTransparent(true);
    mat->textureScale = glm::vec2(scale.x / kNetCell, scale.y / kNetCell);
    auto* r = sheet->addComponent<MeshRenderer>();
    r->mesh = PrimitiveMesh::Quad;
    r->setSharedMaterial(mat);
    r->castShadows = false;
    return sheet;
}

GoalRig buildGoal() {
    GoalRig rig;
    auto* goal = GameObject::create("Goal");
    rig.root = goal;
    auto frameMat = flatMaterial("GoalFrame", engine::Color(1.0f, 1.0f, 1.0f, 1.0f));

    const float px = kGoalHalfWidth + kPostRadius;
    const float barY = kGoalHeight + kPostRadius;
    struct Part {
        const char* name;
        glm::vec3 pos;
        glm::vec3 scale;
        glm::vec3 euler;
        game::Area area;
    };
    // Which area a frame touch reports does not change the verdict (always a corner).
    const Part parts[] = {
        {"PostLeft",
         {-px, barY * 0.5f, 0.0f},
         {2 * kPostRadius, barY * 0.5f, 2 * kPostRadius},
         {0, 0, 0},
         game::Area::Left},
        {"PostRight",
         {px, barY * 0.5f, 0.0f},
         {2 * kPostRadius, barY * 0.5f, 2 * kPostRadius},
         {0, 0, 0},
         game::Area::Right},
        {"Crossbar", {0.0f, barY, 0.0f}, {2 * kPostRadius, px, 2 * kPostRadius}, {0, 0, 90}, game::Area::Top},
    };
    // The frame and the net boxes are roots at the goal's place (the goal stands at the origin and
    // never moves): the physics step reads every collider's pose, and a root's needs no matrix.
    for (const Part& p : parts) {
        auto* go = GameObject::create(p.name);
        go->transform()->setPosition(p.pos);
        go->transform()->setEulerAngles(p.euler);
        go->transform()->setLocalScale(p.scale);
        auto* r = go->addComponent<MeshRenderer>();
        r->mesh = PrimitiveMesh::Cylinder;
        r->setSharedMaterial(frameMat);
        auto* col = go->addComponent<engine::CapsuleCollider>();
        col->setRadius(0.5f);
        col->setHeight(2.0f);
        col->setBounciness(0.6f);
        go->addComponentWith<game::Pole>([&](game::Pole& pole) { pole._myPole = p.area; });
    }

    // The net: back, sides and roof. The ball meets boxes (it loses two thirds of its speed in
    // them); the eye sees thin cords, a fine mesh on quads just inside the boxes' faces, blended
    // so that it reads as a net from the front and from behind and the keeper shows through it.
    const float d = kGoalDepth;
    const struct {
        const char* name;
        glm::vec3 pos, size;
    } nets[] = {
        {"NetBack", {0.0f, kGoalHeight * 0.5f, d + 0.1f}, {2 * px + 0.2f, kGoalHeight + 0.1f, 0.2f}},
        {"NetLeft", {-px - 0.1f, kGoalHeight * 0.5f, d * 0.5f + 0.05f}, {0.2f, kGoalHeight + 0.1f, d + 0.1f}},
        {"NetRight", {px + 0.1f, kGoalHeight * 0.5f, d * 0.5f + 0.05f}, {0.2f, kGoalHeight + 0.1f, d + 0.1f}},
        {"NetTop", {0.0f, kGoalHeight + 0.2f, d * 0.5f + 0.15f}, {2 * px + 0.2f, 0.2f, d}},
    };
    for (const auto& n : nets) {
        auto* go = GameObject::create(n.name);
        go->transform()->setPosition(n.pos);
        go->transform()->setLocalScale(n.size);
        go->setTag("Net");
        go->addComponent<engine::BoxCollider>();
        buildNetSheet(goal, n.pos, n.size);
    }

    // The judge's points: inner edges of the posts, underside of the bar, the line, the back.
    auto point = [&](const char* name, const glm::vec3& p) {
        auto* go = GameObject::create(name, goal);
        go->transform()->setPosition(p);
        return go->transform();
    };
    rig.leftPost = point("PointLeft", {-kGoalHalfWidth, 0.0f, 0.0f});
    rig.rightPost = point("PointRight", {kGoalHalfWidth, 0.0f, 0.0f});
    engine::Transform* up = point("PointUp", {0.0f, kGoalHeight, 0.0f});
    engine::Transform* down = point("PointDown", {0.0f, 0.0f, 0.0f});
    engine::Transform* back = point("PointBack", {0.0f, 0.0f, d});
    rig.endPoint = point("EndPoint", {0.0f, 0.0f, 0.0f});
    rig.endPoint->setEulerAngles(glm::vec3(90.0f, 0.0f, 0.0f)); // up axis along +z: the goal plane's normal

    // Scoring areas in the mouth (seen from the kicker; "left" is the -x side):
    //   +----------+--------------+----------+
    //   |CornerLeft|     Top      |CornerRight   y 1.6 .. 2.44 (Top overlaps the corners)
    //   +------+---+--------------+---+------+
    //   | Left |      Normal          | Right|   y 0 .. 1.6
    //   +------+----------------------+------+
    const float hw = kGoalHalfWidth, h = kGoalHeight, split = 1.6f;
    const float zc = 0.4f, zs = 1.2f;
    auto areaBox = [&](const char* name, float x0, float x1, float y0, float y1, bool visibleBox,
                       const engine::MaterialPtr& m) {
        auto* go = visualBox(name, {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, zc}, {x1 - x0, y1 - y0, zs}, m, goal);
        auto* r = go->getComponent<MeshRenderer>();
        r->visible = visibleBox;
        return r;
    };
    auto hidden = flatMaterial("AreaBox", engine::Color(1, 1, 1, 0));
    // The judge lights the areas by setting the tint's alpha to 50/255; the main colour stays
    // opaque so that this alpha alone decides how strongly the glow shows.
    auto glowMain = flatMaterial("AreaGlow", engine::Color(1.0f, 0.95f, 0.45f, 1.0f), "Particles/Additive");
    glowMain->setTransparent(true);
    glowMain->setColor("_TintColor", engine::Color(1.0f, 1.0f, 1.0f, 0.5f));
    auto glowCorner =
        flatMaterial("AreaGlowCorner", engine::Color(1.0f, 0.7f, 0.3f, 1.0f), "Particles/Additive");
    glowCorner->setTransparent(true);
    glowCorner->setColor("_TintColor", engine::Color(1.0f, 1.0f, 1.0f, 0.5f));
    auto* judgeGo = GameObject::create("GoalDetermine", goal);
    game::GoalDetermine* judge = judgeGo->addComponent<game::GoalDetermine>();
    judge->_pointLeft = rig.leftPost;
    judge->_pointRight = rig.rightPost;
    judge->_pointUp = up;
    judge->_pointDown = down;
    judge->_pointBack = back;
    judge->_areaTop = areaBox("AreaTop", -1.8f, 1.8f, split, h, false, hidden);
    judge->_areaLeft = areaBox("AreaLeft", -hw, -2.2f, 0.0f, split, false, hidden);
    judge->_areaRight = areaBox("AreaRight", 2.2f, hw, 0.0f, split, false, hidden);
    judge->_areaCornerLeft = areaBox("AreaCornerLeft", -hw, -1.5f, split, h, false, hidden);
    judge->_areaCornerRight = areaBox("AreaCornerRight", 1.5f, hw, split, h, false, hidden);
    judge->_effectTop = areaBox("EffectTop", -1.8f, 1.8f, split, h, false, glowMain);
    judge->_effectLeft = areaBox("EffectLeft", -hw, -2.2f, 0.0f, split, false, glowMain);
    judge->_effectRight = areaBox("EffectRight", 2.2f, hw, 0.0f, split, false, glowMain);
    judge->_effectCornerLeft = areaBox("EffectCornerLeft", -hw, -1.5f, split, h, false, glowCorner);
    judge->_effectCornerRight = areaBox("EffectCornerRight", 1.5f, hw, split, h, false, glowCorner);
    for (auto* e : {judge->_effectTop.get(), judge->_effectLeft.get(), judge->_effectRight.get(),
                    judge->_effectCornerLeft.get(), judge->_effectCornerRight.get()})
        e->transform()->setLocalScale(e->transform()->localScale() * glm::vec3(1.0f, 1.0f, 0.05f));

    auto* icon = GameObject::create("GoalSuccessIcon");
    auto* iconR = icon->addComponent<MeshRenderer>();
    iconR->mesh = PrimitiveMesh::Quad;
    judge->_matCenter =
        flatMaterial("SuccessIconCenter", engine::Color(1.0f, 0.9f, 0.2f, 1.0f), "Unlit/Texture");
    judge->_matCenter->setTransparent(true);
    iconR->setSharedMaterial(judge->_matCenter);
    iconR->castShadows = false;
    judge->_successIcon = icon;
    judge->_centerNormal = "Textures/Ball";
    judge->_centerCritical = "Textures/Shield_Brazil";
    rig.judge = judge;
    return rig;
}

} // namespace scenes
