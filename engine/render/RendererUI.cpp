#include "engine/core/GameObject.h"
#include "engine/render/RendererImpl.h"
#include "engine/ui/UI.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <numbers>

namespace engine {

void Renderer::Impl::uiUse(GLuint tex, bool alphaOnly) {
    if (tex == uiTex && alphaOnly == uiAlphaOnly)
        return;
    flushUI();
    uiTex = tex;
    uiAlphaOnly = alphaOnly;
}

void Renderer::Impl::flushUI() {
    if (verts.empty())
        return;
    glBindTexture(GL_TEXTURE_2D, uiTex ? uiTex : textures.white().id);
    glUniform1i(color.uniform("uAlphaOnly"), uiAlphaOnly ? 1 : 0);
    dynamic.draw(verts);
    ++stats.drawCalls;
    verts.clear();
}

void Renderer::Impl::uiQuad(glm::vec2 a, glm::vec2 b, glm::vec2 uvA, glm::vec2 uvB, const glm::vec4& c) {
    const glm::vec3 p0(a.x, a.y, 0), p1(b.x, a.y, 0), p2(b.x, b.y, 0), p3(a.x, b.y, 0);
    verts.push_back({p0, {uvA.x, uvA.y}, c});
    verts.push_back({p1, {uvB.x, uvA.y}, c});
    verts.push_back({p2, {uvB.x, uvB.y}, c});
    verts.push_back({p0, {uvA.x, uvA.y}, c});
    verts.push_back({p2, {uvB.x, uvB.y}, c});
    verts.push_back({p3, {uvA.x, uvB.y}, c});
}

void Renderer::Impl::uiText(const std::string& text, const Rect& r, float px, int alignment,
                            const glm::vec4& c, bool bold, bool wrap, std::vector<float>* lineStartsX) {
    const Font& f = (bold && boldFont.loaded()) ? boldFont : font;
    const GLuint tex = (bold && boldFont.loaded()) ? boldFontTex : fontTex;
    if (!f.loaded() || px <= 0.5f)
        return;
    uiUse(tex, true);
    const std::vector<std::string> lines = f.wrap(text, px, wrap ? r.width + 0.5f : 0.0f);
    const int row = alignment / 3, col = alignment % 3;
    const float lh = f.lineHeight(px);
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
        if (lineStartsX)
            lineStartsX->push_back(x);
        glyphs.clear();
        f.placeLine(line, glm::vec2(std::round(x), std::round(baseline)), px, glyphs);
        for (const PlacedGlyph& g : glyphs)
            uiQuad(g.min, g.max, g.uvMin, g.uvMax, c);
        baseline -= lh;
    }
}

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

/// The part of `r` an image of `texSize` covers when it keeps its aspect ratio.
Rect fitAspect(const Rect& r, int tw, int th) {
    if (tw <= 0 || th <= 0 || r.width <= 0 || r.height <= 0)
        return r;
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
    color.use();
    glUniformMatrix4fv(color.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(ortho));
    glActiveTexture(GL_TEXTURE0);
    verts.clear();
    uiTex = textures.white().id;
    uiAlphaOnly = false;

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
                const Rect q =
                    img->preserveAspect && !img->sprite.empty() ? fitAspect(r, t.width, t.height) : r;
                const float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
                if (img->type != ImageType::Filled || fill >= 1.0f) {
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
                uiText(txt->text, r, static_cast<float>(txt->fontSize) * item.scale,
                       static_cast<int>(txt->alignment), c, txt->bold, true);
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
            uiUse(textures.white().id, false);
            uiQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, {0, 0}, {1, 1},
                   glm::vec4(0.1f, 0.1f, 0.1f, 0.7f) * c);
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
            const float k = down ? 0.35f : over ? 0.55f : 0.45f;
            uiUse(textures.white().id, false);
            uiQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, {0, 0}, {1, 1},
                   glm::vec4(k, k, k, 0.85f) * c);
            uiText(cmd.text, r, px, static_cast<int>(TextAlignment::MiddleCenter), c, false, true);
            break;
        }
        }
    }
    flushUI();
    glDisable(GL_BLEND);
}

} // namespace engine
