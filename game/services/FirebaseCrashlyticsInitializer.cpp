/*
 * Installs crash reporting the first time its event is raised, then raises the ads event to carry
 * the chain on. Repeat raises stop at isInitialized.
 */
#include "game/services/FirebaseCrashlyticsInitializer.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "platform/Backend.h"

namespace game {

void FirebaseCrashlyticsInitializer::onEnable() {
    listen_.listen(FirebaseCrashlyticsAddedEvent, [this] { InitializeFirebase_Crashlytics(); });
}

void FirebaseCrashlyticsInitializer::onDisable() { listen_.stop(); }

void FirebaseCrashlyticsInitializer::InitializeFirebase_Crashlytics() {
    if (isInitialized)
        return;
    engine::Log::error("Crashlytics Trigger");
    // Passes the scene active at this moment; it is not updated here when scenes change.
    platform::CrashReports::setScene(engine::SceneManager::activeSceneName());
    platform::CrashReports::install();
    isInitialized = true;
    if (AdsInitializerAddedEvent)
        AdsInitializerAddedEvent->InvokeEvent();
}

} // namespace game
