/*
 * Wraps the GL objects the renderer draws with: programs, instanced meshes, textures and a
 * streaming vertex buffer. They meet in the attribute slots: Program::build ties shader names to
 * slots 0 to 12, Mesh feeds 0 to 2 from its vertices and 4 to 12 from an instance buffer, and
 * DynamicBuffer feeds 0, 2 and 3. An image goes from TextureCache::get through fromPixels to
 * uploadMipmapped, which has halve work out each smaller level. TextureCache::init must run before
 * get, whose fallback is the white texture made there.
 */
#include "engine/render/Gpu.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <algorithm>
#include <cmath>
#include <stb_image.h>
#include <string>
#include <string_view>

namespace engine::gpu {

namespace {
// The shaders are written as GLSL 3.30 core within what GLSL ES 3.00 also has; on an ES context
// only their first line changes.
bool contextIsES() {
    // Asked once and kept for the life of the process, so the first call needs a current context:
    // without one the version reads as null, which counts as desktop GL.
    static const bool es = [] {
        const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        return v && std::string_view(v).find("OpenGL ES") != std::string_view::npos;
    }();
    return es;
}

// Only a source that begins with exactly this version line is changed; a blank line before it
// would leave the text as it is. The precision lines are needed because ES fragment shaders have
// no default precision for floats.
std::string dialect(const char* src) {
    std::string s = src;
    constexpr std::string_view kDesktop = "#version 330 core";
    if (contextIsES() && s.compare(0, kDesktop.size(), kDesktop) == 0)
        s.replace(0, kDesktop.size(), "#version 300 es\nprecision highp float;\nprecision highp int;");
    return s;
}

// Returns 0 with `error` filled when the source does not compile, after deleting the shader
// object; otherwise the caller owns the shader.
GLuint compile(GLenum type, const char* source, std::string& error) {
    const std::string text = dialect(source);
    const char* src = text.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

bool Program::build(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v)
        return false;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    // Bindings take effect at the next link, so they have to come before glLinkProgram. Slots 4 to
    // 12 follow the order of the vec4s in Instance; a name the shader does not have is ignored.
    glBindAttribLocation(id_, 0, "aPos");
    glBindAttribLocation(id_, 1, "aNormal");
    glBindAttribLocation(id_, 2, "aUV");
    glBindAttribLocation(id_, 3, "aColor");
    glBindAttribLocation(id_, 4, "iModel0");
    glBindAttribLocation(id_, 5, "iModel1");
    glBindAttribLocation(id_, 6, "iModel2");
    glBindAttribLocation(id_, 7, "iModel3");
    glBindAttribLocation(id_, 8, "iColor");
    glBindAttribLocation(id_, 9, "iUvST");
    glBindAttribLocation(id_, 10, "iNormal0");
    glBindAttribLocation(id_, 11, "iNormal1");
    glBindAttribLocation(id_, 12, "iNormal2");
    glLinkProgram(id_);
    // An attached shader is only marked for deletion here and goes away together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        return false;
    }
    return true;
}

// Makes no GL call, so it needs no context; the compile cost falls on the first ready().
void Program::defer(std::string vs, std::string fs, std::string name) {
    vs_ = std::move(vs);
    fs_ = std::move(fs);
    name_ = std::move(name);
    deferred_ = true;
}

bool Program::ready() {
    if (!deferred_)
        return id_ != 0 && !failed_;
    // Cleared before building, so a failing program is tried and logged once; later calls answer
    // false through failed_.
    deferred_ = false;
    std::string error;
    if (!build(vs_.c_str(), fs_.c_str(), error)) {
        failed_ = true;
        Log::error("Renderer: the " + name_ + " shader does not build, what uses it is not drawn: " + error);
        return false;
    }
    vs_.clear();
    fs_.clear();
    // glUniform1i writes to the program in use, so it must be bound first, and it stays bound on
    // return. A shader without uTex gives location -1, which GL ignores.
    use();
    glUniform1i(uniform("uTex"), 0);
    return true;
}

// A program that was never built has id_ 0 and makes no GL call here.
Program::~Program() {
    if (id_ && glDeleteProgram)
        glDeleteProgram(id_);
}

// Call it only after linking. A location of -1 is cached like any other, so a name the shader does
// not use is looked up once as well.
GLint Program::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end())
        return it->second;
    const GLint loc = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, loc);
    return loc;
}

