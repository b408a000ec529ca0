#include "scenes/SetPieceAds.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/menus/AdPlacements.h"
#include "game/modes/GiveReward.h"
#include "scenes/SceneUI.h"

namespace scenes {

void placeSetPieceAds(engine::GameObject* canvas, platform::AdPosition bannerAt,
                      engine::GameObject* resultPanel, std::vector<engine::Button*> buttons) {
    canvas->addComponentWith<game::BannerPlacement>(
        [bannerAt](game::BannerPlacement& b) { b.position = bannerAt; });
    canvas->addComponent<game::AdRequestRemaining>();
    if (!resultPanel)
        return;
    // The result stays readable; only its buttons wait for the advert (a short wait without one).
    resultPanel->addComponentWith<game::ShowAdsOnPannels>([&buttons](game::ShowAdsOnPannels& p) {
        p._waitPlayAds = 0.5f;
        for (engine::Button* b : buttons)
            p._buttons.emplace_back(b);
    });
    // A watched video switches the reward object on once, which pays.
    auto* reward = engine::GameObject::create("VideoReward", resultPanel);
    reward->setActive(false);
    reward->addComponentWith<game::GiveReward>([](game::GiveReward& g) {
        g.Reward = kSetPieceVideoCoins;
        g.countsWin = false;
    });
    // along the panel's bottom edge, under its ways on: in the middle it lay over the result's
    // title and the tops of its buttons
    auto* video = ui::button(
        "VideoCoinsButton", resultPanel, {0.5f, 0.0f}, {0.0f, 12.0f}, {320.0f, 50.0f},
        "VIDEO: +" + std::to_string(kSetPieceVideoCoins) + " COINS", [] {},
        engine::Color{0.75f, 0.55f, 0.1f, 1.0f});
    engine::Ref<engine::GameObject> rewardRef(reward);
    video->addComponentWith<game::WatchVideo>([rewardRef](game::WatchVideo& v) {
        v.RewadFunction = [rewardRef] {
            if (!rewardRef)
                return;
            rewardRef->setActive(false);
            rewardRef->setActive(true);
        };
    });
}

} // namespace scenes
