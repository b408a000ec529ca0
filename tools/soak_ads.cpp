// Loads every scene of the game many times with the ad controller running against a randomly
// faulty ad SDK (no fill or part fill, load errors, no network, show failures, an SDK whose shows
// or loads never answer, a failed start) and checks, from the trace and the saved coins:
//  - coins only change when an earned reward pays, and every earned reward pays exactly once;
//  - a menu's ad-gated scene load never waits longer than its own delays: the 2 s lead, the
//    advert itself (or the 10 s loading-screen watchdog when the SDK never answers) and the 0.5 s
//    behind the loading overlay;
//  - the game is not left stopped once a video is over (with the network up);
//  - nothing crashes (run it under the sanitizers for the memory side).
// Every round is seeded, so a failing round replays with the same --seed and --rounds.
// Exit status 0 when every round passes.
//
//   soak_ads [--rounds N] [--seed S] [--stay SECONDS]
#include "app/CommandLine.h"
#include "app/Runner.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/Widgets.h"
#include "game/menus/AdGatedLoad.h"
#include "game/menus/AdPlacements.h"
#include "game/menus/GameData.h"
#include "game/services/GameEventAsset.h"
#include "platform/Platform.h"
#include "platform/ads/AdSdk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kAdLeadS = 2.0;    // the ad-gated load's lead before the interstitial
constexpr double kLoadingS = 0.5;   // behind the loading overlay
constexpr double kWatchdogS = 10.0; // a loading screen with no ad on the screen is taken down
constexpr double kLoadSlackS = 0.5; // frames of a background load and the routine's own steps
constexpr float kFrame = 1.0f / 60.0f;

struct Faults {
    double fill = 1.0;
    std::string loadError;
    bool networkUp = true;
    bool showFails = false;
    bool holdShows = false;
    bool initFails = false;
    int loadLatencyMs = 400;
    int initLatencyMs = 300;
    double durationS = 3.0;

    std::string json() const {
        char buf[512];
        std::snprintf(buf, sizeof buf,
                      R"({"network":{"up":%s},"ads":{"fill":%.2f,"loadError":"%s","showFails":%s,)"
                      R"("initFails":%s,"loadLatencyMs":%d,"initLatencyMs":%d,"durationS":%.1f}})",
                      networkUp ? "true" : "false", fill, loadError.c_str(), showFails ? "true" : "false",
                      initFails ? "true" : "false", loadLatencyMs, initLatencyMs, durationS);
        return buf;
    }
};

// Most rounds carry one fault, some none and some two, so that rewards are earned in many rounds.
Faults drawFaults(std::mt19937_64& rng) {
    Faults f;
    f.loadLatencyMs = static_cast<int>(rng() % 1500);
    f.durationS = 1.0 + static_cast<double>(rng() % 5);
    const int faults = static_cast<int>(rng() % 4); // 0, 1, 1 or 2 faults
    for (int i = 0; i < (faults == 3 ? 2 : std::min(faults, 1)); ++i) {
        switch (rng() % 9) {
        case 0: f.fill = 0.0; break;
        case 1: f.fill = 0.5; break;
        case 2: f.loadError = (rng() % 2) ? "network" : "internal"; break;
        case 3: f.networkUp = false; break;
        case 4: f.showFails = true; break;
        case 5: f.holdShows = true; break;       // shows never answer
        case 6: f.loadLatencyMs = 600000; break; // loads never answer
        case 7: f.initFails = true; break;
        default: f.initLatencyMs = 600000; break; // the SDK never starts
        }
    }
    return f;
}

// Starts the menus' ad-gated load from the scene being left.
class GatedLoader : public engine::Component {};

struct Round {
    std::vector<std::string> faults;
    int rewards = 0; // earned rewards the trace reported
    int pays = 0;    // coin changes
    int gatedLoads = 0;
    int scenes = 0;
    long frames = 0;
    double longestLoadS = 0.0;
    void fault(const std::string& what) {
        if (faults.size() < 8)
            faults.push_back(what);
    }
};

class Soak {
public:
    Soak(std::uint64_t seed, double stayS) : rng_(seed), seed_(seed), stayS_(stayS) {}

