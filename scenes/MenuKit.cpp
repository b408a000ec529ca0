#include "scenes/MenuKit.h"

#include "engine/core/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/menus/GameData.h"

#include <cctype>

namespace scenes::menu {
using engine::GameObject;

GameObject* canvas(const char* name, Wiring*& wiring, int sortOrder) {
    auto* go = GameObject::create(name);
    go->addComponent<engine::Canvas>()->sortOrder = sortOrder;
    wiring = go->addComponent<Wiring>();
    return go;
}

engine::UIRect* rect(GameObject* go, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    auto* r = go->addComponent<engine::UIRect>();
    r->place(anchor, pos, size);
    return r;
}

GameObject* text(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                 const std::string& s, int fontSize, engine::Color c) {
    auto* go = GameObject::create(name, parent);
    rect(go, anchor, pos, size);
    auto* t = go->addComponent<engine::Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->color = c;
    t->alignment = engine::TextAlignment::MiddleCenter;
    t->raycastTarget = false;
    return go;
}

GameObject* panel(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                  engine::Color c) {
    auto* go = GameObject::create(name, parent);
    rect(go, anchor, pos, size);
    go->addComponent<engine::Image>()->color = c;
    return go;
}

GameObject* cover(const char* name, GameObject* parent, engine::Color c) {
    auto* go = GameObject::create(name, parent);
    go->addComponent<engine::UIRect>()->stretchToParent();
    go->addComponent<engine::Image>()->color = c;
    return go;
}

engine::Button* button(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       const std::string& label, Wiring& wiring, std::function<void()> onClick,
                       engine::Color c, int fontSize) {
    auto* go = panel(name, parent, anchor, pos, size, c);
    auto* b = go->addComponent<engine::Button>();
    b->targetGraphic = go->getComponent<engine::Image>();
    text("Label", go, {0.5f, 0.5f}, {0, 0}, size, label, fontSize);
    if (onClick)
        wiring.bag.add(b->onClick.subscribe(std::move(onClick)));
    return b;
}

engine::Image* image(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                     const std::string& sprite) {
    auto* go = GameObject::create(name, parent);
    rect(go, anchor, pos, size);
    auto* img = go->addComponent<engine::Image>();
    img->sprite = sprite;
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

engine::RawImage* rawImage(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                           glm::vec2 size, const std::string& texture) {
    auto* go = GameObject::create(name, parent);
    rect(go, anchor, pos, size);
    auto* img = go->addComponent<engine::RawImage>();
    img->texture = texture;
    img->raycastTarget = false;
    return img;
}

GameObject* loadingOverlay(GameObject* canvasRoot, const char* name) {
    auto* go = cover(name, canvasRoot, engine::Color(0.0f, 0.0f, 0.0f, 0.85f));
    text("LoadingText", go, {0.5f, 0.5f}, {0, 0}, {600, 80}, "Loading...", 40, kGold);
    go->setActive(false);
    return go;
}

void difficultyButtons(GameObject* parent, Wiring& wiring, const std::array<const char*, 3>& names,
                       glm::vec2 first, glm::vec2 step, glm::vec2 size, engine::Text* shown,
                       const std::string& prefix, int fontSize) {
    static constexpr std::array<const char*, 3> kLevels{"Easy", "Medium", "Hard"};
    engine::Ref<engine::Text> shownRef(shown);
    for (std::size_t i = 0; i < kLevels.size(); ++i) {
        const std::string value = kLevels[i];
        std::string label = value;
        for (char& ch : label)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        button(
            names[i], parent, {0.5f, 0.5f}, first + step * static_cast<float>(i), size, label, wiring,
            [value, shownRef, prefix] {
                engine::Prefs::setString(game::keys::LevelOfDifficulty, value);
                if (shownRef)
                    shownRef->text = prefix + value;
            },
            kButtonAlt, fontSize);
    }
}

} // namespace scenes::menu
