/*
 * Raises the first event of the services chain after a delay, and the remote-config event when
 * analytics is first announced.
 */
#include "game/services/ServicesStarter.h"

namespace game {

void ServicesStarter::onEnable() {
    listen_.listen(FirebaseAnalyticsAddedEvent, [this] { analyticsAdded(); });
}

void ServicesStarter::onDisable() { listen_.stop(); }

void ServicesStarter::start() {
    // raiseLater relies on this null check when it uses the pointer after its wait.
    if (raiseFirebaseAdded && FirebaseAddedEvent)
        startRoutine(raiseLater());
}

engine::Routine ServicesStarter::raiseLater() {
    co_await engine::wait::realSeconds(delaySeconds);
    FirebaseAddedEvent->InvokeEvent();
}

void ServicesStarter::analyticsAdded() {
    // The remote-config initialiser raises OnFirebaseAnalyticsAdded again after each fetch.
    if (remoteRaised_)
        return;
    // Set before the raise, so a nested analytics event cannot raise it twice.
    remoteRaised_ = true;
    if (FirebaseRemoteConfigAddedEvent)
        FirebaseRemoteConfigAddedEvent->InvokeEvent();
}

} // namespace game