    Round run(int index) {
        Round r;
        round_ = &r;
        const Faults f = drawFaults(rng_);
        app::registerGame();
        engine::Engine::Config cfg;
        cfg.seed = seed_ * 1000 + static_cast<std::uint64_t>(index);
        engine_ = app::makeEngine(cfg); // a new device for the round, with the round's faults
        platform::Platform::loadText(f.json(), "soak");
        engine::Prefs::setBackend(engine::makeMemoryPrefs());
        platform::AdSdk::setHoldShows(f.holdShows);
        engine::Trace::setSink([this](const std::string& l) { line(l); });
        engine::Trace::setOn(true);
        std::printf("round %d: %s%s\n", index, f.json().c_str(), f.holdShows ? " (shows never answer)" : "");

        engine::Prefabs::instantiate("AdsController");
        frames(1);
        game::OnAdsInitializerAdded::shared().InvokeEvent();
        frames(static_cast<int>(2.0 / kFrame));

        std::vector<std::string> scenes = engine::SceneRegistry::names();
        std::shuffle(scenes.begin(), scenes.end(), rng_);
        const double advertS = std::max(f.durationS, kWatchdogS);
        for (const std::string& scene : scenes)
            visit(scene, advertS, f.networkUp);

        engine::Trace::setOn(false);
        engine::Trace::setSink({});
        engine_.reset();
        round_ = nullptr;
        return r;
    }

private:
    // Every coin change is traced ("Coins", with its delta): each must be a payment of an earned
    // reward not paid yet.
    void line(const std::string& l) {
        if (l.find("\"event\":\"Ad\"") != std::string::npos &&
            l.find("\"op\":\"reward\"") != std::string::npos) {
            ++round_->rewards;
        } else if (l.find("\"event\":\"Coins\"") != std::string::npos) {
            ++coinLines_;
            ++round_->pays;
            const nlohmann::json j = nlohmann::json::parse(l, nullptr, false);
            const long long delta = j.is_object() ? j.value("delta", 0LL) : 0LL;
            if (delta <= 0)
                round_->fault(fmt("coins changed by %lld in %s", delta, where().c_str()));
            else if (round_->pays > round_->rewards)
                round_->fault(
                    fmt("coins rose by %lld without an earned reward in %s", delta, where().c_str()));
        }
    }

