/*
 * Connects the engine to the game's content: it adds the engine systems, maps scene names to the
 * functions that build them, and picks the scene to start in. firstScene() looks into the registry
 * that registerAll() fills, so registration has to come first.
 */
#include "scenes/AllScenes.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchControls.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/RenderWorld.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UISystem.h"
#include "scenes/AdsDemo.h"
#include "scenes/Duel.h"
#include "scenes/FootballMatch.h"
#include "scenes/FreeKick.h"
#include "scenes/FrontEnd.h"
#include "scenes/Hurdles.h"
#include "scenes/KeeperDemo.h"
#include "scenes/Penalty.h"
#include "scenes/Sandbox.h"
#include "scenes/ShotTuning.h"
#include "scenes/prefabs/AdsPrefab.h"

namespace scenes {

// The engine takes ownership of each system. Nothing checks for earlier ones, so a second call on
// the same engine hands over a second set.
void installSystems(engine::Engine& e) {
    (void)e;
    e.addSystem(std::make_unique<engine::PhysicsSystem>());
    e.addSystem(std::make_unique<engine::UISystem>());
    e.addSystem(std::make_unique<engine::TouchControlsSystem>());
    e.addSystem(std::make_unique<engine::AnimationSystem>());
    e.addSystem(std::make_unique<engine::TweenSystem>());
    e.addSystem(std::make_unique<engine::AudioSystem>());
    e.addSystem(std::make_unique<engine::RenderDataSystem>());
}

// Stores the build functions without running them. The names are lookup keys and must match the
// loading code exactly: the ads demo, for one, loads "FreeKick" by that string.
void registerAll() {
    engine::SceneRegistry::add("Sandbox", buildSandbox);
    engine::SceneRegistry::add("Football_Match", buildFootballMatch);
    engine::SceneRegistry::add("FreeKick", buildFreeKick);
    engine::SceneRegistry::add(kDuelSceneName, buildDuel);
    engine::SceneRegistry::add(kKeeperDemoSceneName, buildKeeperDemo);
    engine::SceneRegistry::add(kShotTuningSceneName, buildShotTuning);
    engine::SceneRegistry::add(kHurdleSceneName, buildHurdles);
    engine::SceneRegistry::add(kPenaltySceneName, buildPenalty);
    engine::SceneRegistry::add(kKeeperRigSceneName, buildKeeperRig);
    engine::SceneRegistry::add("Splash", buildSplash);
    engine::SceneRegistry::add("MainMenu", buildMainMenu);
    engine::SceneRegistry::add("SelectTeams", buildSelectTeams);
    engine::SceneRegistry::add("tournament selection", buildTournamentSelection);
    engine::SceneRegistry::add("matchstart", buildMatchStart);
    engine::SceneRegistry::add(kAdsDemoSceneName, buildAdsDemo);
    registerAdsPrefab();
}

// Returns the first listed name that is registered, so "Splash" wins after registerAll().
// "Sandbox" is returned without a check if neither is found.
std::string firstScene() {
    for (const char* s : {"Splash", "FreeKick"})
        if (engine::SceneRegistry::has(s))
            return s;
    return "Sandbox";
}

} // namespace scenes
