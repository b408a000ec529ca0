#pragma once
// The consent module that comes with the ad SDK (stand-in). It keeps the user's consent status,
// refreshes it from a request, and shows the consent form: a real panel over the game with the
// buttons "Consent" and "Do not consent". Callbacks arrive on the main thread on a later frame.
//
// Configured by the `consent` section of `--platform FILE`:
//   status ("unknown" | "required" | "notRequired" | "obtained"; default "notRequired"),
//   answer ("accept" | "decline" | "close": what a headless run answers the form, after a short
//   delay; default "accept"), formFails (bool), privacyOptions (bool: the privacy options entry
//   point is required).
// An update needs the network; without it the update fails and the status stays as it was.
// Traced as "Ad" events with format "consent".
#include <functional>
#include <string>
#include <vector>

namespace platform {

/// Not yet determined 0, not required 1, required 2, obtained 3.
enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
/// "Unknown", "NotRequired", "Required", "Obtained".
const char* consentStatusName(ConsentStatus s);

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

/// An error of the module: a message text.
struct FormError {
    int code = 0;
    std::string message;
};

enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };

struct ConsentSettings {
    ConsentStatus status = ConsentStatus::NotRequired;
    std::string answer = "accept";
    bool formFails = false;
    bool privacyOptions = false;
};

class ConsentInformation {
public:
    using Done = std::function<void(const FormError* error)>;
    static ConsentStatus status();
    /// The status is obtained or not required.
    static bool canRequestAds();
    static PrivacyOptionsRequirementStatus privacyOptionsRequirement();
    /// Refreshes the status for `request`; `done` gets an error (no network) or null.
    static void update(const ConsentRequestParameters& request, const Done& done);
    /// Forgets the stored answer: the status goes back to the configured one.
    static void reset();
    /// The request of the last update (tests read the test devices from it).
    static const ConsentRequestParameters& lastRequest();
    static const ConsentSettings& settings();
    /// Re-reads the `consent` section (after `Platform::load`; tests call it).
    static void reloadSettings();
};

class ConsentForm {
public:
    using Done = std::function<void(const FormError* error)>;
    /// Shows the form when the status is required; `done` runs when it is dismissed (with the
    /// form's error, or null), or on the next frame when no form was needed.
    static void loadAndShowIfRequired(Done done);
    /// Shows the form again for the privacy options (when they are required).
    static void showPrivacyOptions(Done done);
    /// Whether the form is on the screen.
    static bool showing();
    /// Answers the open form as the player would ("accept", "decline", "close").
    static void answer(const std::string& how);
};

} // namespace platform
