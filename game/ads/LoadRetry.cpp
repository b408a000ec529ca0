/*
 * Turns a failed ad load into a delayed new attempt and judges whether a load succeeded.
 * retryFailedLoad checks the limit, works out the delay and passes it to scheduleRetry, which
 * starts a routine that waits and then calls the controller's load. The count and the pending
 * handle belong to the caller, so nothing is kept here between calls.
 */
#include "game/ads/LoadRetry.h"

#include "engine/core/Log.h"
#include "platform/ads/AdSdk.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// The parameters are taken by value because the routine outlives the call that started it.
engine::Routine retryAfter(double delayS, RetryClock clock, std::function<void()> load) {
    if (clock == RetryClock::Real)
        co_await engine::wait::realSeconds(delayS);
    else
        co_await engine::wait::seconds(delayS);
    load();
}

} // namespace

// A draw of 0.4 gives 2.4 s for attempt 1 and 8.4 s for attempt 3; from attempt 6 on the result is
// 64.
double retryDelaySeconds(int attempt) {
    // The sum is exact in double (a power of two and a float draw), so callers that keep it as a
    // float get the float sum.
    return std::min(std::pow(2.0, attempt) + static_cast<double>(platform::AdSdk::randomRange(0.0f, 1.0f)),
                    64.0);
}

void scheduleRetry(engine::Component& owner, engine::RoutineHandle& pending, double delayS, RetryClock clock,
                   std::function<void()> load) {
    // Without this stop the earlier wait would run on and load a second time.
    owner.stopRoutine(pending);
    pending = owner.startRoutine(retryAfter(delayS, clock, std::move(load)));
}

template <class Delay>
bool retryFailedLoad(engine::Component& owner, engine::RoutineHandle& pending, std::int32_t& count,
                     const AdRetryRules& rules, const std::function<void(Delay)>& say,
                     std::function<void()> load) {
    if (retriesUsedUp(count, rules.limit)) {
        engine::Log::error(rules.giveUp);
        return false;
    }
    // Counting comes first, so the first retry uses attempt 1.
    ++count;
    // Narrowing happens before both uses, so the delay that is logged is the delay that is waited.
    const Delay delay = static_cast<Delay>(retryDelaySeconds(count));
    say(delay);
    scheduleRetry(owner, pending, static_cast<double>(delay), rules.clock, std::move(load));
    return true;
}

// The precisions the controllers keep their delays in.
template bool retryFailedLoad<float>(engine::Component&, engine::RoutineHandle&, std::int32_t&,
                                     const AdRetryRules&, const std::function<void(float)>&,
                                     std::function<void()>);
// The template's body is in this source file, so a caller using another Delay type would fail to
// link.
template bool retryFailedLoad<double>(engine::Component&, engine::RoutineHandle&, std::int32_t&,
                                      const AdRetryRules&, const std::function<void(double)>&,
                                      std::function<void()>);

// The error is checked first, so an answer with both an error and an ad counts as a failure.
bool loadBroughtAd(const platform::AdError* error, const std::shared_ptr<platform::FullScreenAd>& ad,
                   const AdLoadTexts& texts) {
    if (error) {
        engine::Log::error(texts.failed + error->text());
        return false;
    }
    if (!ad) {
        engine::Log::error(texts.noAd ? std::string(texts.noAd) : std::string(texts.failed));
        return false;
    }
    engine::Log::info(texts.loaded);
    return true;
}

} // namespace game
