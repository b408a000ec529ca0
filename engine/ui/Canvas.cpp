/*
 * Turns canvas settings, anchors and pivots into rectangles in screen pixels with y up. The
 * reserved insets cut the screen down to a free area, a canvas fits itself into that area at a
 * scale derived from its reference resolution, and each widget's frame is computed from its
 * parent's frame down the transform chain. Frames are worked out anew on each request, so changed
 * insets, screen sizes or anchors show at once. A separate counter of canvas births and deaths
 * lets other code keep lists of canvases.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/ui/UILayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
PerEngine<ScreenInsets> gReserved;
ScreenInsets &reserved() { return gReserved.local(); }

// NaN and infinity become 0 here; a NaN would otherwise fail both comparisons in freeArea() and
// spread into the frames built on it.
float sanePixels(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }
} // namespace

void UILayout::setReservedInsets(const ScreenInsets &i) {
    reserved() =
        ScreenInsets{sanePixels(i.left), sanePixels(i.top), sanePixels(i.right), sanePixels(i.bottom)};
}

const ScreenInsets &UILayout::reservedInsets() { return reserved(); }

Rect UILayout::freeArea() {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const ScreenInsets &r = reserved();
    // Insets that leave (almost) nothing would shrink every screen to a dot: the screen stays whole.
    if (r.left + r.right >= w * 0.9f || r.top + r.bottom >= h * 0.9f)
        return Rect{0.0f, 0.0f, w, h};
    // With y up, the lower edge is the bottom inset: a 1920 x 1080 screen with top 100 and bottom
    // 50 gives y 50 and height 930.
    return Rect{r.left, r.bottom, w - r.left - r.right, h - r.top - r.bottom};
}

Rect Canvas::layoutRect() const { return keepsClearOfReserved ? UILayout::freeArea() : screenRect(); }

float Canvas::scaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize)
        return 1.0f;
    const float sw = static_cast<float>(Screen::width());
    const float sh = static_cast<float>(Screen::height());
    const float rw = referenceResolution.x > 0.0f ? referenceResolution.x : sw;
    const float rh = referenceResolution.y > 0.0f ? referenceResolution.y : sh;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending in log space keeps a 2x wider and a 2x taller screen symmetric around match 0.5.
    const float logW = std::log2(sw / rw);
    const float logH = std::log2(sh / rh);
    // Edges held back (an ad's band, a notch) shrink the whole layout by the share of the screen
    // they take on the tighter axis, so that what fitted the screen fits what is left of it.
    const Rect area = layoutRect();
    // On a 1920 x 1080 screen with a 1280 x 720 reference both ratios are 1.5. A bottom inset of
    // 108 leaves 972 of 1080 pixels, so shrink is 0.9 and the factor 1.35; size() is then about
    // 1422 x 720 units.
    const float shrink = std::min(area.width / sw, area.height / sh);
    const float s = std::exp2(logW + (logH - logW) * match) * shrink;
    // A screen of zero size makes the logarithms or the shares non-finite; falling back to 1 keeps
    // the division in size() valid.
    return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

glm::vec2 Canvas::size() const {
    const float s = scaleFactor();
    const Rect area = layoutRect();
    return {area.width / s, area.height / s};
}

Rect Canvas::screenRect() const {
    return Rect{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

namespace {
std::uint64_t gCanvasLives = 0;
} // namespace

Canvas::LifeMark::LifeMark() { ++gCanvasLives; }
Canvas::LifeMark::LifeMark(const LifeMark &) { ++gCanvasLives; }
// Adds instead of subtracting, so that freeing one canvas and making another can't bring the
// counter back to a remembered value.
Canvas::LifeMark::~LifeMark() { ++gCanvasLives; }
std::uint64_t Canvas::lifeEpoch() { return gCanvasLives; }

Canvas *Canvas::rootCanvas() const {
    Canvas *found = const_cast<Canvas *>(this);
    // Goes on to the top after a match, so the last canvas found is the outermost.
    for (const Transform *t = transform()->parent(); t; t = t->parent())
        if (auto *c = t->gameObject()->getComponent<Canvas>())
            found = c;
    return found;
}

Rect UIRect::localRect() const {
    const Transform *p = transform()->parent();
    const UIFrame parent = p ? UILayout::frameOf(*p->gameObject()) : UILayout::screenFrame();
    const glm::vec2 a0 = anchorMin * parent.size;
    const glm::vec2 a1 = anchorMax * parent.size;
    const glm::vec2 size = (a1 - a0) + sizeDelta;
    // Parent 1280 x 720, anchors and pivot (0.5, 1), position (0, -20), size 200 x 40: the pivot
    // point is (640, 700) and the lower-left corner (540, 660). childFrame() repeats this
    // arithmetic, so the two must change together.
    const glm::vec2 pivotPoint = a0 + (a1 - a0) * pivot + anchoredPosition;
    const glm::vec2 lowerLeft = pivotPoint - size * pivot;
    return Rect{lowerLeft.x, lowerLeft.y, size.x, size.y};
}

Rect UIRect::screenRect() const { return UILayout::frameOf(*gameObject()).screenRect(); }

Canvas *UIRect::canvas() const {
    for (const Transform *t = transform(); t; t = t->parent())
        if (auto *c = t->gameObject()->getComponent<Canvas>())
            return c;
    return nullptr;
}

void UIRect::stretchToParent() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    anchoredPosition = glm::vec2(0.0f);
    sizeDelta = glm::vec2(0.0f);
}

void UIRect::place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

UIFrame UILayout::canvasFrame(const Canvas &c) {
    const float s = c.scaleFactor();
    const Rect area = c.layoutRect();
    return UIFrame{glm::vec2(s), glm::vec2(area.x, area.y), c.size()};
}

UIFrame UILayout::screenFrame() {
    return UIFrame{glm::vec2(1.0f), glm::vec2(0.0f),
                   glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()))};
}

UIFrame UILayout::childFrame(const UIFrame &parent, const UIRect &r) {
    const glm::vec2 a0 = r.anchorMin * parent.size;
    const glm::vec2 a1 = r.anchorMax * parent.size;
    const glm::vec2 size = (a1 - a0) + r.sizeDelta;
    const glm::vec2 pivotPoint = a0 + (a1 - a0) * r.pivot + r.anchoredPosition;
    const glm::vec2 lowerLeft = pivotPoint - size * r.pivot;
    const glm::vec3 ls = r.transform()->localScale();
    const glm::vec2 s{ls.x, ls.y};
    // Local scale shrinks or grows the widget about its pivot; children inherit it.
    const glm::vec2 localOffset = pivotPoint + (lowerLeft - pivotPoint) * s;
    // The size stays unscaled because the scale already carries the factor; children resolve their
    // anchors against the unscaled size.
    return UIFrame{parent.scale * s, parent.toScreen(localOffset), size};
}

UIFrame UILayout::frameOf(const GameObject &go) {
    // Walk to the top once, then lay out downwards from the outermost canvas (or the screen).
    thread_local std::vector<const GameObject *> chain;
    chain.clear();
    for (const Transform *t = go.transform(); t; t = t->parent())
        chain.push_back(t->gameObject());
    std::size_t start = chain.size();
    const Canvas *root = nullptr;
    for (std::size_t i = chain.size(); i-- > 0;)
        if (auto *c = chain[i]->getComponent<Canvas>()) {
            root = c;
            start = i;
            break;
        }
    UIFrame f = root ? canvasFrame(*root) : screenFrame();
    // Starts one level below the canvas object, so a UIRect on that object is ignored. A nested
    // canvas gets no frame of its own here.
    for (std::size_t i = root ? start : chain.size(); i-- > 0;)
        if (auto *r = chain[i]->getComponent<UIRect>())
            f = childFrame(f, *r);
    return f;
}

} // namespace engine
