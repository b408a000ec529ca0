#include "scenes/prefabs/Stadium.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/renderdata/Camera.h"
#include "engine/renderdata/Material.h"
#include "engine/renderdata/MeshRenderer.h"
#include "engine/renderdata/ParticleSystem.h"
#include "engine/renderdata/RenderSettings.h"
#include "engine/renderdata/RenderWorld.h"
#include "game/menus/StaticValues.h"
#include "game/scenery/Scenery.h"
#include "game/shot/GoalDetermine.h"
#include "scenes/prefabs/CrowdCheer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveMesh;

// ---- the crowd ----

void CrowdCheer::start() {
    goal_ = game::GoalDetermine::EventFinishShoot.subscribe([this](bool isGoal, game::Area) {
        if (isGoal)
            cheer();
    });
}

void CrowdCheer::onDestroy() { goal_.reset(); }

void CrowdCheer::cheer(float seconds) {
    left_ = std::max(left_, seconds);
    for (auto& c : confetti)
        if (engine::ParticleSystem* ps = c.get()) {
            ps->clear();
            ps->play();
        }
}

void CrowdCheer::settle() {
    for (Block& b : blocks)
        if (engine::Transform* t = b.transform.get())
            t->setPosition(b.rest);
}

void CrowdCheer::update() {
    if (left_ <= 0.0f)
        return;
    const float dt = engine::Time::deltaTime();
    left_ -= dt;
    t_ += dt;
    if (left_ <= 0.0f) {
        left_ = 0.0f;
        settle();
        for (auto& c : confetti)
            if (engine::ParticleSystem* ps = c.get())
                ps->stop(false);
        return;
    }
    // The crowd's jump is only for the eye and nothing reads it back: a headless run skips it.
    if (engine::Application::isHeadless())
        return;
    // the jump dies away over the last second
    const float fade = std::min(1.0f, left_);
    for (Block& b : blocks)
        if (engine::Transform* t = b.transform.get())
            t->setPosition(b.rest + b.up * (jump * fade * std::abs(std::sin(t_ * 8.0f + b.phase))));
}

// ---- the stadium ----

int chosenStadiumLook() {
    int n = game::StaticValues::StadiumManager::StadiumNum;
    if (const char* e = std::getenv("TOPBINS_STADIUM"); e && *e >= '0' && *e <= '9')
        n = std::atoi(e);
    return n >= 0 && n < kStadiumLookCount ? n : 0;
}

StadiumFrame setPieceStadiumFrame() {
    // the goal line at z = 0 with the goal 2 m deep behind it; the field runs out to z = -90
    return StadiumFrame{{0.0f, -37.0f}, {42.0f, 50.0f}};
}

StadiumFrame matchStadiumFrame() {
    // the match camera follows the ball from 18 m on its -x side: no stand behind the local goal
    return StadiumFrame{{0.0f, 0.0f}, {37.0f, 25.0f}, true};
}

