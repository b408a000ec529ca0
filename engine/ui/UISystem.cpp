/*
 * Finds the root canvases, walks their widget trees in draw order and uses that one walk for hit
 * tests, lookups by name, UI traces and the draw list. Since later visits lie on top, the searches
 * keep the last match. input() follows the primary touch from press to release, remembers the
 * pressed, hovered and focused widgets between frames, and tells the widgets about it. The static
 * queries build a temporary Impl instead, so they need no running instance and leave its state
 * alone.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>

namespace engine {

// Holds the state kept between frames and the tree walk. Static queries create a short-lived one
// only for walking; its press, hover and focus members then stay empty.
struct UISystem::Impl {
    // Frames the shown UI must stay the same before it counts as settled (a quarter of a second
    // at 60 fps: long enough for a panel to finish opening, short enough to catch a brief notice).
    static constexpr int kSettleFrames = 15;
    std::uint64_t shownSignature = 0;
    int stableFrames = 0;
    // Starts as true so that nothing is reported before a first signature has been taken; a change
    // of signature clears it.
    bool settledReported = true;
    void watchSettling();
    // Folds the shown widgets below go into sig. Only name, address and interactability count, so
    // a ticking clock text or a moving widget doesn't restart the settling count. The root's own
    // UIRect is skipped, as in visitTree().
    static void mixShown(GameObject &go, bool isRoot, std::uint64_t &sig) {
        if (go.destroyed() || !go.activeInHierarchy())
            return;
        if (!isRoot && go.getComponent<UIRect>()) {
            // Multiplying after each xor makes the result depend on order, so swapping two
            // siblings changes the signature too.
            auto mix = [&](std::uint64_t v) { sig = (sig ^ v) * 1099511628211ull; };
            mix(std::hash<std::string>{}(go.name()));
            // The address tells apart objects that share a name, such as a list row replaced by a
            // new one.
            mix(reinterpret_cast<std::uintptr_t>(&go));
            if (auto *s = go.getComponent<Selectable>())
                mix(s->isInteractable() ? 3u : 5u);
        }
        const auto &kids = go.transform()->children();
        for (std::size_t i = 0; i < kids.size(); ++i)
            mixShown(*kids[i]->gameObject(), false, sig);
    }

    Ref<Selectable> pressed;
    // Whether the current press began on a hit target. It holds until the press ends, even when
    // the finger slides off, and is also set for a plain panel with no Selectable.
    bool pressOnUI = false;
    bool pressing = false;
    Ref<Selectable> hovered;
    Ref<InputField> focus;
    // Mouse position at the last hover update; hover is looked up again only when the mouse has
    // left it.
    glm::vec2 lastMouse{-1.0f};
    std::vector<UIDrawItem> draw;
    std::vector<Canvas *> canvases;
    std::vector<Selectable *> selectables;

    // hasRect: the object has its own UIRect (root canvases and plain grouping objects do not).
    using Visit = std::function<void(GameObject &, const UIFrame &, const Canvas &, bool hasRect)>;

    // Every canvas on an active object, in object and component order, as last found. Finding
    // them means looking at every component of the scene (the match has thousands), so the list
    // is kept until an object is made, freed, renamed, activated or deactivated, or a canvas is
    // made or freed; whether each is enabled, alive and a root is asked every time.
    std::vector<Canvas *> canvasesFound;
    // Address of the object list that was searched. A different list means the cached canvases
    // belong elsewhere, whatever the two epochs say.
    const void *foundIn = nullptr;
    std::uint64_t foundAtObjects = 0;
    std::uint64_t foundAtCanvases = 0;

    // Refreshes canvasesFound only if the list or one of the epochs differs. The cached pointers
    // are raw, so this must run before they are read: a freed canvas changes lifeEpoch() and
    // forces a new search.
    void findCanvases() {
        const auto &objects = allGameObjects();
        if (foundIn == &objects && foundAtObjects == detail::gObjectsEpoch &&
            foundAtCanvases == Canvas::lifeEpoch())
            return;
        canvasesFound.clear();
        for (auto &go : objects) {
            if (go->destroyed() || !go->activeInHierarchy())
                continue;
            for (auto &c : go->components())
                if (auto *cv = detail::castComponent<Canvas>(c.get()))
                    canvasesFound.push_back(cv);
        }
        foundIn = &objects;
        foundAtObjects = detail::gObjectsEpoch;
        foundAtCanvases = Canvas::lifeEpoch();
    }

    // Rebuilds the list of canvases to walk. Enabled state, sort order and parentage can change
    // without touching the epochs, so they are read afresh here. Nested canvases drop out because
    // their rootCanvas() is another one.
    void collectCanvases() {
        findCanvases();
        canvases.clear();
        for (Canvas *cv : canvasesFound)
            if (!cv->destroyed() && cv->enabled() && !cv->gameObject()->destroyed() &&
                cv->gameObject()->activeInHierarchy() && cv->rootCanvas() == cv)
                canvases.push_back(cv);
        // The sort must be stable: canvases with equal sortOrder keep the order in which they were
        // found, which decides which one lies on top.
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](const Canvas *a, const Canvas *b) { return a->sortOrder < b->sortOrder; });
    }

    // Visits an object and then its children, passing each child the frame computed for its
    // parent. An inactive or destroyed object cuts off its whole subtree, and one without a UIRect
    // hands its parent's frame on unchanged. The root's UIRect is ignored because the canvas frame
    // takes its place.
    static void visitTree(GameObject &go, const UIFrame &parent, const Canvas &cv, bool isRoot,
                          const Visit &fn) {
        if (go.destroyed() || !go.activeInHierarchy())
            return;
        UIFrame f = parent;
        UIRect *r = isRoot ? nullptr : go.getComponent<UIRect>();
        if (r)
            f = UILayout::childFrame(parent, *r);
        // The parent comes before its children, and earlier siblings before later ones. hitTest()
        // and the lookups by name rely on this when they keep the last match.
        fn(go, f, cv, r != nullptr);
        // Children may be added by callbacks elsewhere; index so a reallocation is harmless.
        const auto &kids = go.transform()->children();
        for (std::size_t i = 0; i < kids.size(); ++i)
            visitTree(*kids[i]->gameObject(), f, cv, false, fn);
    }

    void walk(const Visit &fn) {
        collectCanvases();
        for (Canvas *cv : canvases)
            visitTree(*cv->gameObject(), UILayout::canvasFrame(*cv), *cv, true, fn);
    }

    // An enabled Selectable counts even when it is not interactable, so a greyed-out button still
    // blocks what lies beneath it.
    static bool isHitTarget(const GameObject &go) {
        for (auto &c : go.components()) {
            if (c->destroyed() || !c->enabled())
                continue;
            if (auto *g = dynamic_cast<Graphic *>(c.get()); g && g->raycastTarget)
                return true;
            if (dynamic_cast<Selectable *>(c.get()))
                return true;
        }
        return false;
    }

    // Climbs from the object that was hit to the nearest enabled Selectable, so a press on a
    // button's child graphic reaches the button. A null object gives null.
    static Selectable *selectableFor(GameObject *go) {
        for (Transform *t = go ? go->transform() : nullptr; t; t = t->parent()) {
            for (auto &c : t->gameObject()->components())
                if (!c->destroyed() && c->enabled())
                    if (auto *s = dynamic_cast<Selectable *>(c.get()))
                        return s;
            // Checked after the object's own components, so a Selectable beside the Canvas is
            // still found but nothing above the canvas is.
            if (t->gameObject()->getComponent<Canvas>())
                break;
        }
        return nullptr;
    }

    void releasePress(glm::vec2 pos, bool inside) {
        Selectable *s = pressed.get();
        // Cleared before the widget is told, so code run from its callbacks already sees no
        // pressed widget and can't release it twice.
        pressed.reset();
        if (!s)
            return;
        s->setPointerState(false, inside);
        // A widget that was disabled while held gets its visual state reset above but no
        // pointerUp. The widget isn't touched after this call.
        if (s->isInteractable())
            s->pointerUp(pos, inside);
    }
};

namespace {
// The callbacks capture nothing and go to static functions, so they don't depend on the lifetime
// of the UISystem that installed them.
void installResolver(Engine &e) {
    e.setClickResolver([](std::string_view name) { return UISystem::resolveClick(name); });
    e.setReadyResolver([](std::string_view name) { return UISystem::isClickable(name); });
}
} // namespace

UISystem::UISystem() : impl_(new Impl) {
    if (Engine *e = Engine::tryCurrent())
        installResolver(*e);
}

UISystem::~UISystem() { delete impl_; }

UISystem *UISystem::instance() {
    Engine *e = Engine::tryCurrent();
    return e ? e->system<UISystem>() : nullptr;
}

// Returns the topmost hit target at p, in screen pixels with y up, or null. Objects without their
// own UIRect can't be hit, even though they are visited.
GameObject *UISystem::hitTest(glm::vec2 p) {
    GameObject *top = nullptr;
    impl_->walk([&](GameObject &go, const UIFrame &f, const Canvas &, bool hasRect) {
        if (hasRect && f.screenRect().contains(p) && Impl::isHitTarget(go))
            top = &go;
    });
    return top;
}

// Finds the tap position for a widget name: the centre of the topmost match under a root canvas.
// It doesn't check whether something covers that point; isClickable() does.
std::optional<glm::vec2> UISystem::resolveClick(std::string_view name) {
    std::optional<glm::vec2> at;
    Impl scratch;
    scratch.walk([&](GameObject &go, const UIFrame &f, const Canvas &, bool hasRect) {
        if (hasRect && go.name() == name)
            at = f.screenRect().center(); // the last match is the one drawn on top
    });
    if (at)
        return at;
    // Reached when no walked canvas holds the name, for example for a UIRect under no canvas at
    // all. Here the first match wins, as there is no draw order to go by.
    for (auto &go : allGameObjects())
        if (!go->destroyed() && go->activeInHierarchy() && go->name() == name)
            if (auto *r = go->getComponent<UIRect>())
                return r->screenRect().center();
    Log::warning(str("click ", name, ": no active object with a UIRect of that name is on screen"));
    return std::nullopt;
}

namespace {
// A node of the shown UI tree, in draw order.
struct Shown {
    GameObject *go = nullptr;
    Rect rect;
    bool hasRect = false;
    bool hitTarget = false;
};

// Takes a snapshot of the walk so that many points can be tested without laying the tree out
// again. The position in the vector is the draw order. The object pointers are raw, so the result
// is meant for use within one call.
std::vector<Shown> shownTree() {
    std::vector<Shown> out;
    UISystem::Impl scratch;
    scratch.walk([&](GameObject &go, const UIFrame &f, const Canvas &, bool hasRect) {
        out.push_back({&go, f.screenRect(), hasRect, hasRect && UISystem::Impl::isHitTarget(go)});
    });
    return out;
}

// Gives the same answer as hitTest(), but from the snapshot.
GameObject *topmostAt(const std::vector<Shown> &tree, glm::vec2 p) {
    GameObject *hit = nullptr;
    for (const Shown &n : tree)
        if (n.hitTarget && n.rect.contains(p))
            hit = n.go;
    return hit;
}

// True for root itself as well as for its descendants; a null go gives false.
bool within(const GameObject *go, const GameObject *root) {
    for (const Transform *t = go ? go->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == root)
            return true;
    return false;
}

// Where a tap is tried: the centre and a point near each corner, so that something lying over
// part of a widget counts as covering it, not only what hides its middle.
constexpr std::array<glm::vec2, 5> kProbes{
    {{0.5f, 0.5f}, {0.2f, 0.2f}, {0.8f, 0.2f}, {0.2f, 0.8f}, {0.8f, 0.8f}}};

// What lies over `target` (the first probe that does not reach it), or nullptr when every probe
// reaches it. `offScreen` is set when a probe finds nothing at all (part of the widget is off the
// screen).
GameObject *coverOf(const std::vector<Shown> &tree, const Shown &target, bool &offScreen) {
    offScreen = false;
    for (const glm::vec2 f : kProbes) {
        // For a target at (100, 100) of size 200 x 50, the probe (0.2, 0.8) lands on (140, 140).
        const glm::vec2 p{target.rect.x + target.rect.width * f.x, target.rect.y + target.rect.height * f.y};
        GameObject *hit = topmostAt(tree, p);
        if (!hit) {
            offScreen = true;
            return nullptr;
        }
        if (!within(hit, target.go))
            return hit;
    }
    return nullptr;
}

// A widget is behind a modal screen when something drawn after it blocks taps over the whole
// screen: a panel's backdrop, a loading screen, a full-screen ad. What lies behind such a screen
// is out of play by design, not covered by mistake.
bool behindModal(const std::vector<Shown> &tree, const Shown &target) {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const Rect free = UILayout::freeArea();
    bool after = false;
    for (const Shown &n : tree) {
        if (&n == &target) {
            after = true;
            continue;
        }
        if (!after || !n.hitTarget || within(n.go, target.go))
            continue;
        const Rect &r = n.rect;
        // One pixel of slack on each side absorbs rounding: a backdrop starting at x 0.6 still
        // spans an area starting at 0.
        auto spans = [&](const Rect &a) {
            return r.x <= a.x + 1.0f && r.y <= a.y + 1.0f && r.x + r.width >= a.x + a.width - 1.0f &&
                   r.y + r.height >= a.y + a.height - 1.0f;
        };
        // A backdrop on a canvas that keeps clear of the reserved edges can fill only the free
        // area, so either extent is enough.
        if (spans(free) || spans(Rect{0.0f, 0.0f, w, h}))
            return true;
    }
    return false;
}

// Names the kind of a widget for the trace, or returns null for one that is not listed. The ad tag
// goes first. Controls are looked for in a pass of their own, so a button that also carries an
// Image is a button whatever the component order.
const char *kindOf(const GameObject &go) {
    if (go.compareTag(UISystem::kAdViewTag))
        return "ad";
    for (auto &c : go.components()) {
        if (c->destroyed() || !c->enabled())
            continue;
        if (dynamic_cast<const Button *>(c.get()))
            return "button";
        if (dynamic_cast<const Toggle *>(c.get()))
            return "toggle";
        if (dynamic_cast<const Slider *>(c.get()))
            return "slider";
        if (dynamic_cast<const InputField *>(c.get()))
            return "input";
    }
    for (auto &c : go.components()) {
        if (c->destroyed() || !c->enabled())
            continue;
        // An empty text ends the search with null, so the object is left out of the trace.
        if (auto *t = dynamic_cast<const Text *>(c.get()))
            return t->text.empty() ? nullptr : "text";
        if (auto *i = dynamic_cast<const Image *>(c.get()))
            return i->sprite.empty() ? "panel" : "image";
        if (dynamic_cast<const RawImage *>(c.get()))
            return "rawImage";
    }
    return nullptr;
}

// The ad view an element belongs to, or nullptr.
const GameObject *adOf(const GameObject &go) {
    for (const Transform *t = go.transform(); t; t = t->parent())
        if (t->gameObject()->compareTag(UISystem::kAdViewTag))
            return t->gameObject();
    return nullptr;
}
} // namespace

// Tells whether a tap on the named widget would get through: it must be shown, be reached by all
// the probes, and not lead to a disabled control. A name that isn't shown gives false.
bool UISystem::isClickable(std::string_view name) {
    const std::vector<Shown> tree = shownTree();
    const Shown *target = nullptr;
    for (const Shown &n : tree)
        if (n.hasRect && n.go->name() == name)
            target = &n; // the last match is the one drawn on top
    if (!target)
        return false;
    bool offScreen = false;
    if (coverOf(tree, *target, offScreen) || offScreen) // something else (an overlay, a panel) covers it
        return false;
    Selectable *s = Impl::selectableFor(topmostAt(tree, target->rect.center()));
    // With no Selectable on the way up there is nothing that could be disabled, so the widget
    // counts as clickable.
    return !s || s->isInteractable();
}

// Writes the shown widgets as one trace event, in draw order. The check at the top avoids the walk
// and the cover tests when tracing is off.
void UISystem::traceUi(std::string_view reason) {
    if (!Trace::on())
        return;
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    const std::vector<Shown> tree = shownTree();
    // Keeps one decimal: 12.34 becomes 12.3.
    auto round1 = [](float v) { return std::round(v * 10.0f) / 10.0f; };
    auto rectJson = [&](const Rect &r) {
        return nlohmann::ordered_json::array({round1(r.x), round1(r.y), round1(r.width), round1(r.height)});
    };
    for (const Shown &n : tree) {
        if (!n.hasRect)
            continue;
        GameObject &go = *n.go;
        const char *kind = kindOf(go);
        if (!kind)
            continue;
        const std::string_view k = kind;
        auto *text = go.getComponent<Text>();
        // A button's label is listed with its button.
        if (k == "text")
            if (Transform *p = go.transform()->parent(); p && p->gameObject()->getComponent<Button>())
                continue;
        std::string label = text && text->enabled() ? text->text : std::string();
        // A control without text of its own borrows the text found among its children, such as a
        // button's caption. Plain graphics don't, so a panel isn't labelled with the text lying on
        // it.
        if (label.empty() && k != "text" && k != "panel" && k != "image" && k != "rawImage")
            if (auto *t = go.getComponentInChildren<Text>())
                label = t->text;
        nlohmann::ordered_json item;
        item["name"] = go.name();
        item["kind"] = kind;
        // Buttons and texts keep the key even when it is empty.
        if (!label.empty() || k == "button" || k == "text")
            item["text"] = label;
        if (auto *s = go.getComponent<Selectable>()) {
            item["interactable"] = s->isInteractable();
            bool offScreen = false;
            GameObject *cover = coverOf(tree, n, offScreen);
            // Covered also includes a probe that found nothing; coveredBy is then an empty string,
            // because there is no object to name.
            item["covered"] = cover != nullptr || offScreen;
            if (cover) {
                item["coveredBy"] = cover->name();
                item["coverModal"] = behindModal(tree, n);
                if (const GameObject *ad = adOf(*cover))
                    item["coverAd"] = ad->name();
            } else if (offScreen) {
                item["coveredBy"] = "";
                item["coverModal"] = false;
            }
        }
        // The ad view itself is skipped, since the search would only find its own tag.
        if (k != "ad")
            if (const GameObject *ad = adOf(go))
                item["ad"] = ad->name();
        item["rect"] = rectJson(n.rect);
        items.push_back(std::move(item));
    }
    // With the replace handler, invalid UTF-8 in a name or label turns into replacement
    // characters; the default handler would throw.
    const std::string json = items.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Trace::emit("Ui", {{"reason", Trace::v(reason)},
                       {"scene", Trace::v(SceneManager::activeSceneName())},
                       {"count", Trace::v(static_cast<std::int64_t>(items.size()))},
                       {"items", TraceValue(TraceJson{json})}});
}

// Reports the UI once after it has stopped changing. A new signature resets the count; the
// fifteenth unchanged call after it emits the trace, and then nothing more is sent until the next
// change.
void UISystem::Impl::watchSettling() {
    // What the player could see or press: the shown objects and whether their widgets take presses.
    // The same objects as walk() visits, without laying them out: this runs every traced frame.
    std::uint64_t sig = 1469598103934665603ull;
    collectCanvases();
    for (Canvas *cv : canvases)
        mixShown(*cv->gameObject(), true, sig);
    if (sig != shownSignature) {
        shownSignature = sig;
        stableFrames = 0;
        settledReported = false;
        return;
    }
    if (!settledReported && ++stableFrames >= kSettleFrames) {
        settledReported = true;
        UISystem::traceUi("settled");
    }
}

// Runs the UI's part of a frame: starts the GUI list, moves the primary touch through press, drag
// and release, and then updates hover. Touches with another fingerId are ignored.
void UISystem::input() {
    GUI::beginFrame();
    Impl &m = *impl_;
    if (Trace::on()) {
        if (Input::keyDown("f9"))
            traceUi("key");
        m.watchSettling();
    }
    Engine &engine = Engine::current();
    if (!engine.clickResolver()) // added while another engine was current
        installResolver(engine);
    InputState &in = engine.input();
    const Touch *primary = nullptr;
    for (const Touch &t : in.touches())
        if (t.fingerId == 0)
            primary = &t;

    if (!primary) {
        if (m.pressing) // the finger vanished (input cleared): no click
            m.releasePress(glm::vec2(0.0f), false);
        m.pressing = m.pressOnUI = false;
        GUI::setPressStart(false, glm::vec2(0.0f));
    } else {
        const glm::vec2 pos = primary->position;
        switch (primary->phase) {
        case TouchPhase::Began: {
            m.pressing = true;
            GUI::setPressStart(true, pos);
            GameObject *hit = hitTest(pos);
            Selectable *s = Impl::selectableFor(hit);
            // The focused field loses focus before the new widget hears of the press, unless the
            // press is on that same field.
            if (m.focus && m.focus.get() != s)
                m.focus->deactivate();
            m.pressOnUI = hit != nullptr;
            // A disabled widget is remembered as well; it gets the hover state but no pointerDown.
            m.pressed = s;
            if (s) {
                s->setPointerState(s->isInteractable(), true);
                if (s->isInteractable())
                    s->pointerDown(pos);
            }
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (Selectable *s = m.pressed.get()) {
                // Drags are sent even when the finger has left the widget, so a slider can follow
                // it outside its own rectangle.
                if (primary->phase == TouchPhase::Moved && s->isInteractable())
                    s->pointerDrag(pos);
                if (primary->phase == TouchPhase::Moved)
                    if (Selectable *still = m.pressed.get()) {
                        const bool over = Impl::selectableFor(hitTest(pos)) == still;
                        still->setPointerState(still->isInteractable() && over, over);
                    }
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            bool inside = false;
            // Must be worked out before releasePress(), which clears the pressed widget and runs
            // its callbacks. A cancelled touch counts as outside.
            if (Selectable *s = m.pressed.get())
                inside = primary->phase == TouchPhase::Ended && Impl::selectableFor(hitTest(pos)) == s;
            m.releasePress(pos, inside);
            // GUI::setPressStart() is not called here, so GUI::button() can still read the press
            // position on the release frame; it is dropped once the touch is gone.
            m.pressing = false;
            break;
        }
        }
        // Comes before the flag is cleared below, so the release frame is still reported as being
        // over the UI.
        if (m.pressOnUI)
            in.pointerOverUI = true;
        if (primary->phase == TouchPhase::Ended || primary->phase == TouchPhase::Canceled)
            m.pressOnUI = false;
    }

    // Hover follows the mouse when nothing is pressed (desktop highlight).
    const glm::vec2 mouse = in.mousePosition();
    if (!m.pressing && mouse != m.lastMouse) {
        m.lastMouse = mouse;
        Selectable *h = Impl::selectableFor(hitTest(mouse));
        // The old widget is reset before the new one is lit, so two widgets aren't highlighted
        // together.
        if (m.hovered && m.hovered.get() != h)
            m.hovered->setPointerState(false, false);
        m.hovered = h;
        if (h)
            h->setPointerState(false, true);
    }
}

// Forgets the widgets without calling them. The pressing flag stays, so a finger still held down
// keeps hover off until it is lifted.
void UISystem::sceneUnloading() {
    impl_->pressed.reset();
    impl_->hovered.reset();
    impl_->focus.reset();
    impl_->pressOnUI = false;
}

// Collects one item per enabled text or image, in draw order, and fills in the colours at the end.
// The returned reference is to a member that the next call clears and refills.
const std::vector<UIDrawItem> &UISystem::drawList() {
    Impl &m = *impl_;
    m.draw.clear();
    m.selectables.clear();
    m.walk([&](GameObject &go, const UIFrame &f, const Canvas &cv, bool) {
        const Rect r = f.screenRect();
        for (auto &c : go.components()) {
            if (c->destroyed() || !c->enabled())
                continue;
            // Selectables draw nothing themselves; they are set aside so that their state can tint
            // the target graphic afterwards.
            if (auto *s = dynamic_cast<Selectable *>(c.get())) {
                m.selectables.push_back(s);
                continue;
            }
            UIDrawItem item;
            if (dynamic_cast<const Text *>(c.get()))
                item.kind = UIDrawItem::Kind::Text;
            else if (dynamic_cast<const RawImage *>(c.get()))
                item.kind = UIDrawItem::Kind::RawImage;
            else if (dynamic_cast<const Image *>(c.get()))
                item.kind = UIDrawItem::Kind::Image;
            else
                continue;
            item.graphic = static_cast<const Graphic *>(c.get());
            item.rect = r;
            item.scale = f.scale.y;
            item.canvasSortOrder = cv.sortOrder;
            m.draw.push_back(item);
        }
    });
    // Tints first, colours after: a target graphic may be drawn before its selectable is visited.
    for (Selectable *s : m.selectables)
        if (s->targetGraphic)
            s->targetGraphic->setTint(s->stateColor());
    for (UIDrawItem &d : m.draw)
        d.color = d.graphic->drawColor();
    return m.draw;
}

// Text arriving while no field has the focus is dropped.
void UISystem::typeText(const std::string &utf8) {
    if (InputField *f = impl_->focus.get())
        f->insertText(utf8);
}

void UISystem::keyBackspace() {
    if (InputField *f = impl_->focus.get())
        f->backspace();
}

void UISystem::submit() {
    if (InputField *f = impl_->focus.get())
        f->deactivate();
}

InputField *UISystem::focusedField() const { return impl_->focus.get(); }

// Null clears the focus. Setting the same field again does nothing.
void UISystem::setFocus(InputField *f) {
    InputField *old = impl_->focus.get();
    if (old == f)
        return;
    // Stored before the old field is deactivated, so focusedField() already returns the new one
    // while the old field reacts.
    impl_->focus = f;
    if (old)
        old->deactivate();
}

Selectable *UISystem::pressedWidget() const { return impl_->pressed.get(); }

} // namespace engine
