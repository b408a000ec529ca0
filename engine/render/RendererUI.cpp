#include "engine/core/GameObject.h"
#include "engine/input/TouchButton.h"
#include "engine/render/RendererImpl.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISkin.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <numbers>

namespace engine {

namespace {
/// Pixels along an opaque panel's straight edge that its soft rim can reach.
constexpr float kRimPixels = 4.0f;
} // namespace

void Renderer::Impl::uiUse(GLuint tex, bool alphaOnly) {
    if (tex == uiTex && alphaOnly == uiAlphaOnly && !uiOpaque)
        return;
    flushUI();
    uiTex = tex;
    uiAlphaOnly = alphaOnly;
    uiOpaque = false;
}

void Renderer::Impl::uiUseOpaque() {
    if (uiOpaque)
        return;
    flushUI();
    uiTex = textures.white().id;
    uiAlphaOnly = false;
    uiOpaque = true;
}

void Renderer::Impl::flushUI() {
    if (verts.empty())
        return;
    const GLuint tex = uiTex ? uiTex : textures.white().id;
    glBindTexture(GL_TEXTURE_2D, tex);
    (uiAlphaOnly ? colorAlpha : tex == textures.white().id ? colorFlat : color).use();
    if (uiOpaque)
        glDisable(GL_BLEND);
    dynamic.draw(verts);
    if (uiOpaque)
        glEnable(GL_BLEND);
    ++stats.drawCalls;
    verts.clear();
}

// Appends to the current batch without choosing a texture. `a` is the lower left corner and `b`
// the upper right, each with its own texture coordinate, and the two triangles share the diagonal
// from p0 to p2.
void Renderer::Impl::uiQuad(glm::vec2 a, glm::vec2 b, glm::vec2 uvA, glm::vec2 uvB, const glm::vec4& c) {
    const glm::vec3 p0(a.x, a.y, 0), p1(b.x, a.y, 0), p2(b.x, b.y, 0), p3(a.x, b.y, 0);
    verts.push_back({p0, {uvA.x, uvA.y}, c});
    verts.push_back({p1, {uvB.x, uvA.y}, c});
    verts.push_back({p2, {uvB.x, uvB.y}, c});
    verts.push_back({p0, {uvA.x, uvA.y}, c});
    verts.push_back({p2, {uvB.x, uvB.y}, c});
    verts.push_back({p3, {uvA.x, uvB.y}, c});
}

void Renderer::Impl::uiRounded(const Rect& r, float radius, const glm::vec4& c, float sheen) {
    if (r.width <= 0.0f || r.height <= 0.0f)
        return;
    const float k = std::floor(std::clamp(radius, 0.0f, 0.5f * std::min(r.width, r.height)));
    // The inside of an opaque panel samples only the disc's solid centre: it is drawn after the
    // rim as flat colour without blending (the same pixels, and most of a panel's area).
    const bool solid = c.a >= 1.0f;
    uiUse(textures.disc().id, false);
    // three bands (bottom corners, middle, top corners), each three quads across; the disc's
    // quarters make the corners and its centre texel the straight parts
    const float xs[4] = {r.x, r.x + k, r.x + r.width - k, r.x + r.width};
    const float ys[4] = {r.y, r.y + k, r.y + r.height - k, r.y + r.height};
    const float us[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    auto shade = [&](float y) {
        const float t = (y - r.y) / r.height; // 0 at the bottom
        glm::vec4 o = c;
        const float f = 1.0f + sheen * (t - 0.5f);
        o.r = std::min(1.0f, c.r * f);
        o.g = std::min(1.0f, c.g * f);
        o.b = std::min(1.0f, c.b * f);
        return o;
    };
    auto cell = [&](int i, int j) {
        const glm::vec3 p0(xs[i], ys[j], 0), p1(xs[i + 1], ys[j], 0), p2(xs[i + 1], ys[j + 1], 0),
            p3(xs[i], ys[j + 1], 0);
        const glm::vec4 c0 = shade(ys[j]), c1 = shade(ys[j + 1]);
        verts.push_back({p0, {us[i], us[j]}, c0});
        verts.push_back({p1, {us[i + 1], us[j]}, c0});
        verts.push_back({p2, {us[i + 1], us[j + 1]}, c1});
        verts.push_back({p0, {us[i], us[j]}, c0});
        verts.push_back({p2, {us[i + 1], us[j + 1]}, c1});
        verts.push_back({p3, {us[i], us[j + 1]}, c1});
    };
    // Of an opaque panel's straight edges only the outer few pixels take the disc's soft rim
    // (its last texel, bilinearly spread, at whatever mip level the corner's size picks); inside
    // them the disc is solid white, so those parts join the flat, unblended inside.
    const float b = std::min(k, kRimPixels);
    if (solid && k > b && xs[2] > xs[1] && ys[2] > ys[1]) {
        auto quad = [&](float x0, float y0, float x1, float y1, glm::vec2 uv0, glm::vec2 uv1) {
            const glm::vec4 c0 = shade(y0), c1 = shade(y1);
            verts.push_back({{x0, y0, 0}, {uv0.x, uv0.y}, c0});
            verts.push_back({{x1, y0, 0}, {uv1.x, uv0.y}, c0});
            verts.push_back({{x1, y1, 0}, {uv1.x, uv1.y}, c1});
            verts.push_back({{x0, y0, 0}, {uv0.x, uv0.y}, c0});
            verts.push_back({{x1, y1, 0}, {uv1.x, uv1.y}, c1});
            verts.push_back({{x0, y1, 0}, {uv0.x, uv1.y}, c1});
        };
        for (int j : {0, 2})
            for (int i : {0, 2})
                cell(i, j);
        const float t = 0.5f * b / k; // the rim's share of the disc's radius, in its uv
        const float x0 = r.x + b, x1 = r.x + r.width - b, y0 = r.y + b, y1 = r.y + r.height - b;
        quad(xs[1], r.y, xs[2], y0, {0.5f, 0.0f}, {0.5f, t});
        quad(xs[1], y1, xs[2], ys[3], {0.5f, 1.0f - t}, {0.5f, 1.0f});
        quad(r.x, ys[1], x0, ys[2], {0.0f, 0.5f}, {t, 0.5f});
        quad(x1, ys[1], xs[3], ys[2], {1.0f - t, 0.5f}, {1.0f, 0.5f});
        uiUseOpaque();
        quad(xs[1], y0, xs[2], y1, {0.5f, 0.5f}, {0.5f, 0.5f});
        quad(x0, ys[1], xs[1], ys[2], {0.5f, 0.5f}, {0.5f, 0.5f});
        quad(xs[2], ys[1], x1, ys[2], {0.5f, 0.5f}, {0.5f, 0.5f});
        return;
    }
    for (int j = 0; j < 3; ++j) {
        if (ys[j + 1] <= ys[j])
            continue;
        for (int i = 0; i < 3; ++i)
            if (xs[i + 1] > xs[i] && !(solid && i == 1 && j == 1))
                cell(i, j);
    }
    if (solid && xs[2] > xs[1] && ys[2] > ys[1]) {
        uiUseOpaque();
        cell(1, 1);
    }
}

void Renderer::Impl::uiSkinnedPanel(const Rect& r, glm::vec4 c, float scale, int state) {
    // state: 0 a panel, 1 a button at rest, 2 a button held down
    if (c.a >= skin::kOpaqueFrom)
        c.a = 1.0f;
    const float radius = skin::kCornerRadius * scale;
    if (state == 0) {
        uiRounded(r, radius, c, c.a >= 1.0f ? 0.12f : 0.0f);
        return;
    }
    // The lip shows at least 2 pixels even at small scales. A pressed face sinks by 70 percent of
    // the depth: with a depth of 4 it moves 2.8 and leaves 1.2 of the lip visible.
    const float depth = std::max(2.0f, skin::kPressDepth * scale);
    const float sink = state == 2 ? depth * 0.7f : 0.0f;
    // the button's lower lip, darker, shows its thickness; pressing sinks the face onto it
    const glm::vec4 lip(c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, c.a);
    // The lip is the same shape shifted down, so a button paints below its own rectangle by
    // `depth`. It must come before the face, which covers all but its lower edge.
    uiRounded(Rect{r.x, r.y - depth, r.width, r.height}, radius, lip);
    glm::vec4 face = c;
    if (state == 2)
        face = glm::vec4(glm::vec3(c) * 0.85f, c.a);
    uiRounded(Rect{r.x, r.y - sink, r.width, r.height}, radius, face, 0.3f);
}

void Renderer::Impl::uiText(const std::string& text, const Rect& r, float px, int alignment,
                            const glm::vec4& c, bool bold, bool wrap, std::vector<float>* lineStartsX,
                            float shadowPx) {
    const Font& f = (bold && boldFont.loaded()) ? boldFont : font;
    const GLuint tex = (bold && boldFont.loaded()) ? boldFontTex : fontTex;
    if (!f.loaded() || px <= 0.5f)
        return;
    uiUse(tex, true);
    // The half pixel of slack keeps a line that measures a hair wider than the rectangle from
    // being broken by rounding.
    const std::vector<std::string> lines = f.wrap(text, px, wrap ? r.width + 0.5f : 0.0f);
    // The alignment packs row and column as row * 3 + column, counted from the upper left: 5 gives
    // row 1 and column 2, centred vertically and flush right.
    const int row = alignment / 3, col = alignment % 3;
    const float lh = f.lineHeight(px);
    // The height from the first line's ascent to the last line's descent. Two lines with line
    // height 20, ascent 14 and descent 4 make 38. Centred in a rectangle at y 100 and 60 high, the
    // first baseline is 100 + 30 + 19 - 14 = 135 and the second 115.
    const float block = static_cast<float>(lines.size() - 1) * lh + f.ascent(px) + f.descent(px);
    const float top = r.y + r.height;
    float baseline = 0.0f;
    if (row == 0)
        baseline = top - f.ascent(px);
    else if (row == 1)
        baseline = r.y + r.height * 0.5f + block * 0.5f - f.ascent(px);
    else
        baseline = r.y + block - f.ascent(px);
    for (const std::string& line : lines) {
        const float w = f.lineWidth(line, px);
        float x = r.x;
        if (col == 1)
            x = r.x + (r.width - w) * 0.5f;
        else if (col == 2)
            x = r.x + r.width - w;
        // Callers get the start before it is rounded to a pixel, one entry per line.
        if (lineStartsX)
            lineStartsX->push_back(x);
        glyphs.clear();
        f.placeLine(line, glm::vec2(std::round(x), std::round(baseline)), px, glyphs);
        // light text gets a soft drop shadow, so it reads over grass and sky alike
        if (shadowPx > 0.0f) {
            // Right and down, since y grows upward. The line's shadows are all added before its
            // letters, so no shadow darkens a neighbouring letter, and their alpha follows the
            // text's so both fade together.
            const glm::vec2 off(shadowPx, -shadowPx);
            const glm::vec4 sc(0.0f, 0.0f, 0.0f, 0.55f * c.a);
            for (const PlacedGlyph& g : glyphs)
                uiQuad(g.min + off, g.max + off, g.uvMin, g.uvMax, sc);
        }
        for (const PlacedGlyph& g : glyphs)
            uiQuad(g.min, g.max, g.uvMin, g.uvMax, c);
        baseline -= lh;
    }
}

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

/// The part of `r` an image of `texSize` covers when it keeps its aspect ratio.
Rect fitAspect(const Rect& r, int tw, int th) {
    // Sizes that would divide by zero give the rectangle back unchanged.
    if (tw <= 0 || th <= 0 || r.width <= 0 || r.height <= 0)
        return r;
    // The wider shape decides which side shrinks. A 200 by 100 image in a 100 by 100 rectangle has
    // ratio 2 against 1, so it keeps the width, gets height 50 and moves up by 25 to stay centred.
    const float ta = static_cast<float>(tw) / static_cast<float>(th), ra = r.width / r.height;
    Rect o = r;
    if (ta > ra) {
        o.height = r.width / ta;
        o.y = r.y + (r.height - o.height) * 0.5f;
    } else {
        o.width = r.height * ta;
        o.x = r.x + (r.width - o.width) * 0.5f;
    }
    return o;
}
} // namespace

void Renderer::Impl::drawUI(glm::ivec2 size, double realSeconds) {
    const glm::mat4 ortho =
        glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y), -1.0f, 1.0f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    colorAlpha.use();
    glUniformMatrix4fv(colorAlpha.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(ortho));
    color.use();
    glUniformMatrix4fv(color.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(ortho));
    colorFlat.use();
    glUniformMatrix4fv(colorFlat.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(ortho));
    glActiveTexture(GL_TEXTURE0);
    verts.clear();
    uiTex = textures.white().id;
    uiAlphaOnly = false;
    uiOpaque = false;

