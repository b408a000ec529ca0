/*
 * Runs a menu's scene change as a routine that can play an advert first, reaching the advertising
 * side only through the hooks in `AdGate`. `startAdGatedLoad` checks the scene name and starts the
 * routine on its owner. The routine asks once whether ads are ready, goes through the advert if
 * so, then shows the overlay and loads.
 */
#include "game/menus/AdGatedLoad.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace game {
namespace {

constexpr double kAdLeadSeconds = 2.0;
constexpr double kLoadingSeconds = 0.5;

// Parameters are taken by value because the routine outlives the call that starts it; references
// could dangle after the first wait.
engine::Routine adGatedLoad(engine::Ref<engine::GameObject> loading, std::string scene, LoadMode mode,
                            bool keepTimeScale) {
    if (!keepTimeScale)
        engine::Time::setTimeScale(1.0f);
    const bool ads = AdGate::adsReady && AdGate::adsReady();
    TB_TRACE("MenuLoad", {"scene", engine::Trace::v(scene)}, {"ad", engine::Trace::v(ads)});
    if (ads) {
        if (AdGate::showLoadingScreen)
            AdGate::showLoadingScreen();
        co_await engine::wait::realSeconds(kAdLeadSeconds);
        if (AdGate::showInterstitial)
            AdGate::showInterstitial();
        // Looks again each frame until the screen is gone; with no hook set, the wait ends at
        // once.
        while (AdGate::loadingScreenShown && AdGate::loadingScreenShown())
            co_await engine::wait::frames(1);
    }
    if (loading)
        loading->setActive(true);
    co_await engine::wait::realSeconds(kLoadingSeconds);
    if (mode == LoadMode::Background)
        engine::SceneManager::loadSceneAsync(scene);
    else
        engine::SceneManager::loadScene(scene);
}

} // namespace

void AdGate::reset() {
    adsReady = nullptr;
    showLoadingScreen = nullptr;
    showInterstitial = nullptr;
    loadingScreenShown = nullptr;
}

bool sceneExists(const std::string& scene) {
    if (engine::SceneRegistry::has(scene))
        return true;
    engine::Log::error(engine::str("No scene named '", scene, "' in this build; staying here"));
    return false;
}

void startAdGatedLoad(engine::Component& owner, engine::Ref<engine::GameObject> loading, std::string scene,
                      LoadMode mode, bool keepTimeScale) {
    if (!sceneExists(scene))
        return;
    owner.startRoutine(adGatedLoad(std::move(loading), std::move(scene), mode, keepTimeScale));
}

} // namespace game
