/*
 * Turns a finger position into stick axes and keeps track of the finger that holds the stick. The
 * touch system calls grab first, then passes the result of deflection to setAxes while the finger
 * stays down; release clears the hold.
 */
#include "engine/input/Joystick.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UILayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect Joystick::area() const {
    if (useScreenZone) {
        const float w = static_cast<float>(Screen::width());
        const float h = static_cast<float>(Screen::height());
        return Rect{screenZone.x * w, screenZone.y * h, screenZone.width * w, screenZone.height * h};
    }
    if (getComponent<UIRect>())
        return UILayout::frameOf(*gameObject()).screenRect();
    return Rect{};
}

glm::vec2 Joystick::deflection(glm::vec2 screenPos) const {
    // Written as a negated comparison so that a NaN radius reads as no input too, not only zero or
    // a negative one.
    if (!(radiusPixels > 0.0f))
        return glm::vec2(0.0f);
    glm::vec2 d = (screenPos - centre_) / radiusPixels;
    float m = std::sqrt(d.x * d.x + d.y * d.y);
    if (!std::isfinite(m) || m <= 0.0f)
        return glm::vec2(0.0f);
    if (m > 1.0f) {
        d /= m;
        m = 1.0f;
    }
    // With radius 100 and dead zone 0.1, a finger 55 pixels to the right gives (0.55 - 0.1) / 0.9
    // = 0.5. The 0.99 cap keeps the divisor above zero.
    const float dz = std::clamp(deadZone, 0.0f, 0.99f);
    if (m < dz)
        return glm::vec2(0.0f);
    // Rescaled so the value grows from 0 at the dead zone's edge instead of jumping to it.
    const glm::vec2 out = d * ((m - dz) / (1.0f - dz) / m);
    return glm::clamp(out, glm::vec2(-1.0f), glm::vec2(1.0f));
}

void Joystick::grab(int finger, glm::vec2 c) {
    finger_ = finger;
    centre_ = c;
}

void Joystick::release() {
    finger_ = -1;
    axes_ = glm::vec2(0.0f);
    if (knob)
        knob->anchoredPosition = glm::vec2(0.0f);
}

void Joystick::onEnable() { TouchControlsSystem::track(this); }

void Joystick::onDisable() {
    release();
    TouchControlsSystem::untrack(this);
}

} // namespace engine
