#pragma once
#include "engine/core/Component.h"

#include <functional>
#include <optional>
#include <string>

namespace game {

/// Wraps the consent module: refreshes the consent information, shows the consent form when
/// consent is required and not given (the game stands still behind it) and reports the outcome.
class ConsentController : public engine::Component {
public:
    /// Completion: the error message, or null on success.
    using Done = std::function<void(const std::string* error)>;

    /// The module's status is obtained or not required.
    bool CanRequestAds() const;
    /// Refreshes consent and, when needed, shows the form; `onComplete` runs once.
    void GatherConsent(Done onComplete);
    void ShowPrivacyOptionsForm(Done onComplete);
    void ResetConsentInformation();
    /// Logs `message` when it is not empty.
    void UpdateErrorPopup(const std::string* message);

    /// The time scale in force when the form paused the game; empty when the form did not pause
    /// it. The ad controller puts it back when consent is done (and clears it).
    std::optional<float> timeScaleBeforeForm;
};

} // namespace game
