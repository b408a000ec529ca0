#pragma once
#include "engine/core/Geometry.h"
#include "engine/ui/UISkin.h"
#include "engine/ui/Widgets.h"

#include <glm/glm.hpp>
#include <string>

namespace engine {
class GameObject;
class UIRect;
} // namespace engine

/// The one kit scene builders use to put widgets on a canvas, in the skin's palette and type
/// scale. Positions and sizes are canvas units; `anchor` is a point of the parent's rectangle (as
/// fractions of it) and the same point of the widget sits at `pos` from it: a widget anchored at
/// the centre is centred there, one anchored at the top edge hangs from it.
namespace engine::uikit {

/// Where a widget goes.
struct Place {
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 pos{0.0f, 0.0f};
    glm::vec2 size{200.0f, 40.0f};
};

/// A screen-covering canvas root with the 1280 x 720 reference resolution.
GameObject *canvas(const std::string &name);
/// An invisible group that covers its parent (for showing and hiding widgets together).
GameObject *group(const std::string &name, GameObject *parent);
/// Gives `go` a rectangle.
UIRect *rect(GameObject *go, const Place &at);
/// A label; no hit target, so presses go through it.
Text *text(const std::string &name, GameObject *parent, const Place &at, const std::string &text,
           int fontSize = skin::kTextBody, TextAlignment align = TextAlignment::MiddleCenter,
           Color color = skin::kText);
/// A flat panel (rounded and opaque in the skin), optionally with a title along its top edge.
GameObject *panel(const std::string &name, GameObject *parent, const Place &at, Color color = skin::kPanel,
                  const std::string &title = {});
/// A push button with a caption (its child "Label"); tinted darker while held.
Button *button(const std::string &name, GameObject *parent, const Place &at, const std::string &label,
               Color color = skin::kButton, int fontSize = skin::kTextButton);
/// A slider over a rounded track with a fill and a round handle, `minValue`..`maxValue`.
Slider *slider(const std::string &name, GameObject *parent, const Place &at, float minValue = 0.0f,
               float maxValue = 1.0f, bool wholeNumbers = false);
/// A toggle: a box with a check mark and its caption, starting at `on` (quietly).
Toggle *toggle(const std::string &name, GameObject *parent, const Place &at, const std::string &label,
               bool on);
/// A stick's picture: a round base filling `at` and a knob at its centre (returned; give it to the
/// Joystick as its `knob`, which moves it with the finger). The base goes on `go`.
UIRect *stickVisual(GameObject *go, const Place &at);
/// A round button face with a caption (for touch buttons: add the TouchButton to the object).
/// Returns the object.
GameObject *roundButton(const std::string &name, GameObject *parent, const Place &at,
                        const std::string &caption, Color color = skin::kButton,
                        int fontSize = skin::kTextTitle);
/// A big centred message with a dark band behind it ("GOAL!"), hidden until shown.
Text *banner(const std::string &name, GameObject *parent, const Place &at, int fontSize = skin::kTextBanner);

} // namespace engine::uikit
