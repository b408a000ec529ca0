#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Geometry.h"

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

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

/// Where a widget stands: its point anchor (also its pivot), its position from it and its size,
/// in canvas units.
struct Place {
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 pos{0.0f};
    glm::vec2 size{0.0f};
};

/// Lays a menu's canvas out for the way the screen is held. Held sideways, the canvas and its
/// widgets keep the landscape layout the scene built; held upright, the canvas scale is the one
/// that fits kUprightWidth x kUprightHeight units into the screen's free area (on a 720 x 1280
/// phone one unit is a pixel, as landscape's 1280 x 720 units are on a 1280-wide screen), and each
/// widget given an upright place takes it. Put it on the root canvas once the scene is built; it
/// follows the screen as it turns and the free area as ads come and go.
class Arrangement : public engine::Component {
public:
    /// The upright layout's extent in canvas units: every upright place lies inside it.
    static constexpr float kUprightWidth = 720.0f, kUprightHeight = 1120.0f;
    /// Gives `go` (its UIRect; its button's label with it) `upright` on an upright screen; its
    /// landscape place is the one it has now. Null or rectless objects are skipped.
    void portrait(engine::GameObject* go, const Place& upright);
    /// The same for the descendant of `root` named `name` (logs when there is none).
    void portrait(engine::GameObject* root, std::string_view name, const Place& upright);
    /// Lays the canvas out for the screen as it is now.
    void apply();
    /// Whether the screen is held upright (taller than wide).
    static bool upright();
    void start() override { apply(); }
    void update() override;

private:
    void fitUpright();
    struct Entry {
        engine::Ref<engine::UIRect> rect;
        Place landscape, upright;
    };
    std::vector<Entry> entries_;
    glm::vec2 landscapeReference_{0.0f};
    float landscapeMatch_ = 0.0f;
    int applied_ = -1; // -1 before the first layout, else whether it was upright
};

/// A full-screen canvas root with its wiring holder.
engine::GameObject* canvas(const char* name, Wiring*& wiring, int sortOrder = 0);
engine::UIRect* rect(engine::GameObject* go, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size);
engine::GameObject* text(const char* name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                         glm::vec2 size, const std::string& s, int fontSize,
                         engine::Color c = engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
engine::GameObject* panel(const char* name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                          glm::vec2 size, engine::Color c);
/// A panel that owns the screen while it is open: an invisible blocker under its contents takes
/// every tap outside it, so nothing of the screen behind can be pressed through or beside it.
engine::GameObject* modalPanel(const char* name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                               glm::vec2 size, engine::Color c);
/// Gives an existing panel that blocker (call it before the panel gets its children).
void blockBehind(engine::GameObject* panel);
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
