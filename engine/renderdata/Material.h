#pragma once
#include "engine/core/Geometry.h"

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// How a surface is drawn: a colour, named colour properties, a main texture with offset and
/// scale, a shader name and blending. Materials are shared by pointer: a change to a shared
/// material shows on every renderer that uses it (see MeshRenderer::material() for the instance
/// copy). Plain data; the desktop renderer reads it every frame.
class Material {
public:
    /// Render queue values: opaque geometry draws first, then alpha-tested, then transparent.
    static constexpr int kQueueOpaque = 2000;
    static constexpr int kQueueAlphaTest = 2450;
    static constexpr int kQueueTransparent = 3000;

    Material() = default;
    explicit Material(std::string shaderName, Color mainColor = Color(1.0f));

    /// A new shared material.
    static std::shared_ptr<Material> create(std::string shaderName = "Standard",
                                            Color mainColor = Color(1.0f));

    /// Display name (instance copies get " (Instance)" appended).
    std::string name = "Material";
    /// Shader name the renderer maps to one of its programs ("Standard", "Unlit/Color",
    /// "Unlit/Texture", "Particles/Additive", ...; a name ending in "/Net" draws the goal net's
    /// cords worked out in the shader; one ending in "/Stripes" draws bands across the texture's
    /// v in the main colour and, every other one, in "_StripeColor": uv.y * scale + offset in
    /// [n, n + 0.5) is the main colour); unknown names draw as "Standard".
    std::string shader = "Standard";
    /// Main colour (the "_Color" property). Alpha is used when `transparent` is set.
    Color color{1.0f};
    /// Main texture as a resource path ("Uniform/UniformFootball_Brazil"); empty for none.
    std::string mainTexture;
    /// UV offset and scale applied to the main texture (uv * scale + offset).
    glm::vec2 textureOffset{0.0f};
    glm::vec2 textureScale{1.0f};
    /// Alpha-blended drawing (sorted back to front by the renderer).
    bool transparent = false;
    /// Draw order bucket; lower first. `setTransparent` moves it to kQueueTransparent.
    int renderQueue = kQueueOpaque;

    /// Sets `transparent` and moves the render queue to the matching default bucket.
    void setTransparent(bool on);

    /// Sets a named colour property. "_Color" is the main colour (same as `color`).
    void setColor(std::string_view property, Color c);
    /// A named colour property; "_Color" reads `color`; an unset property reads white
    /// (and `hasColor` is false).
    Color getColor(std::string_view property) const;
    bool hasColor(std::string_view property) const;
    /// Every named colour property set so far (besides the main colour), sorted by name.
    const std::map<std::string, Color, std::less<>> &colors() const { return colors_; }

    /// A float property ("_Glossiness", "_Cutoff", ...); missing reads `fallback`.
    void setFloat(std::string_view property, float v);
    float getFloat(std::string_view property, float fallback = 0.0f) const;
    const std::map<std::string, float, std::less<>> &floats() const { return floats_; }

    /// An independent copy named "<name> (Instance)".
    std::shared_ptr<Material> clone() const;

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
};

using MaterialPtr = std::shared_ptr<Material>;

/// A texture resource by path ("Numbers/7", "Textures/grass"). Loading only reads the file's
/// header (PNG) for its size; the desktop renderer decodes the pixels itself from `fullPath`.
class Texture {
public:
    /// The texture at a resource path, shared and cached per path. A missing or unreadable file
    /// gives nullptr and one warning per path (later calls stay quiet).
    [[nodiscard]] static std::shared_ptr<Texture> load(std::string_view path);
    /// A texture known by name only (headless stand-in, generated textures).
    static std::shared_ptr<Texture> named(std::string name, int width = 0, int height = 0);
    /// Forgets every cached texture and the warned-about paths (tests, asset reloads).
    static void clearCache();

    /// Resource path as asked for ("Numbers/7").
    std::string name;
    /// Resolved file path, empty when known by name only.
    std::string fullPath;
    /// Size in pixels, 0 when unknown.
    int width = 0;
    int height = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

/// Reads width and height from the header of PNG data. nullopt when it is not a PNG.
std::optional<glm::ivec2> pngSize(const unsigned char *data, std::size_t size);

} // namespace engine
