#pragma once
#include "engine/core/Component.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "game/services/GameEventAsset.h"

#include <string>

namespace game {

/// Checks that the backend can run and starts the services chain. Persistent, one per run
/// (`FirebaseHandler::instance`). Game scripts send analytics through `SendEvents`.
class FirebaseHandler : public engine::Component {
public:
    /// The dependency check succeeded (once true, it stays true).
    bool isFirebaseEnabled = false;
    static inline engine::PerEngine<engine::Ref<FirebaseHandler>> instance;
    OnFirebaseAdded* FirebaseAddedEvent = nullptr;
    OnFirebaseAnalyticsAdded* OnFirebaseAnalyticsAddedEvent = nullptr;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    /// Handler of OnFirebaseAdded: asks the backend to check its dependencies; on success marks
    /// the service usable and raises OnFirebaseAnalyticsAdded. Runs again on every raise.
    void InitilizedFirebase();
    /// Sends one analytics event; does nothing until the dependency check has succeeded.
    void SendEvents(const std::string& event);

private:
    GameEventListener listen_;
};

} // namespace game
