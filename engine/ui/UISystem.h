#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Geometry.h"

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class InputField;
class Selectable;
class UIRect;

/// One widget to draw, in draw order (back to front).
struct UIDrawItem {
    enum class Kind { Text, Image, RawImage };
    Kind kind = Kind::Image;
    /// The Text, Image or RawImage component (dynamic_cast by `kind`).
    const Graphic *graphic = nullptr;
    /// Screen pixels, y up from the bottom.
    Rect rect;
    /// color * materialColor * state tint.
    Color color{1.0f};
    /// Screen pixels per canvas unit (font sizes are canvas units).
    float scale = 1.0f;
    int canvasSortOrder = 0;
};

/// The retained UI: routes the primary pointer (finger 0 / the mouse) to widgets in the input
/// stage, keeps the focused input field, and lists what to draw.
///
/// Routing, each input stage:
/// - the topmost hit under the pointer wins: later canvases (higher sort order) over earlier,
///   and inside a canvas later siblings and children over earlier ones. A hit is an active,
///   enabled Graphic with raycastTarget or an active, enabled Selectable whose rectangle
///   contains the point; the press goes to the nearest Selectable at or above the hit object
///   (an Image under a Button's object clicks the Button); a hit with no Selectable above it
///   just blocks.
/// - a press and a release over the same interactable Button clicks it; a Toggle flips; a Slider
///   follows the pointer while held; an InputField takes the focus (a press elsewhere ends it).
/// - `InputState::pointerOverUI` is set on every frame of a press that began on a hit (the
///   release frame included). The raw touches, mouse buttons and positions are left untouched:
///   game code still reads the press.
///
/// On construction it installs the current engine's click resolver: a scripted `click NAME`
/// taps the centre of the screen rectangle of the active object named NAME that has a UIRect
/// (the topmost one in draw order when several match). Add it with
/// `engine.addSystem(std::make_unique<UISystem>())` while that engine is current.
class UISystem : public System {
public:
    UISystem();
    ~UISystem() override;
    UISystem(const UISystem &) = delete;
    UISystem &operator=(const UISystem &) = delete;

    /// The current engine's UI system, or nullptr when none is installed.
    static UISystem *instance();

    void input() override;
    void sceneUnloading() override;

    /// Widgets to draw this frame, back to front (rebuilt on each call; the storage is reused).
    /// Hidden objects, disabled graphics and widgets outside any canvas are left out.
    const std::vector<UIDrawItem> &drawList();

    /// The tag an ad's view carries on its root object (banner, native card, promotion strip):
    /// the "Ui" event lists it with the kind "ad" and names it as the cover of what it hides.
    static constexpr std::string_view kAdViewTag = "AdView";

    /// Whether the active UI object `name` is shown and uncovered, so that a tap on it would reach
    /// it: at its centre and at a point near each corner the topmost hit is the object or one of
    /// its children, and the widget that would take the press, if any, is interactable. Quiet:
    /// scripted `wait` lines poll it every frame, and the "Ui" event's `covered` comes from it.
    static bool isClickable(std::string_view name);
    /// Writes a "Ui" trace event listing every shown element of the scene in draw order: its
    /// object name, kind ("button", "toggle", "slider", "input", "text", "image" (a sprite),
    /// "panel" (a flat box), "rawImage", "ad" (an ad view's root)), text where it has one, and
    /// screen rectangle (x, y from the lower-left corner, w, h in pixels). A button's label is
    /// listed with its button. Each selectable also gets `interactable` and `covered` (the test of
    /// isClickable); a covered one names what lies over it (`coveredBy`, `coverAd` when that is
    /// part of an ad view) and whether that cover blocks the whole screen (`coverModal`: a panel's
    /// backdrop, a loading screen). Elements of an ad view name it in `ad`. `reason` says why
    /// ("end" for a run's last frame, "key" for F9, "settled" when the shown UI has stayed the
    /// same for a moment after a change: a scene load, a panel opening or closing). Does nothing
    /// while the trace is off.
    static void traceUi(std::string_view reason);

    /// The topmost hit at a screen point (see routing), or nullptr.
    GameObject *hitTest(glm::vec2 screenPos);
    /// The screen point a scripted `click name` taps, or nullopt (no active UI object of that name).
    static std::optional<glm::vec2> resolveClick(std::string_view name);

    /// Text input feed for the focused input field (the desktop layer calls these from its text
    /// and key events; tests call them directly). Without a focused field they do nothing.
    void typeText(const std::string &utf8);
    void keyBackspace();
    /// Ends editing of the focused field (Enter): raises its onEndEdit and drops the focus.
    void submit();
    /// The focused input field, or nullptr.
    InputField *focusedField() const;
    /// Focus bookkeeping for InputField::activate/deactivate.
    void setFocus(InputField *f);

    /// The Selectable holding the current press, or nullptr.
    Selectable *pressedWidget() const;

    /// The routing state (defined in the .cpp; public only so its helpers can walk the tree).
    struct Impl;

private:
    Impl *impl_;
};

} // namespace engine
