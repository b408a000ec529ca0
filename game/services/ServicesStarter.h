#pragma once
// Starts the services chain in a run that does not begin at the splash sequence, and decides
// what raises OnFirebaseRemoteConfigAdded.
//
// OnFirebaseRemoteConfigAdded is raised here, once per run, the first time
// OnFirebaseAnalyticsAdded is heard, that is right after the backend's first successful
// dependency check: remote values come from the same backend, so a run whose check failed has
// no remote configuration either (the ads keep their shipped switches), and the fetch never
// holds up the rest of the chain. The splash sequence places this component too, with
// `raiseFirebaseAdded` off, since it raises OnFirebaseAdded itself after the web-view warm-up.
#include "engine/core/Component.h"
#include "game/services/GameEventAsset.h"

namespace game {

class ServicesStarter : public engine::Component {
public:
    OnFirebaseAdded* FirebaseAddedEvent = nullptr;
    OnFirebaseAnalyticsAdded* FirebaseAnalyticsAddedEvent = nullptr;
    OnFirebaseRemoteConfigAdded* FirebaseRemoteConfigAddedEvent = nullptr;
    /// Raise OnFirebaseAdded `delaySeconds` of real time after the first frame.
    bool raiseFirebaseAdded = true;
    float delaySeconds = 0.5f;

    void onEnable() override;
    void onDisable() override;
    void start() override;

private:
    engine::Routine raiseLater();
    void analyticsAdded();

    GameEventListener listen_;
    bool remoteRaised_ = false;
};

} // namespace game
