/*
 * Implements how widgets react to pointer calls and typed text: clicks, toggle groups, slider
 * values and UTF-8 editing. Setters with a notifying and a quiet form share one private apply or
 * assign, which cleans the input, stores it, updates the linked graphics and raises the event
 * last, so listeners see finished state. Focus is held both in the field and in UISystem; either
 * side can end it, and the checks in deactivate and setFocus keep the two from calling each other
 * endlessly.
 */
#include "engine/ui/Widgets.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

UIRect *Graphic::rect() const { return getComponent<UIRect>(); }

// NaN needs its own case because std::clamp would pass it through. Other values are limited, so
// 1.5 becomes 1.
void Image::setFillAmount(float f) { fillAmount = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }

// ---- Selectable ----

bool Selectable::isInteractable() const { return interactable && isActiveAndEnabled(); }

// The order of the tests is the priority: disabled beats pressed, and pressed beats hovered.
Color Selectable::stateColor() const {
    if (!isInteractable())
        return colors.disabledColor;
    if (pressed_)
        return colors.pressedColor;
    if (hovered_)
        return colors.highlightedColor;
    return colors.normalColor;
}

void Selectable::setPointerState(bool pressed, bool hovered) {
    pressed_ = pressed;
    hovered_ = hovered;
}

// ---- Button ----

void Button::click() {
    if (isInteractable())
        onClick.raise();
}

void Button::pointerUp(glm::vec2, bool inside) {
    if (inside)
        click();
}

// ---- Toggle ----

bool ToggleGroup::anyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle> &t) { return t && t->isOn(); });
}

// Safe to call repeatedly: dead references are pruned and a toggle already listed is not added
// again.
void ToggleGroup::registerToggle(Toggle *t) {
    std::erase_if(toggles_, [](const Ref<Toggle> &r) { return !r; });
    for (auto &r : toggles_)
        if (r.get() == t)
            return;
    toggles_.emplace_back(t);
}

void ToggleGroup::unregisterToggle(Toggle *t) {
    std::erase_if(toggles_, [t](const Ref<Toggle> &r) { return !r || r.get() == t; });
}

// Switching a toggle off does not lead back here, so the pass does not recurse by itself. The
// others raise their events before the toggle that was turned on raises its own.
void ToggleGroup::notifyToggleOn(Toggle *on) {
    // Copy: turning a toggle off runs listeners that may regroup toggles.
    auto copy = toggles_;
    for (auto &r : copy)
        if (r && r.get() != on && r->isOn())
            r->setIsOn(false);
}

// Only registers with the group. Unlike setGroup, it does not switch other toggles off.
void Toggle::awake() {
    if (group)
        group->registerToggle(this);
    if (graphic)
        graphic->setEnabled(isOn_);
}

void Toggle::onDestroy() {
    if (group)
        group->unregisterToggle(this);
}

void Toggle::setGroup(ToggleGroup *g) {
    if (group.get() == g)
        return;
    if (group)
        group->unregisterToggle(this);
    group = g;
    if (g) {
        g->registerToggle(this);
        // A toggle that is already on takes over its new group, so the others go off and raise
        // their events.
        if (isOn_)
            g->notifyToggleOn(this);
    }
}

