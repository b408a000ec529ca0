#pragma once
// The studio's own panels that promote its other games: a strip cycling through the promoted
// games, a native-style picture, a full-screen picture and a simple rotating banner. The three
// remote-driven panels offer only the records switched on remotely and rebuild their list each
// time they are enabled. A press opens the promoted game's store page through the platform.
// Pictures rotate on the real clock, so they keep turning while the game is paused.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ads/RemoteConfigAdsData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
} // namespace engine

namespace game {

/// Seconds of real time each promoted game stays on a rotating panel.
inline constexpr double kCrossPromoTurnS = 3.0;

/// A locally authored promotion: picture and store identifier.
struct AdData {
    std::string NativeAD;
    std::string ADPackageName;
};

/// The strip: shows the switched-on banner records in stored order, each for three seconds.
class BannerCp : public engine::Component {
public:
    RemoteConfigAdsData* remoteConfigAdsData = nullptr;
    std::vector<BannerCpData> Ads;
    engine::Ref<engine::GameObject> _Main;
    engine::Ref<engine::Image> _TitleIcon;
    engine::Ref<engine::Image> _Icon1;
    engine::Ref<engine::Image> _Icon2;
    engine::Ref<engine::Image> _Icon3;
    std::int32_t cpcount = 0;

    void GameOpenLink();

    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine rotate();
};

/// The native-style picture: a random switched-on record, a new draw every three seconds.
class BannerNativeCp : public engine::Component {
public:
    RemoteConfigAdsData* remoteConfigAdsData = nullptr;
    engine::Ref<engine::Image> bg;
    std::vector<NativeCpData> Ads;
    std::int32_t rand = 0;
    bool randFlag = true;

    void RateLinks();

    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine change();
};

/// The full-screen picture opened by the ad controller over a paused game.
class InterstitialCPController : public engine::Component {
public:
    RemoteConfigAdsData* remoteConfigAdsData = nullptr;
    std::vector<InterstitialCpData> Ads;
    engine::Ref<engine::Image> Bg;
    std::int32_t rand = 0;

    void RateLinks();
    /// Closes the panel; the game goes on at the pace it had when the panel opened.
    void Close();

    void onEnable() override;
};

/// A rotating picture of locally authored promotions (no remote switches).
class BannerRandom : public engine::Component {
public:
    std::vector<AdData> Ads;
    std::int32_t rand = 0;
    bool randFlag = true;

    void RateLinks();

    void onEnable() override;
    void onDisable() override;

private:
    void showPicture();
    engine::Routine change();
};

class AdsController;

/// Opens the controller's cross-promotion strip when `ShowBannerCp` asks for it (the controller
/// only records the wish; `HideBannerCp` closes the strip itself).
class BannerCpSwitch : public engine::Component {
public:
    engine::Ref<AdsController> ads;
    void update() override;

private:
    bool wasShowing_ = false;
};

} // namespace game
