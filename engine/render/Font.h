#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One glyph placed by the text layout: its quad in pixels (y up, relative to the layout
/// origin) and its atlas texture coordinates.
struct PlacedGlyph {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};
};

/// A TrueType font baked into a single-channel atlas (Latin-1) at one size; drawn scaled to any
/// size. Layout works without a GL context; the atlas is uploaded by the renderer.
class Font {
public:
    /// Loads and bakes a .ttf file. Returns false (and logs) when the file is missing or broken.
    [[nodiscard]] bool load(const std::string& path, float bakePixels = 64.0f);
    bool loaded() const { return !atlas_.empty(); }

    int atlasWidth() const { return atlasW_; }
    int atlasHeight() const { return atlasH_; }
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }

    /// Width in pixels of one line of `utf8` at `pixelSize`.
    float lineWidth(std::string_view utf8, float pixelSize) const;
    /// Width of the first `codePoints` characters of the line.
    float prefixWidth(std::string_view utf8, int codePoints, float pixelSize) const;
    /// Distance between base lines at `pixelSize`.
    float lineHeight(float pixelSize) const { return pixelSize * 1.15f; }
    /// Height above the base line of capitals, at `pixelSize`.
    float ascent(float pixelSize) const { return ascent_ * pixelSize / bake_; }
    float descent(float pixelSize) const { return descent_ * pixelSize / bake_; }

    /// Breaks `utf8` into lines no wider than `maxWidth` (at word boundaries where possible;
    /// '\n' always breaks). maxWidth <= 0 means no wrapping.
    std::vector<std::string> wrap(std::string_view utf8, float pixelSize, float maxWidth) const;
    /// Places the glyphs of one line with its base line starting at `origin`. A glyph with ink
    /// gets a quad at least one pixel wide and high, however small `pixelSize` is.
    void placeLine(std::string_view utf8, glm::vec2 origin, float pixelSize,
                   std::vector<PlacedGlyph>& out) const;

    /// Decodes UTF-8 (bad bytes read as '?').
    static std::vector<std::uint32_t> decode(std::string_view utf8);

private:
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // atlas pixels
        float xoff = 0, yoff = 0, xoff2 = 0, yoff2 = 0, advance = 0;
        bool present = false;
    };
    const Glyph* glyph(std::uint32_t cp) const;

    static constexpr std::uint32_t kFirst = 32, kCount = 224;
    std::vector<Glyph> glyphs_;
    std::vector<std::uint8_t> atlas_;
    int atlasW_ = 0, atlasH_ = 0;
    float bake_ = 64.0f;
    float ascent_ = 0.0f, descent_ = 0.0f;
};

} // namespace engine
