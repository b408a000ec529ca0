/*
 * Keeps the consent status that decides whether ads may be requested, and shows the form that
 * changes it. The state is one ConsentState per engine, reached through cs(). The working order is
 * update(), which takes over the configured status after a short delay, then
 * loadAndShowIfRequired(), which opens the form only when that status is Required. A button, or a
 * timer in a headless run, leads to answer(), which sets the status and lets finishForm() take the
 * form down. Callers get their results through AdSdk::post, not by a direct call.
 */
#include "platform/ads/Consent.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PerEngine.h"
#include "engine/ui/Widgets.h"
#include "platform/Platform.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/AdUi.h"

#include <optional>

namespace platform {
namespace {

constexpr double kUpdateLatencyS = 0.2;
// A headless run answers the form after this long, so that the pause behind it is visible.
constexpr double kAnswerDelayS = 1.0;
// Higher than the 1000 of the full-screen card in HouseAdView.cpp, so the form lies over an open
// ad.
constexpr int kFormSortOrder = 1100;

// `form`, `pending` and `subs` belong together: openForm() fills them and finishForm() empties
// them. `updated` turns true only when an update succeeds, and reset() clears it.
struct ConsentState {
    ConsentSettings settings;
    bool settingsRead = false;
    bool updated = false;
    ConsentStatus status = ConsentStatus::Unknown;
    ConsentRequestParameters lastRequest;
    engine::Ref<engine::GameObject> form;
    ConsentForm::Done pending;
    engine::SubscriptionBag subs;
};

// The current engine's consent (each engine is one device).
ConsentState& cs() { return engine::state<ConsentState>(); }

// Starts from a fresh ConsentSettings, so a key that is missing or has an unknown value falls back
// to its default instead of keeping the previous one. The live status is untouched until an update
// copies it.
void readSettings() {
    ConsentState& s = cs();
    // Set before the section is checked, so a malformed section is not parsed again on each call
    // of settings().
    s.settingsRead = true;
    ConsentSettings out;
    const nlohmann::json c =
        Platform::section("consent", {"status", "answer", "formFails", "privacyOptions"});
    if (!c.is_object()) {
        engine::Log::warning("consent: the 'consent' section should be an object; using the defaults");
        s.settings = out;
        return;
    }
    const std::string st = readString(c, "consent", "status", "notRequired");
    if (st == "unknown")
        out.status = ConsentStatus::Unknown;
    else if (st == "required")
        out.status = ConsentStatus::Required;
    else if (st == "obtained")
        out.status = ConsentStatus::Obtained;
    else if (st != "notRequired")
        engine::Log::warning(
            engine::str("consent: 'consent.status' is '", st,
                        "'; expected unknown, required, notRequired or obtained; using notRequired"));
    const std::string ans = readString(c, "consent", "answer", "accept");
    if (ans == "accept" || ans == "decline" || ans == "close")
        out.answer = ans;
    else
        engine::Log::warning(engine::str("consent: 'consent.answer' is '", ans,
                                         "'; expected accept, decline or close; using accept"));
    out.formFails = readBool(c, "consent", "formFails", out.formFails);
    out.privacyOptions = readBool(c, "consent", "privacyOptions", out.privacyOptions);
    s.settings = out;
}

void finishForm(const FormError* error) {
    ConsentState& s = cs();
    if (s.form)
        engine::GameObject::destroy(s.form.get());
    s.form = nullptr;
    s.subs.clear();
    // The state is emptied before `done` is posted, so the callback may open another form. A
    // moved-from std::function has an unspecified value, hence the explicit null that follows.
    auto done = std::move(s.pending);
    s.pending = nullptr;
    // Copied because the caller's error need not live until the posted callback runs. The pointer
    // given to `done` is good only during that call.
    std::optional<FormError> err;
    if (error)
        err = *error;
    AdSdk::post(0.0, [done, err] {
        if (done)
            done(err ? &*err : nullptr);
    });
}

void openForm(ConsentForm::Done done) {
    ConsentState& s = cs();
    if (s.form) { // one form at a time; a second caller hears the same dismissal
        // Each further caller wraps the callbacks before it, so with callers A, B and C the
        // dismissal reaches them in that order, all with the same error.
        auto first = std::move(s.pending);
        s.pending = [first, done](const FormError* e) {
            if (first)
                first(e);
            if (done)
                done(e);
        };
        return;
    }
    s.pending = std::move(done);
    AdSdk::trace("consent", "formShown", "");
    engine::AwakeBatch batch;
    engine::GameObject* root = adui::overlayCanvas("ConsentForm", kFormSortOrder, {0.0f, 0.0f, 0.0f, 0.7f});
    engine::GameObject* card = adui::panel("ConsentCard", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {720.0f, 420.0f},
                                           {0.96f, 0.96f, 0.97f, 1.0f});
    auto* title = adui::label("ConsentTitle", card, {0.5f, 1.0f}, {0.0f, -50.0f}, {660.0f, 50.0f},
                              "Your privacy matters", 34);
    title->color = {0.1f, 0.1f, 0.15f, 1.0f};
    title->bold = true;
    auto* body = adui::label("ConsentBody", card, {0.5f, 0.5f}, {0.0f, 30.0f}, {660.0f, 150.0f},
                             "Top Bins and its ad partners would like to use data from this device\n"
                             "to show ads that suit you and to measure them.\n"
                             "You can change your choice later in the privacy options.",
                             20);
    body->color = {0.2f, 0.2f, 0.25f, 1.0f};
    // The two choices sit 300 units apart and are 260 wide, which leaves a gap of 40 between them.
    auto* yes = adui::button("Consent", card, {0.5f, 0.0f}, {-150.0f, 70.0f}, {260.0f, 64.0f}, "Consent",
                             {0.15f, 0.45f, 0.85f, 1.0f});
    auto* no = adui::button("Do not consent", card, {0.5f, 0.0f}, {150.0f, 70.0f}, {260.0f, 64.0f},
                            "Do not consent", {0.45f, 0.45f, 0.5f, 1.0f});
    auto* closeBtn = adui::button("ConsentFormClose", card, {1.0f, 1.0f}, {-30.0f, -30.0f}, {44.0f, 44.0f},
                                  "X", {0.6f, 0.6f, 0.65f, 1.0f});
    s.subs.add(yes->onClick.subscribe([] { ConsentForm::answer("accept"); }));
    s.subs.add(no->onClick.subscribe([] { ConsentForm::answer("decline"); }));
    s.subs.add(closeBtn->onClick.subscribe([] { ConsentForm::answer("close"); }));
    // From here on showing() is true and answer() takes effect.
    s.form = root;
    if (engine::Application::isHeadless()) {
        // The timer remembers which form it was set for. If that one is gone and another is open
        // when it fires, the comparison fails and the newer form is left alone.
        engine::Ref<engine::GameObject> form = root;
        AdSdk::post(kAnswerDelayS, [form] {
            if (form && form.get() == cs().form.get())
                ConsentForm::answer(cs().settings.answer);
        });
    }
}

} // namespace

const char* consentStatusName(ConsentStatus s) {
    switch (s) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
    }
    return "Unknown";
}

