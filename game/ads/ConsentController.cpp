/*
 * Runs the consent flow and reports its outcome through one completion chain. GatherConsent
 * refreshes the consent information, then either finishes at once or freezes the game and hands
 * over to the consent form; the privacy options form ends in the same kind of chain. The time
 * scale is set to 0 here but not restored here: the previous value waits in timeScaleBeforeForm
 * for the ad controller.
 */
#include "game/ads/ConsentController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ads/AdsController.h"
#include "platform/ads/Consent.h"

#include <memory>
#include <utility>

namespace game {
namespace {

// The completion chain: the caller's callback first, then the error popup (only the popup when
// there is no callback).
ConsentController::Done chainOf(engine::Ref<ConsentController> self, ConsentController::Done onComplete) {
    // The reference is tested after the callback has run, since the controller may be gone by the
    // time the module answers; the caller still gets its result then.
    return [self = std::move(self), onComplete = std::move(onComplete)](const std::string* error) {
        if (onComplete)
            onComplete(error);
        if (self)
            self->UpdateErrorPopup(error);
    };
}

} // namespace

bool ConsentController::CanRequestAds() const { return platform::ConsentInformation::canRequestAds(); }

void ConsentController::GatherConsent(Done onComplete) {
    engine::Log::info("Gathering consent.");
    platform::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    request.debugSettings.debugGeography = platform::DebugGeography::Disabled;
    request.debugSettings.testDeviceHashedIds = AdsController::TestDeviceIds;
    engine::Ref<ConsentController> self = this;
    Done chain = chainOf(self, std::move(onComplete));
    // Each path through this callback calls the chain once: with the update error, with the form's
    // result, or with null when no form is needed.
    platform::ConsentInformation::update(request, [self, chain](const platform::FormError* updateError) {
        if (updateError) {
            chain(&updateError->message);
            return;
        }
        // Read inside the callback, so it is the status after the refresh and not the one from
        // before.
        const auto status = platform::ConsentInformation::status();
        if (status != platform::ConsentStatus::Obtained && status != platform::ConsentStatus::NotRequired) {
            engine::Log::info("[consent form]");
            // The game stands still behind the form; the pace it had is kept to be put back.
            if (self && !self->timeScaleBeforeForm)
                self->timeScaleBeforeForm = engine::Time::timeScale();
            engine::Time::setTimeScale(0.0f);
            platform::ConsentForm::loadAndShowIfRequired([chain](const platform::FormError* formError) {
                chain(formError ? &formError->message : nullptr);
            });
            return;
        }
        chain(nullptr);
    });
}

// Unlike GatherConsent, this leaves the time scale alone.
void ConsentController::ShowPrivacyOptionsForm(Done onComplete) {
    engine::Log::info("Showing privacy options form.");
    Done chain = chainOf(this, std::move(onComplete));
    platform::ConsentForm::showPrivacyOptions(
        [chain](const platform::FormError* error) { chain(error ? &error->message : nullptr); });
}

void ConsentController::ResetConsentInformation() { platform::ConsentInformation::reset(); }

// Null means success and an empty text has nothing to say, so neither writes a log line.
void ConsentController::UpdateErrorPopup(const std::string* message) {
    if (message && !message->empty())
        engine::Log::error(*message);
}

} // namespace game
