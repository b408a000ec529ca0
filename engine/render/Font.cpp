/*
 * Turns a TrueType file into one glyph atlas and lays UTF-8 text out against it. A successful load
 * fills the atlas, the glyph table and the metrics, all measured at the bake size; the layout
 * methods then scale by pixelSize / bake_ and change nothing. Text passes through decode to code
 * points and through glyph to table entries. Since wrapping, measuring and placing all add up the
 * same advances, a line measured by lineWidth takes that width when placeLine lays it out.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"

#include <fstream>
#include <iterator>
#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace engine {

bool Font::load(const std::string& path, float bakePixels) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::error("Font: cannot read " + path + " (install fonts-dejavu-core or set TOPBINS_FONT)");
        return false;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        Log::error("Font: " + path + " is not a TrueType font");
        return false;
    }
    // Set only once the file has parsed, so a missing or broken file leaves an earlier bake size
    // in place. The layout methods divide by it, so it must not be zero.
    bake_ = bakePixels;
    atlasW_ = 1024;
    atlasH_ = 1024;
    atlas_.assign(static_cast<std::size_t>(atlasW_) * static_cast<std::size_t>(atlasH_), 0);
    std::vector<stbtt_packedchar> packed(kCount);
    stbtt_pack_context pc;
    // Stride 0 means tightly packed rows. The padding of 2 keeps empty texels between glyphs, so
    // filtered sampling does not pick up a neighbour's ink.
    if (!stbtt_PackBegin(&pc, atlas_.data(), atlasW_, atlasH_, 0, 2, nullptr)) {
        atlas_.clear();
        return false;
    }
    const int ok = stbtt_PackFontRange(&pc, ttf.data(), 0, bakePixels, static_cast<int>(kFirst),
                                       static_cast<int>(kCount), packed.data());
    stbtt_PackEnd(&pc);
    if (!ok)
        Log::warning("Font: some characters of " + path + " did not fit the atlas");
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    const float s = stbtt_ScaleForPixelHeight(&info, bakePixels);
    ascent_ = static_cast<float>(asc) * s;
    // The font gives the descent as a negative number below the base line; it is stored as a
    // positive distance.
    descent_ = static_cast<float>(-desc) * s;
    glyphs_.assign(kCount, Glyph{});
    for (std::uint32_t i = 0; i < kCount; ++i) {
        const stbtt_packedchar& p = packed[i];
        Glyph& g = glyphs_[i];
        g.x0 = p.x0;
        g.y0 = p.y0;
        g.x1 = p.x1;
        g.y1 = p.y1;
        g.xoff = p.xoff;
        g.yoff = p.yoff;
        g.xoff2 = p.xoff2;
        g.yoff2 = p.yoff2;
        g.advance = p.xadvance;
        // A character without an advance counts as absent, and glyph() then shows '?' in its
        // place.
        g.present = p.xadvance > 0.0f;
    }
    return true;
}

// The lead byte gives the length and the first bits, and each further byte adds six: C3 A9 starts
// at 3 and becomes 3 * 64 + 41 = 233. A stray continuation byte or a sequence cut off by the end
// of the text gives '?'.
std::vector<std::uint32_t> Font::decode(std::string_view s) {
    std::vector<std::uint32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        bool bad = false;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 2)
                bad = true;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (bad) {
            out.push_back('?');
            // Steps over the lead byte alone, so a good character right after it is still read: C3
            // followed by 'A' gives '?' and 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// Null only while no font is loaded. Code points outside 32 to 255 and absent characters are
// swapped for '?', entry 63 - 32 = 31.
const Font::Glyph* Font::glyph(std::uint32_t cp) const {
    if (glyphs_.empty())
        return nullptr;
    if (cp < kFirst || cp >= kFirst + kCount || !glyphs_[cp - kFirst].present)
        cp = '?';
    return &glyphs_[cp - kFirst];
}

float Font::prefixWidth(std::string_view utf8, int codePoints, float pixelSize) const {
    float w = 0.0f;
    int n = 0;
    for (std::uint32_t cp : decode(utf8)) {
        if (n++ >= codePoints)
            break;
        if (const Glyph* g = glyph(cp))
            w += g->advance;
    }
    return w * pixelSize / bake_;
}

float Font::lineWidth(std::string_view utf8, float pixelSize) const {
    return prefixWidth(utf8, 1 << 30, pixelSize);
}

std::vector<std::string> Font::wrap(std::string_view text, float pixelSize, float maxWidth) const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The test is <= so that empty text still gives one empty line, and "a\n" gives "a" and an
    // empty line; the break at the last paragraph ends the loop.
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        const std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (maxWidth <= 0.0f || lineWidth(para, pixelSize) <= maxWidth) {
            lines.emplace_back(para);
        } else {
            std::string line;
            std::size_t i = 0;
            while (i < para.size()) {
                std::size_t sp = para.find(' ', i);
                const std::string_view word =
                    para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                // The test for an empty line lets a word wider than maxWidth through whole on a
                // line of its own, since words are not split.
                if (!line.empty() && lineWidth(candidate, pixelSize) > maxWidth) {
                    lines.push_back(line);
                    line = std::string(word);
                } else {
                    line = std::move(candidate);
                }
                if (sp == std::string_view::npos)
                    break;
                i = sp + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

void Font::placeLine(std::string_view utf8, glm::vec2 origin, float pixelSize,
                     std::vector<PlacedGlyph>& out) const {
    if (glyphs_.empty())
        return;
    const float k = pixelSize / bake_;
    float x = origin.x;
    const float iw = 1.0f / static_cast<float>(atlasW_), ih = 1.0f / static_cast<float>(atlasH_);
    for (std::uint32_t cp : decode(utf8)) {
        const Glyph* g = glyph(cp);
        if (!g)
            continue;
        if (g->x1 > g->x0) {
            PlacedGlyph p;
            // the atlas offsets run y down from the base line; the screen runs y up
            p.min = glm::vec2(x + g->xoff * k, origin.y - g->yoff2 * k);
            p.max = glm::vec2(x + g->xoff2 * k, origin.y - g->yoff * k);
            // Atlas rows run downwards, so the quad's bottom edge takes the larger row y1 and its
            // top edge y0.
            p.uvMin = glm::vec2(g->x0 * iw, g->y1 * ih);
            p.uvMax = glm::vec2(g->x1 * iw, g->y0 * ih);
            // At small sizes a thin glyph ('I', 'l', '.') shrinks below a pixel and can fall
            // between two pixel centres, so nothing of it is drawn: such a quad is widened about
            // its middle to one whole pixel, which always takes one pixel's sample of its ink.
            for (int axis = 0; axis < 2; ++axis) {
                const float extent = p.max[axis] - p.min[axis];
                if (extent < 1.0f) {
                    const float mid = 0.5f * (p.min[axis] + p.max[axis]);
                    p.min[axis] = mid - 0.5f;
                    p.max[axis] = mid + 0.5f;
                }
            }
            out.push_back(p);
        }
        // Advances for glyphs without ink too, so a space moves the pen although it adds no quad.
        x += g->advance * k;
    }
}

} // namespace engine
