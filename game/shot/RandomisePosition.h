#pragma once
#include "engine/core/Component.h"

namespace game {

/// Moves its object to a random x in front of the goal (the markers of the hurdle variant
/// "6.SimpleSoundLogic", moved by the AI shooter's turn reset).
class randomise_position : public engine::Component {
public:
    void randomPOs();
};

} // namespace game
