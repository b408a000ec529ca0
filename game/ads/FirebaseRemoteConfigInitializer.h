#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "game/ads/RemoteConfigAdsData.h"
#include "game/services/GameEventAsset.h"
#include "platform/RemoteConfig.h"

namespace game {

/// Fetches the remote configuration once it is started by OnFirebaseRemoteConfigAdded, writes
/// the remote switches into the shared asset, and keeps them current on update notices.
class FirebaseRemoteConfigInitializer : public engine::Component {
public:
    bool _isRemoteConfigInitialized = false;
    RemoteConfigAdsData* remoteConfigAdsData = nullptr;
    OnFirebaseRemoteConfigAdded* FirebaseRemoteConfigAddedEvent = nullptr;
    OnFirebaseAnalyticsAdded* FirebaseAnalyticsAddedEvent = nullptr;
    static inline engine::PerEngine<engine::Ref<FirebaseRemoteConfigInitializer>> Instance;
    bool isInitialized = false;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void InitializeFirebase_RemoteConfig();
    void FetchDataAsync();
    void FetchRemoteConfigData() { FetchDataAsync(); }
    /// `finished`: the fetch task ended (the stand-in always ends its task).
    void FetchComplete(bool finished);
    void UpdateRemoteData();
    void ConfigUpdateListenerEventHandler(const platform::ConfigUpdate& args);

    /// The values the stand-in server ships with: every switch of `data` by its key name,
    /// "VersionUpdate" and "InternetWarning".
    static nlohmann::json serverTemplate(const RemoteConfigAdsData& data);

private:
    GameEventListener listen_;
    engine::Subscription updates_;
};

} // namespace game
