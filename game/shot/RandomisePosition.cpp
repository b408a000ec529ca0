/*
 * Gives its object a random x between -2.82 and 2.0, keeps y and z, and logs its name.
 */
#include "game/shot/RandomisePosition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace game {

void randomise_position::randomPOs() {
    glm::vec3 p = transform()->position();
    p.x = engine::Random::range(-2.82f, 2.0f);
    transform()->setPosition(p);
    engine::Log::info(name());
}

} // namespace game