// The vertex array records the index buffer and, with each attribute pointer, the vertex buffer
// bound at that moment, so it has to be bound before them. Each call makes new objects; call
// destroy before uploading again.
void Mesh::upload(const MeshData& m) {
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                 m.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Unbinding the vertex array first keeps a later index buffer binding from replacing the one
    // recorded in this mesh.
    glBindVertexArray(0);
    count = static_cast<GLsizei>(m.indices.size());
}

// The instanced draw call has no parameter for a first instance, so the attribute pointers are
// moved instead and set anew for each draw. An Instance is 9 * 16 = 144 bytes: with `first` 10 the
// base is 1440, and the colour (k = 4) is read from 1504. The mesh's vertex array stays bound
// afterwards.
void Mesh::drawInstances(GLuint ibuf, std::size_t first, GLsizei n) const {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, ibuf);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = first * sizeof(Instance);
    for (GLuint k = 0; k < kInstanceVec4s; ++k) {
        glEnableVertexAttribArray(4 + k);
        glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + k * sizeof(glm::vec4)));
        // Divisor 1 steps the attribute once per instance rather than once per vertex.
        glVertexAttribDivisor(4 + k, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, n);
}

void Mesh::destroy() {
    // The vertex array stands for all three objects, as upload makes them together. Zeroing the
    // names makes a second call do nothing.
    if (vao) {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
    vao = vbo = ibo = 0;
}

std::vector<std::uint8_t> halve(const std::uint8_t* src, int w, int h, int channels) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    const auto at = [&](int x, int y, int c) {
        return static_cast<unsigned>(
            src[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) *
                    static_cast<std::size_t>(channels) +
                static_cast<std::size_t>(c)]);
    };
    std::vector<std::uint8_t> out(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) *
                                  static_cast<std::size_t>(channels));
    std::size_t i = 0;
    for (int y = 0; y < nh; ++y) {
        // The clamp matters once a side is down to one texel: both samples then read row 0, and
        // the mean still divides by four. A height of 5 gives 2 rows, made from rows 0 to 3.
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < nw; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            // Adding 2 before dividing by 4 rounds to nearest: 10, 10, 11 and 11 sum to 42 and
            // give 11, where plain division gives 10. Without it every level could come out
            // slightly darker than the last.
            for (int c = 0; c < channels; ++c)
                out[i++] = static_cast<std::uint8_t>(
                    (at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c) + 2u) / 4u);
        }
    }
    return out;
}

void uploadMipmapped(GLint internalFormat, GLenum format, int w, int h, int channels,
                     const std::uint8_t* pixels) {
    // Rows are packed, while GL by default expects each to start on a multiple of four bytes;
    // three one-byte texels per row would be read skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    std::vector<std::uint8_t> level;
    const std::uint8_t* src = pixels;
    // Runs down to 1 x 1, because a mipmapped texture with levels missing is incomplete. An 8 x 2
    // image gets levels of 4 x 1, 2 x 1 and 1 x 1.
    for (GLint l = 1; w > 1 || h > 1; ++l) {
        // From the second round on `src` points into `level`. That works because halve returns a
        // finished new vector before the old storage is released, and `src` is set again below.
        level = halve(src, w, h, channels);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        glTexImage2D(GL_TEXTURE_2D, l, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, level.data());
        src = level.data();
    }
}