void Toggle::setIsOn(bool on) { apply(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { apply(on, false); }

// The state is stored before the group is told, so sibling listeners already see this toggle's new
// value. With notify false only this toggle's event is withheld; siblings that go off still raise
// theirs.
void Toggle::apply(bool on, bool notify) {
    if (on == isOn_)
        return;
    isOn_ = on;
    if (graphic)
        graphic->setEnabled(on);
    if (group) {
        group->registerToggle(this); // a group set after awake joins here
        if (on)
            group->notifyToggleOn(this);
    }
    if (notify)
        onValueChanged.raise(on);
}

void Toggle::pointerUp(glm::vec2, bool inside) {
    if (!inside || !isInteractable())
        return;
    // Blocks only clicks: code can still turn off the last toggle of the group with
    // setIsOn(false).
    if (isOn_ && group && !group->allowSwitchOff)
        return;
    setIsOn(!isOn_);
}

// ---- Slider ----

void Slider::awake() { apply(value_, false); }

void Slider::setValue(float v) { apply(v, true); }
void Slider::setValueWithoutNotify(float v) { apply(v, false); }

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    // Written as a negation so that a NaN range also gives 0 and never reaches the division.
    if (!(std::fabs(range) > 0.0f))
        return 0.0f;
    // Works for a reversed range as well: with minValue 10 and maxValue 0, a value of 2.5 gives
    // -7.5 / -10 = 0.75.
    return std::clamp((value_ - minValue) / range, 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    if (std::isnan(t))
        return;
    setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::apply(float v, bool notify) {
    if (std::isnan(v))
        return;
    // maxValue may be below minValue, while std::clamp requires ordered bounds.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) {
        v = std::round(v);
        // Rounding can leave the range. Between 0.2 and 2.7, 0.2 rounds to 0 and is raised to 1,
        // while 2.7 rounds to 3 and is lowered to 2.
        if (v < lo)
            v = std::ceil(lo);
        if (v > hi)
            v = std::floor(hi);
        v = std::clamp(v, lo, hi); // a range holding no whole number keeps its nearest end
    }
    // The visuals are refreshed even when the value is unchanged, because the range, direction or
    // linked rectangles may have been altered since the last call.
    const bool changed = v != value_;
    value_ = v;
    updateVisuals();
    if (changed && notify)
        onValueChanged.raise(v);
}

// Rewrites anchors on the sliding axis only. At t = 0.25 a left-to-right fill spans 0 to 0.25 with
// the handle at 0.25; right to left, the fill spans 0.75 to 1 with the handle at 0.75.
void Slider::updateVisuals() {
    const float t = normalizedValue();
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom ? 1 : 0;
    if (fillRect) {
        fillRect->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        fillRect->anchorMax[axis] = reversed ? 1.0f : t;
    }
    if (handleRect) {
        handleRect->anchorMin[axis] = reversed ? 1.0f - t : t;
        handleRect->anchorMax[axis] = handleRect->anchorMin[axis];
    }
}

void Slider::setFromPointer(glm::vec2 p) {
    // The handle (or the fill) slides across its parent's rectangle; without either, the slider's own.
    const UIRect *area = nullptr;
    // The handle is tried first. If its parent has no UIRect, area stays null and the fill gets
    // its turn.
    for (const Ref<UIRect> *r : {&handleRect, &fillRect})
        if (*r)
            if (const Transform *parent = (*r)->transform()->parent())
                if ((area = parent->gameObject()->getComponent<UIRect>()))
                    break;
    const Rect rect = area ? area->screenRect() : UILayout::frameOf(*gameObject()).screenRect();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const float extent = vertical ? rect.height : rect.width;
    if (!(extent > 0.0f))
        return;
    // With rect.x 100 and width 200, a pointer at x = 150 gives 0.25, or 0.75 once flipped for
    // RightToLeft. A pointer past either end is pinned to that end.
    float t = vertical ? (p.y - rect.y) / extent : (p.x - rect.x) / extent;
    t = std::clamp(t, 0.0f, 1.0f);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
        t = 1.0f - t;
    setNormalizedValue(t);
}

void Slider::pointerDown(glm::vec2 p) { setFromPointer(p); }
void Slider::pointerDrag(glm::vec2 p) { setFromPointer(p); }

// ---- InputField ----

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx, so counting the bytes that do not match counts
// characters.
bool isContinuation(unsigned char c) { return (c & 0xC0u) == 0x80u; }

int countChars(const std::string &s) {
    int n = 0;
    for (unsigned char c : s)
        n += isContinuation(c) ? 0 : 1;
    return n;
}

// Byte offset of character `index` (clamped to the end).
std::size_t byteOffset(const std::string &s, int index) {
    std::size_t i = 0;
    // For "aéb", index 2 steps over one byte and then two, giving offset 3.
    for (int n = 0; i < s.size() && n < index; ++n) {
        ++i;
        while (i < s.size() && isContinuation(static_cast<unsigned char>(s[i])))
            ++i;
    }
    return i;
}

// Whether `ch` (one UTF-8 character) may go in at character position `at` of `text`.
bool accepts(ContentType type, const std::string &text, int at, const std::string &ch) {
    // Needs a non-empty ch; both callers pass at least one byte.
    const unsigned char c0 = static_cast<unsigned char>(ch[0]);
    if (c0 < 0x20u || c0 == 0x7Fu)
        return false; // one line: no newlines or control characters
    if (type == ContentType::Standard)
        return true;
    if (ch.size() != 1)
        return false;
    const char c = ch[0];
    // A digit may not go in front of a leading minus: "5" at position 0 of "-12" is refused.
    if (c >= '0' && c <= '9')
        return !(at == 0 && !text.empty() && text[0] == '-');
    if (c == '-')
        return at == 0 && (text.empty() || text[0] != '-');
    if (c == '.' && type == ContentType::DecimalNumber)
        return text.find('.') == std::string::npos && !(at == 0 && !text.empty() && text[0] == '-');
    return false;
}
} // namespace

void InputField::setText(const std::string &t) { assign(t, true); }
void InputField::setTextWithoutNotify(const std::string &t) { assign(t, false); }

// Rebuilds the text from nothing, testing each character against what was kept so far. For an
// integer field "1-2a3" becomes "123". Refused characters do not count towards the limit.
void InputField::assign(std::string t, bool notify) {
    std::string filtered;
    int n = 0;
    for (std::size_t i = 0; i < t.size();) {
        std::size_t len = 1;
        while (i + len < t.size() && isContinuation(static_cast<unsigned char>(t[i + len])))
            ++len;
        const std::string ch = t.substr(i, len);
        i += len;
        if (characterLimit > 0 && n >= characterLimit)
            break;
        if (!accepts(contentType, filtered, n, ch))
            continue;
        filtered += ch;
        ++n;
    }
    const bool changed = filtered != text_;
    text_ = std::move(filtered);
    caret_ = countChars(text_);
    syncLabel();
    if (changed && notify)
        onValueChanged.raise(text_);
}

void InputField::setCaretPosition(int p) { caret_ = std::clamp(p, 0, countChars(text_)); }

void InputField::activate() {
    if (!isInteractable())
        return;
    // Runs before focused_ is set, so the previous field finishes and raises onEndEdit first.
    if (auto *ui = UISystem::instance())
        ui->setFocus(this);
    focused_ = true;
    caret_ = countChars(text_);
}

void InputField::deactivate() {
    if (!focused_)
        return;
    // Cleared first, because setFocus(nullptr) calls deactivate on this field again; that call
    // then returns early and onEndEdit is raised once.
    focused_ = false;
    if (auto *ui = UISystem::instance())
        if (ui->focusedField() == this)
            ui->setFocus(nullptr);
    onEndEdit.raise(text_);
}

void InputField::insertText(const std::string &typed) {
    if (!focused_)
        return;
    // Edits a copy, so text_ and the caret change together and only if something was accepted.
    std::string t = text_;
    int at = std::clamp(caret_, 0, countChars(t));
    int n = countChars(t);
    bool changed = false;
    for (std::size_t i = 0; i < typed.size();) {
        std::size_t len = 1;
        while (i + len < typed.size() && isContinuation(static_cast<unsigned char>(typed[i + len])))
            ++len;
        const std::string ch = typed.substr(i, len);
        i += len;
        if (characterLimit > 0 && n >= characterLimit)
            break;
        // A stray continuation byte is dropped, since it would join the character before it and
        // put the caret count out of step.
        if (isContinuation(static_cast<unsigned char>(ch[0])) || !accepts(contentType, t, at, ch))
            continue;
        t.insert(byteOffset(t, at), ch);
        ++at;
        ++n;
        changed = true;
    }
    if (!changed)
        return;
    text_ = std::move(t);
    caret_ = at;
    syncLabel();
    onValueChanged.raise(text_);
}

void InputField::backspace() {
    if (!focused_ || caret_ <= 0)
        return;
    // Removes a whole character, not a byte: in "aé" with the caret at 2, bytes 1 and 2 go.
    const std::size_t from = byteOffset(text_, caret_ - 1);
    const std::size_t to = byteOffset(text_, caret_);
    text_.erase(from, to - from);
    --caret_;
    syncLabel();
    onValueChanged.raise(text_);
}

// Called after each change to text_ and before the event, so listeners find the label and
// placeholder up to date.
void InputField::syncLabel() {
    if (textComponent)
        textComponent->text = text_;
    if (placeholder)
        placeholder->setEnabled(text_.empty());
}

void InputField::onDisable() { deactivate(); }

void InputField::pointerDown(glm::vec2) { activate(); }

} // namespace engine
