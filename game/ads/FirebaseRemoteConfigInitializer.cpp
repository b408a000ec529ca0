/*
 * Brings remote switches into the shared ads asset. The added event starts a first fetch and a
 * subscription to update notices; a successful fetch is activated, announced through the analytics
 * event and then written to the asset by UpdateRemoteData. Later notices take the shorter route of
 * activating and writing again. serverTemplate goes the other way and turns an asset into a set of
 * key values. Answers can arrive late, so the fetch and activation callbacks hold a reference and
 * test it before touching the component.
 */
#include "game/ads/FirebaseRemoteConfigInitializer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace game {

void FirebaseRemoteConfigInitializer::awake() {
    // The first instance stays; a later one destroys itself and leaves Instance as it was.
    if (Instance && Instance.get() != this) {
        engine::GameObject::destroy(this);
        return;
    }
    Instance = this;
}

void FirebaseRemoteConfigInitializer::onEnable() {
    // The start event is heard only while the component is enabled. The update subscription is
    // separate: it survives disabling and ends in onDestroy.
    listen_.listen(FirebaseRemoteConfigAddedEvent, [this] { InitializeFirebase_RemoteConfig(); });
}

void FirebaseRemoteConfigInitializer::onDisable() { listen_.stop(); }

// The update handler captures a plain this, so the subscription must not outlive the component.
void FirebaseRemoteConfigInitializer::onDestroy() { updates_.reset(); }

void FirebaseRemoteConfigInitializer::InitializeFirebase_RemoteConfig() {
    if (isInitialized)
        return;
    engine::Log::error("Remote Trigger");
    // Set before anything is started, so a repeated event adds neither a second fetch nor a second
    // subscription. FetchDataAsync can still be called directly to fetch again.
    isInitialized = true;
    FetchDataAsync();
    updates_ = platform::RemoteConfig::onConfigUpdate(
        [this](const platform::ConfigUpdate& u) { ConfigUpdateListenerEventHandler(u); });
}

void FirebaseRemoteConfigInitializer::FetchDataAsync() {
    engine::Log::info("Fetching data...");
    engine::Ref<FirebaseRemoteConfigInitializer> self(this);
    platform::RemoteConfig::fetchAsync(0.0, [self](bool finished) {
        if (auto* s = self.get())
            s->FetchComplete(finished);
    });
}

// finished says that the task ended, not that it worked; success is read from lastFetchStatus. An
// unfinished task returns without raising the analytics event.
void FirebaseRemoteConfigInitializer::FetchComplete(bool finished) {
    if (!finished) {
        engine::Log::error("Retrieval hasn't finished.");
        return;
    }
    const platform::FetchInfo& info = platform::RemoteConfig::info();
    TB_TRACE("RemoteConfigFetch",
             {"status", engine::Trace::v(platform::fetchStatusName(info.lastFetchStatus))});
    if (info.lastFetchStatus == platform::FetchStatus::Success) {
        engine::Ref<FirebaseRemoteConfigInitializer> self(this);
        // Fetched values count once activated, so the flag, the event and the asset update wait
        // for this callback.
        platform::RemoteConfig::activate([self] {
            FirebaseRemoteConfigInitializer* s = self.get();
            if (!s)
                return;
            s->_isRemoteConfigInitialized = true;
            engine::Log::info(engine::str("Remote data loaded and ready (last fetch time ",
                                          platform::RemoteConfig::info().fetchTime, ")."));
            // Raised before UpdateRemoteData, so listeners must not expect the new switches in the
            // asset yet.
            if (s->FirebaseAnalyticsAddedEvent)
                s->FirebaseAnalyticsAddedEvent->InvokeEvent();
            // the raise above may have destroyed nothing of ours, but check again all the same
            if (auto* again = self.get())
                again->UpdateRemoteData();
        });
        return;
    }
    engine::Log::error(engine::str("FetchComplete was unsuccessful\nLastFetchStatus: ",
                                   platform::fetchStatusName(info.lastFetchStatus)));
    // A failed fetch raises the event too, so whoever waits for it goes on. The asset keeps its
    // present switches and _isRemoteConfigInitialized is not set.
    if (FirebaseAnalyticsAddedEvent)
        FirebaseAnalyticsAddedEvent->InvokeEvent();
}

