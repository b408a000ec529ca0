#pragma once
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>
#include <string>

namespace engine {

class UIRect;

/// Where the stick's centre is while a finger holds it.
enum class JoystickMode {
    /// The centre of the joystick's area (a stick drawn at a fixed place).
    Fixed,
    /// The point where the finger went down (a stick that appears under the thumb).
    Floating,
};

/// An on-screen stick. A finger that goes down inside its area (the UIRect on its object, or
/// with `useScreenZone` a zone of the screen) drags the knob; every input stage the touch-controls
/// system writes the deflection into the named axes of engine::InputState, each in [-1, 1]:
/// distance from the centre over `radiusPixels`, limited to the unit circle, with a radial dead
/// zone (below `deadZone` of the radius both axes read 0; above it the magnitude is rescaled to
/// start from 0). When the finger lifts, or the joystick is hidden or disabled, the axes return
/// to 0 on that frame. Needs a TouchControlsSystem installed.
class Joystick : public Component {
public:
    std::string horizontalAxisName = "Joystick Move X";
    std::string verticalAxisName = "Joystick Move Y";
    /// Finger travel, in screen pixels, for a full deflection.
    float radiusPixels = 100.0f;
    /// Fraction of the radius that reads as no input, in [0, 1).
    float deadZone = 0.1f;
    JoystickMode mode = JoystickMode::Fixed;
    /// Use `screenZone` instead of the object's UIRect as the area.
    bool useScreenZone = false;
    /// The free zone as fractions of the screen (x, y from the lower-left, width, height);
    /// the left half by default.
    Rect screenZone{0.0f, 0.0f, 0.5f, 1.0f};
    /// Optional knob widget; its anchoredPosition follows the finger (within the radius).
    Ref<UIRect> knob;

    /// The current deflection (what the axes were given this frame).
    glm::vec2 axes() const { return axes_; }
    /// Whether a finger holds the stick.
    bool held() const { return finger_ >= 0; }
    /// The finger that holds the stick, or -1.
    int fingerId() const { return finger_; }
    /// The stick's centre in screen pixels while held.
    glm::vec2 centre() const { return centre_; }

    /// The area a finger must go down in, screen pixels y up (empty when there is none).
    Rect area() const;
    /// Axes for a finger at `screenPos` (radius, circle limit and dead zone applied).
    glm::vec2 deflection(glm::vec2 screenPos) const;

    void onEnable() override;
    void onDisable() override;

    // Touch-controls system bookkeeping.
    void grab(int finger, glm::vec2 centre);
    void release();
    void setAxes(glm::vec2 a) { axes_ = a; }

private:
    glm::vec2 axes_{0.0f};
    glm::vec2 centre_{0.0f};
    int finger_ = -1;
};

} // namespace engine
