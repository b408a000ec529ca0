/*
 * Builds the widget trees that ad screens are made of. overlayCanvas makes a root that persists
 * across scene loads, and the other helpers hang panels, texts and buttons under a given parent. A
 * button is a panel plus a label, so its look comes from the same code as theirs. No state is kept
 * here: callers hold the returned pointers.
 */
#include "platform/ads/AdUi.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"

namespace platform::adui {

engine::GameObject* overlayCanvas(const std::string& name, int sortOrder, engine::Color backdrop) {
    engine::GameObject* root = engine::GameObject::create(name);
    auto* canvas = root->addComponent<engine::Canvas>();
    // Sizes given by callers are in units of a 1280 x 720 reference; 0.5 weighs width and height
    // equally when the window has another shape.
    canvas->referenceResolution = {1280.0f, 720.0f};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortOrder = sortOrder;
    canvas->keepsClearOfReserved = false; // a full-screen ad takes the whole screen
    engine::GameObject* back = engine::GameObject::create("Backdrop", root);
    back->addComponent<engine::UIRect>()->stretchToParent();
    back->addComponent<engine::Image>()->color = backdrop;
    engine::GameObject::dontDestroyOnLoad(root);
    root->setTag(std::string(engine::UISystem::kAdViewTag));
    return root;
}

engine::GameObject* panel(const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                          glm::vec2 pos, glm::vec2 size, engine::Color c) {
    engine::GameObject* go = engine::GameObject::create(name, parent);
    go->addComponent<engine::UIRect>()->place(anchor, pos, size);
    go->addComponent<engine::Image>()->color = c;
    return go;
}

engine::Text* label(const std::string& name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size, const std::string& text, int fontSize) {
    engine::GameObject* go = engine::GameObject::create(name, parent);
    go->addComponent<engine::UIRect>()->place(anchor, pos, size);
    auto* t = go->addComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = engine::TextAlignment::MiddleCenter;
    // Text takes no presses, so a label lying over a button lets the press reach the button's
    // image.
    t->raycastTarget = false;
    return t;
}

engine::Button* button(const std::string& name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                       glm::vec2 size, const std::string& text, engine::Color c) {
    engine::GameObject* go = panel(name, parent, anchor, pos, size, c);
    auto* b = go->addComponent<engine::Button>();
    b->targetGraphic = go->getComponent<engine::Image>();
    // The label is as large as the button and centred in it.
    label("Label", go, {0.5f, 0.5f}, {0.0f, 0.0f}, size, text, 24);
    return b;
}

} // namespace platform::adui
