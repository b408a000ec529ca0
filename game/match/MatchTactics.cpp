#include "game/match/MatchTactics.h"

#include <algorithm>
#include <cmath>

namespace game::tactics {
namespace {
constexpr float kFar = 1000.0f;
// Home points of the back four lie 10 m from their goal line, of the midfield 20 m, of the
// forwards near the centre: the lines part half-way between.
constexpr float kBackLineBelow = -17.0f;
constexpr float kMiddleLineBelow = -7.0f;
// A receiver wants this much room of his own, and the carrier passes to a man freer than himself
// by this margin when nobody presses him.
constexpr float kReceiverSpace = 2.5f;
constexpr float kFreerMargin = 1.0f;
constexpr float kMinGainUnpressed = 3.0f;
constexpr float kDeepestLineMetres = 7.0f;
} // namespace

Line lineOf(glm::vec2 home, float attack) {
    const float ax = home.x * attack;
    if (ax < kBackLineBelow)
        return Line::Back;
    if (ax < kMiddleLineBelow)
        return Line::Middle;
    return Line::Front;
}

glm::vec2 shapeTarget(glm::vec2 home, glm::vec2 ball, float attack, Phase phase, const Pitch& pitch) {
    // Worked in the side's own frame: ax grows towards the rivals' goal.
    const float homeAx = home.x * attack, ballAx = ball.x * attack;
    const float edge = pitch.halfLength - 2.0f;
    float ax = homeAx, z = home.y;
    const Line line = lineOf(home, attack);
    if (phase == Phase::Attacking) {
        switch (line) {
        case Line::Front:
            ax = std::clamp(ballAx + 9.0f, homeAx, edge - 4.0f);
            z = home.y + 0.25f * (ball.y - home.y);
            break;
        case Line::Middle:
            ax = std::clamp(ballAx + 1.0f, homeAx - 4.0f, edge - 10.0f);
            z = home.y + 0.3f * (ball.y - home.y);
            break;
        case Line::Back:
            ax = std::clamp(ballAx - 12.0f, homeAx, 4.0f);
            z = home.y + 0.3f * (ball.y - home.y);
            break;
        }
    } else {
        switch (line) {
        case Line::Front:
            ax = homeAx + 0.35f * (ballAx - homeAx);
            z = home.y + 0.35f * (ball.y - home.y);
            break;
        case Line::Middle:
            ax = std::min(homeAx + 0.35f * (ballAx - homeAx), ballAx - 3.0f);
            z = home.y + 0.45f * (ball.y - home.y);
            break;
        case Line::Back:
            // Goal-side of the ball, and up with it when it is far upfield.
            ax = std::min(homeAx + 0.3f * std::max(0.0f, ballAx - homeAx), ballAx - 5.0f);
            z = home.y + 0.5f * (ball.y - home.y);
            break;
        }
        // The goal area is the keeper's: the deepest line holds 7 m out (about the goal area's
        // edge and a stride), clear of his goal kicks and his dives.
        ax = std::max(ax, -(pitch.halfLength - kDeepestLineMetres));
    }
    ax = std::clamp(ax, -pitch.halfLength + 1.0f, pitch.halfLength - 1.0f);
    z = std::clamp(z, -pitch.halfWidth + 1.0f, pitch.halfWidth - 1.0f);
    return {ax * attack, z};
}

float laneClearance(glm::vec2 from, glm::vec2 to, std::span<const glm::vec2> rivals) {
    const glm::vec2 d = to - from;
    const float len2 = glm::dot(d, d);
    float best = kFar;
    if (len2 <= 0.0f)
        return best;
    for (const glm::vec2& r : rivals) {
        const float s = glm::dot(r - from, d) / len2;
        if (s <= 0.0f || s >= 1.0f)
            continue;
        best = std::min(best, glm::length(r - (from + d * s)));
    }
    return best;
}

float nearestRival(glm::vec2 p, std::span<const glm::vec2> rivals) {
    float best = kFar;
    for (const glm::vec2& r : rivals)
        best = std::min(best, glm::length(r - p));
    return best;
}

int choosePass(glm::vec2 carrier, float attack, std::span<const glm::vec2> mates,
               std::span<const glm::vec2> rivals, bool pressed, const PassChoice& choice) {
    const float ownSpace = nearestRival(carrier, rivals);
    int best = -1;
    float bestScore = -kFar;
    for (std::size_t i = 0; i < mates.size(); ++i) {
        const glm::vec2 m = mates[i];
        const float len = glm::length(m - carrier);
        if (len < choice.minLength || len > choice.maxLength)
            continue;
        // A longer ball is in the air longer: it wants a wider lane.
        if (laneClearance(carrier, m, rivals) < choice.minClearance + len * 0.03f)
            continue;
        const float space = nearestRival(m, rivals);
        if (space < kReceiverSpace)
            continue;
        const float gain = (m.x - carrier.x) * attack;
        if (!pressed && (gain < kMinGainUnpressed || space < ownSpace + kFreerMargin))
            continue;
        const float score = std::min(space, 8.0f) + 0.5f * gain - 0.1f * len;
        if (score > bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace game::tactics
