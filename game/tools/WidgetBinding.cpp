/*
 * Ties handlers to widgets by adding a component to the widget's own object that holds the
 * subscription, so the caller has nothing to keep; a null widget is ignored.
 */
#include "game/tools/WidgetBinding.h"

#include "engine/core/GameObject.h"
#include "engine/input/TouchButton.h"
#include "engine/ui/Widgets.h"

namespace game {

// Every call adds a component of its own, so binding a second handler to the same button keeps the
// first one.
void WidgetBinding::onClick(engine::Button *button, std::function<void()> handler) {
    if (button)
        button->gameObject()->addComponent<WidgetBinding>()->sub_ =
            button->onClick.subscribe(std::move(handler));
}

void WidgetBinding::onValueChanged(engine::Slider *slider, std::function<void(float)> handler) {
    if (slider)
        slider->gameObject()->addComponent<WidgetBinding>()->sub_ =
            slider->onValueChanged.subscribe(std::move(handler));
}

void WidgetBinding::onValueChanged(engine::Toggle *toggle, std::function<void(bool)> handler) {
    if (toggle)
        toggle->gameObject()->addComponent<WidgetBinding>()->sub_ =
            toggle->onValueChanged.subscribe(std::move(handler));
}

void WidgetBinding::onPress(engine::TouchButton *button, std::function<void()> handler) {
    if (button)
        button->gameObject()->addComponent<WidgetBinding>()->sub_ =
            button->onPress.subscribe(std::move(handler));
}

} // namespace game
