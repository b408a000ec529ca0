#pragma once
#include "engine/core/Component.h"
#include "game/services/GameEventAsset.h"

namespace game {

/// Configures crash reports (once): fatal signals and uncaught exceptions write a report into
/// crashes/ in the data folder; reports of earlier runs are sent or kept. Then hands on to the ads.
class FirebaseCrashlyticsInitializer : public engine::Component {
public:
    OnFirebaseCrashlyticsAdded* FirebaseCrashlyticsAddedEvent = nullptr;
    OnAdsInitializerAdded* AdsInitializerAddedEvent = nullptr;
    bool isInitialized = false;

    void onEnable() override;
    void onDisable() override;

    void InitializeFirebase_Crashlytics();

private:
    GameEventListener listen_;
};

} // namespace game
