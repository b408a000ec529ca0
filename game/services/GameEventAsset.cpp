/*
 * Raises service events and supplies the asset of each type on which publishers and listeners
 * meet. `shared()` finds it through `sharedAsset`, so a raise reaches only handlers subscribed on
 * the same engine's asset.
 */
#include "game/services/GameEventAsset.h"

#include "engine/core/Log.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Trace.h"

namespace game {

void GameEventAsset::InvokeEvent() {
    // Counted before the raise, so the trace shows the listeners present at that moment, whatever
    // the handlers then subscribe or drop.
    const auto listeners = static_cast<std::int64_t>(GameEvent.handlerCount());
    TB_TRACE("ServiceEvent", {"name", engine::Trace::v(name_)}, {"listeners", engine::Trace::v(listeners)});
    if (listeners == 0) {
        engine::Log::info("GameEvent: doesn't have any listener.... ");
        return;
    }
    GameEvent.raise();
}

namespace {
// Each engine has its own assets and listeners: a new engine starts with none, as a fresh
// process would.
template <class T> T& sharedAsset() {
    // Each `T` has its own static, built on the first call.
    static const engine::PerEngine<T> asset;
    return asset.local();
}
} // namespace

#define TOPBINS_GAME_EVENT_SHARED(Type)                                                                      \
    Type& Type::shared() { return sharedAsset<Type>(); }

TOPBINS_GAME_EVENT_SHARED(OnFirebaseAdded)
TOPBINS_GAME_EVENT_SHARED(OnFirebaseAnalyticsAdded)
TOPBINS_GAME_EVENT_SHARED(OnFirebaseCrashlyticsAdded)
TOPBINS_GAME_EVENT_SHARED(OnFirebaseRemoteConfigAdded)
TOPBINS_GAME_EVENT_SHARED(OnAdsInitializerAdded)
TOPBINS_GAME_EVENT_SHARED(OnGameResourcesAdded)

} // namespace game
