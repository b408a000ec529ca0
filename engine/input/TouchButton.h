#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>

namespace engine {

/// An on-screen button of the touch-controls kit, on an object with a UIRect. A finger that goes
/// down inside the rectangle presses the named virtual button (InputState::setButton), so that
/// Input::buttonDown(name) is true on the frame of the press, Input::button(name) while that finger
/// stays down (wherever it slides), and Input::buttonUp(name) on the frame it lifts. Hiding or
/// disabling the button releases it. Needs a TouchControlsSystem installed.
class TouchButton : public Component {
public:
    std::string buttonName = "Fire1";
    /// Raised in the input stage when a finger presses the button / when it lets go.
    Event<> onPress;
    Event<> onRelease;

    bool held() const { return finger_ >= 0; }
    int fingerId() const { return finger_; }

    void onEnable() override;
    void onDisable() override;

    // Touch-controls system bookkeeping.
    void press(int finger);
    void releaseFinger();

private:
    int finger_ = -1;
};

} // namespace engine
