/*
 * Turns touches, keys and pad values into the named axes and buttons of InputState, once per input
 * stage. Tracked controls sit in per-engine lists of Refs. Each stage gives newly begun touches to
 * free controls, then moves or releases the held ones, and last merges the sources by name. The
 * steps share the finger id kept in each control, while the per-name records remember the previous
 * frame, so a name whose sources have let go gets one closing write.
 */
#include "engine/input/TouchControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::vector<Ref<Joystick>> &joysticks() {
    static const PerEngine<std::vector<Ref<Joystick>>> v;
    return v.local();
}
std::vector<Ref<TouchButton>> &touchButtons() {
    static const PerEngine<std::vector<Ref<TouchButton>>> v;
    return v.local();
}

// Dead Refs go first, then p is added only if absent. A stick listed twice would be summed twice
// in writeOutputs, so 0.4 would read 0.8.
template <class T> void addTracked(std::vector<Ref<T>> &v, T *p) {
    std::erase_if(v, [](const Ref<T> &r) { return !r; });
    for (auto &r : v)
        if (r.get() == p)
            return;
    v.emplace_back(p);
}
template <class T> void removeTracked(std::vector<Ref<T>> &v, T *p) {
    std::erase_if(v, [p](const Ref<T> &r) { return !r || r.get() == p; });
}

const Touch *findTouch(const InputState &in, int finger) {
    for (const Touch &t : in.touches())
        if (t.fingerId == finger)
            return &t;
    return nullptr;
}

// A finger missing from the touch list counts as lifted, so a control cannot stay held when its
// Ended phase was not seen.
bool gone(const Touch *t) { return !t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled; }

// A control takes a finger only when no other widget sits on top of it at that point
// (a pause button drawn over a free joystick zone keeps its press).
bool reachable(GameObject *topHit, const GameObject &control) {
    // No hit leaves the point free. Otherwise the hit must belong to the control's own hierarchy,
    // so a label under a button still presses that button.
    return topHit == nullptr || topHit->transform()->isChildOf(control.transform());
}
} // namespace

void TouchControlsSystem::track(Joystick *j) { addTracked(joysticks(), j); }
void TouchControlsSystem::untrack(Joystick *j) { removeTracked(joysticks(), j); }
void TouchControlsSystem::track(TouchButton *b) { addTracked(touchButtons(), b); }
void TouchControlsSystem::untrack(TouchButton *b) { removeTracked(touchButtons(), b); }

TouchControlsSystem *TouchControlsSystem::instance() {
    Engine *e = Engine::tryCurrent();
    return e ? e->system<TouchControlsSystem>() : nullptr;
}

void TouchControlsSystem::input() {
    // New fingers come first, so a stick grabbed now gets its deflection and its axes written in
    // this same frame.
    assignFingers();
    followFingers();
    writeOutputs();
}

void TouchControlsSystem::assignFingers() {
    const InputState &in = Engine::current().input();
    UISystem *ui = UISystem::instance();
    for (const Touch &t : in.touches()) {
        // Only a fresh touch can take a control; a finger that slides onto one later is ignored.
        if (t.phase != TouchPhase::Began)
            continue;
        bool hitDone = false;
        GameObject *top = nullptr;
        // Runs the UI hit test at most once per touch, and only after some control's area contains
        // the point. Buttons and sticks share the result.
        auto topHit = [&] {
            if (!hitDone && ui)
                top = ui->hitTest(t.position);
            hitDone = true;
            return top;
        };
        bool taken = false;
        // Copies: press listeners may enable or disable controls.
        auto buttons = touchButtons();
        for (auto &b : buttons) {
            // A held button is skipped, so a second finger on it goes on to the other controls.
            if (!b || !b->isActiveAndEnabled() || b->held() || !b->getComponent<UIRect>())
                continue;
            if (UILayout::frameOf(*b->gameObject()).screenRect().contains(t.position) &&
                reachable(topHit(), *b->gameObject())) {
                b->press(t.fingerId);
                taken = true;
                break;
            }
        }
        // Buttons have priority: a finger that pressed one never also grabs the stick zone beneath
        // it.
        if (taken)
            continue;
        auto sticks = joysticks();
        for (auto &j : sticks) {
            if (!j || !j->isActiveAndEnabled() || j->held())
                continue;
            const Rect a = j->area();
            if (a.width <= 0.0f || a.height <= 0.0f || !a.contains(t.position) ||
                !reachable(topHit(), *j->gameObject()))
                continue;
            // With a fixed centre at x = 100, a finger landing at 150 starts with an offset of 50;
            // a floating stick starts at 0.
            j->grab(t.fingerId, j->mode == JoystickMode::Fixed ? a.center() : t.position);
            break;
        }
    }
}