    UISystem* ui = UISystem::instance();
    if (ui) {
        for (const UIDrawItem& item : ui->drawList()) {
            ++stats.uiItems;
            const Rect& r = item.rect;
            glm::vec4 c = item.color;
            // a widget without a target graphic still shows being pressed or switched off
            if (const auto* sel = item.graphic->getComponent<Selectable>(); sel && !sel->targetGraphic) {
                if (!sel->isInteractable())
                    c *= sel->colors.disabledColor;
                else if (sel->pressed())
                    c *= sel->colors.pressedColor;
            }
            switch (item.kind) {
            case UIDrawItem::Kind::Image: {
                const auto* img = dynamic_cast<const Image*>(item.graphic);
                if (!img)
                    break;
                const gpu::Texture& t = img->sprite.empty() ? textures.white() : textures.get(img->sprite);
                uiUse(t.id, false);
                Rect q = img->preserveAspect && !img->sprite.empty() ? fitAspect(r, t.width, t.height) : r;
                // a held touch button sinks and darkens
                const auto* touch = img->getComponent<TouchButton>();
                const bool held = touch && touch->held();
                if (held && !img->sprite.empty()) {
                    q.y -= std::max(2.0f, skin::kPressDepth * item.scale) * 0.7f;
                    c = glm::vec4(glm::vec3(c) * 0.8f, c.a);
                }
                const float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
                const bool fullScreen = q.width >= static_cast<float>(size.x) - 1.0f &&
                                        q.height >= static_cast<float>(size.y) - 1.0f;
                if (img->sprite.empty() && img->type == ImageType::Simple && !fullScreen) {
                    // flat widgets take the skin's shape
                    const auto* sel = img->getComponent<Selectable>();
                    const bool button = sel && dynamic_cast<const Button*>(sel) != nullptr;
                    const int state = held                                        ? 2
                                      : !button                                   ? 0
                                      : (sel->pressed() && sel->isInteractable()) ? 2
                                                                                  : 1;
                    uiSkinnedPanel(q, c, item.scale, state);
                } else if (img->type != ImageType::Filled || fill >= 1.0f) {
                    // an opaque backdrop over the whole screen hides everything under it
                    if (img->sprite.empty() && c.a >= 1.0f)
                        uiUseOpaque();
                    uiQuad({q.x, q.y}, {q.x + q.width, q.y + q.height}, {0, 0}, {1, 1}, c);
                } else if (img->fillMethod == FillMethod::Horizontal) {
                    uiQuad({q.x, q.y}, {q.x + q.width * fill, q.y + q.height}, {0, 0}, {fill, 1}, c);
                } else if (img->fillMethod == FillMethod::Vertical) {
                    uiQuad({q.x, q.y}, {q.x + q.width, q.y + q.height * fill}, {0, 0}, {1, fill}, c);
                } else if (fill > 0.0f) {
                    // clockwise from twelve o'clock, a fan of thin wedges
                    const glm::vec2 ctr = q.center();
                    const int steps = std::max(3, static_cast<int>(64.0f * fill));
                    auto at = [&](float a) {
                        const glm::vec2 d(std::sin(a), std::cos(a));
                        // stretch the circle to the rectangle's corners
                        const float k = 1.0f / std::max(std::abs(d.x), std::abs(d.y));
                        return glm::vec2(ctr.x + d.x * k * q.width * 0.5f, ctr.y + d.y * k * q.height * 0.5f);
                    };
                    auto uvOf = [&](glm::vec2 p) {
                        return glm::vec2((p.x - q.x) / q.width, (p.y - q.y) / q.height);
                    };
                    for (int s = 0; s < steps; ++s) {
                        const float a0 =
                            2.0f * kPi * fill * static_cast<float>(s) / static_cast<float>(steps);
                        const float a1 =
                            2.0f * kPi * fill * static_cast<float>(s + 1) / static_cast<float>(steps);
                        const glm::vec2 p0 = at(a0), p1 = at(a1);
                        verts.push_back({glm::vec3(ctr, 0), uvOf(ctr), c});
                        verts.push_back({glm::vec3(p1, 0), uvOf(p1), c});
                        verts.push_back({glm::vec3(p0, 0), uvOf(p0), c});
                    }
                }
                break;
            }
            case UIDrawItem::Kind::RawImage: {
                const auto* raw = dynamic_cast<const RawImage*>(item.graphic);
                if (!raw)
                    break;
                uiUse(textures.get(raw->texture).id, false);
                const Rect& uv = raw->uvRect;
                uiQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, {uv.x, uv.y},
                       {uv.x + uv.width, uv.y + uv.height}, c);
                break;
            }
            case UIDrawItem::Kind::Text: {
                const auto* txt = dynamic_cast<const Text*>(item.graphic);
                if (!txt || txt->text.empty())
                    break;
                const float px = static_cast<float>(txt->fontSize) * item.scale;
                const float lum = 0.3f * c.r + 0.6f * c.g + 0.1f * c.b;
                // the label of a held button sinks with its face
                Rect tr = r;
                if (const GameObject* p = txt->gameObject()->transform()->parent()
                                              ? txt->gameObject()->transform()->parent()->gameObject()
                                              : nullptr) {
                    const auto* b = p->getComponent<Button>();
                    const auto* tb = p->getComponent<TouchButton>();
                    if ((b && b->pressed() && b->isInteractable()) || (tb && tb->held()))
                        tr.y -= std::max(2.0f, skin::kPressDepth * item.scale) * 0.7f;
                }
                uiText(txt->text, tr, px, static_cast<int>(txt->alignment), c, txt->bold, true, nullptr,
                       lum > 0.5f ? std::max(1.0f, std::round(px * 0.06f)) : 0.0f);
                break;
            }
            }
        }
        // the caret of the field being edited, blinking twice a second
        if (InputField* field = ui->focusedField(); field && std::fmod(realSeconds, 1.0) < 0.6) {
            const Text* label = field->textComponent.get();
            Rect r =
                label && label->rect()
                    ? label->rect()->screenRect()
                    : (field->getComponent<UIRect>() ? field->getComponent<UIRect>()->screenRect() : Rect{});
            float scale = 1.0f;
            if (auto* ur = field->getComponent<UIRect>(); ur && ur->canvas())
                scale = ur->canvas()->rootCanvas()->scaleFactor();
            const float px = static_cast<float>(label ? label->fontSize : 14) * scale;
            const int align =
                label ? static_cast<int>(label->alignment) : static_cast<int>(TextAlignment::MiddleLeft);
            const Font& f = (label && label->bold && boldFont.loaded()) ? boldFont : font;
            if (f.loaded() && r.width > 0) {
                const std::string& s = field->text();
                const float w = f.lineWidth(s, px);
                const int col = align % 3;
                float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
                x += f.prefixWidth(s, field->caretPosition(), px);
                const float h = px * 1.1f;
                const int row = align / 3;
                const float y0 = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) * 0.5f : r.y;
                const glm::vec4 cc = label ? label->drawColor() : glm::vec4(0, 0, 0, 1);
                uiUse(textures.white().id, false);
                uiQuad({x, y0}, {x + std::max(1.5f, px * 0.07f), y0 + h}, {0, 0}, {1, 1}, cc);
            }
        }
    }

    // immediate-mode GUI commands of this frame, over the retained UI
    const glm::vec4 tint = GUI::color;
    for (const GUICommand& cmd : GUI::commands()) {
        const Rect& r = cmd.screenRect;
        const glm::vec4 c = cmd.color * tint;
        const float px = static_cast<float>(cmd.fontSize > 0 ? cmd.fontSize : 14);
        switch (cmd.kind) {
        case GUICommand::Kind::Label:
            uiText(cmd.text, r, px, static_cast<int>(TextAlignment::UpperLeft), c, false, true);
            break;
        case GUICommand::Kind::Box:
            uiSkinnedPanel(r, glm::vec4(skin::kPanel.r, skin::kPanel.g, skin::kPanel.b, 1.0f) * c, 0.6f, 0);
            if (!cmd.text.empty())
                uiText(cmd.text, r, px, static_cast<int>(TextAlignment::UpperCenter), c, false, true);
            break;
        case GUICommand::Kind::Texture: {
            const gpu::Texture& t = textures.get(cmd.texture);
            uiUse(t.id, false);
            uiQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, {0, 0}, {1, 1}, c);
            break;
        }
        case GUICommand::Kind::Button: {
            const bool over = r.contains(Input::mousePosition());
            const bool down = over && Input::mouseButton(0);
            const float k = over && !down ? 1.12f : 1.0f;
            uiSkinnedPanel(r, glm::vec4(glm::vec3(skin::kButton) * k, 1.0f) * c, 0.6f, down ? 2 : 1);
            uiText(cmd.text, Rect{r.x, down ? r.y - 1.5f : r.y, r.width, r.height}, px,
                   static_cast<int>(TextAlignment::MiddleCenter), c, false, true);
            break;
        }
        }
    }
    flushUI();
    glDisable(GL_BLEND);
}

} // namespace engine
