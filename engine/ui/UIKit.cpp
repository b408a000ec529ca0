/*
 * Builds ready-made widgets out of game objects, UIRects and images. Each builder creates its
 * object under the given parent, places it through rect(), then adds graphics and child objects;
 * the interactive ones add their control component last, once the graphics and rectangles it
 * points to exist. Child labels and decorations have raycastTarget switched off, which leaves the
 * parent's graphic as the hit target.
 */
#include "engine/ui/UIKit.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine::uikit {

namespace {
Image* flat(GameObject* go, Color c) {
    auto* img = go->addComponent<Image>();
    img->color = c;
    return img;
}
} // namespace

GameObject* canvas(const std::string& name) {
    auto* go = GameObject::create(name);
    // Scale mode and width matching keep the Canvas defaults, so units follow the screen width.
    go->addComponent<Canvas>()->referenceResolution = {1280.0f, 720.0f};
    return go;
}

GameObject* group(const std::string& name, GameObject* parent) {
    auto* go = GameObject::create(name, parent);
    go->addComponent<UIRect>()->stretchToParent();
    return go;
}

UIRect* rect(GameObject* go, const Place& at) {
    auto* r = go->addComponent<UIRect>();
    // The anchor doubles as the pivot, so at.pos is the gap between matching points of parent and
    // widget: anchor (0, 0.5) measures from left edge to left edge.
    r->place(at.anchor, at.pos, at.size);
    return r;
}