void TouchControlsSystem::followFingers() {
    const InputState &in = Engine::current().input();
    for (auto &j : joysticks()) {
        if (!j || !j->held())
            continue;
        const Touch *t = findTouch(in, j->fingerId());
        if (gone(t)) {
            j->release();
            continue;
        }
        j->setAxes(j->deflection(t->position));
        if (UIRect *knob = j->knob.get()) {
            glm::vec2 offset = t->position - j->centre();
            const float len = std::sqrt(offset.x * offset.x + offset.y * offset.y);
            // Shortens the offset to the radius but keeps its direction: (300, 400) has length
            // 500, so radius 100 scales it by 0.2 to (60, 80).
            if (len > j->radiusPixels && len > 0.0f)
                offset *= j->radiusPixels / len;
            const Canvas *c = knob->canvas();
            const float scale = c ? c->rootCanvas()->scaleFactor() : 1.0f;
            // Converts screen pixels to canvas units: 60 pixels at scale factor 2 move the knob by
            // 30.
            knob->anchoredPosition = offset / scale;
        }
    }
    // Copies, as releasing a finger may run listeners that enable or disable controls; most
    // frames no button is held and nothing needs copying.
    const auto &tracked = touchButtons();
    if (std::none_of(tracked.begin(), tracked.end(),
                     [](const Ref<TouchButton> &b) { return b && b->held(); }))
        return;
    auto buttons = tracked;
    // Each button is tested again here, as a listener run for an earlier one may have destroyed or
    // released it.
    for (auto &b : buttons)
        if (b && b->held() && gone(findTouch(in, b->fingerId())))
            b->releaseFinger();
}

void TouchControlsSystem::writeOutputs() {
    InputState &in = Engine::current().input();
    // Clears this frame's sources but keeps wasActive. Records are not erased, so a name without a
    // source still reaches the closing write below.
    for (auto &[name, s] : axes_) {
        s.touch = s.keys = 0.0f;
        s.active = false;
    }
    for (auto &[name, s] : buttons_)
        s.held = false;

    for (auto &j : joysticks()) {
        if (!j || !j->isActiveAndEnabled() || !j->held())
            continue;
        AxisSource &x = axes_[j->horizontalAxisName];
        AxisSource &y = axes_[j->verticalAxisName];
        x.touch += j->axes().x;
        y.touch += j->axes().y;
        // A held stick is active even at zero deflection, so it writes 0 over scripted input; a
        // key axis at 0 does not.
        x.active = y.active = true;
    }
    auto keyAxis = [&](const std::string &axis) {
        AxisSource &s = axes_[axis];
        // Assigned, not added: axisValue already totals keys and pad, so an axis reached through
        // both loops below is not counted twice.
        s.keys = keys_.axisValue(axis);
        s.active = s.active || s.keys != 0.0f;
    };
    // With no key down and no pad stick, every key axis reads 0 and leaves its axis as the
    // sticks set it (most frames: the look-ups by name are skipped).
    const bool keysIdle = in.keysDown() == 0 && keys_.padAxisValues().empty() && in.padAxes().empty();
    if (!keysIdle) {
        for (const KeyBindings::AxisKeys &k : keys_.axisKeys)
            keyAxis(k.axis);
        for (const auto &[pad, v] : keys_.padAxisValues()) {
            auto it = keys_.padAxes.find(pad);
            keyAxis(it == keys_.padAxes.end() ? pad : it->second);
        }
    }

    for (auto &b : touchButtons())
        if (b && b->isActiveAndEnabled() && b->held())
            buttons_[b->buttonName].held = true;
    for (const auto &[key, button] : keys_.keyButtons)
        if (in.key(key))
            buttons_[button].held = true;
    for (const auto &[pad, down] : keys_.padButtonValues()) {
        if (!down)
            continue;
        auto it = keys_.padButtons.find(pad);
        buttons_[it == keys_.padButtons.end() ? pad : it->second].held = true;
    }

    // Stick 0.7 plus key 1 gives 1.7, clamped to 1. After the last active frame one 0 is written,
    // then nothing.
    for (auto &[name, s] : axes_) {
        if (s.active)
            in.setAxis(name, std::clamp(s.touch + s.keys, -1.0f, 1.0f));
        else if (s.wasActive)
            in.setAxis(name, 0.0f);
        s.wasActive = s.active;
    }
    for (auto &[name, s] : buttons_) {
        // Writes on changes only. If a key takes over in the frame the finger lifts, held stays
        // true and no release is written.
        if (s.held != s.wasHeld)
            in.setButton(name, s.held);
        s.wasHeld = s.held;
    }
}

// Writes no axes itself; the next writeOutputs does that through wasActive. A finger still down
// must lift and touch again to regain a stick.
void TouchControlsSystem::sceneUnloading() {
    for (auto &j : joysticks())
        if (j)
            j->release();
}

} // namespace engine
