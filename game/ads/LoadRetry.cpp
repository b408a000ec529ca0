#include "game/ads/LoadRetry.h"

#include "platform/ads/AdSdk.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

engine::Routine retryAfter(double delayS, RetryClock clock, std::function<void()> load) {
    if (clock == RetryClock::Real)
        co_await engine::wait::realSeconds(delayS);
    else
        co_await engine::wait::seconds(delayS);
    load();
}

} // namespace

double retryDelaySeconds(int attempt) {
    // The sum is exact in double (a power of two and a float draw), so callers that keep it as a
    // float get the float sum.
    return std::min(std::pow(2.0, attempt) + static_cast<double>(platform::AdSdk::randomRange(0.0f, 1.0f)),
                    64.0);
}

void scheduleRetry(engine::Component& owner, engine::RoutineHandle& pending, double delayS, RetryClock clock,
                   std::function<void()> load) {
    owner.stopRoutine(pending);
    pending = owner.startRoutine(retryAfter(delayS, clock, std::move(load)));
}

} // namespace game