namespace {

struct LookSettings {
    Color sky;
    Color sun;
    float sunIntensity;
    glm::vec3 sunEuler;
    Color ambient;
    bool fog;
    Color fogColor;
    float fogStart, fogEnd;
    bool lampsOn;
};

LookSettings lookSettings(StadiumLook look) {
    switch (look) {
    case StadiumLook::Night:
        // under the floodlights: a dark sky, white light from high above, a cool fill
        return {Color(0.03f, 0.05f, 0.12f, 1.0f),
                Color(0.92f, 0.95f, 1.0f, 1.0f),
                0.95f,
                {70.0f, 20.0f, 0.0f},
                Color(0.30f, 0.33f, 0.42f, 1.0f),
                false,
                Color(0.0f),
                0.0f,
                0.0f,
                true};
    case StadiumLook::Dusk:
        // a low orange sun through evening haze
        return {Color(0.93f, 0.58f, 0.38f, 1.0f),
                Color(1.0f, 0.78f, 0.55f, 1.0f),
                0.95f,
                {25.0f, -40.0f, 0.0f},
                Color(0.36f, 0.30f, 0.34f, 1.0f),
                true,
                Color(0.88f, 0.62f, 0.48f, 1.0f),
                60.0f,
                260.0f,
                true};
    case StadiumLook::Day:
    default:
        return {Color(0.45f, 0.66f, 0.92f, 1.0f),
                Color(1.0f, 0.98f, 0.92f, 1.0f),
                1.1f,
                {50.0f, -30.0f, 0.0f},
                Color(0.38f, 0.40f, 0.44f, 1.0f),
                false,
                Color(0.0f),
                0.0f,
                0.0f,
                false};
    }
}

StadiumLook lookOf(int look) {
    return look >= 0 && look < kStadiumLookCount ? static_cast<StadiumLook>(look) : StadiumLook::Day;
}

/// Applies the look's sky, sun and ambient light at the first frame, when every camera and light
/// of the scene exists.
class StadiumSky : public engine::Component {
public:
    LookSettings look{};
    void start() override {
        engine::RenderSettings::skyboxColor = look.sky;
        engine::RenderSettings::ambientLight = look.ambient;
        engine::RenderSettings::ambientIntensity = 1.0f;
        for (engine::Camera* cam : GameObject::findObjectsOfType<engine::Camera>(true))
            if (cam->clearFlags == engine::CameraClearFlags::SolidColor)
                cam->clearColor = look.sky;
        for (engine::Light* l : engine::RenderWorld::lights())
            if (l->type == engine::LightType::Directional) {
                l->color = look.sun;
                l->intensity = look.sunIntensity;
                l->transform()->setEulerAngles(look.sunEuler);
                break;
            }
    }
};

engine::MaterialPtr material(const char* name, Color c, const char* texture = nullptr,
                             glm::vec2 scale = glm::vec2(1.0f), const char* shader = "Standard") {
    auto m = engine::Material::create(shader, c);
    m->name = name;
    if (texture)
        m->mainTexture = texture;
    m->textureScale = scale;
    return m;
}

GameObject* part(const char* name, GameObject* parent, PrimitiveMesh mesh, const glm::vec3& pos,
                 const glm::quat& rot, const glm::vec3& scale, const engine::MaterialPtr& mat) {
    auto* go = GameObject::create(name, parent);
    go->transform()->setPosition(pos);
    go->transform()->setRotation(rot);
    go->transform()->setLocalScale(scale);
    auto* r = go->addComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    r->setSharedMaterial(mat);
    r->castShadows = false;
    r->receiveShadows = false;
    return go;
}

// Stand profile, metres from the boards outwards: a front wall, the raked seats, a back wall
// and a roof over the upper rows.
constexpr float kStandGap = 3.0f;
constexpr float kFrontHeight = 1.6f;
constexpr float kRakeDepth = 13.0f;
constexpr float kRakeRise = 6.5f;
constexpr int kCrowdRows = 3;
constexpr float kBlockWidth = 6.0f;

} // namespace

engine::Color stadiumSky(int look) { return lookSettings(lookOf(look)).sky; }

bool stadiumLampsLit(int look) { return lookSettings(lookOf(look)).lampsOn; }

