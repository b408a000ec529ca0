#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>

namespace engine {
class Component;
}

namespace game {

/// Where the advertising layer plugs into the menus' scene loads. Until the ad controller sets
/// these, ads count as unavailable and a load is just the 0.5 s wait behind the loading overlay.
struct AdGate {
    /// Ads are available and the remote interstitial switch is on.
    static inline engine::PerEngine<std::function<bool()>> adsReady;
    /// Shows the ad controller's own loading screen.
    static inline engine::PerEngine<std::function<void()>> showLoadingScreen;
    /// Asks the ad controller for an interstitial.
    static inline engine::PerEngine<std::function<void()>> showInterstitial;
    /// Whether the ad controller's loading screen is still shown (the advert is not over yet).
    static inline engine::PerEngine<std::function<bool()>> loadingScreenShown;
    /// Puts the gate back to "no ads" (tests, a new game).
    static void reset();
};

/// How the ad-gated load ends: by loading in the background (the friendly flow) or at once
/// (the menus' button manager).
enum class LoadMode { Background, Direct };

/// The ad-gated scene load of the menus: time scale 1; when ads are ready the ad controller's
/// loading screen, 2 s of real time, an interstitial and a wait while its loading screen shows;
/// then `loading` is shown, 0.5 s of real time, and the scene loads. All waits are real time, so
/// a stopped game (time scale 0) does not stall it. A name with no scene in this build is logged
/// and changes nothing (the overlay is not left up). Runs as a routine of `owner`.
/// `keepTimeScale`: the game behind stays as it is (a paused match stays stopped while the next
/// scene loads) instead of running at 1.
void startAdGatedLoad(engine::Component& owner, engine::Ref<engine::GameObject> loading, std::string scene,
                      LoadMode mode, bool keepTimeScale = false);
/// Whether a scene of that name exists; logs an error naming it when not.
bool sceneExists(const std::string& scene);

} // namespace game
