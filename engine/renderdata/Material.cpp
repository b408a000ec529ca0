/*
 * Holds a material's named properties and hands out shared texture records that carry a path and
 * pixel size but no pixels. Loading a texture resolves its path, reads just enough of the file for
 * the PNG header parser, and keeps the result in a process-wide cache. That cache and the set of
 * paths already warned about have no lock, so calls that touch them must not overlap across
 * threads.
 */
#include "engine/renderdata/Material.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <set>

namespace engine {
namespace {
constexpr std::string_view kMainColor = "_Color";

std::map<std::string, std::shared_ptr<Texture>, std::less<>> &textureCache() {
    static std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache;
    return cache;
}
std::set<std::string, std::less<>> &warnedTextures() {
    static std::set<std::string, std::less<>> warned;
    return warned;
}
} // namespace

Material::Material(std::string shaderName, Color mainColor)
    : shader(std::move(shaderName)), color(mainColor) {}

std::shared_ptr<Material> Material::create(std::string shaderName, Color mainColor) {
    return std::make_shared<Material>(std::move(shaderName), mainColor);
}

// Overwrites a custom queue too: a material at kQueueAlphaTest (2450) drops to 2000 when this is
// called with false.
void Material::setTransparent(bool on) {
    transparent = on;
    renderQueue = on ? kQueueTransparent : kQueueOpaque;
}

// The main colour never enters `colors_`, so `color` stays its single source and colors() lists
// only the others.
void Material::setColor(std::string_view property, Color c) {
    if (property == kMainColor) {
        color = c;
        return;
    }
    auto it = colors_.find(property);
    if (it != colors_.end())
        it->second = c;
    else
        colors_.emplace(std::string(property), c);
}

Color Material::getColor(std::string_view property) const {
    if (property == kMainColor)
        return color;
    auto it = colors_.find(property);
    return it != colors_.end() ? it->second : Color(1.0f);
}

bool Material::hasColor(std::string_view property) const {
    return property == kMainColor || colors_.find(property) != colors_.end();
}

void Material::setFloat(std::string_view property, float v) {
    auto it = floats_.find(property);
    if (it != floats_.end())
        it->second = v;
    else
        floats_.emplace(std::string(property), v);
}

float Material::getFloat(std::string_view property, float fallback) const {
    auto it = floats_.find(property);
    return it != floats_.end() ? it->second : fallback;
}

// The copy takes both property maps by value, so later changes to either material leave the other
// alone. Cloning a clone appends the suffix again.
std::shared_ptr<Material> Material::clone() const {
    auto m = std::make_shared<Material>(*this);
    m->name += " (Instance)";
    return m;
}

std::optional<glm::ivec2> pngSize(const unsigned char *data, std::size_t size) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, then the IHDR chunk: length, type, width, height (big-endian).
    if (!data || size < 24)
        return std::nullopt;
    for (int i = 0; i < 8; ++i)
        if (data[i] != kSignature[i])
            return std::nullopt;
    if (data[12] != 'I' || data[13] != 'H' || data[14] != 'D' || data[15] != 'R')
        return std::nullopt;
    // Widening each byte before the shift keeps a high top byte out of a signed int's sign bit.
    // Bytes 00 00 05 00 give 5 << 8 = 1280.
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t(data[at]) << 24) | (std::uint32_t(data[at + 1]) << 16) |
               (std::uint32_t(data[at + 2]) << 8) | std::uint32_t(data[at + 3]);
    };
    const std::uint32_t w = be32(16), h = be32(20);
    // The format caps dimensions at 2^31 - 1; anything else is a damaged header.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu)
        return std::nullopt;
    return glm::ivec2(static_cast<int>(w), static_cast<int>(h));
}

std::shared_ptr<Texture> Texture::load(std::string_view path) {
    auto &cache = textureCache();
    if (auto it = cache.find(path); it != cache.end())
        return it->second;
    auto full = Resources::resolve(path);
    if (!full) {
        // emplace reports true only for a path new to the set, which limits the warning to once.
        // The miss itself is not cached, so a later call resolves the path again.
        if (warnedTextures().emplace(std::string(path)).second)
            Log::warning(str("Texture '", path, "' not found under the asset folders; drawing without it"));
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->name = std::string(path);
    t->fullPath = *full;
    // Only the header: the pixels are the renderer's to read, and a headless run never does.
    const auto bytes = Resources::loadBytes(path, 24);
    // A file whose header does not parse still yields a cached texture, with its size left at 0 x
    // 0.
    if (auto sz = pngSize(bytes.data(), bytes.size())) {
        t->width = sz->x;
        t->height = sz->y;
    }
    cache.emplace(std::string(path), t);
    return t;
}

std::shared_ptr<Texture> Texture::named(std::string n, int w, int h) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(n);
    t->width = w;
    t->height = h;
    return t;
}

// Textures still held elsewhere stay alive, but the next load of the same path makes a separate
// object.
void Texture::clearCache() {
    textureCache().clear();
    warnedTextures().clear();
}

} // namespace engine
