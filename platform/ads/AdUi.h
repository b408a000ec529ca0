#pragma once
// Small builders for the stand-in SDK's own screens (house-ad card, consent form): panels, labels
// and buttons laid out on the engine's UI canvas.
#include "engine/core/Geometry.h"

#include <glm/glm.hpp>
#include <string>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

namespace platform::adui {

/// A persistent full-screen canvas drawn above the game (`sortOrder`), with a backdrop that takes
/// every press so that nothing under it is touched.
engine::GameObject* overlayCanvas(const std::string& name, int sortOrder, engine::Color backdrop);
engine::GameObject* panel(const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                          glm::vec2 pos, glm::vec2 size, engine::Color c);
engine::Text* label(const std::string& name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size, const std::string& text, int fontSize);
/// A button named `name` with a centred label.
engine::Button* button(const std::string& name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                       glm::vec2 size, const std::string& text, engine::Color c);

} // namespace platform::adui