// Expects four bytes per pixel. The new texture is left bound, which init relies on to change its
// wrapping, and the caller owns it.
Texture TextureCache::fromPixels(int w, int h, const std::uint8_t* rgba, bool mipmaps) {
    Texture t;
    t.width = w;
    t.height = h;
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // Stops at the first pixel with alpha under 250; values from 250 to 255 count as opaque and do
    // not send the material to the transparent pass.
    for (std::size_t i = 0; i < n && !t.hasAlpha; ++i)
        t.hasAlpha = rgba[i * 4 + 3] < 250;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    if (mipmaps) {
        uploadMipmapped(GL_RGBA8, GL_RGBA, w, h, 4, rgba);
    } else {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        // one mip level per lookup: much cheaper on software renderers, hardly different to see
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        // GL's default minifying filter expects mip levels, so without this a texture with a
        // single level would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return t;
}

void TextureCache::init() {
    const std::uint8_t w[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                255, 255, 255, 255, 255, 255, 255, 255};
    white_ = fromPixels(2, 2, w, false);
    constexpr int s = 64;
    std::vector<std::uint8_t> spot(static_cast<std::size_t>(s) * static_cast<std::size_t>(s) * 4);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            // Texel centres map to -1..1, symmetric about the middle: x = 0 gives -0.984 and x =
            // 63 gives 0.984.
            const float dx = (static_cast<float>(x) + 0.5f) / s * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / s * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            const std::size_t i = static_cast<std::size_t>(y * s + x) * 4;
            // Colour stays white even where alpha is 0, so filtering across the rim does not mix
            // in a dark fringe.
            spot[i] = spot[i + 1] = spot[i + 2] = 255;
            // A smoothstep falloff, flat at the centre and at the rim: halfway out a is 0.5, which
            // gives alpha 127.
            spot[i + 3] = static_cast<std::uint8_t>(255.0f * a * a * (3.0f - 2.0f * a));
        }
    spot_ = fromPixels(s, s, spot.data(), true);
    // Acts on the texture fromPixels left bound and replaces its repeat wrapping, which would
    // blend opposite edges into each other.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // a crisp disc with a one-texel soft rim: its quarters are the UI's rounded corners
    std::vector<std::uint8_t> disc(static_cast<std::size_t>(s) * static_cast<std::size_t>(s) * 4);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - s * 0.5f;
            const float dy = static_cast<float>(y) + 0.5f - s * 0.5f;
            // Measured in texels from the radius of 32: full up to 31, half at 31.5 and nothing
            // from 32 on.
            const float a = std::clamp(s * 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            const std::size_t i = static_cast<std::size_t>(y * s + x) * 4;
            disc[i] = disc[i + 1] = disc[i + 2] = 255;
            disc[i + 3] = static_cast<std::uint8_t>(255.0f * a);
        }
    disc_ = fromPixels(s, s, disc.data(), true);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void TextureCache::destroy() {
    for (auto& [n, t] : byName_)
        if (t.id && t.id != white_.id)
            glDeleteTextures(1, &t.id);
    byName_.clear();
    if (white_.id)
        glDeleteTextures(1, &white_.id);
    if (spot_.id)
        glDeleteTextures(1, &spot_.id);
    if (disc_.id)
        glDeleteTextures(1, &disc_.id);
    white_ = spot_ = disc_ = Texture{};
}

// An empty name gives white without a warning. The returned reference stays valid while other
// names are added, since map entries do not move, but not past destroy().
const Texture& TextureCache::get(std::string_view name) {
    if (name.empty())
        return white_;
    auto it = byName_.find(name);
    if (it != byName_.end())
        return it->second;
    // Starting from white means a failure is cached too, so a bad name costs one search and one
    // warning rather than one per call.
    Texture t = white_;
    const auto path = Resources::resolve(name);
    if (!path) {
        Log::warning("Texture: no image named '" + std::string(name) +
                     "' under the asset folders; drawn white");
    } else {
        int w = 0, h = 0, n = 0;
        // v runs up the image in our meshes, so the first row uploaded is the bottom one
        stbi_set_flip_vertically_on_load(1);
        // The final 4 makes the decoder deliver RGBA whatever the file holds, which is the layout
        // fromPixels reads; `n` only receives the file's own channel count.
        if (std::uint8_t* px = stbi_load(path->c_str(), &w, &h, &n, 4)) {
            t = fromPixels(w, h, px, true);
            stbi_image_free(px);
        } else {
            Log::warning("Texture: cannot decode " + *path + ": " + stbi_failure_reason() + "; drawn white");
        }
    }
    return byName_.emplace(std::string(name), t).first->second;
}

// The vertex array keeps the layout and the buffer's name, so draw can replace the storage without
// setting the attributes again. Slot 1 stays off, as these vertices carry no normal.
void DynamicBuffer::init() {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(DynamicVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DynamicVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DynamicVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DynamicVertex, color)));
    glBindVertexArray(0);
}

void DynamicBuffer::destroy() {
    if (vao_) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
    }
    vao_ = vbo_ = 0;
    capacity_ = 0;
}

// Needs init first, and the program and texture already bound. An empty list returns before any GL
// call; otherwise the vertex array is left bound.
void DynamicBuffer::draw(const std::vector<DynamicVertex>& verts) {
    if (verts.empty())
        return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = verts.size() * sizeof(DynamicVertex);
    // fresh storage for every upload, so the driver never waits for the last draw from it
    capacity_ = std::max({bytes, capacity_, std::size_t{64} * 1024});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
}

} // namespace engine::gpu
