/*
 * Creates the long-lived services object and sees that a run gets it once. `placeServices` puts
 * the components on one object and links them through shared event assets, so that one step of the
 * chain can announce itself to the next. `ServicesBoot` calls it at the first scene load, unless
 * that scene has registered that it does so itself.
 */
#include "scenes/Services.h"

#include "engine/core/GameObject.h"
#include "game/ads/FirebaseRemoteConfigInitializer.h"
#include "game/ads/RemoteConfigAdsData.h"
#include "game/services/FirebaseAnalyticsInitializer.h"
#include "game/services/FirebaseCrashlyticsInitializer.h"
#include "game/services/FirebaseHandler.h"
#include "game/services/LogsManager.h"
#include "game/services/PushAnalytics.h"
#include "game/services/RoutineRunner.h"
#include "game/services/ServicesStarter.h"
#include "platform/Backend.h"
#include "platform/RemoteConfig.h"

#include <algorithm>
#include <vector>

namespace scenes {
namespace {
// A static inside a function is built on first use, so scenes can register during start-up
// whatever the order of initialisation.
std::vector<std::string>& servicesScenes() {
    static std::vector<std::string> names;
    return names;
}
} // namespace

engine::GameObject* placeServices(bool raiseFirebaseAdded) {
    // An existing handler means the services are in place. The argument is then ignored, so the
    // first call decides who raises the event.
    if (game::FirebaseHandler* h = game::FirebaseHandler::instance.get())
        return h->gameObject();
    // The stand-in server holds the values the game ships with until a file or address says otherwise.
    platform::RemoteConfig::setServerTemplate(
        game::FirebaseRemoteConfigInitializer::serverTemplate(game::RemoteConfigAdsData::authored()));

    // Declared before the object and kept to the end of the function, so the batch covers all the
    // components below.
    engine::AwakeBatch batch; // every field is set before any awake
    auto* go = engine::GameObject::create("Services");
    if (!game::RoutineRunner::Instance()) // a scene may have placed its own runner first
        go->addComponent<game::RoutineRunner>();
    go->addComponent<game::LogsManager>(); // enableLogs off: the game writes no log unless --verbose
    go->addComponentWith<game::FirebaseHandler>([](game::FirebaseHandler& h) {
        // The handler and the starter get the same `OnFirebaseAdded` asset. The links depend on
        // both ends holding one shared instance; a separate one would break the chain without an
        // error.
        h.FirebaseAddedEvent = &game::OnFirebaseAdded::shared();
        h.OnFirebaseAnalyticsAddedEvent = &game::OnFirebaseAnalyticsAdded::shared();
    });
    go->addComponentWith<game::FirebaseAnalyticsInitializer>([](game::FirebaseAnalyticsInitializer& a) {
        a.FirebaseAnalyticsAddedEvent = &game::OnFirebaseAnalyticsAdded::shared();
        a.FirebaseCrashlyticsAddedEvent = &game::OnFirebaseCrashlyticsAdded::shared();
    });
    go->addComponentWith<game::FirebaseCrashlyticsInitializer>([](game::FirebaseCrashlyticsInitializer& c) {
        c.FirebaseCrashlyticsAddedEvent = &game::OnFirebaseCrashlyticsAdded::shared();
        c.AdsInitializerAddedEvent = &game::OnAdsInitializerAdded::shared();
    });
    go->addComponentWith<game::FirebaseRemoteConfigInitializer>([](game::FirebaseRemoteConfigInitializer& r) {
        r.remoteConfigAdsData = &game::RemoteConfigAdsData::shared();
        r.FirebaseRemoteConfigAddedEvent = &game::OnFirebaseRemoteConfigAdded::shared();
        // This analytics event is also held by the handler, the analytics initialiser and the
        // starter, so four components meet on it.
        r.FirebaseAnalyticsAddedEvent = &game::OnFirebaseAnalyticsAdded::shared();
    });
    go->addComponentWith<game::ServicesStarter>([raiseFirebaseAdded](game::ServicesStarter& s) {
        s.FirebaseAddedEvent = &game::OnFirebaseAdded::shared();
        s.FirebaseAnalyticsAddedEvent = &game::OnFirebaseAnalyticsAdded::shared();
        s.FirebaseRemoteConfigAddedEvent = &game::OnFirebaseRemoteConfigAdded::shared();
        s.raiseFirebaseAdded = raiseFirebaseAdded;
    });
    go->addComponent<game::PushAnalytics>();
    return go;
}

// Registering a name twice has no further effect. It must happen before the first scene load, the
// only time the list is read.
void registerServicesScene(const std::string& sceneName) {
    auto& names = servicesScenes();
    if (std::find(names.begin(), names.end(), sceneName) == names.end())
        names.push_back(sceneName);
}

// The scene name goes to crash reports before the early return, so it is updated on every load,
// while the rest runs once.
void ServicesBoot::sceneLoaded(const std::string& name) {
    platform::CrashReports::setScene(name);
    if (started_)
        return;
    // Set before the list is checked, so a registered first scene uses up the one chance too.
    // Starting in the splash and moving on to a menu does not place the services again from here.
    started_ = true;
    const auto& names = servicesScenes();
    if (std::find(names.begin(), names.end(), name) != names.end())
        return;
    (void)placeServices(true);
}

} // namespace scenes
