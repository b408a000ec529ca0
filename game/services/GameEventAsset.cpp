/*
 * Raises service events and owns the single shared asset of each event type, created on the first
 * call of its shared().
 */
#include "game/services/GameEventAsset.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace game {

void GameEventAsset::InvokeEvent() {
    // Counted before the raise, so the trace shows the listeners present at the start.
    const auto listeners = static_cast<std::int64_t>(GameEvent.handlerCount());
    TB_TRACE("ServiceEvent", {"name", engine::Trace::v(name_)}, {"listeners", engine::Trace::v(listeners)});
    if (listeners == 0) {
        engine::Log::info("GameEvent: doesn't have any listener.... ");
        return;
    }
    GameEvent.raise();
}

namespace {
// A full game reset drops every listener, as a fresh process would start.
template <class T> T& sharedAsset() {
    static T asset;
    // This initialiser runs once per T, so repeated shared() calls add one reset hook, not many.
    static const bool registered = [] {
        engine::Engine::registerStaticReset([] { asset.GameEvent.clear(); });
        return true;
    }();
    (void)registered;
    return asset;
}
} // namespace

// A new event type needs a line below as well as one in the header, or its shared() has no
// definition.
#define TOPBINS_GAME_EVENT_SHARED(Type)                                                                      \
    Type& Type::shared() { return sharedAsset<Type>(); }

TOPBINS_GAME_EVENT_SHARED(OnFirebaseAdded)
TOPBINS_GAME_EVENT_SHARED(OnFirebaseAnalyticsAdded)
TOPBINS_GAME_EVENT_SHARED(OnFirebaseCrashlyticsAdded)
TOPBINS_GAME_EVENT_SHARED(OnFirebaseRemoteConfigAdded)
TOPBINS_GAME_EVENT_SHARED(OnAdsInitializerAdded)
TOPBINS_GAME_EVENT_SHARED(OnGameResourcesAdded)

} // namespace game
