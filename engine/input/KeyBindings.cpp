/*
 * Merges keyboard keys and game-pad state into named axes and buttons. Pad values come from two
 * places, the maps filled by padAxis and padButton and the pad state in InputState, and both go
 * through the same name mapping. Keys are not stored here: queries read them from the current
 * InputState.
 */
#include "engine/input/KeyBindings.h"

#include "engine/core/Input.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

KeyBindings::KeyBindings()
    : axisKeys{{"Joystick Move X", {"left", "a"}, {"right", "d"}},
               {"Joystick Move Y", {"down", "s"}, {"up", "w"}}},
      keyButtons{{"z", "Fire1"}, {"x", "Fire2"}}, padAxes{{"leftx", "Joystick Move X"},
                                                          {"lefty", "Joystick Move Y"}},
      padButtons{{"a", "Fire1"}, {"b", "Fire2"}} {}

void KeyBindings::bindKey(const std::string &key, const std::string &button) { keyButtons[key] = button; }
void KeyBindings::unbindKey(const std::string &key) { keyButtons.erase(key); }

void KeyBindings::padAxis(const std::string &name, float value) {
    // NaN passes through std::clamp unchanged, so it is tested for first.
    padAxisValues_[name] = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
}

void KeyBindings::padButton(const std::string &name, bool down) { padButtonValues_[name] = down; }

void KeyBindings::clearPad() {
    padAxisValues_.clear();
    padButtonValues_.clear();
}

namespace {
// Returns a reference into the map or to the argument itself, so the result must not outlive
// either.
const std::string &mapped(const std::map<std::string, std::string> &m, const std::string &name) {
    auto it = m.find(name);
    return it == m.end() ? name : it->second;
}
} // namespace

float KeyBindings::axisValue(const std::string &axis) const {
    const InputState &in = Input::state();
    float v = 0.0f;
    for (const AxisKeys &k : axisKeys) {
        if (k.axis != axis)
            continue;
        const bool neg = std::any_of(k.negative.begin(), k.negative.end(),
                                     [&](const std::string &n) { return in.key(n); });
        const bool pos = std::any_of(k.positive.begin(), k.positive.end(),
                                     [&](const std::string &n) { return in.key(n); });
        // Adds rather than assigns, so several AxisKeys entries for one axis combine.
        v += (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
    }
    // The dead zone is tested on each raw pad value, which is then added unscaled: at the default
    // 0.15, a value of 0.1 adds nothing and 0.2 adds 0.2.
    for (const auto &[pad, value] : padAxisValues_)
        if (mapped(padAxes, pad) == axis && std::fabs(value) >= padDeadZone)
            v += value;
    // pad events that came through the input queue (the window's pad, or a recording of it)
    for (const auto &[pad, value] : in.padAxes())
        if (mapped(padAxes, pad) == axis && std::fabs(value) >= padDeadZone)
            v += value;
    // Holding "d" with "leftx" at -0.4 gives 1 - 0.4 = 0.6; at +0.4 the sum 1.4 is cut to 1.
    return std::clamp(v, -1.0f, 1.0f);
}

bool KeyBindings::buttonHeld(const std::string &button) const {
    const InputState &in = Input::state();
    for (const auto &[key, b] : keyButtons)
        if (b == button && in.key(key))
            return true;
    // A released pad button stays in the map with the value false, so the flag is tested along
    // with the name.
    for (const auto &[pad, down] : padButtonValues_)
        if (down && mapped(padButtons, pad) == button)
            return true;
    for (const auto &[pad, down] : in.padButtons())
        if (down && mapped(padButtons, pad) == button)
            return true;
    return false;
}

std::vector<std::string> KeyBindings::axisNames() const {
    std::set<std::string> s;
    for (const AxisKeys &k : axisKeys)
        s.insert(k.axis);
    // A pad axis is listed once it has been fed, whatever its value, even inside the dead zone.
    for (const auto &[pad, v] : padAxisValues_)
        s.insert(mapped(padAxes, pad));
    for (const auto &[pad, v] : Input::state().padAxes())
        s.insert(mapped(padAxes, pad));
    return {s.begin(), s.end()};
}

std::vector<std::string> KeyBindings::buttonNames() const {
    std::set<std::string> s;
    for (const auto &[k, b] : keyButtons)
        s.insert(b);
    for (const auto &[pad, v] : padButtonValues_)
        s.insert(mapped(padButtons, pad));
    for (const auto &[pad, v] : Input::state().padButtons())
        s.insert(mapped(padButtons, pad));
    return {s.begin(), s.end()};
}

} // namespace engine