const ConsentSettings& ConsentInformation::settings() {
    if (!cs().settingsRead)
        readSettings();
    return cs().settings;
}

void ConsentInformation::reloadSettings() { readSettings(); }

ConsentStatus ConsentInformation::status() { return cs().status; }

// Unknown counts as no, so ads stay off until the first successful update.
bool ConsentInformation::canRequestAds() {
    const auto s = cs().status;
    return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}

PrivacyOptionsRequirementStatus ConsentInformation::privacyOptionsRequirement() {
    if (!cs().updated)
        return PrivacyOptionsRequirementStatus::Unknown;
    return settings().privacyOptions ? PrivacyOptionsRequirementStatus::Required
                                     : PrivacyOptionsRequirementStatus::NotRequired;
}

const ConsentRequestParameters& ConsentInformation::lastRequest() { return cs().lastRequest; }

void ConsentInformation::update(const ConsentRequestParameters& request, const Done& done) {
    // Called for its side effect: the posted step reads s.settings directly, so the section must
    // have been read by then.
    settings();
    // Stored before the network is checked, so a failed update is recorded here too.
    cs().lastRequest = request;
    AdSdk::trace("consent", "update", "");
    AdSdk::post(kUpdateLatencyS, [done] {
        ConsentState& s = cs();
        if (!Platform::networkUp()) {
            FormError e{2, "No network: the consent information could not be updated"};
            AdSdk::trace("consent", "updateFailed", "", nullptr);
            if (done)
                done(&e);
            return;
        }
        // An answer given earlier in this run stands; otherwise the region's requirement does.
        if (!s.updated || s.status == ConsentStatus::Unknown)
            s.status = s.settings.status;
        // Set after the test above, which needs the old value. With "required" configured, the
        // first update gives Required; once the player accepts, a second update keeps Obtained.
        s.updated = true;
        AdSdk::trace("consent", "updated", "");
        if (done)
            done(nullptr);
    });
}

// The status stays Unknown until the next update brings in the configured one. Settings, the last
// request and an open form are left as they are.
void ConsentInformation::reset() {
    ConsentState& s = cs();
    AdSdk::trace("consent", "reset", "");
    s.status = ConsentStatus::Unknown;
    s.updated = false;
}

// An Unknown status also ends here without a form and without an error, so update() has to finish
// first.
void ConsentForm::loadAndShowIfRequired(Done done) {
    ConsentState& s = cs();
    if (s.status != ConsentStatus::Required) {
        AdSdk::post(0.0, [done] {
            if (done)
                done(nullptr);
        });
        return;
    }
    if (ConsentInformation::settings().formFails) {
        AdSdk::trace("consent", "formFailed", "");
        AdSdk::post(0.0, [done] {
            FormError e{1, "The consent form could not be loaded"};
            if (done)
                done(&e);
        });
        return;
    }
    openForm(std::move(done));
}

// Unlike loadAndShowIfRequired(), not needing a form is an error here: code 3, also before the
// first update. The load failure is tested first, so code 1 wins when both apply.
void ConsentForm::showPrivacyOptions(Done done) {
    if (ConsentInformation::settings().formFails) {
        AdSdk::post(0.0, [done] {
            FormError e{1, "The privacy options form could not be loaded"};
            if (done)
                done(&e);
        });
        return;
    }
    if (ConsentInformation::privacyOptionsRequirement() != PrivacyOptionsRequirementStatus::Required) {
        AdSdk::post(0.0, [done] {
            FormError e{3, "Privacy options are not required"};
            if (done)
                done(&e);
        });
        return;
    }
    openForm(std::move(done));
}

bool ConsentForm::showing() { return static_cast<bool>(cs().form); }

// Does nothing when no form is open. Any word other than "accept" or "decline" dismisses the form
// and keeps the status, so closing the privacy options after an earlier consent leaves it
// Obtained.
void ConsentForm::answer(const std::string& how) {
    ConsentState& s = cs();
    if (!s.form)
        return;
    AdSdk::trace("consent", how.c_str(), "");
    if (how == "accept")
        s.status = ConsentStatus::Obtained;
    else if (how == "decline")
        s.status = ConsentStatus::Required; // no consent: ads may not be requested
    finishForm(nullptr);
}

} // namespace platform
