#pragma once
// The load and retry steps the full-screen ad controllers share. A load asks the SDK for one ad
// and hands the answer back to its controller unless that has gone meanwhile; its completion is
// judged in one place (an error, no ad, or an ad). A failed load is retried after an exponential
// back-off of 2^n seconds plus up to one second drawn from the ads' own random stream (so retries
// never move the game's course), capped at 64 s, with one pending retry per controller and a
// limit of retries after consecutive failures. Each controller keeps its own fields, limit and
// log lines; only the steps are here.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "platform/ads/AdSdk.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace game {

/// The wait before retry `attempt` (1 for the first): 2^attempt + [0, 1) seconds, at most 64.
double retryDelaySeconds(int attempt);

/// Which clock a retry waits on: the game's (stops with the time scale) or the real one.
enum class RetryClock { Game, Real };

/// Runs `load` on `owner` after `delayS` on `clock`, replacing the retry `pending` held.
void scheduleRetry(engine::Component& owner, engine::RoutineHandle& pending, double delayS, RetryClock clock,
                   std::function<void()> load);

/// True once `count` retries have used up `limit`: the next failure gives up.
inline bool retriesUsedUp(std::int32_t count, std::int32_t limit) { return count >= limit; }

/// How one controller retries a failed load.
struct AdRetryRules {
    std::int32_t limit; ///< retries after consecutive failures
    RetryClock clock;   ///< what the wait runs on
    const char* giveUp; ///< the error line once the limit is reached
};

/// One retry of a failed load: once `count` has used up the rules' limit, writes their give-up
/// line and returns false. Otherwise counts the retry, hands the back-off delay (as `Delay`, the
/// precision the controller keeps and logs it in) to `say`, and schedules `load` after it on
/// `owner` in place of the retry `pending` held; returns true.
template <class Delay>
bool retryFailedLoad(engine::Component& owner, engine::RoutineHandle& pending, std::int32_t& count,
                     const AdRetryRules& rules, const std::function<void(Delay)>& say,
                     std::function<void()> load);

/// What a controller logs about a load's completion.
struct AdLoadTexts {
    const char* failed; ///< error line, followed by the SDK's error text
    const char* noAd;   ///< error line for an answer without error or ad; null: a failure with no text
    const char* loaded; ///< information line for an ad
};

/// Judges a load's completion and logs it per `texts`: true when it brought an ad to keep.
bool loadBroughtAd(const platform::AdError* error, const std::shared_ptr<platform::FullScreenAd>& ad,
                   const AdLoadTexts& texts);

/// Asks the SDK for one ad of `format` for `unit` with a default request; the answer goes to
/// `done` of `owner` unless the controller has been destroyed meanwhile.
template <class Controller>
void requestFullScreenAd(Controller& owner, platform::AdFormat format, const std::string& unit,
                         void (Controller::*done)(std::shared_ptr<platform::FullScreenAd>,
                                                  const platform::AdError*)) {
    engine::Ref<Controller> self = &owner;
    platform::FullScreenAd::load(
        format, unit, platform::AdRequest{},
        [self, done](std::shared_ptr<platform::FullScreenAd> ad, const platform::AdError* e) {
            if (self)
                (self.get()->*done)(std::move(ad), e);
        });
}

} // namespace game
