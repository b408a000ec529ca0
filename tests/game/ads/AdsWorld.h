#pragma once
#include "app/Runner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsController.h"
#include "game/ads/AppOpenAdController.h"
#include "game/ads/ConsentController.h"
#include "game/ads/InterstitialAdController.h"
#include "game/ads/RemoteConfigAdsData.h"
#include "game/ads/RewardedAdController.h"
#include "game/services/GameEventAsset.h"
#include "game/services/ServicesFixture.h"
#include "platform/Platform.h"
#include "platform/ads/AdSdk.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace testsupport {

/// The game's ads template on a headless engine, with the platform of the case.
class AdsWorld : public ::testing::Test, public ServicesFixture {
public:
    /// Starts afresh (a new device) with the platform described by `json` and builds the ad
    /// controller from its template; `tweak` sets scene fields before its first frame.
    game::AdsController* make(const char* json, const std::function<void(game::AdsController&)>& tweak = {}) {
        if (ads_)
            restartEngine();
        logs.clear();
        trace.clear();
        platform::Platform::loadText(json, "test");
        app::registerGame();
        engine::GameObject* go = engine::Prefabs::instantiate("AdsController");
        ads_ = go->getComponent<game::AdsController>();
        if (tweak)
            tweak(*ads_);
        step();
        return ads_.get();
    }
    /// The services chain reaches the ads; consent and the SDK take about a second.
    void startAds(double seconds = 2.0) {
        game::OnAdsInitializerAdded::shared().InvokeEvent();
        simulate(seconds);
    }
    game::AdsController& ads() { return *ads_; }
    /// "Ad" trace lines of one format and op.
    int adOps(const char* format, const char* op) const {
        int n = 0;
        for (auto& l : trace)
            n += l.find("\"event\":\"Ad\"") != std::string::npos &&
                         l.find(std::string("\"format\":\"") + format + "\"") != std::string::npos &&
                         l.find(std::string("\"op\":\"") + op + "\"") != std::string::npos
                     ? 1
                     : 0;
        return n;
    }
    static bool up(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    static void click(const char* name) {
        engine::GameObject* go = engine::GameObject::find(name);
        ASSERT_NE(go, nullptr) << name;
        go->getComponent<engine::Button>()->click();
    }

private:
    engine::Ref<game::AdsController> ads_;
};

} // namespace testsupport