// Overwrites each record's switch with the value under its key name, so records that share a key
// end up alike. Does nothing without an assigned asset.
void FirebaseRemoteConfigInitializer::UpdateRemoteData() {
    RemoteConfigAdsData* d = remoteConfigAdsData;
    if (!d)
        return;
    using platform::RemoteConfig;
    for (auto& e : d->admobAd)
        e.isUsed = RemoteConfig::getBool(keyName(e.key));
    for (auto& e : d->bannerCPAds)
        e.isUsed = RemoteConfig::getBool(keyName(e.key));
    for (auto& e : d->nativeCPAds)
        e.isUsed = RemoteConfig::getBool(keyName(e.key));
    for (auto& e : d->interstitialCPAds)
        e.isUsed = RemoteConfig::getBool(keyName(e.key));
    // The calls from here on come after the loops, so whatever they read from the lists is already
    // new.
    d->AllCPAdStatus();
    d->UpdateVersionStatus(RemoteConfig::getString(keyName(RemoteConfigAdsKey_Other::VersionUpdate)));
    d->InternetWarningStatus(RemoteConfig::getBool(keyName(RemoteConfigAdsKey_Other::InternetWarning)));
    // The forms without an argument read back what was just stored, so the trace shows the asset's
    // values.
    TB_TRACE("RemoteConfigApplied", {"versionUpdate", engine::Trace::v(d->UpdateVersionStatus())},
             {"internetWarning", engine::Trace::v(d->InternetWarningStatus())});
}

void FirebaseRemoteConfigInitializer::ConfigUpdateListenerEventHandler(const platform::ConfigUpdate& args) {
    // A notice with an error ends here; the subscription stays in place for later ones.
    if (!args.error.empty()) {
        engine::Log::error("Error occurred while listening: " + args.error);
        return;
    }
    // The names are joined for the log and trace only: keys A and B give "A, B".
    std::string keys;
    for (const auto& k : args.updatedKeys)
        keys += (keys.empty() ? "" : ", ") + k;
    engine::Log::info("Updated keys: " + keys);
    TB_TRACE("RemoteConfigUpdate", {"keys", engine::Trace::v(keys)});
    engine::Ref<FirebaseRemoteConfigInitializer> self(this);
    // The notice brings key names, not values. After activation UpdateRemoteData reads every
    // switch again rather than just the listed ones, and the analytics event is not raised a
    // second time.
    platform::RemoteConfig::activate([self] {
        if (auto* s = self.get())
            s->UpdateRemoteData();
    });
}

nlohmann::json FirebaseRemoteConfigInitializer::serverTemplate(const RemoteConfigAdsData& data) {
    nlohmann::json t = nlohmann::json::object();
    // The first record with a given key decides its value: if one has the switch on and a later
    // one has it off, the template says on.
    auto put = [&](const char* key, bool on) {
        if (!t.contains(key))
            t[key] = on;
    };
    for (const auto& e : data.admobAd)
        put(keyName(e.key), e.isUsed);
    for (const auto& e : data.bannerCPAds)
        put(keyName(e.key), e.isUsed);
    for (const auto& e : data.nativeCPAds)
        put(keyName(e.key), e.isUsed);
    for (const auto& e : data.interstitialCPAds)
        put(keyName(e.key), e.isUsed);
    t[keyName(RemoteConfigAdsKey_Other::VersionUpdate)] = data.UpdateVersionStatus();
    t[keyName(RemoteConfigAdsKey_Other::InternetWarning)] = data.InternetWarningStatus();
    return t;
}

} // namespace game
