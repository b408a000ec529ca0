#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>

namespace engine {
class Button;
class Slider;
class Toggle;
class TouchButton;
} // namespace engine

namespace game {

/// Ties a widget's event to a handler for as long as the widget's object lives (the binding is a
/// component on it). The tuning scenes wire their panels' handlers to their controls with these.
class WidgetBinding : public engine::Component {
public:
    /// `handler` runs on every click / value change / press of the widget; a null widget is skipped.
    static void onClick(engine::Button *button, std::function<void()> handler);
    static void onValueChanged(engine::Slider *slider, std::function<void(float)> handler);
    static void onValueChanged(engine::Toggle *toggle, std::function<void(bool)> handler);
    static void onPress(engine::TouchButton *button, std::function<void()> handler);

    void onDestroy() override { sub_.reset(); }

private:
    engine::Subscription sub_;
};

} // namespace game
