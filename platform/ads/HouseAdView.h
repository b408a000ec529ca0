#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <memory>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace platform {

class FullScreenAd;

/// The full-screen card of a house ad: a dark backdrop that takes every press, the promoted
/// product's picture, name and tagline, an "Ad" marker, a countdown, an "AdInstall" button (a
/// click) and the close button "AdClose", which appears once `kCloseAfterS` (or the whole ad, if
/// shorter) has passed. Time runs on the real clock, so a paused game does not stall an ad. A
/// rewarded ad earns its reward when the countdown reaches zero; closing it earlier forfeits it.
/// In a headless run the card closes itself when the countdown ends.
class HouseAdView : public engine::Component {
public:
    /// Seconds after which the close button appears.
    static constexpr double kCloseAfterS = 2.0;

    /// Builds the card on its own persistent canvas and returns its root object.
    static engine::GameObject* open(std::shared_ptr<FullScreenAd> ad, double durationS);

    void update() override;
    /// Closes the card without telling the ad (the ad was destroyed by the game).
    void dismissSilently();
    /// The close button or the end of a headless ad.
    void close();

    std::shared_ptr<FullScreenAd> ad;
    double durationS = 5.0;

private:
    void build();
    void fitCard();

    double elapsedS_ = 0.0;
    bool finished_ = false;
    bool closed_ = false;
    engine::Ref<engine::Text> countdown_;
    engine::Ref<engine::GameObject> closeButton_;
    engine::Ref<engine::GameObject> card_;
    engine::SubscriptionBag subs_;
};

} // namespace platform
