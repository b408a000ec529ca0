/*
 * Small inline builders for scene interfaces, placing widgets by anchor, position and size and
 * returning them for further setup. The larger ones are made of the smaller: a button is a panel
 * with a `Button`, a caption and a `ClickBinding`. The binding connects to the click event when it
 * starts and lets go when it is destroyed.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"

#include <functional>
#include <glm/glm.hpp>
#include <string>

namespace scenes::ui {

/// Calls `action` when the button on its object is clicked.
class ClickBinding : public engine::Component {
public:
    std::function<void()> action;
    // Subscribes at start, not on creation, so the `Button` can be looked up on the finished
    // object; without one nothing is bound. The action is read at each click, so it may be
    // assigned after the component is added.
    void start() override {
        if (auto* b = getComponent<engine::Button>())
            click_ = b->onClick.subscribe([this] {
                if (action)
                    action();
            });
    }
    // The handler captures `this`, so the subscription must not outlive the component.
    void onDestroy() override { click_.reset(); }

private:
    engine::Subscription click_;
};

// Adds a new `UIRect` on each call, so pass an object that has none yet.
inline engine::UIRect* widget(engine::GameObject* go, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    auto* r = go->addComponent<engine::UIRect>();
    r->place(anchor, pos, size);
    return r;
}

/// A screen-covering canvas (1280 x 720 reference).
inline engine::GameObject* canvas(const std::string& name, engine::GameObject* parent = nullptr) {
    // Only a root gets a `Canvas` and the reference size. A nested one is a rect filling its
    // parent, useful as a group to show or hide together.
    auto* go = engine::GameObject::create(name, parent);
    if (!parent)
        go->addComponent<engine::Canvas>()->referenceResolution = {1280.0f, 720.0f};
    else
        go->addComponent<engine::UIRect>()->stretchToParent();
    return go;
}

inline engine::Text* label(const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                           glm::vec2 pos, glm::vec2 size, const std::string& text, int fontSize,
                           engine::TextAlignment align = engine::TextAlignment::MiddleCenter) {
    auto* go = engine::GameObject::create(name, parent);
    widget(go, anchor, pos, size);
    auto* t = go->addComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    // Captions must let clicks through, or a button's own label would cover it.
    t->raycastTarget = false;
    return t;
}

/// A panel: a coloured box.
inline engine::GameObject* panel(const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                                 glm::vec2 pos, glm::vec2 size, engine::Color c) {
    auto* go = engine::GameObject::create(name, parent);
    widget(go, anchor, pos, size);
    go->addComponent<engine::Image>()->color = c;
    return go;
}

/// A button with a caption; `action` runs on a click.
inline engine::GameObject* button(const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                                  glm::vec2 pos, glm::vec2 size, const std::string& caption,
                                  std::function<void()> action,
                                  engine::Color c = engine::Color{0.2f, 0.6f, 0.25f, 1.0f}) {
    // The panel's image is both the visible box and the area that takes the click.
    auto* go = panel(name, parent, anchor, pos, size, c);
    go->addComponent<engine::Button>();
    // The caption has the button's full size and a derived name: "MenuButton" gets
    // "MenuButtonLabel".
    label(name + "Label", go, {0.5f, 0.5f}, {0.0f, 0.0f}, size, caption, 30);
    go->addComponent<ClickBinding>()->action = std::move(action);
    return go;
}

} // namespace scenes::ui
