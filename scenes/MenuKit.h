#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Geometry.h"

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <string>

namespace engine {
class Button;
class Canvas;
class Image;
class RawImage;
class Text;
class UIRect;
} // namespace engine

namespace scenes::menu {

/// Holds a scene's button wiring so that it ends with the scene.
class Wiring : public engine::Component {
public:
    Wiring() = default;
    Wiring(const Wiring&) = delete;
    engine::SubscriptionBag bag;
};

// The menus' look: one palette so every screen reads as the same product.
inline constexpr engine::Color kBackdrop{0.06f, 0.16f, 0.10f, 1.0f};
inline constexpr engine::Color kPanel{0.05f, 0.08f, 0.14f, 1.0f};
inline constexpr engine::Color kButton{0.13f, 0.42f, 0.24f, 0.95f};
inline constexpr engine::Color kButtonAlt{0.16f, 0.22f, 0.38f, 0.95f};
inline constexpr engine::Color kGold{0.95f, 0.78f, 0.25f, 1.0f};

/// A full-screen canvas root with its wiring holder.
engine::GameObject* canvas(const char* name, Wiring*& wiring, int sortOrder = 0);
engine::UIRect* rect(engine::GameObject* go, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size);
engine::GameObject* text(const char* name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                         glm::vec2 size, const std::string& s, int fontSize,
                         engine::Color c = engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
engine::GameObject* panel(const char* name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                          glm::vec2 size, engine::Color c);
/// A panel covering its whole parent.
engine::GameObject* cover(const char* name, engine::GameObject* parent, engine::Color c);
engine::Button* button(const char* name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                       glm::vec2 size, const std::string& label, Wiring& wiring,
                       std::function<void()> onClick, engine::Color c = kButton, int fontSize = 24);
engine::Image* image(const char* name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                     glm::vec2 size, const std::string& sprite);
engine::RawImage* rawImage(const char* name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                           glm::vec2 size, const std::string& texture);
/// The three buttons that set the computer's level ("LevelOfDifficulty": "Easy", "Medium",
/// "Hard", as the match reads it), named `names`, the first at `first` and each next one `step`
/// further, all anchored at the centre of `parent`. `shown` (may be null) takes `prefix` + the
/// chosen level at each press.
void difficultyButtons(engine::GameObject* parent, Wiring& wiring, const std::array<const char*, 3>& names,
                       glm::vec2 first, glm::vec2 step, glm::vec2 size, engine::Text* shown,
                       const std::string& prefix, int fontSize);
/// The "Loading..." overlay every menu load shows (built hidden, drawn above everything).
engine::GameObject* loadingOverlay(engine::GameObject* canvasRoot, const char* name = "Loading");

} // namespace scenes::menu
