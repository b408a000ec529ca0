/*
 * Builds menu widgets from engine objects in code and re-lays a finished canvas when the screen
 * turns. The builders stack on one another: a button is a panel with a text child, and a modal
 * panel is a panel with a blocker child. canvas() comes first, because it creates the Wiring whose
 * bag holds the click subscriptions that button() makes. Arrangement works in two steps:
 * portrait() records a landscape and an upright place for a widget, then apply() moves the
 * recorded widgets to one set or the other, and update() repeats that when the orientation
 * changes.
 */
#include "scenes/MenuKit.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/menus/GameData.h"

#include <algorithm>
#include <cctype>

namespace scenes::menu {
using engine::GameObject;

// The comparison is strict, so a square screen counts as landscape.
bool Arrangement::upright() { return engine::Screen::width() < engine::Screen::height(); }

// Records without moving anything; the place takes effect at the next apply(). Call it while the
// widget still stands at its landscape place, since whatever the rect holds now is stored as that
// place. Reading anchorMin alone is enough for a point anchor.
void Arrangement::portrait(GameObject* go, const Place& up) {
    auto* r = go ? go->getComponent<engine::UIRect>() : nullptr;
    if (!r)
        return;
    const Place now{r->anchorMin, r->anchoredPosition, r->sizeDelta};
    // Entries are applied in order, so if a widget is recorded twice the later upright place wins.
    // For a button of 220 x 80 given 300 x 100 upright, a label of exactly 220 x 80 gets a second
    // entry and becomes 300 x 100 too; a label of another size is left alone.
    entries_.push_back({engine::Ref<engine::UIRect>(r), now, up});
    // a button's label fills the button: it grows with it
    if (go->getComponent<engine::Button>())
        if (GameObject* label = go->findChild("Label"))
            if (auto* lr = label->getComponent<engine::UIRect>(); lr && lr->sizeDelta == now.size)
                entries_.push_back({engine::Ref<engine::UIRect>(lr),
                                    Place{lr->anchorMin, lr->anchoredPosition, now.size},
                                    Place{lr->anchorMin, lr->anchoredPosition, up.size}});
}

// A null root ends in the same warning as a name that is not found, and the layout goes on without
// that widget.
void Arrangement::portrait(GameObject* root, std::string_view name, const Place& up) {
    GameObject* go = root ? root->findChild(name) : nullptr;
    if (!go) {
        engine::Log::warning("Menu layout: no \"" + std::string(name) + "\" to place upright");
        return;
    }
    portrait(go, up);
}

// Example: a 720 x 1280 screen whose free area is 720 x 1120 gives fit = min(1, 1) = 1 and shrink
// = min(1, 0.875) = 0.875, so the reference width is 630. The canvas then scales by 720 / 630 *
// 0.875 = 1, which is the wanted fit.
void Arrangement::fitUpright() {
    auto* c = getComponent<engine::Canvas>();
    if (!c)
        return;
    // The canvas scale that fits 720 x kUprightHeight units into the free area. The canvas follows
    // the screen's width and shrinks by the share the reserved edges take (Canvas::scaleFactor), so
    // the reference width is the one that gives that scale.
    const engine::Rect area = c->layoutRect();
    const float sw = static_cast<float>(engine::Screen::width());
    const float sh = static_cast<float>(engine::Screen::height());
    const float fit = std::min(area.width / kUprightWidth, area.height / kUprightHeight);
    const float shrink = std::min(area.width / sw, area.height / sh);
    // Testing for "not greater than zero" also stops a NaN. Returning here keeps the last canvas
    // scale and avoids dividing by a zero fit.
    if (!(fit > 0.0f) || !(shrink > 0.0f))
        return;
    c->referenceResolution = {sw * shrink / fit, kUprightHeight};
    // Zero makes the width alone decide the scale, which the reference width above relies on.
    c->matchWidthOrHeight = 0.0f;
}

void Arrangement::apply() {
    auto* c = getComponent<engine::Canvas>();
    // The scene's own scaling is saved once, before fitUpright() can overwrite it. Saving it on a
    // later pass could store upright values and lose what the turn back to landscape has to
    // restore.
    if (applied_ < 0 && c) {
        landscapeReference_ = c->referenceResolution;
        landscapeMatch_ = c->matchWidthOrHeight;
    }
    const bool up = upright();
    applied_ = up ? 1 : 0;
    if (up) {
        fitUpright();
    } else if (c) {
        c->referenceResolution = landscapeReference_;
        c->matchWidthOrHeight = landscapeMatch_;
    }
    for (const Entry& e : entries_)
        if (engine::UIRect* r = e.rect.get()) {
            const Place& p = up ? e.upright : e.landscape;
            r->place(p.anchor, p.pos, p.size);
        }
}

// A turn needs the whole layout. While the screen stays upright only the canvas scale is refitted,
// because the places are in canvas units and stay valid; a steady landscape screen needs nothing.
void Arrangement::update() {
    if (applied_ != (upright() ? 1 : 0))
        apply();
    else if (applied_ == 1) // the free area changes as ads come and go
        fitUpright();
}

GameObject* canvas(const char* name, Wiring*& wiring, int sortOrder) {
    auto* go = GameObject::create(name);
    go->addComponent<engine::Canvas>()->sortOrder = sortOrder;
    wiring = go->addComponent<Wiring>();
    return go;
}

// Adds a rect without looking for an existing one, so it is meant for an object that has none yet.
engine::UIRect* rect(GameObject* go, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    auto* r = go->addComponent<engine::UIRect>();
    r->place(anchor, pos, size);
    return r;
}

GameObject* text(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                 const std::string& s, int fontSize, engine::Color c) {
    auto* go = GameObject::create(name, parent);
    rect(go, anchor, pos, size);
    auto* t = go->addComponent<engine::Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->color = c;
    t->alignment = engine::TextAlignment::MiddleCenter;
    // The text lets taps through, so a press on a button's caption reaches the image beneath it.
    t->raycastTarget = false;
    return go;
}

GameObject* panel(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                  engine::Color c) {
    auto* go = GameObject::create(name, parent);
    rect(go, anchor, pos, size);
    go->addComponent<engine::Image>()->color = c;
    return go;
}

void blockBehind(GameObject* panel) {
    // Far larger than any screen in canvas units, centred on the panel: it reaches every edge.
    constexpr float kReachUnits = 20000.0f;
    auto* go = GameObject::create("ModalBlock", panel);
    rect(go, {0.5f, 0.5f}, {0, 0}, {kReachUnits, kReachUnits});
    // Alpha zero keeps the blocker unseen while its image still covers the area, 10000 units each
    // way from the panel's centre.
    go->addComponent<engine::Image>()->color = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
}

GameObject* modalPanel(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       engine::Color c) {
    GameObject* go = panel(name, parent, anchor, pos, size, c);
    // Runs before the caller gets the panel, so contents added afterwards come later among the
    // children than the blocker.
    blockBehind(go);
    return go;
}

GameObject* cover(const char* name, GameObject* parent, engine::Color c) {
    auto* go = GameObject::create(name, parent);
    // Stretching ties the size to the parent, so a cover needs no upright place of its own.
    go->addComponent<engine::UIRect>()->stretchToParent();
    go->addComponent<engine::Image>()->color = c;
    return go;
}

engine::Button* button(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       const std::string& label, Wiring& wiring, std::function<void()> onClick,
                       engine::Color c, int fontSize) {
    auto* go = panel(name, parent, anchor, pos, size, c);
    auto* b = go->addComponent<engine::Button>();
    b->targetGraphic = go->getComponent<engine::Image>();
    // Arrangement::portrait() finds the caption by the name "Label" and by its size being equal to
    // the button's. Change either and the caption keeps its landscape size on an upright screen.
    text("Label", go, {0.5f, 0.5f}, {0, 0}, size, label, fontSize);
    // An empty handler is not subscribed; the caller can still use the returned button.
    if (onClick)
        wiring.bag.add(b->onClick.subscribe(std::move(onClick)));
    return b;
}

engine::Image* image(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                     const std::string& sprite) {
    auto* go = GameObject::create(name, parent);
    rect(go, anchor, pos, size);
    auto* img = go->addComponent<engine::Image>();
    img->sprite = sprite;
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

engine::RawImage* rawImage(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                           glm::vec2 size, const std::string& texture) {
    auto* go = GameObject::create(name, parent);
    rect(go, anchor, pos, size);
    auto* img = go->addComponent<engine::RawImage>();
    img->texture = texture;
    img->raycastTarget = false;
    return img;
}

GameObject* loadingOverlay(GameObject* canvasRoot, const char* name) {
    auto* go = cover(name, canvasRoot, engine::Color(0.0f, 0.0f, 0.0f, 0.85f));
    text("LoadingText", go, {0.5f, 0.5f}, {0, 0}, {600, 80}, "Loading...", 40, kGold);
    go->setActive(false);
    return go;
}

void difficultyButtons(GameObject* parent, Wiring& wiring, const std::array<const char*, 3>& names,
                       glm::vec2 first, glm::vec2 step, glm::vec2 size, engine::Text* shown,
                       const std::string& prefix, int fontSize) {
    static constexpr std::array<const char*, 3> kLevels{"Easy", "Medium", "Hard"};
    // The handlers run long after this call, so they hold a Ref and test it: without a text to
    // update, a press still stores the level.
    engine::Ref<engine::Text> shownRef(shown);
    for (std::size_t i = 0; i < kLevels.size(); ++i) {
        // The stored value keeps its mixed case and only the caption is raised: "Easy" is saved,
        // "EASY" is shown.
        const std::string value = kLevels[i];
        std::string label = value;
        for (char& ch : label)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // With first = (0, 60) and step = (0, -70) the buttons stand at y = 60, -10 and -80.
        button(
            names[i], parent, {0.5f, 0.5f}, first + step * static_cast<float>(i), size, label, wiring,
            [value, shownRef, prefix] {
                engine::Prefs::setString(game::keys::LevelOfDifficulty, value);
                if (shownRef)
                    shownRef->text = prefix + value;
            },
            kButtonAlt, fontSize);
    }
}

} // namespace scenes::menu
