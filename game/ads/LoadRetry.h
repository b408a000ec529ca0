#pragma once
// The load retries the full-screen ad controllers share: an exponential back-off of 2^n seconds
// plus up to one second drawn from the ads' own random stream (so retries never move the game's
// course), capped at 64 s, with one pending retry per controller.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <functional>

namespace game {

/// The wait before retry `attempt` (1 for the first): 2^attempt + [0, 1) seconds, at most 64.
double retryDelaySeconds(int attempt);

/// Which clock a retry waits on: the game's (stops with the time scale) or the real one.
enum class RetryClock { Game, Real };

/// Runs `load` on `owner` after `delayS` on `clock`, replacing the retry `pending` held.
void scheduleRetry(engine::Component& owner, engine::RoutineHandle& pending, double delayS, RetryClock clock,
                   std::function<void()> load);

} // namespace game
