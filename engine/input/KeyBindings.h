#pragma once
#include <map>
#include <string>
#include <vector>

namespace engine {

/// Keyboard and game-pad bindings onto the same axes and named buttons as the on-screen controls.
/// Keys are read from engine::InputState (lower-case names: "left", "a", "z", ...); the game pad
/// is fed by the desktop layer through padAxis/padButton. The touch-controls system applies the
/// bindings every input stage. Named buttons are bound to keys and pad buttons only, never to the
/// pointer.
class KeyBindings {
public:
    /// Two keys sets for one axis: any negative key gives -1, any positive key +1 (both: 0).
    struct AxisKeys {
        std::string axis;
        std::vector<std::string> negative;
        std::vector<std::string> positive;
    };

    /// Defaults: arrows and WASD -> "Joystick Move X"/"Joystick Move Y"; "z" -> "Fire1",
    /// "x" -> "Fire2"; pad "leftx"/"lefty" -> the joystick axes, pad "a" -> "Fire1", "b" -> "Fire2".
    KeyBindings();

    std::vector<AxisKeys> axisKeys;
    /// key name -> button name.
    std::map<std::string, std::string> keyButtons;
    /// pad axis name -> axis name (pad names without an entry are used as axis names as they are).
    std::map<std::string, std::string> padAxes;
    /// pad button name -> button name (same fallback).
    std::map<std::string, std::string> padButtons;
    /// Pad stick values below this magnitude read 0.
    float padDeadZone = 0.15f;

    /// Binds a key to a named button (replacing the key's previous binding).
    void bindKey(const std::string &key, const std::string &button);
    void unbindKey(const std::string &key);

    /// Game-pad stick value in [-1, 1] (y up is positive; the desktop layer flips a y-down pad).
    /// Kept until changed; values outside the range are clamped, NaN reads as 0.
    void padAxis(const std::string &padAxisName, float value);
    /// Game-pad button state, kept until changed.
    void padButton(const std::string &padButtonName, bool down);
    /// Forgets every pad value (pad disconnected).
    void clearPad();

    /// Key + pad contribution to an axis, in [-1, 1], from the current InputState.
    float axisValue(const std::string &axis) const;
    /// Whether a bound key or pad button holds the named button.
    bool buttonHeld(const std::string &button) const;

    /// Every axis and button name these bindings can drive (sorted, no duplicates).
    std::vector<std::string> axisNames() const;
    std::vector<std::string> buttonNames() const;

    /// The pad values as fed (pad names, before mapping).
    const std::map<std::string, float> &padAxisValues() const { return padAxisValues_; }
    const std::map<std::string, bool> &padButtonValues() const { return padButtonValues_; }

private:
    std::map<std::string, float> padAxisValues_;
    std::map<std::string, bool> padButtonValues_;
};

} // namespace engine
