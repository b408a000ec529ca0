#pragma once
#include "engine/core/Engine.h"
#include "engine/input/Joystick.h"
#include "engine/input/KeyBindings.h"
#include "engine/input/TouchButton.h"

#include <map>
#include <string>

namespace engine {

/// Drives the touch-controls kit in the input stage: assigns new fingers to joysticks and touch
/// buttons, then writes the axes and buttons of the joysticks, touch buttons and key/pad bindings
/// into engine::InputState. Several sources of one axis add up (clamped to [-1, 1]); a button is
/// held while any source holds it. A name is written only while a source is active and once more
/// when the last one lets go, so scripted `axis` / `button` input still reaches game code while
/// the kit is idle. Install it with `engine.addSystem(std::make_unique<TouchControlsSystem>())`.
class TouchControlsSystem : public System {
public:
    /// The current engine's touch-controls system, or nullptr.
    static TouchControlsSystem *instance();

    void input() override;
    void sceneUnloading() override;

    KeyBindings &keyBindings() { return keys_; }
    const KeyBindings &keyBindings() const { return keys_; }

    /// Registry of enabled controls (Joystick and TouchButton call these from onEnable/onDisable).
    static void track(Joystick *j);
    static void untrack(Joystick *j);
    static void track(TouchButton *b);
    static void untrack(TouchButton *b);

private:
    struct AxisSource {
        float touch = 0.0f;
        float keys = 0.0f;
        bool active = false;
        bool wasActive = false;
    };
    struct ButtonSource {
        bool held = false;
        bool wasHeld = false;
    };
    void assignFingers();
    void followFingers();
    void writeOutputs();

    KeyBindings keys_;
    std::map<std::string, AxisSource, std::less<>> axes_;
    std::map<std::string, ButtonSource, std::less<>> buttons_;
};

} // namespace engine
