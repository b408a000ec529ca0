/*
 * Routes the primary pointer to widgets in the input stage and flattens the live canvases into a
 * draw list. Hit testing, name lookup, tracing and drawing share one depth-first walk over sorted
 * canvases, parents before children, so whatever is visited later lies on top and the last match
 * wins. A press finds the hit object, climbs to the nearest Selectable and keeps that widget until
 * release, while hover is tracked only between presses. The static queries walk with their own
 * scratch Impl, so they need no installed system and leave its press, hover and focus alone.
 */
#include "engine/ui/UISystem.h"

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
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

namespace engine {

struct UISystem::Impl {
    Ref<Selectable> pressed;
    bool pressOnUI = false;
    bool pressing = false;
    Ref<Selectable> hovered;
    Ref<InputField> focus;
    // Starts outside the screen, so a mouse resting at (0, 0) on the first frame still counts as
    // moved and gets a hover pass.
    glm::vec2 lastMouse{-1.0f};
    // These vectors are refilled on each pass and kept as members only to reuse their storage. The
    // raw pointers in them must not be relied on between passes.
    std::vector<UIDrawItem> draw;
    std::vector<Canvas *> canvases;
    std::vector<Selectable *> selectables;

    // hasRect: the object has its own UIRect (root canvases and plain grouping objects do not).
    using Visit = std::function<void(GameObject &, const UIFrame &, const Canvas &, bool hasRect)>;

    void collectCanvases() {
        canvases.clear();
        for (auto &go : allGameObjects()) {
            if (go->destroyed() || !go->activeInHierarchy())
                continue;
            // Only root canvases are listed. A nested canvas is reached through its root's tree,
            // and listing it as well would visit its widgets twice.
            for (auto &c : go->components())
                if (auto *cv = dynamic_cast<Canvas *>(c.get()))
                    if (!cv->destroyed() && cv->enabled() && cv->rootCanvas() == cv)
                        canvases.push_back(cv);
        }
        // Canvases with equal sortOrder keep their object order: orders 5, 0, 5 become 0, then the
        // first 5, then the second. An unstable sort could swap overlapping canvases between
        // frames.
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](const Canvas *a, const Canvas *b) { return a->sortOrder < b->sortOrder; });
    }

    // Visits an object before its children, which makes the visit order back to front. An inactive
    // or destroyed object cuts off its whole subtree. The root's own UIRect is ignored because its
    // frame comes from the canvas, so callbacks that require hasRect skip the root.
    static void visitTree(GameObject &go, const UIFrame &parent, const Canvas &cv, bool isRoot,
                          const Visit &fn) {
        if (go.destroyed() || !go.activeInHierarchy())
            return;
        // An object without a UIRect hands its parent's frame on unchanged, so grouping objects do
        // not disturb the layout of what they contain.
        UIFrame f = parent;
        UIRect *r = isRoot ? nullptr : go.getComponent<UIRect>();
        if (r)
            f = UILayout::childFrame(parent, *r);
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

    // One qualifying component is enough: a Graphic with raycastTarget off does not hit by itself,
    // but an enabled Selectable on the same object still does.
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

    // Climbs from the hit object to the nearest enabled Selectable and stops after the first
    // object carrying a Canvas, so a press never passes to a widget above that canvas. A null
    // object gives null. Non-interactable widgets are returned too, which lets them absorb the
    // press.
    static Selectable *selectableFor(GameObject *go) {
        for (Transform *t = go ? go->transform() : nullptr; t; t = t->parent()) {
            for (auto &c : t->gameObject()->components())
                if (!c->destroyed() && c->enabled())
                    if (auto *s = dynamic_cast<Selectable *>(c.get()))
                        return s;
            if (t->gameObject()->getComponent<Canvas>())
                break;
        }
        return nullptr;
    }

    // Clears the press before telling the widget, so a click listener already sees pressedWidget()
    // as null. With inside true the widget stays highlighted after the release.
    void releasePress(glm::vec2 pos, bool inside) {
        Selectable *s = pressed.get();
        pressed.reset();
        if (!s)
            return;
        // The state is written first because pointerUp runs listeners that may destroy the widget;
        // s is not touched after that call.
        s->setPointerState(false, inside);
        if (s->isInteractable())
            s->pointerUp(pos, inside);
    }
};

namespace {
// The lambdas capture nothing and call static functions, so the engine may hold them longer than
// any UISystem lives.
void installResolver(Engine &e) {
    e.setClickResolver([](std::string_view name) { return UISystem::resolveClick(name); });
    e.setReadyResolver([](std::string_view name) { return UISystem::isClickable(name); });
}
} // namespace

