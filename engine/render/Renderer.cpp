#include "engine/render/Renderer.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawRules.h"
#include "engine/render/FigureIK.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/Shaders.h"

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cmath>
#include <cstdlib>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {
// Lifts the blob shadows just off the ground at y = 0, so that the two surfaces do not fight over
// the same depth.
constexpr float kShadowHeight = 0.012f;
/// Figures shorter than this on screen, in pixels, are drawn with the coarse parts.
constexpr float kFarFigurePixels = 110.0f;
/// Alpha under which a blended, textured fragment is dropped: it would change the colour behind
/// it by less than one step of eight bits.
constexpr float kBlendDiscard = 1.0f / 255.0f;
/// A see-through figure is sorted as one piece at its own distance, so that its parts of one
/// mesh share a draw; its hair and shirt number come just after the parts they sit on.
constexpr float kHairNearer = 1e-3f;
// Larger than kHairNearer, so the number sorts after the hair as well: a smaller distance is drawn
// later.
constexpr float kNumberNearer = 2e-3f;

// A variable that is set but empty counts as unset. The result is a copy, so it does not depend on
// the environment's own storage.
std::string fontPath(const char* envName, const char* fallback) {
    if (const char* e = std::getenv(envName); e && *e)
        return e;
    return fallback;
}

// compare() cuts the range at the end of s, so a string shorter than the prefix is simply unequal
// and nothing is thrown.
bool startsWith(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

GLuint uploadAlphaAtlas(const Font& f) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    gpu::uploadMipmapped(GL_R8, GL_RED, f.atlasWidth(), f.atlasHeight(), 1, f.atlas().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}
} // namespace

bool Renderer::Impl::init(std::string& error) {
    auto variant = [](const char* source, const char* defines) {
        std::string s = source;
        s.replace(s.find("%DEFINES%"), 9, defines);
        return s;
    };
    // The screen's own programs (every frame has a screen) are built now, and tell at once
    // whether the driver takes our shaders; the lit ones when a frame first draws with them, so
    // that a first frame compiles only what it shows (the splash shows no lit mesh).
    if (!color.build(shaders::kColorVertex, variant(shaders::kColorFragment, "").c_str(), error) ||
        !colorAlpha.build(shaders::kColorVertex,
                          variant(shaders::kColorFragment, "#define ALPHA_ONLY 1").c_str(), error) ||
        !colorFlat.build(shaders::kColorVertex, variant(shaders::kColorFragment, "#define FLAT 1").c_str(),
                         error))
        return false;
    lit.defer(shaders::kLitVertex, variant(shaders::kLitFragment, ""), "lit");
    litCutout.defer(shaders::kLitVertex, variant(shaders::kLitFragment, "#define CUTOUT 1"), "cut-out");
    litFlat.defer(shaders::kLitVertex, variant(shaders::kLitFragment, "#define FLAT 1"), "flat");
    litNet.defer(shaders::kLitVertex, variant(shaders::kLitFragment, "#define NET 1"), "net");
    litNetFog.defer(shaders::kLitVertex, variant(shaders::kLitFragment, "#define NET 1\n#define FOGGED 1"),
                    "fogged net");
    litNetNear.defer(shaders::kLitVertex, variant(shaders::kLitFragment, "#define NET 1\n#define NEAR 1"),
                     "near net");
    litNetNearFog.defer(shaders::kLitVertex,
                        variant(shaders::kLitFragment, "#define NET 1\n#define NEAR 1\n#define FOGGED 1"),
                        "fogged near net");
    litStripes.defer(shaders::kLitVertex, variant(shaders::kLitFragment, "#define STRIPES 1"), "bands");
    litStripesFog.defer(shaders::kLitVertex,
                        variant(shaders::kLitFragment, "#define STRIPES 1\n#define FOGGED 1"),
                        "fogged bands");

    meshes[static_cast<int>(PrimitiveMesh::Plane)].upload(planeMesh(1));
    meshes[static_cast<int>(PrimitiveMesh::Box)].upload(boxMesh());
    meshes[static_cast<int>(PrimitiveMesh::Sphere)].upload(sphereMesh());
    meshes[static_cast<int>(PrimitiveMesh::Cylinder)].upload(cylinderMesh());
    meshes[static_cast<int>(PrimitiveMesh::Capsule)].upload(capsuleMesh());
    meshes[static_cast<int>(PrimitiveMesh::Quad)].upload(quadMesh());
    figureMeshes[static_cast<int>(PrimitiveMesh::Plane)].upload(planeMesh(1));
    // the figures' boxes (hips, chest, hands, boots) drawn with rounded edges: bodies read smooth
    figureMeshes[static_cast<int>(PrimitiveMesh::Box)].upload(roundedBoxMesh(0.4f, 14, 8));
    figureMeshes[static_cast<int>(PrimitiveMesh::Sphere)].upload(sphereMesh(16, 10));
    figureMeshes[static_cast<int>(PrimitiveMesh::Cylinder)].upload(cylinderMesh(12));
    figureMeshes[static_cast<int>(PrimitiveMesh::Capsule)].upload(capsuleMesh(12, 8));
    figureMeshes[static_cast<int>(PrimitiveMesh::Quad)].upload(quadMesh());
    farFigureMeshes[static_cast<int>(PrimitiveMesh::Plane)].upload(planeMesh(1));
    farFigureMeshes[static_cast<int>(PrimitiveMesh::Box)].upload(roundedBoxMesh(0.4f, 8, 4));
    farFigureMeshes[static_cast<int>(PrimitiveMesh::Sphere)].upload(sphereMesh(8, 6));
    farFigureMeshes[static_cast<int>(PrimitiveMesh::Cylinder)].upload(cylinderMesh(6));
    farFigureMeshes[static_cast<int>(PrimitiveMesh::Capsule)].upload(capsuleMesh(6, 4));
    farFigureMeshes[static_cast<int>(PrimitiveMesh::Quad)].upload(quadMesh());
    disc().upload(discMesh());
    textures.init();
    dynamic.init();
    glGenBuffers(1, &instanceVbo);
    // Text still draws (as blanks) without the font; the game stays playable.
    if (font.load(fontPath("TOPBINS_FONT", TOPBINS_FONT_FILE)))
        fontTex = uploadAlphaAtlas(font);
    if (boldFont.load(fontPath("TOPBINS_BOLD_FONT", TOPBINS_BOLD_FONT_FILE)))
        boldFontTex = uploadAlphaAtlas(boldFont);
    color.use();
    glUniform1i(color.uniform("uTex"), 0);
    colorAlpha.use();
    glUniform1i(colorAlpha.uniform("uTex"), 0);
    return true;
}

