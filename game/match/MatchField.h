#pragma once

namespace game {

/// The pitch's measures in metres (centred on the origin, the long axis along x; the local side
/// defends -x). Scene values: players are kept inside the boards and out of the goals with them,
/// the ball is out of play beyond the lines, and a goal kick is aimed short of the other box.
struct MatchField {
    float halfLength = 32.0f;
    float halfWidth = 20.0f;
    /// Inner faces of the boards around the pitch.
    float boardX = 35.75f;
    float boardZ = 23.75f;
    float goalHalfWidth = 3.66f;
    float goalHeight = 2.44f;
    float goalDepth = 2.0f;
    /// The penalty box: its depth from the goal line and half its width.
    float boxDepth = 14.0f;
    float boxHalfWidth = 14.0f;
};

} // namespace game
