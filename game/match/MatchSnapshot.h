#pragma once
#include <string>

namespace game {

class CoreGame;

/// The match's picture for the trace: the state, the ball and every player on both sides.
/// The match controller owns one and hands itself over after each frame.
class MatchSnapshot {
public:
    /// The snapshot's fields as one JSON object (state, ball, players), numbers as the trace
    /// writes them.
    static std::string json(const CoreGame& core);
    /// With the trace on, writes a "Snapshot" of `core` each 0.5 s of game time.
    void writeIfDue(const CoreGame& core);

private:
    double next_ = 0.0;
};

} // namespace game
