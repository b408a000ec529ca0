/*
 * Builds a scene with a single object that turns steadily about its y axis.
 */
#include "scenes/Sandbox.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace scenes {
namespace {
class Spinner : public engine::Component {
public:
    float degreesPerSecond = 90.0f;
    void update() override {
        // Scaled by frame time, so a full turn takes four seconds at any frame rate.
        transform()->rotate(glm::vec3(0, degreesPerSecond * engine::Time::deltaTime(), 0));
    }
};
} // namespace

void buildSandbox() {
    auto* go = engine::GameObject::create("Spinner");
    go->addComponent<Spinner>();
}

} // namespace scenes
