#pragma once
#include "engine/core/Component.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "game/services/GameEventAsset.h"

#include <string>

namespace game {

/// Configures analytics (once) and hands on to crash reports. Events reach the backend's
/// durable outbox through `LogFirebaseEvent` once it is initialised.
class FirebaseAnalyticsInitializer : public engine::Component {
public:
    OnFirebaseAnalyticsAdded* FirebaseAnalyticsAddedEvent = nullptr;
    OnFirebaseCrashlyticsAdded* FirebaseCrashlyticsAddedEvent = nullptr;
    static inline engine::PerEngine<engine::Ref<FirebaseAnalyticsInitializer>> Instance;
    bool isInitialized = false;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    void InitializeFirebase_Analytics();
    void LogFirebaseEvent(const std::string& eventName);
    void LogFirebaseEvent(const std::string& eventName, const std::string& parameterName,
                          const std::string& parameterValue);

private:
    GameEventListener listen_;
};

} // namespace game
