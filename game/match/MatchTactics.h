#pragma once
#include <glm/glm.hpp>
#include <span>

namespace game {

/// The team decisions of the match, over positions on the pitch (x along its length, z across;
/// `glm::vec2(x, z)`). `attack` is +1 for the side that attacks +x and -1 for the other. Plain
/// functions of what they are given, so that a test can set up a situation and read the answer.
namespace tactics {

/// A player's line in the side's shape, from his home point.
enum class Line { Back, Middle, Front };

/// The line of a home point: the back four stand deepest, the front two highest.
Line lineOf(glm::vec2 home, float attack);

/// What a positioning player's side is doing.
enum class Phase { Attacking, Defending };

/// The pitch as the shape sees it (metres, centred on the centre spot).
struct Pitch {
    float halfLength = 32.0f;
    float halfWidth = 20.0f;
};

/// Where a positioning player stands: attacking, he offers himself ahead of the ball (the front
/// line high, the middle beside it, the back line up behind it); defending, he drops goal-side of
/// the ball and narrows towards it. Always on the pitch, at least a metre inside its lines.
glm::vec2 shapeTarget(glm::vec2 home, glm::vec2 ball, float attack, Phase phase, const Pitch& pitch);

/// The smallest distance of any rival to the lane from `from` to `to`, counting only rivals
/// level with the lane (between its ends); a large number when none is.
float laneClearance(glm::vec2 from, glm::vec2 to, std::span<const glm::vec2> rivals);

/// The distance to the nearest rival; a large number when there is none.
float nearestRival(glm::vec2 p, std::span<const glm::vec2> rivals);

/// What the carrier weighs before he passes.
struct PassChoice {
    float minLength = 4.0f;    ///< shorter passes are not worth the kick
    float maxLength = 26.0f;   ///< longer ones are not on
    float minClearance = 1.6f; ///< a rival this close to the lane cuts the pass out
};

/// The index in `mates` of the best receiver for a carrier at `carrier`, or -1 when no pass is on.
/// A receiver must be free enough (a clear lane, some space of his own); among those, the one
/// with the most space and the most ground gained towards the rivals' goal wins. With `pressed`
/// the carrier takes any safe pass, even a square or backward one; otherwise only a pass that
/// gains ground and finds a freer man than himself.
int choosePass(glm::vec2 carrier, float attack, std::span<const glm::vec2> mates,
               std::span<const glm::vec2> rivals, bool pressed, const PassChoice& choice = {});

} // namespace tactics
} // namespace game