Text* text(const std::string& name, GameObject* parent, const Place& at, const std::string& s, int fontSize,
           TextAlignment align, Color color) {
    auto* go = GameObject::create(name, parent);
    rect(go, at);
    auto* t = go->addComponent<Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

GameObject* panel(const std::string& name, GameObject* parent, const Place& at, Color color,
                  const std::string& title) {
    auto* go = GameObject::create(name, parent);
    rect(go, at);
    flat(go, color);
    if (!title.empty()) {
        // Hangs the title's top edge 30 units below the panel's top and leaves 12 units free at
        // each side: a 400-unit panel gets a 376-unit title.
        text(name + "Title", go, {{0.5f, 1.0f}, {0.0f, -30.0f}, {at.size.x - 24.0f, 44.0f}}, title,
             skin::kTextTitle, TextAlignment::MiddleCenter, skin::kPanelTitle)
            ->bold = true;
    }
    return go;
}

Button* button(const std::string& name, GameObject* parent, const Place& at, const std::string& label,
               Color color, int fontSize) {
    auto* go = GameObject::create(name, parent);
    rect(go, at);
    auto* img = flat(go, color);
    auto* t = text("Label", go, {{0.5f, 0.5f}, {0.0f, 0.0f}, at.size}, label, fontSize);
    t->bold = true;
    // The button tints the background image only; the label keeps its own colour.
    return go->addComponentWith<Button>([&](Button& b) {
        b.targetGraphic = img;
        b.colors.highlightedColor = Color(1.0f);
        b.colors.pressedColor = Color(0.85f, 0.85f, 0.85f, 1.0f);
    });
}

Slider* slider(const std::string& name, GameObject* parent, const Place& at, float minValue, float maxValue,
               bool wholeNumbers) {
    auto* go = GameObject::create(name, parent);
    rect(go, at);
    auto* track = flat(go, skin::kTrack);
    auto* fill = GameObject::create(name + "Fill", go);
    // Fill and handle start at the track's left edge, the fill with zero width. Both rectangles
    // are handed to the Slider below.
    auto* fillRect = rect(fill, {{0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, at.size.y * 0.5f}});
    flat(fill, skin::kButton)->raycastTarget = false;
    auto* handle = GameObject::create(name + "Handle", go);
    // The handle is a square at least 18 units wide, so a thin track keeps a usable grip: a
    // 12-unit track gets a fill 6 high and a handle of 18.
    const float h = std::max(at.size.y, 18.0f);
    auto* handleRect = rect(handle, {{0.0f, 0.5f}, {0.0f, 0.0f}, {h, h}});
    flat(handle, skin::kText)->raycastTarget = false;
    return go->addComponentWith<Slider>([&](Slider& s) {
        s.minValue = minValue;
        s.maxValue = maxValue;
        s.wholeNumbers = wholeNumbers;
        s.fillRect = fillRect;
        s.handleRect = handleRect;
        s.targetGraphic = track;
        // Comes after the range is set, so the starting value belongs to the new range.
        s.setValueWithoutNotify(minValue);
    });
}

Toggle* toggle(const std::string& name, GameObject* parent, const Place& at, const std::string& label,
               bool on) {
    auto* go = GameObject::create(name, parent);
    rect(go, at);
    auto* box = flat(go, skin::kTrack);
    auto* mark = GameObject::create(name + "Check", go);
    // For a 200 x 40 toggle the mark is 24 units square, with its left edge 22 units in from the
    // box's left edge.
    rect(mark, {{0.0f, 0.5f}, {at.size.y * 0.5f + 2.0f, 0.0f}, {at.size.y * 0.6f, at.size.y * 0.6f}});
    auto* markImage = flat(mark, skin::kGood);
    markImage->raycastTarget = false;
    // The caption gives up 0.8 of the height in width and shifts right by half of that, which
    // keeps its right edge on the box's edge: at 200 x 40 it is 168 wide and moved by 16.
    text(name + "Caption", go,
         {{0.5f, 0.5f}, {at.size.y * 0.4f, 0.0f}, {at.size.x - at.size.y * 0.8f, at.size.y}}, label,
         skin::kTextSmall);
    return go->addComponentWith<Toggle>([&](Toggle& t) {
        t.targetGraphic = box;
        t.graphic = markImage;
        t.setIsOnWithoutNotify(on);
    });
}

UIRect* stickVisual(GameObject* go, const Place& at) {
    rect(go, at);
    auto* base = go->addComponent<Image>();
    base->sprite = "Textures/stick_base";
    base->color = Color(1.0f, 1.0f, 1.0f, 0.85f);
    auto* knob = GameObject::create(go->name() + "Knob", go);
    // Using the shorter side keeps the knob square and inside the base even when the area is not:
    // 200 x 160 gives about 67 units.
    const float k = std::min(at.size.x, at.size.y) * 0.42f;
    auto* knobRect = rect(knob, {{0.5f, 0.5f}, {0.0f, 0.0f}, {k, k}});
    auto* img = knob->addComponent<Image>();
    img->sprite = "Textures/stick_knob";
    img->raycastTarget = false;
    return knobRect;
}

// Adds no control component, so the returned object is only a picture until the caller attaches
// one. The caption ignores hits, leaving them to the round image.
GameObject* roundButton(const std::string& name, GameObject* parent, const Place& at,
                        const std::string& caption, Color color, int fontSize) {
    auto* go = GameObject::create(name, parent);
    rect(go, at);
    auto* img = go->addComponent<Image>();
    img->sprite = "Textures/button_round";
    img->color = color;
    auto* t = text(name + "Caption", go, {{0.5f, 0.5f}, {0.0f, 0.0f}, at.size}, caption, fontSize);
    t->bold = true;
    return go;
}

Text* banner(const std::string& name, GameObject* parent, const Place& at, int fontSize) {
    auto* band = GameObject::create(name, parent);
    rect(band, at);
    auto* img = flat(band, Color(skin::kPanel.r, skin::kPanel.g, skin::kPanel.b, 0.92f));
    img->raycastTarget = false;
    auto* t = text(name + "Text", band, {{0.5f, 0.5f}, {0.0f, 0.0f}, at.size}, "", fontSize,
                   TextAlignment::MiddleCenter, skin::kPanelTitle);
    t->bold = true;
    // The band is what gets hidden, not the returned text. Showing the banner means activating the
    // text's parent object; activating the text's own object has no visible effect while the band
    // is inactive.
    band->setActive(false);
    return t;
}

} // namespace engine::uikit
