#pragma once
#include "engine/core/Component.h"
#include "engine/core/Trace.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace game {

/// What every game sender does with an analytics event: first the engine's own analytics
/// (with `engineParams`), then the backend through `FirebaseHandler::SendEvents` when the
/// handler exists (the backend takes plain names).
void sendAnalyticsEvent(std::string_view name, std::initializer_list<engine::TraceField> engineParams = {});

/// For scene bindings: sends any event name.
class PushAnalytics : public engine::Component {
public:
    void PushEvent(const std::string& str) { sendAnalyticsEvent(str); }
};

} // namespace game