void Renderer::Impl::destroy() {
    for (auto& m : meshes)
        m.destroy();
    for (auto& m : figureMeshes)
        m.destroy();
    for (auto& m : farFigureMeshes)
        m.destroy();
    for (auto& [n, m] : bandedPlanes)
        m.destroy();
    bandedPlanes.clear();
    textures.destroy();
    dynamic.destroy();
    if (instanceVbo)
        glDeleteBuffers(1, &instanceVbo);
    if (fontTex)
        glDeleteTextures(1, &fontTex);
    if (boldFontTex)
        glDeleteTextures(1, &boldFontTex);
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<Renderer> Renderer::create(std::string& error) {
#ifdef __GLIBC__
    // Mesa's software renderer allocates its vertex buffers afresh for every draw, megabytes a
    // frame: served from fresh pages they cost a page fault each. Kept in the heap instead, they
    // are reused frame after frame.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    // These settings hold for the whole process, not just for the renderer's own allocations.
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
    auto impl = std::make_unique<Impl>();
    if (!impl->init(error)) {
        // init() may have made GL objects before it failed, and without a Renderer no destructor
        // would release them.
        impl->destroy();
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

// The GL objects are released while the Impl still exists; the context must still be current at
// this point.
Renderer::~Renderer() { impl_->destroy(); }

const Renderer::Stats& Renderer::stats() const { return impl_->stats; }

void Renderer::drawFrame(glm::ivec2 size, double realSeconds) {
    Impl& r = *impl_;
    r.stats = Stats{};
    // Once the first frame is up, the programs it did not need are built, before a later frame
    // would stall on them (a shot's net, a kit's cut-out numbers).
    if (r.framesDrawn++ == 1)
        for (gpu::Program* p :
             {&r.lit, &r.litCutout, &r.litFlat, RenderSettings::fog ? &r.litNetFog : &r.litNet,
              RenderSettings::fog ? &r.litNetNearFog : &r.litNetNear,
              RenderSettings::fog ? &r.litStripesFog : &r.litStripes})
            (void)p->ready();
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // light of the frame: the first directional light, else a sun high over the pitch
    r.lightDir = glm::normalize(glm::vec3(0.35f, 0.85f, -0.4f));
    r.lightColor = glm::vec3(1.0f);
    for (Light* l : RenderWorld::lights()) {
        if (l->type != LightType::Directional)
            continue;
        r.lightDir = -glm::normalize(l->transform()->forward());
        r.lightColor = glm::vec3(l->color) * l->intensity;
        break;
    }
    r.ambient = glm::vec3(RenderSettings::ambientLight.local()) * RenderSettings::ambientIntensity.local();

    // A camera that clears the whole window hides everything drawn before it: start there (the
    // keeper's rear view draws over the main camera, which then costs nothing).
    const std::vector<Camera*> cams = RenderWorld::cameras();
    std::size_t first = 0;
    for (std::size_t i = 0; i < cams.size(); ++i) {
        const Camera& c = *cams[i];
        const bool clearsColour =
            c.clearFlags == CameraClearFlags::SolidColor || c.clearFlags == CameraClearFlags::Skybox;
        const Rect pr = c.pixelRect();
        if (clearsColour && pr.x <= 0.5f && pr.y <= 0.5f &&
            pr.x + pr.width >= static_cast<float>(size.x) - 0.5f &&
            pr.y + pr.height >= static_cast<float>(size.y) - 0.5f)
            first = i;
    }
    for (std::size_t i = first; i < cams.size(); ++i) {
        r.drawCamera(*cams[i], size);
        ++r.stats.cameras;
    }
    glViewport(0, 0, size.x, size.y);
    r.drawUI(size, realSeconds);
}

namespace {
// Declared ahead because drawCamera() sorts with it; the definition stands next to sameBatch(),
// whose fields it follows.
bool batchOrder(const Renderer::Impl::Item& a, const Renderer::Impl::Item& b);
}

void Renderer::Impl::drawCamera(const Camera& cam, glm::ivec2 size) {
    const Rect pr = cam.pixelRect();
    const int x = static_cast<int>(std::floor(pr.x)), y = static_cast<int>(std::floor(pr.y));
    const int w = std::max(1, static_cast<int>(std::ceil(pr.width))),
              h = std::max(1, static_cast<int>(std::ceil(pr.height)));
    (void)size;
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
    case CameraClearFlags::Skybox:
        glClearColor(RenderSettings::skyboxColor->r, RenderSettings::skyboxColor->g,
                     RenderSettings::skyboxColor->b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::SolidColor:
        glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
    }
    glDisable(GL_SCISSOR_TEST);

    const glm::mat4 view = cam.viewMatrix();
    const glm::mat4 viewProj = cam.projectionMatrix() * view;
    const glm::vec3 camPos = cam.transform()->position();
    // the camera's frame is mirrored against GL's eye space when its view has a negative
    // determinant; outward faces then wind clockwise on screen
    const bool mirrored = glm::determinant(glm::mat3(view)) < 0.0f;
    glFrontFace(mirrored ? GL_CW : GL_CCW);

    ground.clear();
    opaque.clear();
    transparent.clear();
    viewportPixels = glm::vec2(static_cast<float>(w), static_cast<float>(h));
    pixelsPerMetre = cam.orthographic
                         ? static_cast<float>(h) / (2.0f * std::max(cam.orthographicSize, 1e-3f))
                         : static_cast<float>(h) / (2.0f * std::tan(glm::radians(cam.fieldOfView) * 0.5f));
    collect(cam, camPos);

    // the lit programs take this camera's uniforms when it first draws with them
    ++cameraPass;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    // The ground first, as a background: nothing is below it, so it needs no depth test, and
    // the software renderer fills its whole tiles at its fastest.
    if (!ground.empty()) {
        glDisable(GL_DEPTH_TEST);
        drawItems(ground, viewProj, camPos, false);
        glEnable(GL_DEPTH_TEST);
    }
    drawItems(opaque, viewProj, camPos, false);

    // back to front; at one distance (the parts of a see-through figure) what can share a draw
    std::sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) {
        if (a.distance != b.distance)
            return a.distance > b.distance;
        return batchOrder(a, b);
    });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawItems(transparent, viewProj, camPos, true);
    drawEffects(cam, viewProj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

void Renderer::Impl::setFrameUniforms(gpu::Program& p, const glm::mat4& viewProj, const glm::vec3& camPos) {
    p.use();
    glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(p.uniform("uLightDir"), 1, glm::value_ptr(lightDir));
    glUniform3fv(p.uniform("uLightColor"), 1, glm::value_ptr(lightColor));
    glUniform3fv(p.uniform("uAmbient"), 1, glm::value_ptr(ambient));
    glUniform3fv(p.uniform("uCamPos"), 1, glm::value_ptr(camPos));
    int fogMode = 0;
    if (RenderSettings::fog)
        fogMode = RenderSettings::fogMode == FogMode::Linear        ? 1
                  : RenderSettings::fogMode == FogMode::Exponential ? 2
                                                                    : 3;
    glUniform1i(p.uniform("uFogMode"), fogMode);
    glUniform3f(p.uniform("uFogColor"), RenderSettings::fogColor->r, RenderSettings::fogColor->g,
                RenderSettings::fogColor->b);
    glUniform3f(p.uniform("uFogParams"), RenderSettings::fogDensity, RenderSettings::fogStartDistance,
                RenderSettings::fogEndDistance);
}

void Renderer::Impl::addMaterialItem(const gpu::Mesh& mesh, const glm::mat4& model, const Material* mat,
                                     const glm::vec3& camPos, bool twoSided) {
    Item it;
    it.mesh = &mesh;
    it.model = model;
    it.twoSided = twoSided;
    it.radius = glm::length(glm::vec3(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                      glm::length(glm::vec3(model[2])))) *
                0.5f * (it.mesh == &meshes[static_cast<std::size_t>(PrimitiveMesh::Plane)] ? 10.0f : 1.0f);
    if (mat) {
        it.color = mat->color;
        it.texture = &textures.get(mat->mainTexture);
        it.uvST = glm::vec4(mat->textureScale, mat->textureOffset);
        const std::string& sh = mat->shader;
        it.unlit = startsWith(sh, "Unlit") || startsWith(sh, "Particles") || startsWith(sh, "UI") ||
                   startsWith(sh, "Sprites");
        it.additive = sh.find("Additive") != std::string::npos;
        it.net = sh.ends_with("/Net");
        it.stripes = sh.ends_with("/Stripes");
        if (it.stripes) {
            const glm::vec4 second = mat->getColor("_StripeColor");
            // the second colour as a factor of the first, which the shader has lit and fogged
            for (int k = 0; k < 3; ++k)
                it.stripeRatio[k] = it.color[k] > 1e-6f ? second[k] / it.color[k] : 0.0f;
            // Fog is worked out per vertex: across one big plane it would spread the far fog
            // over the near grass. A plane with a vertex row on every band edge fogs as bands
            // drawn one by one would.
            const float bands = 2.0f * mat->textureScale.y;
            if (RenderSettings::fog && &mesh == &meshes[static_cast<std::size_t>(PrimitiveMesh::Plane)] &&
                bands >= 1.0f && bands <= 1024.0f && bands == std::round(bands))
                it.mesh = &bandedPlane(static_cast<int>(bands));
        }
        if (it.additive)
            it.color = additiveColor(it.color, mat->hasColor("_TintColor") ? mat->getColor("_TintColor")
                                                                           : kAdditiveDefaultTint);
        else if (mat->hasColor("_TintColor"))
            it.color *= mat->getColor("_TintColor");
        if (mat->hasColor("_EmissionColor"))
            it.emission = glm::vec3(mat->getColor("_EmissionColor"));
        const bool blended =
            mat->transparent || mat->renderQueue >= Material::kQueueTransparent || it.additive;
        if (!blended && (mat->renderQueue >= Material::kQueueAlphaTest || it.texture->hasAlpha))
            it.cutoff = mat->getFloat("_Cutoff", 0.5f);
        else if (blended && !it.additive && it.texture->hasAlpha)
            // the clear parts of a see-through texture (a net's holes) add nothing to the picture:
            // dropping them skips their blending, and whole empty blocks of them
            it.cutoff = kBlendDiscard;
        // see-through textures (nets, crowds) show both faces
        if (it.texture->hasAlpha)
            it.twoSided = true;
        if (blended) {
            it.distance = glm::length(glm::vec3(model[3]) - camPos);
            transparent.push_back(it);
            return;
        }
    } else {
        it.texture = &textures.white();
    }
    if (&mesh == &meshes[static_cast<std::size_t>(PrimitiveMesh::Plane)] && it.cutoff < 0.0f &&
        !it.twoSided) {
        // a plane whose up axis stays vertical, seen from above
        const glm::vec3 up = glm::vec3(model[1]);
        const float upLen = glm::length(up);
        if (upLen > 1e-6f && up.y / upLen > 0.9999f && camPos.y > model[3].y) {
            ground.push_back(it);
            return;
        }
    }
    opaque.push_back(it);
}

const gpu::Mesh& Renderer::Impl::bandedPlane(int bands) {
    auto [at, fresh] = bandedPlanes.try_emplace(bands);
    if (fresh)
        at->second.upload(planeBandsMesh(bands));
    return at->second;
}

void Renderer::Impl::addShadow(const glm::vec3& at, float radius, const glm::vec3& camPos) {
    // Nothing is drawn for an object that has sunk more than half a metre below the ground.
    if (at.y < -0.5f || radius <= 0.0f)
        return;
    // the blob shrinks and fades as the object rises off the ground
    const float lift = std::max(0.0f, at.y);
    // At a height of 2, fade is 0.75: the blob is 0.925 of its full width and its alpha is 0.55 x
    // 0.75 = 0.41. From 8 upwards there is none.
    const float fade = std::clamp(1.0f - lift / 8.0f, 0.0f, 1.0f);
    if (fade <= 0.0f)
        return;
    Item it;
    it.mesh = &disc();
    // Doubled because the disc mesh has radius 0.5, so its scale is a diameter.
    const float r = radius * 2.0f * (1.0f - 0.3f * (1.0f - fade));
    // The blob lies straight below the object at a fixed height, whatever the direction of the
    // light.
    it.model = glm::translate(glm::mat4(1.0f), glm::vec3(at.x, kShadowHeight, at.z)) *
               glm::scale(glm::mat4(1.0f), glm::vec3(r, 1.0f, r));
    it.color = glm::vec4(0.0f, 0.0f, 0.0f, 0.55f * fade);
    it.texture = &textures.spot();
    it.unlit = true;
    it.twoSided = true;
    it.distance = glm::length(glm::vec3(at.x, 0.0f, at.z) - camPos) + 1000.0f; // under everything else
    transparent.push_back(it);
}

// Walks the scene once for a camera: mesh renderers first, then figures, leaving out those on
// layers that the camera's mask does not contain.
void Renderer::Impl::collect(const Camera& cam, const glm::vec3& camPos) {
    const int mask = cam.cullingMask;
    RenderWorld::each<MeshRenderer>([&](MeshRenderer& mr) {
        const GameObject* go = mr.gameObject();
        // The & 31 keeps the shift inside the 32 bits of the mask; a wider shift would be
        // undefined.
        if (!(mask & (1 << (go->layer() & 31))))
            return;
        const glm::mat4 model = go->transform()->localToWorld();
        const auto idx = static_cast<std::size_t>(mr.mesh);
        addMaterialItem(meshes[idx], model, mr.sharedMaterial().get(), camPos,
                        mr.mesh == PrimitiveMesh::Quad);
        // Just round shapes get a blob here, and those with a radius of 1.5 or more get none.
        // Figures add their own in collectFigure().
        if (mr.castShadows && (mr.mesh == PrimitiveMesh::Sphere || mr.mesh == PrimitiveMesh::Capsule)) {
            const glm::vec3 s = go->transform()->lossyScale();
            const float radius = 0.5f * std::max(s.x, s.z);
            if (radius < 1.5f)
                addShadow(glm::vec3(model[3]), radius, camPos);
        }
    });
    RenderWorld::each<Figure>([&](Figure& f) {
        if (!(mask & (1 << (f.gameObject()->layer() & 31))))
            return;
        collectFigure(f, camPos);
        ++stats.figures;
    });
}

// Breaks a figure into one Item per bone, plus hair on the head and a number on the chest. The
// pose is settled first, then bent towards the hand goals, then turned into one matrix per bone,
// so changes to the pose belong before segmentTransforms().
void Renderer::Impl::collectFigure(const Figure& f, const glm::vec3& camPos) {
    const Pose* pose = f.pose();
    // Lives as long as the function, because `pose` may point at it until the matrices are made.
    Pose own;
    // A pose provider on the figure comes first, then an active Animator on the object or above
    // it, then an active Animation; failing those, the figure's own pose() stands.
    if (!f.hasPoseProvider()) {
        if (const auto* an = f.gameObject()->getComponentInParent<Animator>();
            an && an->isActiveAndEnabled()) {
            own = an->currentPose();
            pose = &own;
        } else if (const auto* lg = f.gameObject()->getComponentInParent<Animation>();
                   lg && lg->isActiveAndEnabled()) {
            own = lg->currentPose();
            pose = &own;
        }
    }
    HandGoal lh, rh;
    // Outside the branch above on purpose of order: an Animator's hand goals also apply to a
    // figure whose pose comes from a provider.
    if (const auto* an = f.gameObject()->getComponentInParent<Animator>(); an && an->isActiveAndEnabled()) {
        const IKGoal l = an->ikGoal(AvatarIKGoal::LeftHand), r = an->ikGoal(AvatarIKGoal::RightHand);
        lh = HandGoal{l.position, l.positionWeight};
        rh = HandGoal{r.position, r.positionWeight};
    }
    // Kept apart from `own`, which `pose` may still point to while the new pose is worked out from
    // it.
    Pose posed;
    if (lh.weight > 0.0f || rh.weight > 0.0f) {
        posed = poseWithHandGoals(f, pose, lh, rh);
        pose = &posed;
    }
    Figure::BoneMatrices seg;
    f.segmentTransforms(pose, seg);
    const auto& skel = Figure::skeleton();
    const gpu::Texture* kit = f.kitTexture.empty() ? nullptr : &textures.get(f.kitTexture);
    // A figure a few dozen pixels tall shows no difference between the smooth parts and coarse
    // ones, but costs the software renderer its many small triangles: coarse parts then.
    const glm::vec3 at = f.transform()->position();
    // The floor of 0.1 keeps the division below finite when the camera stands at the figure's
    // position.
    const float dist = std::max(0.1f, glm::length(at - camPos));
    // With 624 pixels per metre at one metre, a figure of 1.8 m drops below 110 pixels beyond
    // about 10 m.
    const bool far = f.height * pixelsPerMetre / dist < kFarFigurePixels;
    const auto& parts = far ? farFigureMeshes : figureMeshes;
    for (std::size_t i = 0; i < skel.size(); ++i) {
        const FigureBone& b = skel[i];
        const FigurePartLook look = figurePartLook(f, b.part);
        Item it;
        it.mesh = &parts[static_cast<std::size_t>(b.mesh)];
        // seg and the skeleton run in step: entry i of one belongs to bone i of the other.
        it.model = seg[i];
        it.color = look.color;
        it.texture = &textures.white();
        // the kit sheet: shirt in its upper 5/8, shorts below, socks in the bottom strip
        if (kit && look.kit) {
            // uvST holds the scale in xy and the offset in zw, so v = 0..1 on a shirt part reads
            // 0.40 to 0.98 of the sheet, shorts 0.15 to 0.35 and the rest 0.02 to 0.10.
            it.texture = kit;
            if (b.part == FigurePart::Shirt)
                it.uvST = glm::vec4(1.0f, 0.58f, 0.0f, 0.4f);
            else if (b.part == FigurePart::Shorts)
                it.uvST = glm::vec4(1.0f, 0.2f, 0.0f, 0.15f);
            else
                it.uvST = glm::vec4(1.0f, 0.08f, 0.0f, 0.02f);
        }
        // a see-through part (the wall and keeper seen from the rear camera) is sorted with the
        // other blended draws, so what stands behind it shows through; the figure's parts share
        // its distance, and are drawn a mesh at a time rather than one draw each
        if (look.blended) {
            it.distance = dist;
            transparent.push_back(it);
        } else {
            opaque.push_back(it);
        }
        // hair: a cap over the top and the back of the head
        if (b.bone == HumanBone::Head) {
            Item hair;
            hair.mesh = &parts[static_cast<std::size_t>(PrimitiveMesh::Sphere)];
            // Read from the right: the sphere is scaled, moved up and back in the head's own
            // units, then carried by the head's matrix, so the hair follows each nod. It is a
            // little wider than the head to cover it.
            hair.model = seg[i] * glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.13f, -0.07f)) *
                         glm::scale(glm::mat4(1.0f), glm::vec3(1.07f, 0.8f, 1.02f));
            hair.color = glm::vec4(glm::vec3(f.hairColor), look.color.a);
            hair.texture = &textures.white();
            if (look.blended) {
                hair.distance = dist - kHairNearer;
                transparent.push_back(hair);
            } else {
                opaque.push_back(hair);
            }
        }
        const gpu::Texture* numberTex = nullptr;
        if (b.bone == HumanBone::Chest && !f.numberTexture.empty())
            numberTex = &textures.get(f.numberTexture);
        // a number texture that is missing reads as white: no white patch on the back then
        if (numberTex && numberTex->id != textures.white().id) {
            // the number sits on the back (the figure faces +z), just off the chest's surface
            Item n;
            n.mesh = &meshes[static_cast<std::size_t>(PrimitiveMesh::Quad)];
            // A unit part ends at z = -0.5, so -0.52 leaves a small gap against flicker. The quad
            // mesh faces -z, which makes it visible from behind without being two-sided.
            n.model = seg[i] * glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.05f, -0.52f)) *
                      glm::scale(glm::mat4(1.0f), glm::vec3(0.7f, 0.7f, 1.0f));
            n.texture = numberTex;
            // Drops the texels around the digits, so that the shirt shows between them.
            n.cutoff = 0.4f;
            // the number fades with the shirt it is printed on
            n.color = glm::vec4(1.0f, 1.0f, 1.0f, look.color.a);
            if (look.blended) {
                n.distance = dist - kNumberNearer;
                transparent.push_back(n);
            } else {
                opaque.push_back(n);
            }
        }
    }
    if (f.castShadows) {
        // Placed at y = 0 whatever the figure's height above the ground, so its shadow does not
        // shrink or fade in a jump; the width grows with the figure's height.
        const glm::vec3 feet = f.transform()->position();
        addShadow(glm::vec3(feet.x, 0.0f, feet.z), 0.32f * f.height / Figure::kRestHeight, camPos);
    }
}

