#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {

class UIRect;

/// Base of everything a canvas draws (Text, Image, RawImage). The drawn colour is
/// `color * materialColor * tint()`. A disabled graphic, or one on an inactive object, is neither
/// drawn nor hit.
class Graphic : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Colour of the graphic's material (a shared tint that game code sets apart from `color`).
    Color materialColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// Whether a press on this graphic's rectangle hits it (and blocks widgets below).
    bool raycastTarget = true;

    /// Colour multiplied in by a selectable that uses this graphic as its target (state tint).
    Color tint() const { return tint_; }
    void setTint(Color c) { tint_ = c; }
    /// The colour the renderer uses.
    Color drawColor() const { return color * materialColor * tint_; }
    /// The widget's rectangle (the UIRect on the same object), or nullptr.
    UIRect *rect() const;

private:
    Color tint_{1.0f, 1.0f, 1.0f, 1.0f};
};

/// Where text sits inside its rectangle.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// A text label. `fontSize` is in canvas units (the renderer scales it with the canvas).
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool bold = false;
    /// Font resource name; empty for the default font.
    std::string font;
};

/// How an image fills its rectangle.
enum class ImageType { Simple, Sliced, Tiled, Filled };
/// Which way a Filled image grows as fillAmount goes from 0 to 1.
enum class FillMethod { Horizontal, Vertical, Radial360 };

/// A sprite or flat colour in a rectangle (panels are UIRect + Image).
class Image : public Graphic {
public:
    /// Texture/sprite resource name (e.g. "Textures/shield_Brazil"); empty draws a flat colour.
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Fraction shown for Filled images, kept in [0, 1] by `setFillAmount`.
    float fillAmount = 1.0f;
    /// Keep the sprite's aspect ratio inside the rectangle.
    bool preserveAspect = false;

    void setFillAmount(float f);
};

/// A texture drawn with a sub-rectangle of its UV space.
class RawImage : public Graphic {
public:
    /// Texture resource name.
    std::string texture;
    /// UV rectangle sampled (x, y offset; width, height scale); the whole texture by default.
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

/// Tints a selectable applies to its target graphic in each state.
struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

/// Base of the interactive widgets. The UI system sets `pressed()` and `hovered()` as the primary
/// pointer moves and, when `targetGraphic` is set, tints it with `colors` for the current state
/// whenever the draw list is built (UISystem::drawList).
/// A non-interactable selectable still blocks the press (it is hit) but does nothing.
class Selectable : public Component {
public:
    bool interactable = true;
    /// Graphic tinted by state (often the Image on the same object); may be empty.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    bool pressed() const { return pressed_; }
    bool hovered() const { return hovered_; }
    /// Interactable, enabled and on an active object.
    bool isInteractable() const;
    /// The tint for the current state.
    Color stateColor() const;

    // UI system bookkeeping (pointer routing), not for game code.
    void setPointerState(bool pressed, bool hovered);
    /// A press started on this widget (UI system calls it at the press position).
    virtual void pointerDown(glm::vec2 /*screenPos*/) {}
    /// The pointer moved while this widget holds the press.
    virtual void pointerDrag(glm::vec2 /*screenPos*/) {}
    /// The press ended; `inside` tells whether it ended over this same widget.
    virtual void pointerUp(glm::vec2 /*screenPos*/, bool /*inside*/) {}

private:
    bool pressed_ = false;
    bool hovered_ = false;
};

/// A push button: a press and a release over it, while interactable, raise `onClick`
/// (listeners in subscription order), during the input stage of the release frame.
class Button : public Selectable {
public:
    Event<> onClick;

    /// Clicks from code: raises onClick if the button is interactable and active.
    void click();
    void pointerUp(glm::vec2 screenPos, bool inside) override;
};

class Toggle;

/// Toggles in one group: turning one on turns the others off. With `allowSwitchOff` false a
/// click on the toggle that is on leaves it on.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    /// Whether any toggle of the group is on.
    bool anyTogglesOn() const;
    // Toggle bookkeeping.
    void notifyToggleOn(Toggle *t);
    void registerToggle(Toggle *t);
    void unregisterToggle(Toggle *t);

private:
    std::vector<Ref<Toggle>> toggles_;
};

