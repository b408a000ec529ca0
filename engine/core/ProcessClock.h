#pragma once

namespace engine {

/// Real time since this process started, in seconds: what a player waits from launching the game.
/// Counted from the start of the program's static initialisation, plus the time the system spent
/// loading the program and its libraries before it (the process's own run and wait time, from the
/// scheduler's accounts where the system keeps them; without them that part counts as 0).
/// Any thread; never goes backwards.
double processSeconds();

} // namespace engine
