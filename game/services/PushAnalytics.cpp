/*
 * Forwards an analytics event to the engine with its parameters, then by name alone to the backend
 * handler if one exists.
 */
#include "game/services/PushAnalytics.h"

#include "engine/core/Application.h"
#include "game/services/FirebaseHandler.h"

namespace game {

void sendAnalyticsEvent(std::string_view name, std::initializer_list<engine::TraceField> engineParams) {
    engine::Application::analyticsEvent(name, engineParams);
    if (FirebaseHandler* h = FirebaseHandler::instance.get())
        h->SendEvents(std::string(name));
}

} // namespace game
