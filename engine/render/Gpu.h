#pragma once
// GPU-side helpers of the renderer: shader programs, meshes and the texture cache. Internal to
// engine/render; every call needs the window's GL context to be current.
#include "engine/render/GL.h"
#include "engine/render/Meshes.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::gpu {

/// A linked GLSL program with its uniform locations looked up once by name.
class Program {
public:
    /// Compiles and links; on failure returns false and fills `error` with the driver's log.
    [[nodiscard]] bool build(const char* vertexSrc, const char* fragmentSrc, std::string& error);
    /// Keeps the sources, to be built by the first `ready()`: what the first frame does not draw
    /// is not compiled before it.
    void defer(std::string vertexSrc, std::string fragmentSrc, std::string name);
    /// Builds a deferred program if that has not been tried yet (its sampler then reads texture
    /// unit 0). False when it does not build: the error is logged once, and it stays unusable.
    bool ready();
    ~Program();
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name);
    GLuint id() const { return id_; }

    /// The renderer's camera pass whose per-camera uniforms the program holds.
    std::uint64_t pass = 0;

private:
    GLuint id_ = 0;
    std::map<std::string, GLint, std::less<>> uniforms_;
    std::string vs_, fs_, name_; // a deferred program's sources, until it is built
    bool deferred_ = false;
    bool failed_ = false;
};

/// Uploads `pixels` (w x h, `channels` bytes each, rows packed) to the bound 2D texture with its
/// whole mip chain, each level the 2 x 2 mean of the one above, worked out here: the driver's own
/// mipmap generation draws with shaders that a software renderer first has to compile (tens of
/// milliseconds at start-up, once per pixel format).
void uploadMipmapped(GLint internalFormat, GLenum format, int w, int h, int channels,
                     const std::uint8_t* pixels);
/// The next mip level of `src` (w x h, `channels` bytes each): max(1, w/2) x max(1, h/2) texels,
/// each the rounded mean of the up to four it covers.
std::vector<std::uint8_t> halve(const std::uint8_t* src, int w, int h, int channels);

/// Per-instance data of the lit meshes (attributes 4..12).
struct Instance {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 uvST{1.0f, 1.0f, 0.0f, 0.0f};
    /// Columns of the normal matrix (inverse transpose of the model's 3 x 3), padded.
    glm::vec4 normal0{1, 0, 0, 0}, normal1{0, 1, 0, 0}, normal2{0, 0, 1, 0};
};
/// Number of vec4 attributes an Instance takes (attributes 4 onwards).
inline constexpr unsigned kInstanceVec4s = 9;

/// An indexed triangle mesh in a vertex array (position 0, normal 1, uv 2), drawn instanced
/// from a shared instance buffer.
struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    void upload(const MeshData& m);
    /// Draws `n` instances starting at instance `first` of the bound instance buffer `ibuf`.
    void drawInstances(GLuint ibuf, std::size_t first, GLsizei n) const;
    void destroy();
};

/// A texture and what the renderer needs to know about it.
struct Texture {
    GLuint id = 0;
    int width = 0, height = 0;
    /// Some pixel is not fully opaque (the material is then drawn in the transparent pass).
    bool hasAlpha = false;
};

/// Textures by resource name ("Textures/Grass", "Uniform/UniformFootball_Brazil"), loaded from
/// PNG on first use. A name that cannot be loaded logs one warning and reads as plain white.
class TextureCache {
public:
    void init();
    void destroy();
    const Texture& get(std::string_view name);
    const Texture& white() const { return white_; }
    /// A soft round spot (blob shadows, particles), white with alpha falling to the rim.
    const Texture& spot() const { return spot_; }
    /// A white disc with a crisp edge (rounded corners, round knobs).
    const Texture& disc() const { return disc_; }
    static Texture fromPixels(int w, int h, const std::uint8_t* rgba, bool mipmaps);

private:
    std::map<std::string, Texture, std::less<>> byName_;
    Texture white_, spot_, disc_;
};

/// A growing vertex buffer for geometry rebuilt every frame (UI quads, trails, particles).
/// Layout: position vec3, uv vec2, colour vec4.
struct DynamicVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};
class DynamicBuffer {
public:
    void init();
    void destroy();
    /// Uploads and draws `verts` as triangles.
    void draw(const std::vector<DynamicVertex>& verts);

private:
    GLuint vao_ = 0, vbo_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace engine::gpu