/// An on/off switch, on when created. A click flips it; every change raises `onValueChanged(isOn)`
/// (setIsOnWithoutNotify in a scene builder's init sets the starting state quietly).
class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    /// Optional group (set before awake, or call setGroup).
    Ref<ToggleGroup> group;
    /// Graphic shown while on (a check mark); hidden (disabled) while off. May be empty.
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    /// Sets the state; raises onValueChanged when it changes.
    void setIsOn(bool on);
    /// Sets the state without raising onValueChanged.
    void setIsOnWithoutNotify(bool on);
    void setGroup(ToggleGroup *g);

    void awake() override;
    void onDestroy() override;
    void pointerUp(glm::vec2 screenPos, bool inside) override;

private:
    void apply(bool on, bool notify);
    bool isOn_ = true;
};

/// Direction in which a slider's value grows along its rectangle.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value in [minValue, maxValue], dragged along the slider's rectangle.
/// Set `minValue`, `maxValue` and `wholeNumbers` before the value (or call setValue again).
class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    /// Values are rounded to whole numbers.
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Optional rectangles the slider keeps in step with its value: the fill stretches from the
    /// start to the value, the handle sits at the value (their anchors are rewritten).
    Ref<UIRect> fillRect;
    Ref<UIRect> handleRect;
    /// Raised with the new value whenever it changes (not by setValueWithoutNotify).
    Event<float> onValueChanged;

    float value() const { return value_; }
    /// Clamps to the range (and rounds for wholeNumbers); raises onValueChanged on a change.
    /// A NaN is ignored.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    /// Value as a fraction of the range (0 when the range is empty).
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void awake() override;
    void pointerDown(glm::vec2 screenPos) override;
    void pointerDrag(glm::vec2 screenPos) override;

private:
    void apply(float v, bool notify);
    void updateVisuals();
    void setFromPointer(glm::vec2 screenPos);
    float value_ = 0.0f;
};

/// What an input field accepts.
enum class ContentType {
    Standard,
    /// Digits, with one leading '-'.
    IntegerNumber,
    /// Digits and one '.', with one leading '-'.
    DecimalNumber,
};

/// An editable line of text. A press on it focuses it; typed text arrives through
/// `UISystem::typeText` / `keyBackspace` / `submit`. Focus ends (raising `onEndEdit` with the
/// text) on submit, on a press elsewhere, or when the field is disabled.
class InputField : public Selectable {
public:
    /// Longest text in characters (UTF-8 code points); 0 means no limit.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    /// Label that shows the text (kept in step); may be empty.
    Ref<Text> textComponent;
    /// Shown while the text is empty; may be empty.
    Ref<Graphic> placeholder;
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    const std::string &text() const { return text_; }
    /// Replaces the text (cut to the limit and filtered by content type); raises onValueChanged
    /// when it changes. The caret moves to the end.
    void setText(const std::string &t);
    void setTextWithoutNotify(const std::string &t);

    bool isFocused() const { return focused_; }
    /// Caret position in characters from the start, in [0, character count].
    int caretPosition() const { return caret_; }
    void setCaretPosition(int p);

    /// Takes the focus (the UI system moves focus away from any other field).
    void activate();
    /// Drops the focus; raises onEndEdit(text) if it was focused.
    void deactivate();
    /// Inserts typed text at the caret (characters the content type refuses and characters beyond
    /// the limit are dropped); raises onValueChanged once when the text changed. Needs focus.
    void insertText(const std::string &typed);
    /// Deletes the character before the caret. Needs focus.
    void backspace();

    void onDisable() override;
    void pointerDown(glm::vec2 screenPos) override;

private:
    void assign(std::string t, bool notify);
    void syncLabel();
    std::string text_;
    int caret_ = 0;
    bool focused_ = false;
};

} // namespace engine
