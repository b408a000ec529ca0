/*
 * Asks the backend for a dependency check when its event is raised and, if the answer is
 * Available, opens SendEvents and raises the analytics event. An analytics event passes two gates
 * on its way out: isFirebaseEnabled here, then isInitialized in FirebaseAnalyticsInitializer.
 */
#include "game/services/FirebaseHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/Trace.h"
#include "game/services/FirebaseAnalyticsInitializer.h"
#include "platform/Backend.h"

namespace game {

void FirebaseHandler::awake() { (void)engine::claimSingleInstance(this, instance); }

void FirebaseHandler::onEnable() {
    listen_.listen(FirebaseAddedEvent, [this] { InitilizedFirebase(); });
}

void FirebaseHandler::onDisable() { listen_.stop(); }

void FirebaseHandler::InitilizedFirebase() {
    engine::Log::error("Firebase Trigger");
    // The callback holds a Ref instead of using `this`, since the handler may be gone when the
    // answer comes; the result is then traced and dropped.
    engine::Ref<FirebaseHandler> self(this);
    platform::checkDependencies([self](platform::DependencyStatus status) {
        FirebaseHandler* h = self.get();
        TB_TRACE("DependencyCheck", {"status", engine::Trace::v(platform::dependencyStatusName(status))});
        if (!h)
            return;
        if (status != platform::DependencyStatus::Available) {
            engine::Log::error(engine::str("Could not resolve all Firebase dependencies: ",
                                           platform::dependencyStatusName(status)));
            return;
        }
        // Must come before the raise, so that listeners can already use SendEvents.
        h->isFirebaseEnabled = true;
        if (h->OnFirebaseAnalyticsAddedEvent)
            h->OnFirebaseAnalyticsAddedEvent->InvokeEvent();
    });
}

void FirebaseHandler::SendEvents(const std::string& event) {
    if (!isFirebaseEnabled)
        return;
    if (FirebaseAnalyticsInitializer* a = FirebaseAnalyticsInitializer::Instance.get())
        a->LogFirebaseEvent(event);
}

} // namespace game