// With no current engine nothing is installed here; input() installs the resolvers later if the
// engine it runs under has no click resolver.
UISystem::UISystem() : impl_(new Impl) {
    if (Engine *e = Engine::tryCurrent())
        installResolver(*e);
}

UISystem::~UISystem() { delete impl_; }

UISystem *UISystem::instance() {
    Engine *e = Engine::tryCurrent();
    return e ? e->system<UISystem>() : nullptr;
}

GameObject *UISystem::hitTest(glm::vec2 p) {
    GameObject *top = nullptr;
    impl_->walk([&](GameObject &go, const UIFrame &f, const Canvas &, bool hasRect) {
        // Each match overwrites the one before, so the object left at the end is the topmost.
        if (hasRect && f.screenRect().contains(p) && Impl::isHitTarget(go))
            top = &go;
    });
    return top;
}

std::optional<glm::vec2> UISystem::resolveClick(std::string_view name) {
    std::optional<glm::vec2> at;
    Impl scratch;
    scratch.walk([&](GameObject &go, const UIFrame &f, const Canvas &, bool hasRect) {
        if (hasRect && go.name() == name)
            at = f.screenRect().center(); // the last match is the one drawn on top
    });
    if (at)
        return at;
    // Fallback for an active UIRect the walk did not reach, for instance one under no enabled
    // canvas. There is no draw order here, so the first match is taken.
    for (auto &go : allGameObjects())
        if (!go->destroyed() && go->activeInHierarchy() && go->name() == name)
            if (auto *r = go->getComponent<UIRect>())
                return r->screenRect().center();
    Log::warning(str("click ", name, ": no active object with a UIRect of that name is on screen"));
    return std::nullopt;
}

bool UISystem::isClickable(std::string_view name) {
    GameObject *target = nullptr;
    glm::vec2 at{0.0f};
    Impl scratch;
    scratch.walk([&](GameObject &go, const UIFrame &f, const Canvas &, bool hasRect) {
        if (hasRect && go.name() == name) {
            target = &go; // the last match is the one drawn on top
            at = f.screenRect().center();
        }
    });
    if (!target)
        return false;
    GameObject *hit = nullptr;
    // A second walk is needed because the centre is known only once the last match has been found,
    // and objects visited before it may also cover that point.
    scratch.walk([&](GameObject &go, const UIFrame &f, const Canvas &, bool hasRect) {
        if (hasRect && f.screenRect().contains(at) && Impl::isHitTarget(go))
            hit = &go;
    });
    if (!hit)
        return false;
    bool inside = false;
    // The hit may be a descendant, such as a label inside the named button, so the climb looks for
    // the target among the hit's ancestors as well as the hit itself.
    for (Transform *t = hit->transform(); t && !inside; t = t->parent())
        inside = t->gameObject() == target;
    if (!inside) // something else (an overlay, a panel) covers it
        return false;
    // With no Selectable to take the press, reaching the object is enough. Otherwise the widget
    // must be able to react.
    Selectable *s = Impl::selectableFor(hit);
    return !s || s->isInteractable();
}

void UISystem::traceUi(std::string_view reason) {
    if (!Trace::on())
        return;
    // The ordered variant writes keys in insertion order, which keeps trace lines comparable from
    // run to run.
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    Impl scratch;
    scratch.walk([&](GameObject &go, const UIFrame &f, const Canvas &, bool hasRect) {
        if (!hasRect)
            return;
        auto *text = go.getComponent<Text>();
        auto *button = go.getComponent<Button>();
        // An enabled label with empty text is not listed, whereas a button is listed even when its
        // label is empty.
        const bool shownText = text && text->enabled() && !text->text.empty();
        const bool shownButton = button && button->enabled();
        if (!shownText && !shownButton)
            return;
        // A button's label is listed with its button.
        if (!shownButton)
            if (Transform *p = go.transform()->parent(); p && p->gameObject()->getComponent<Button>())
                return;
        std::string label = shownText ? text->text : std::string();
        if (!shownText) // a button shows the text of its label child
            if (auto *t = go.getComponentInChildren<Text>())
                label = t->text;
        const Rect r = f.screenRect();
        // Keeps one decimal: 12.34 becomes 123.4, rounds to 123 and is written as 12.3.
        auto round1 = [](float v) { return std::round(v * 10.0f) / 10.0f; };
        nlohmann::ordered_json item;
        item["name"] = go.name();
        item["kind"] = shownButton ? "button" : "text";
        item["text"] = label;
        if (shownButton)
            item["interactable"] = button->isInteractable();
        item["rect"] =
            nlohmann::ordered_json::array({round1(r.x), round1(r.y), round1(r.width), round1(r.height)});
        items.push_back(std::move(item));
    });
    // Labels can hold invalid UTF-8. The replace handler substitutes those bytes, where the
    // default one would throw and abort the trace.
    const std::string json = items.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Trace::emit("Ui", {{"reason", Trace::v(reason)},
                       {"scene", Trace::v(SceneManager::activeSceneName())},
                       {"count", Trace::v(static_cast<std::int64_t>(items.size()))},
                       {"items", TraceValue(TraceJson{json})}});
}