GameObject* buildStadium(const StadiumFrame& frame, int lookIndex) {
    const StadiumLook lookId = lookIndex >= 0 && lookIndex < kStadiumLookCount
                                   ? static_cast<StadiumLook>(lookIndex)
                                   : StadiumLook::Day;
    const LookSettings look = lookSettings(lookId);
    auto* root = GameObject::create("Stadium");
    root->addComponent<StadiumSky>()->look = look;
    auto* crowd = root->addComponent<CrowdCheer>();
    if (look.fog) {
        auto* fog = root->addComponent<game::FogController>();
        fog->isFogActive = true;
        fog->fogColor = look.fogColor;
        fog->fogMode = engine::FogMode::Linear;
        fog->fogStartDistance = look.fogStart;
        fog->fogEndDistance = look.fogEnd;
    }

    // The stands, the crowd, the boards, the towers and the confetti are only for the eye and
    // nothing collides with them: a headless run builds none of them (a penalty shoot-out, which
    // loads its scene again for every kick, spent a fifth of its time making and dropping them).
    if (engine::Application::isHeadless())
        return root;

    // at night the stands sit in the dark beyond the floodlit pitch
    const float dim = lookId == StadiumLook::Night ? 0.5f : lookId == StadiumLook::Dusk ? 0.8f : 1.0f;
    auto concrete = material("StandConcrete", Color(0.62f * dim, 0.64f * dim, 0.7f * dim, 1.0f));
    auto roofMat = material("StandRoof", Color(0.22f, 0.24f, 0.3f, 1.0f));
    auto boardsMat = material("Boards", Color(1.0f), "Textures/Boards", {-6.0f, 1.0f}, "Unlit/Texture");
    // every block shares one texture: one instanced draw for the whole crowd
    std::array<engine::MaterialPtr, 6> crowdMats;
    for (std::size_t i = 0; i < crowdMats.size(); ++i) {
        const float k = (0.9f + 0.04f * static_cast<float>(i % 3)) * dim;
        crowdMats[i] = material("Crowd", Color(k, k, k, 1.0f), "Textures/Crowd", {0.7f, 0.9f});
        crowdMats[i]->textureOffset =
            glm::vec2(0.125f * static_cast<float>(i), 0.23f * static_cast<float>(i % 3));
    }

    auto lampMat = material("RoofLamps",
                            look.lampsOn ? Color(1.0f, 0.97f, 0.85f, 1.0f) : Color(0.5f, 0.52f, 0.55f, 1.0f),
                            "Textures/Lamps", {24.0f, 1.0f}, look.lampsOn ? "Unlit/Texture" : "Standard");
    // The four sides: the middle of the board line, the outward normal and the half length.
    struct Side {
        glm::vec3 mid, out, along;
        float half;
    };
    const glm::vec2 c = frame.centre, h = frame.half;
    const std::array<Side, 4> sides = {{
        {{c.x, 0.0f, c.y + h.y}, {0, 0, 1}, {1, 0, 0}, h.x},
        {{c.x, 0.0f, c.y - h.y}, {0, 0, -1}, {-1, 0, 0}, h.x},
        {{c.x + h.x, 0.0f, c.y}, {1, 0, 0}, {0, 0, -1}, h.y},
        {{c.x - h.x, 0.0f, c.y}, {-1, 0, 0}, {0, 0, 1}, h.y},
    }};
    int blockIndex = 0;
    GameObject* firstBoards = nullptr;
    for (const Side& s : sides) {
        // yaw that turns local +x along the side (local +z then points out of the pitch)
        const glm::quat yaw =
            glm::quat_cast(glm::mat3(s.along, glm::vec3(0, 1, 0), glm::cross(s.along, glm::vec3(0, 1, 0))));
        // boards: a low strip just inside the frame, its adverts scrolling
        auto* boards = part("Boards", root, PrimitiveMesh::Box, s.mid + glm::vec3(0, 0.5f, 0), yaw,
                            {2.0f * s.half - 6.0f, 1.0f, 0.2f}, boardsMat);
        if (!firstBoards)
            firstBoards = boards;
        if (frame.openBehindMinusX && s.out.x < -0.5f)
            continue;
        const float len = 2.0f * s.half + 2.0f * (kStandGap + kRakeDepth);
        const glm::vec3 base = s.mid + s.out * kStandGap;
        part("StandFront", root, PrimitiveMesh::Box, base + glm::vec3(0, kFrontHeight * 0.5f, 0), yaw,
             {2.0f * s.half + 2.0f * kStandGap, kFrontHeight, 0.4f}, concrete);
        // the raked seats are the crowd blocks themselves: nothing behind them to draw for nothing
        const glm::vec3 slope = glm::normalize(s.out * kRakeDepth + glm::vec3(0, kRakeRise, 0));
        const float rakeLen = std::sqrt(kRakeDepth * kRakeDepth + kRakeRise * kRakeRise);
        const glm::vec3 seatNormal = glm::normalize(glm::cross(slope, s.along));
        const glm::quat rakeRot = glm::quat_cast(glm::mat3(s.along, slope, glm::cross(s.along, slope)));
        const glm::vec3 rakeFoot = base + glm::vec3(0, kFrontHeight, 0);
        const float rowLen = rakeLen / static_cast<float>(kCrowdRows);
        const int cols =
            std::max(1, static_cast<int>(std::floor((2.0f * s.half + 2.0f * kStandGap) / kBlockWidth)));
        const float colW = (2.0f * s.half + 2.0f * kStandGap) / static_cast<float>(cols);
        for (int r = 0; r < kCrowdRows; ++r) {
            for (int k = 0; k < cols; ++k) {
                const float along =
                    -0.5f * colW * static_cast<float>(cols - 1) + colW * static_cast<float>(k);
                const glm::vec3 at = rakeFoot + slope * (rowLen * (static_cast<float>(r) + 0.5f)) +
                                     s.along * along + seatNormal * 0.05f;
                auto* block = part("CrowdBlock", root, PrimitiveMesh::Quad, at, rakeRot, {colW, rowLen, 1.0f},
                                   crowdMats[static_cast<std::size_t>(blockIndex) % crowdMats.size()]);
                CrowdCheer::Block b;
                b.transform = block->transform();
                b.rest = at;
                b.up = glm::vec3(0, 1, 0);
                b.phase = static_cast<float>((blockIndex * 7) % 13) * 0.5f;
                crowd->blocks.push_back(b);
                ++blockIndex;
            }
        }
        // back wall and roof
        const glm::vec3 top = rakeFoot + slope * rakeLen;
        part("StandBack", root, PrimitiveMesh::Box, top + s.out * 0.3f + glm::vec3(0, 1.5f, 0), yaw,
             {len, 3.0f, 0.6f}, concrete);
        part("StandRoof", root, PrimitiveMesh::Box,
             top - s.out * (kRakeDepth * 0.25f) + glm::vec3(0, 3.2f, 0), yaw,
             {len, 0.3f, kRakeDepth * 0.5f + 1.0f}, roofMat);
        // a row of lamps under the roof's front edge, lit in the evening looks
        const glm::vec3 edge = top - s.out * (kRakeDepth * 0.5f + 0.6f) + glm::vec3(0, 2.9f, 0);
        // the quad faces its local -z: local z points out of the pitch, x = y cross z keeps the
        // frame a rotation (a mirrored one turns the strip of the side stands across the pitch)
        const glm::vec3 lampX = glm::cross(glm::vec3(0, 1, 0), s.out);
        const glm::quat lampRot = glm::quat_cast(glm::mat3(lampX, glm::vec3(0, 1, 0), s.out));
        part("RoofLamps", root, PrimitiveMesh::Quad, edge, lampRot, {len * 0.9f, 0.5f, 1.0f}, lampMat);
    }
    // boards scroll their adverts sideways (the one shared material moves them all)
    if (firstBoards) {
        auto* scroll = firstBoards->addComponent<game::UVScroll>();
        scroll->scrollSpeedX = 0.02f;
        scroll->scrollSpeedY = 0.0f;
    }

    // floodlight towers at the four corners, their heads turned to the centre spot
    auto poleMat = material("FloodlightPole", Color(0.55f, 0.57f, 0.62f, 1.0f));
    auto headMat = material("FloodlightHead", Color(1.0f), "Textures/Lamps", glm::vec2(1.0f),
                            look.lampsOn ? "Unlit/Texture" : "Standard");
    auto glowMat = material("FloodlightGlow", Color(1.0f, 0.96f, 0.85f, 0.8f), "Textures/circle",
                            glm::vec2(1.0f), "Particles/Additive");
    const float reach = kStandGap + kRakeDepth + 2.0f;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            const glm::vec3 foot(c.x + sx * (h.x + reach), 0.0f, c.y + sz * (h.y + reach));
            const float height = 34.0f;
            part("FloodlightPole", root, PrimitiveMesh::Cylinder, foot + glm::vec3(0, height * 0.5f, 0),
                 glm::quat(1, 0, 0, 0), {0.9f, height * 0.5f, 0.9f}, poleMat);
            const glm::vec3 headAt = foot + glm::vec3(0, height, 0);
            const glm::vec3 toCentre = glm::normalize(glm::vec3(c.x, 0.0f, c.y) - headAt);
            const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), toCentre));
            const glm::vec3 up = glm::cross(toCentre, right);
            // the quad's face looks down -z: point local -z at the pitch
            const glm::quat faceRot = glm::quat_cast(glm::mat3(-right, up, -toCentre));
            part("FloodlightBack", root, PrimitiveMesh::Box, headAt - toCentre * 0.35f, faceRot,
                 {7.0f, 3.6f, 0.5f}, poleMat);
            part("FloodlightHead", root, PrimitiveMesh::Quad, headAt, faceRot, {6.6f, 3.3f, 1.0f}, headMat);
            if (look.lampsOn)
                part("FloodlightGlow", root, PrimitiveMesh::Quad, headAt + toCentre * 0.5f, faceRot,
                     {16.0f, 12.0f, 1.0f}, glowMat);
        }

    // confetti over the two ends, fired with the cheer
    for (float sz : {-1.0f, 1.0f}) {
        const bool alongX = frame.half.x > frame.half.y && std::abs(frame.centre.y) < 1.0f;
        const glm::vec3 at = alongX ? glm::vec3(c.x + sz * (h.x - 4.0f), 0.5f, c.y)
                                    : glm::vec3(c.x + sz * 8.0f, 0.5f, c.y + h.y - 4.0f);
        auto* go = GameObject::create("Confetti", root);
        go->transform()->setPosition(at);
        go->transform()->setEulerAngles({-90.0f, 0.0f, 0.0f});
        auto* ps = go->addComponent<engine::ParticleSystem>();
        ps->playOnAwake = false;
        ps->loop = false;
        ps->duration = 1.5f;
        ps->startSpeedMin = 6.0f;
        ps->startSpeedMax = 11.0f;
        ps->startLifetimeMin = 2.0f;
        ps->startLifetimeMax = 3.0f;
        ps->startSize = 0.35f;
        ps->gravityModifier = 0.35f;
        ps->emissionRate = 90.0f;
        ps->shapeAngle = 35.0f;
        ps->maxParticles = 300;
        ps->startColor = Color(1.0f, 0.85f, 0.2f, 1.0f);
        ps->endColor = Color(0.3f, 0.6f, 1.0f, 0.0f);
        ps->randomSeed = sz > 0 ? 11 : 12;
        crowd->confetti.emplace_back(ps);
    }
    return root;
}

} // namespace scenes