    // Runs frames; the balance may only move with a traced coin change.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            const int before = game::GameData::coins();
            coinLines_ = 0;
            engine_->frame(kFrame);
            ++round_->frames;
            if (game::GameData::coins() != before && coinLines_ == 0)
                round_->fault(fmt("coins went from %d to %d untraced in %s", before, game::GameData::coins(),
                                  where().c_str()));
        }
    }

    void visit(const std::string& scene, double advertS, bool online) {
        const int loadsBefore = engine::SceneManager::loadCount();
        // Half of the loads go through the menus' ad-gated load from the scene being left.
        if (engine::GameObject::find("SoakLoader") == nullptr || rng_() % 2 == 0) {
            engine::SceneManager::loadScene(scene);
            frames(2);
        } else {
            ++round_->gatedLoads;
            auto* loader = engine::GameObject::find("SoakLoader")->getComponent<GatedLoader>();
            game::startAdGatedLoad(*loader, {}, scene,
                                   rng_() % 2 ? game::LoadMode::Background : game::LoadMode::Direct);
            const double limit = kAdLeadS + advertS + kLoadingS + kLoadSlackS;
            double waited = 0.0;
            while (engine::SceneManager::loadCount() == loadsBefore && waited <= limit) {
                frames(1);
                waited += kFrame;
            }
            round_->longestLoadS = std::max(round_->longestLoadS, waited);
            if (engine::SceneManager::loadCount() == loadsBefore)
                round_->fault(fmt("the ad-gated load of %s waited over %.1f s", scene.c_str(), limit));
            frames(1);
        }
        ++round_->scenes;
        engine::GameObject::create("SoakLoader")->addComponent<GatedLoader>();
        // The main menu asks the player's age first; answer it so its panels open.
        if (engine::GameObject* age = engine::GameObject::find("AgeYes"))
            if (auto* b = age->getComponent<engine::Button>())
                b->click();

        // Stay a while; somewhere in the stay press every reward button the scene shows, and
        // leave time for the video to be watched and paid.
        const int stay = static_cast<int>(stayS_ / kFrame);
        // (after the menus' 2 s reveal)
        const int revealed = static_cast<int>(2.5 / kFrame);
        const int pressAt = std::min(
            stay,
            revealed + static_cast<int>(rng_() % static_cast<std::uint64_t>(std::max(1, stay - revealed))));
        // Half of the time the scene's result panels open (its level or shoot-out is over), each
        // with its interstitial before its buttons answer.
        if (rng_() % 2 == 0)
            for (game::ShowAdsOnPannels* p :
                 engine::GameObject::findObjectsOfType<game::ShowAdsOnPannels>(true))
                if (!p->gameObject()->activeSelf())
                    p->gameObject()->setActive(true);
        frames(pressAt);
        const int rewardsBefore = round_->rewards;
        const int paysBefore = round_->pays;
        bool pressed = false;
        for (game::WatchVideo* v : engine::GameObject::findObjectsOfType<game::WatchVideo>())
            if (v->gameObject()->activeInHierarchy()) {
                v->ShowWatchVideo();
                pressed = true;
            }
        frames(stay - pressAt);
        if (pressed)
            frames(static_cast<int>((advertS + 4.0) / kFrame)); // the video, its loading screen, the pay
        if (round_->rewards != round_->pays)
            round_->fault(fmt("%s: %d rewards earned but coins changed %d times", scene.c_str(),
                              round_->rewards - rewardsBefore, round_->pays - paysBefore));
        // An advert over and the scene left alone: the game runs at its own pace again (offline,
        // the game's internet warning holds it on purpose until the player answers).
        if (online && pressed && !platform::FullScreenAd::anyShowing() && engine::Time::timeScale() == 0.0f)
            round_->fault(fmt("the game stayed stopped in %s after the video", scene.c_str()));
        round_->pays = round_->rewards; // each fault is reported once
    }

    std::string where() const { return "'" + engine::SceneManager::activeSceneName() + "'"; }

    template <class... A> static std::string fmt(const char* f, A... a) {
        char buf[256];
        std::snprintf(buf, sizeof buf, f, a...);
        return buf;
    }

    std::mt19937_64 rng_;
    std::uint64_t seed_;
    double stayS_;
    std::unique_ptr<engine::Engine> engine_;
    Round* round_ = nullptr;
    int coinLines_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    std::uint64_t seed = 1;
    double stayS = 4.0;
    app::ToolCommandLine cli("soak_ads", "Plays rounds of the menus' ad placements and checks each one.");
    cli.add_option("--rounds", rounds, "rounds to play (default 3)")->type_name("N");
    cli.add_option("--seed", seed, "seed (default 1)")->type_name("S");
    cli.add_option("--stay", stayS, "seconds to stay on each screen (default 4)")->type_name("SECONDS");
    if (const int status = cli.read(argc, argv); status >= 0)
        return status;
    engine::Log::setMinLevel(engine::LogLevel::Error);
    engine::Log::setSink([](engine::LogLevel, std::string_view) {});
    Soak soak(seed, stayS);
    int failed = 0, rewards = 0, gated = 0;
    double longest = 0.0;
    for (int i = 0; i < rounds; ++i) {
        const Round r = soak.run(i);
        rewards += r.rewards;
        gated += r.gatedLoads;
        longest = std::max(longest, r.longestLoadS);
        std::printf("  %d scenes, %.0f s, %d rewards\n", r.scenes, static_cast<double>(r.frames) * kFrame,
                    r.rewards);
        for (const std::string& f : r.faults)
            std::printf("  FAULT: %s\n", f.c_str());
        failed += r.faults.empty() ? 0 : 1;
    }
    std::printf("soak_ads: %d rounds, %d failed; %d rewards paid, %d ad-gated loads, longest %.2f s\n",
                rounds, failed, rewards, gated, longest);
    return failed == 0 ? 0 : 1;
}