void UISystem::input() {
    GUI::beginFrame();
    if (Trace::on() && Input::keyDown("f9"))
        traceUi("key");
    Impl &m = *impl_;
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
            // The old field loses focus before the new widget gets pointerDown, so its onEndEdit
            // comes first. A press on empty space ends editing too, since s is null; a press on
            // the focused field keeps it.
            if (m.focus && m.focus.get() != s)
                m.focus->deactivate();
            m.pressOnUI = hit != nullptr;
            m.pressed = s;
            if (s) {
                // A non-interactable widget still holds the press, so nothing behind it reacts,
                // but it is marked hovered only and gets no pointerDown.
                s->setPointerState(s->isInteractable(), true);
                if (s->isInteractable())
                    s->pointerDown(pos);
            }
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (Selectable *s = m.pressed.get()) {
                if (primary->phase == TouchPhase::Moved && s->isInteractable())
                    s->pointerDrag(pos);
                // The widget is fetched again because pointerDrag may have run listeners that
                // destroyed it or ended the press.
                if (primary->phase == TouchPhase::Moved)
                    if (Selectable *still = m.pressed.get()) {
                        // Drags keep going to the pressed widget outside its rectangle, but it
                        // looks pressed only while the pointer is over it. Sliding back on
                        // restores the look.
                        const bool over = Impl::selectableFor(hitTest(pos)) == still;
                        still->setPointerState(still->isInteractable() && over, over);
                    }
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            bool inside = false;
            // The release is hit-tested afresh at its own position. A cancelled touch never counts
            // as inside, so it cannot click.
            if (Selectable *s = m.pressed.get())
                inside = primary->phase == TouchPhase::Ended && Impl::selectableFor(hitTest(pos)) == s;
            m.releasePress(pos, inside);
            m.pressing = false;
            break;
        }
        }
        // Must stay between the switch and the reset below: the flag is still set on the release
        // frame, so game code does not take that release as its own.
        if (m.pressOnUI)
            in.pointerOverUI = true;
        if (primary->phase == TouchPhase::Ended || primary->phase == TouchPhase::Canceled)
            m.pressOnUI = false;
    }

    // Hover follows the mouse when nothing is pressed (desktop highlight).
    const glm::vec2 mouse = in.mousePosition();
    // lastMouse is not updated during a press, so a drag that ends elsewhere refreshes hover on
    // the release frame. Without movement the hit test is skipped.
    if (!m.pressing && mouse != m.lastMouse) {
        m.lastMouse = mouse;
        Selectable *h = Impl::selectableFor(hitTest(mouse));
        if (m.hovered && m.hovered.get() != h)
            m.hovered->setPointerState(false, false);
        m.hovered = h;
        if (h)
            h->setPointerState(false, true);
    }
}

// Drops the references without calling deactivate, so no onEndEdit is raised from here. pressing
// is left as it is: a finger still held down reaches no widget, and hover stays off until it
// lifts.
void UISystem::sceneUnloading() {
    impl_->pressed.reset();
    impl_->hovered.reset();
    impl_->focus.reset();
    impl_->pressOnUI = false;
}

// Collects items first and fills in colours afterwards. The items hold raw component pointers, so
// use the list before anything in the scene is destroyed.
const std::vector<UIDrawItem> &UISystem::drawList() {
    Impl &m = *impl_;
    m.draw.clear();
    m.selectables.clear();
    m.walk([&](GameObject &go, const UIFrame &f, const Canvas &cv, bool) {
        const Rect r = f.screenRect();
        for (auto &c : go.components()) {
            if (c->destroyed() || !c->enabled())
                continue;
            // A Selectable draws nothing itself; it is remembered so its state can tint
            // targetGraphic, which may sit on another object. If two share a target, the one
            // visited later decides the tint.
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

// The new focus is stored before the old field is deactivated. deactivate() clears the focus only
// if it still belongs to that field, so the opposite order would wipe out the new one. When
// deactivate() itself calls this with null, the nested call returns at once because focused_ is
// already false.
void UISystem::setFocus(InputField *f) {
    InputField *old = impl_->focus.get();
    if (old == f)
        return;
    impl_->focus = f;
    if (old)
        old->deactivate();
}

Selectable *UISystem::pressedWidget() const { return impl_->pressed.get(); }

} // namespace engine
