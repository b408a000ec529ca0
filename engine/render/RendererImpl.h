#pragma once
// Internals shared by Renderer.cpp (the 3D pass) and RendererUI.cpp (the UI pass).
#include "engine/render/Font.h"
#include "engine/render/Gpu.h"
#include "engine/render/Renderer.h"
#include "engine/renderdata/RenderData.h"

#include <array>
#include <map>
#include <vector>

namespace engine {

struct Renderer::Impl {
    gpu::Program lit, litCutout, litFlat, litNet, litNetFog, litNetNear, litNetNearFog, litStripes,
        litStripesFog, color, colorAlpha, colorFlat;
    std::uint64_t cameraPass = 0; ///< counts the cameras drawn, for the lit programs' uniforms
    int framesDrawn = 0;
    /// Sets the per-camera uniforms of a lit program.
    void setFrameUniforms(gpu::Program& p, const glm::mat4& viewProj, const glm::vec3& camPos);
    std::array<gpu::Mesh, 7> meshes; // PrimitiveMesh order, then the shadow disc
    gpu::Mesh& disc() { return meshes[6]; }
    /// Planes cut into bands along z, by band count, made when first asked for: a striped ground
    /// under fog keeps a vertex at every band's edge, where the fog is worked out.
    std::map<int, gpu::Mesh> bandedPlanes;
    const gpu::Mesh& bandedPlane(int bands);
    /// Fewer-sided versions for the figures' body parts, which are many and small on screen.
    std::array<gpu::Mesh, 6> figureMeshes;
    /// Coarser ones still for figures that stand small on screen (the far side of the pitch).
    std::array<gpu::Mesh, 6> farFigureMeshes;
    /// Screen pixels one metre covers at one metre from the camera being drawn (its viewport
    /// height over the view's height at that distance).
    float pixelsPerMetre = 600.0f;
    /// The size in pixels of the camera being drawn.
    glm::vec2 viewportPixels{1.0f};
    gpu::TextureCache textures;
    gpu::DynamicBuffer dynamic;
    Font font, boldFont;
    GLuint fontTex = 0, boldFontTex = 0;
    Stats stats;

    // per frame scratch, kept to avoid allocations
    struct Item {
        const gpu::Mesh* mesh = nullptr;
        glm::mat4 model{1.0f};
        glm::vec4 color{1.0f};
        glm::vec3 emission{0.0f};
        glm::vec4 uvST{1, 1, 0, 0};
        const gpu::Texture* texture = nullptr;
        bool unlit = false;
        bool additive = false;
        bool twoSided = false;
        /// The goal net's cords worked out in the shader rather than sampled from its texture.
        bool net = false;
        /// A net sheet whose cells span eight pixels or more everywhere: its cords take the
        /// narrowest profile, which the shader then draws without working out the footprint.
        bool netNear = false;
        /// Bands across v in `color` and, every other one, `color` times `stripeRatio`.
        bool stripes = false;
        glm::vec3 stripeRatio{1.0f};
        /// A level ground plane the camera looks down on: drawn first, without the depth test.
        bool ground = false;
        float cutoff = -1.0f;
        float distance = 0.0f;
        /// Rough size in metres (half the scaled diagonal of the mesh).
        float radius = 0.0f;
    };
    std::vector<Item> ground, opaque, transparent;
    std::vector<gpu::Instance> instances;
    GLuint instanceVbo = 0;
    std::size_t instanceCapacity = 0;
    std::vector<gpu::DynamicVertex> verts;
    std::vector<PlacedGlyph> glyphs;

    // light and fog of the frame
    glm::vec3 lightDir{0.3f, 0.9f, -0.4f};
    glm::vec3 lightColor{1.0f};
    glm::vec3 ambient{0.35f};

    bool init(std::string& error);
    void destroy();

    void drawCamera(const Camera& cam, glm::ivec2 size);
    void collect(const Camera& cam, const glm::vec3& camPos);
    void collectFigure(const Figure& f, const glm::vec3& camPos);
    void addMaterialItem(const gpu::Mesh& mesh, const glm::mat4& model, const Material* mat,
                         const glm::vec3& camPos, bool twoSided);
    void addShadow(const glm::vec3& at, float radius, const glm::vec3& camPos);
    void drawItems(std::vector<Item>& items, const glm::mat4& viewProj, const glm::vec3& camPos, bool blend);
    void drawEffects(const Camera& cam, const glm::mat4& viewProj);

    void drawUI(glm::ivec2 size, double realSeconds);
    GLuint uiTex = 0;
    bool uiAlphaOnly = false;
    /// The batch is flat, fully opaque colour: drawn without blending, which changes nothing in
    /// the picture and spares the software renderer reading back every pixel it covers.
    bool uiOpaque = false;
    /// Switches the UI batch to a texture (drawing what was batched before).
    void uiUse(GLuint tex, bool alphaOnly);
    /// Switches the UI batch to flat colour whose alpha is 1 at every vertex.
    void uiUseOpaque();
    void flushUI();
    void uiQuad(glm::vec2 a, glm::vec2 b, glm::vec2 uvA, glm::vec2 uvB, const glm::vec4& c);
    /// A rounded rectangle of corner radius `radius` pixels, lighter at the top by `sheen`.
    void uiRounded(const Rect& r, float radius, const glm::vec4& c, float sheen = 0.0f);
    /// A flat widget in the skin: rounded, opaque enough, raised when it is a button.
    void uiSkinnedPanel(const Rect& r, glm::vec4 c, float scale, int state);
    void uiText(const std::string& text, const Rect& r, float pixelSize, int alignment, const glm::vec4& c,
                bool bold, bool wrap, std::vector<float>* lineStartsX = nullptr, float shadowPx = 0.0f);
};

} // namespace engine
