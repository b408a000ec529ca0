#pragma once
#include "engine/core/Application.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/input/TouchKit.h"
#include "engine/ui/UI.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace testsupport {

/// A headless engine with the UI and touch-controls systems and one 1280x720 canvas.
class UIFixture : public CoreFixture {
public:
    explicit UIFixture(engine::Engine::Config cfg = {}) : CoreFixture(cfg) {
        ui = engine().addSystem(std::make_unique<engine::UISystem>());
        controls = engine().addSystem(std::make_unique<engine::TouchControlsSystem>());
        engine::GUI::reset();
        canvasObject = engine::GameObject::create("Canvas");
        canvas = canvasObject->addComponent<engine::Canvas>();
    }

    /// A widget under `parent` (the canvas by default) with point anchors at `anchor`.
    engine::GameObject *widget(const std::string &name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                               engine::GameObject *parent = nullptr) {
        auto *go = engine::GameObject::create(name, parent ? parent : canvasObject);
        go->addComponent<engine::UIRect>()->place(anchor, pos, size);
        return go;
    }
    /// A button with an Image background.
    engine::Button *button(const std::string &name, glm::vec2 pos, glm::vec2 size = {200, 80},
                           engine::GameObject *parent = nullptr) {
        auto *go = widget(name, {0.5f, 0.5f}, pos, size, parent);
        auto *img = go->addComponent<engine::Image>();
        auto *b = go->addComponent<engine::Button>();
        b->targetGraphic = img;
        return b;
    }

    /// Runs a script of input lines from now on (times are absolute real seconds).
    void script(const std::string &text) {
        std::string err;
        auto s = engine::ScriptedInput::parse(text, "test.input", err);
        ASSERT_TRUE(s.has_value()) << err;
        engine().setScript(std::move(s));
    }
    void push(engine::InputEvent::Kind kind, glm::vec2 pos = {}, int finger = 0) {
        engine::InputEvent e;
        e.kind = kind;
        e.pos = pos;
        e.finger = finger;
        engine().input().push(e);
    }
    void key(const std::string &name, bool down) {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Key;
        e.name = name;
        e.down = down;
        engine().input().push(e);
    }

    engine::UISystem *ui = nullptr;
    engine::TouchControlsSystem *controls = nullptr;
    engine::GameObject *canvasObject = nullptr;
    engine::Canvas *canvas = nullptr;
};

} // namespace testsupport
