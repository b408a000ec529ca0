#pragma once
#include "engine/core/Geometry.h"

#include <string>

namespace engine {
class Figure;
class GameObject;
} // namespace engine

namespace scenes {

/// How one player's or keeper's body looks: the side's kit, his number, his height, and a
/// variant that picks his skin tone and hair (the same variant always gives the same man).
struct FigureLook {
    engine::Color shirt{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color shorts{0.1f, 0.1f, 0.1f, 1.0f};
    engine::Color socks{1.0f, 1.0f, 1.0f, 1.0f};
    /// Kit texture ("Uniform/UniformFootball_Brazil"); empty for the flat colours.
    std::string kit;
    /// Shirt number on the back; 0 for none.
    int number = 0;
    float height = 1.8f;
    int variant = 0;
};

/// The one body of the game's players, keepers and wall men: a Figure on `go` dressed as `look`.
engine::Figure* addFigureBody(engine::GameObject* go, const FigureLook& look);

} // namespace scenes