namespace {
constexpr float kBigRadius = 4.0f;
/// Items that can share one instanced draw call.
bool sameBatch(const Renderer::Impl::Item& a, const Renderer::Impl::Item& b) {
    return a.mesh == b.mesh && a.texture == b.texture && a.unlit == b.unlit && a.additive == b.additive &&
           a.twoSided == b.twoSided && a.net == b.net && a.netNear == b.netNear && a.cutoff == b.cutoff &&
           a.emission == b.emission && a.stripes == b.stripes && a.stripeRatio == b.stripeRatio;
}
bool batchOrder(const Renderer::Impl::Item& a, const Renderer::Impl::Item& b) {
    // small things first, then the big surfaces from the smallest up: what is drawn first hides
    // the later fragments behind it, which then cost no shading
    const bool bigA = a.radius > kBigRadius, bigB = b.radius > kBigRadius;
    if (bigA != bigB)
        return !bigA;
    if (bigA)
        return a.radius < b.radius;
    if (a.mesh != b.mesh)
        return a.mesh < b.mesh;
    if (a.texture != b.texture)
        return a.texture < b.texture;
    if (a.unlit != b.unlit)
        return a.unlit < b.unlit;
    if (a.twoSided != b.twoSided)
        return a.twoSided < b.twoSided;
    if (a.net != b.net)
        return a.net < b.net;
    if (a.stripes != b.stripes)
        return a.stripes < b.stripes;
    if (a.cutoff != b.cutoff)
        return a.cutoff < b.cutoff;
    return a.emission.x + a.emission.y + a.emission.z < b.emission.x + b.emission.y + b.emission.z;
}
} // namespace

