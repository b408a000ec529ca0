#pragma once
// Service events: small shared assets with a listener list, linking the start-up of the
// services (backend check -> analytics -> crash reports -> ads).
//
// How to reach them: every event type has one shared instance for the whole run,
// `OnFirebaseAdded::shared()` and so on. Scene builders hand that pointer to a component's
// event field (`handler->FirebaseAddedEvent = &game::OnFirebaseAdded::shared();`); a component
// that listens subscribes in onEnable and drops the subscription in onDisable
// (`GameEventListener` does both). Nothing is passed with an event.
#include "engine/core/Event.h"

#include <functional>
#include <string>

namespace game {

/// Base of every service event asset.
class GameEventAsset {
public:
    explicit GameEventAsset(const char* name) : name_(name) {}
    virtual ~GameEventAsset() = default;
    GameEventAsset(const GameEventAsset&) = delete;
    GameEventAsset& operator=(const GameEventAsset&) = delete;

    /// The listeners; subscribe through `subscribe` so the subscription can be dropped.
    engine::Event<> GameEvent;
    /// Authoring note for the scene authors; never read at run time.
    std::string DescriptionText = "Please Enter This Event's Description";

    /// Calls every listener once, in subscription order; with none, writes
    /// "GameEvent: doesn't have any listener.... " and does nothing else. Traced as
    /// "ServiceEvent" with the event's name and the number of listeners.
    void InvokeEvent();
    /// Adds a listener; the subscription removes it again.
    [[nodiscard]] engine::Subscription subscribe(std::function<void()> handler) {
        return GameEvent.subscribe(std::move(handler));
    }
    std::size_t listenerCount() const { return GameEvent.handlerCount(); }
    /// The event type's name ("OnFirebaseAdded", ...).
    const char* eventName() const { return name_; }

private:
    const char* name_;
};

#define TOPBINS_GAME_EVENT_ASSET(Type)                                                                       \
    class Type : public GameEventAsset {                                                                     \
    public:                                                                                                  \
        Type() : GameEventAsset(#Type) {}                                                                    \
        /** The one asset of this type that every scene and component shares. */                             \
        static Type& shared();                                                                               \
    };

TOPBINS_GAME_EVENT_ASSET(OnFirebaseAdded)
TOPBINS_GAME_EVENT_ASSET(OnFirebaseAnalyticsAdded)
TOPBINS_GAME_EVENT_ASSET(OnFirebaseCrashlyticsAdded)
TOPBINS_GAME_EVENT_ASSET(OnFirebaseRemoteConfigAdded)
TOPBINS_GAME_EVENT_ASSET(OnAdsInitializerAdded)
TOPBINS_GAME_EVENT_ASSET(OnGameResourcesAdded)

#undef TOPBINS_GAME_EVENT_ASSET

/// Holds a component's subscription to one event asset while the component is enabled:
/// call `listen` from onEnable and `stop` from onDisable. An asset pointer left empty by the
/// scene means the component hears nothing.
class GameEventListener {
public:
    void listen(GameEventAsset* asset, std::function<void()> handler) {
        sub_.reset();
        if (asset)
            sub_ = asset->subscribe(std::move(handler));
    }
    void stop() { sub_.reset(); }
    bool listening() const { return sub_.active(); }

private:
    engine::Subscription sub_;
};

} // namespace game
