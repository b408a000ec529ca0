/*
 * Sets up analytics the first time its event is raised, then raises the crash-report event so that
 * the next service can start. Until that set-up has run, both log overloads write to the log and
 * send nothing. The subscription lasts from onEnable to onDisable, while isInitialized outlasts
 * both.
 */
#include "game/services/FirebaseAnalyticsInitializer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "platform/Backend.h"

namespace game {

namespace {
// 30 minutes, that is 1800 seconds.
constexpr double kSessionTimeoutSeconds = 30.0 * 60.0;

void traceBackendEvent(const std::string& name) {
    TB_TRACE("AnalyticsEvent", {"name", engine::Trace::v(name)},
             {"destination", engine::Trace::v("backend")});
}
} // namespace

void FirebaseAnalyticsInitializer::awake() {
    // A second copy asks for its own destruction and leaves Instance on the first one.
    if (Instance && Instance.get() != this) {
        engine::GameObject::destroy(this);
        return;
    }
    Instance = this;
}

void FirebaseAnalyticsInitializer::onEnable() {
    listen_.listen(FirebaseAnalyticsAddedEvent, [this] { InitializeFirebase_Analytics(); });
}

void FirebaseAnalyticsInitializer::onDisable() { listen_.stop(); }

void FirebaseAnalyticsInitializer::InitializeFirebase_Analytics() {
    // The analytics event can be raised again later in a run; stopping here also keeps the
    // crash-report event from being raised twice.
    if (isInitialized)
        return;
    engine::Log::error("Analytics Trigger");
    (void)platform::Analytics::setCollectionEnabled(true);
    platform::Analytics::setUserProperty("sign_up_method", "Google");
    platform::Analytics::setSessionTimeout(kSessionTimeoutSeconds);
    // Set before the next event goes out, so a listener that logs from inside that call already
    // gets through.
    isInitialized = true;
    if (FirebaseCrashlyticsAddedEvent)
        FirebaseCrashlyticsAddedEvent->InvokeEvent();
}

void FirebaseAnalyticsInitializer::LogFirebaseEvent(const std::string& eventName) {
    engine::Log::info(" " + eventName);
    if (!isInitialized)
        return;
    platform::Analytics::logEvent(eventName);
    traceBackendEvent(eventName);
}

void FirebaseAnalyticsInitializer::LogFirebaseEvent(const std::string& eventName,
                                                    const std::string& parameterName,
                                                    const std::string& parameterValue) {
    engine::Log::info(" " + eventName);
    if (!isInitialized)
        return;
    // The inner braces make a one-entry object: "level" and "3" become {"level": "3"}, with the
    // value kept as a string.
    platform::Analytics::logEvent(eventName, nlohmann::json{{parameterName, parameterValue}});
    traceBackendEvent(eventName);
}

} // namespace game