void Renderer::Impl::drawItems(std::vector<Item>& items, const glm::mat4& viewProj, const glm::vec3& camPos,
                               bool blend) {
    (void)camPos;
    if (items.empty())
        return;
    // opaque order does not matter for the picture: group what can be drawn together
    if (!blend)
        std::stable_sort(items.begin(), items.end(), batchOrder);
    instances.clear();
    for (Item& it : items)
        if (it.net)
            it.netNear =
                netSheetNear(netFootprintTexels(viewProj, it.model, glm::vec2(it.uvST), viewportPixels));
    for (const Item& it : items) {
        gpu::Instance in{it.model, it.color, it.uvST};
        if (!it.unlit) {
            const glm::mat3 n = glm::inverseTranspose(glm::mat3(it.model));
            in.normal0 = glm::vec4(n[0], 0.0f);
            in.normal1 = glm::vec4(n[1], 0.0f);
            in.normal2 = glm::vec4(n[2], 0.0f);
        }
        instances.push_back(in);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const std::size_t bytes = instances.size() * sizeof(gpu::Instance);
    // fresh storage for every pass, so the driver never waits for the last draw from it
    instanceCapacity = std::max({bytes, instanceCapacity, std::size_t{64} * 1024});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());

    gpu::Program* current = nullptr;
    glActiveTexture(GL_TEXTURE0);
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i + 1;
        while (j < items.size() && sameBatch(items[i], items[j]))
            ++j;
        const Item& it = items[i];
        glBindTexture(GL_TEXTURE_2D, it.texture ? it.texture->id : textures.white().id);
        if (it.twoSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        if (blend) {
            if (it.additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        const bool flat = it.cutoff < 0.0f && (!it.texture || it.texture->id == textures.white().id);
        gpu::Program& prog = it.net && it.netNear ? (RenderSettings::fog ? litNetNearFog : litNetNear)
                             : it.net             ? (RenderSettings::fog ? litNetFog : litNet)
                             : it.stripes         ? (RenderSettings::fog ? litStripesFog : litStripes)
                             : it.cutoff >= 0.0f  ? litCutout
                             : flat               ? litFlat
                                                  : lit;
        if (current != &prog) {
            if (!prog.ready()) {
                i = j;
                continue;
            }
            if (prog.pass != cameraPass) {
                setFrameUniforms(prog, viewProj, camPos);
                prog.pass = cameraPass;
            }
            prog.use();
            current = &prog;
        }
        glUniform3fv(prog.uniform("uEmission"), 1, glm::value_ptr(it.emission));
        glUniform1i(prog.uniform("uUnlit"), it.unlit ? 1 : 0);
        glUniform1i(prog.uniform("uTwoSided"), it.twoSided ? 1 : 0);
        glUniform1f(prog.uniform("uCutoff"), it.cutoff);
        if (it.stripes)
            glUniform3fv(prog.uniform("uStripeRatio"), 1, glm::value_ptr(it.stripeRatio));
        it.mesh->drawInstances(instanceVbo, i, static_cast<GLsizei>(j - i));
        ++stats.drawCalls;
        i = j;
    }
}

// Builds trails, lines and particles as world-space triangles each frame and draws one batch per
// component. `verts` and `pts` are shared scratch, cleared before each use. Depth writes are
// already off and blending on when drawCamera() calls this.
void Renderer::Impl::drawEffects(const Camera& cam, const glm::mat4& viewProj) {
    const glm::vec3 camPos = cam.transform()->position();
    const glm::vec3 camRight = cam.transform()->right();
    const glm::vec3 camUp = cam.transform()->up();
    const int mask = cam.cullingMask;
    color.use();
    glUniformMatrix4fv(color.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    // Which way the ribbons' triangles wind depends on the view, so culling could drop them.
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);

    auto setBlend = [](const Material* m) {
        if (m && m->shader.find("Additive") != std::string::npos)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    };
    auto texOf = [&](const Material* m, const gpu::Texture& fallback) -> GLuint {
        return (m && !m->mainTexture.empty()) ? textures.get(m->mainTexture).id : fallback.id;
    };
    // The same tint rules as in addMaterialItem(), so that a material has one colour on meshes and
    // effects.
    auto tintOf = [](const Material* m) {
        if (!m)
            return glm::vec4(1.0f);
        if (m->shader.find("Additive") != std::string::npos)
            return additiveColor(m->color, m->hasColor("_TintColor") ? m->getColor("_TintColor")
                                                                     : kAdditiveDefaultTint);
        return m->color * (m->hasColor("_TintColor") ? m->getColor("_TintColor") : glm::vec4(1.0f));
    };
    // A ribbon through points that always turns its face to the camera.
    auto ribbon = [&](const std::vector<glm::vec3>& pts, auto widthAt, auto colorAt) {
        const std::size_t n = pts.size();
        if (n < 2)
            return;
        glm::vec3 prevA{0.0f}, prevB{0.0f};
        glm::vec4 prevC{0.0f};
        float prevU = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            // The direction at a point runs between its two neighbours, which makes both segments
            // meet in a common edge; an end point uses its single neighbour.
            const glm::vec3 along = pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0];
            glm::vec3 side = glm::cross(along, camPos - pts[i]);
            const float len = glm::length(side);
            // The cross product vanishes when points coincide or the line runs straight at the
            // camera; the camera's right axis then stands in for it.
            side = len > 1e-6f ? side / len : camRight;
            // Goes by the point's index, not by length: in 5 points the second has t = 0.25
            // however far away it is.
            const float t = static_cast<float>(i) / static_cast<float>(n - 1);
            const float hw = 0.5f * widthAt(t);
            const glm::vec3 a = pts[i] + side * hw, b = pts[i] - side * hw;
            const glm::vec4 c = colorAt(t);
            // The first point just fills the prev values, so n points give n - 1 quads of 6
            // vertices.
            if (i > 0) {
                verts.push_back({prevA, {prevU, 1}, prevC});
                verts.push_back({prevB, {prevU, 0}, prevC});
                verts.push_back({b, {t, 0}, c});
                verts.push_back({prevA, {prevU, 1}, prevC});
                verts.push_back({b, {t, 0}, c});
                verts.push_back({a, {t, 1}, c});
            }
            prevA = a;
            prevB = b;
            prevC = c;
            prevU = t;
        }
    };

    std::vector<glm::vec3> pts;
    RenderWorld::each<TrailRenderer>([&](TrailRenderer& tr) {
        if (!(mask & (1 << (tr.gameObject()->layer() & 31))) || tr.positionCount() < 1)
            return;
        pts.clear();
        // newest first: fraction 0 is the head
        const auto& p = tr.points();
        for (auto it = p.rbegin(); it != p.rend(); ++it)
            pts.push_back(it->position);
        const glm::vec3 head = tr.transform()->position();
        // Joins the trail to where the object is now, ahead of the last recorded point. Within 0.1
        // mm it is left out, as it would add a segment without a direction. front() is valid
        // because trails without points returned above.
        if (tr.emitting && glm::length(head - pts.front()) > 1e-4f)
            pts.insert(pts.begin(), head);
        const Material* m = tr.sharedMaterial.get();
        const glm::vec4 tint = tintOf(m);
        verts.clear();
        ribbon(
            pts, [&](float t) { return tr.widthAt(t); },
            [&](float t) { return glm::mix(tr.startColor, tr.endColor, t) * tint; });
        setBlend(m);
        glBindTexture(GL_TEXTURE_2D, texOf(m, textures.white()));
        dynamic.draw(verts);
        ++stats.drawCalls;
    });
    RenderWorld::each<LineRenderer>([&](LineRenderer& lr) {
        if (!(mask & (1 << (lr.gameObject()->layer() & 31))) || lr.positionCount() < 2)
            return;
        pts.clear();
        for (int i = 0; i < lr.positionCount(); ++i)
            pts.push_back(lr.worldPosition(i));
        // Repeats the first point at the end, so the closing segment is drawn like the others.
        if (lr.loop)
            pts.push_back(pts.front());
        const Material* m = lr.sharedMaterial.get();
        const glm::vec4 tint = tintOf(m);
        verts.clear();
        ribbon(
            pts, [&](float t) { return glm::mix(lr.startWidth, lr.endWidth, t); },
            [&](float t) { return glm::mix(lr.startColor, lr.endColor, t) * tint; });
        setBlend(m);
        glBindTexture(GL_TEXTURE_2D, texOf(m, textures.white()));
        dynamic.draw(verts);
        ++stats.drawCalls;
    });
    RenderWorld::each<ParticleSystem>([&](ParticleSystem& ps) {
        if (!(mask & (1 << (ps.gameObject()->layer() & 31))) || ps.particleCount() == 0)
            return;
        const Material* m = ps.sharedMaterial.get();
        const glm::vec4 tint = tintOf(m);
        // Particles kept in world space need no transform; the others follow their object.
        const glm::mat4 toWorld = ps.worldSpace ? glm::mat4(1.0f) : ps.transform()->localToWorld();
        verts.clear();
        for (const Particle& p : ps.particles()) {
            // Just the centre is transformed, so the object's scale moves particles but does not
            // change their size.
            const glm::vec3 c = glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
            // Half the size along the camera's own axes makes a square that always faces the view.
            const glm::vec3 r = camRight * (0.5f * p.size), u = camUp * (0.5f * p.size);
            const glm::vec4 col = p.color * tint;
            const glm::vec3 q0 = c - r - u, q1 = c + r - u, q2 = c + r + u, q3 = c - r + u;
            verts.push_back({q0, {0, 0}, col});
            verts.push_back({q1, {1, 0}, col});
            verts.push_back({q2, {1, 1}, col});
            verts.push_back({q0, {0, 0}, col});
            verts.push_back({q2, {1, 1}, col});
            verts.push_back({q3, {0, 1}, col});
        }
        setBlend(m);
        // Without a texture of its own a particle is a soft round spot, where ribbons fall back to
        // plain white.
        glBindTexture(GL_TEXTURE_2D, texOf(m, textures.spot()));
        dynamic.draw(verts);
        ++stats.drawCalls;
    });
}

} // namespace engine
