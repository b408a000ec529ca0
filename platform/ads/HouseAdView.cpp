/*
 * Shows a house ad as a card over the game and reports the player's actions to the FullScreenAd
 * behind it. open() creates the view, hands it the ad and lets build() lay out the widgets;
 * update() then runs the clock that reveals the close button, drives the countdown and reports the
 * end once. Both ways of closing go through the `closed_` flag, so the ad hears cardClosed() a
 * single time.
 */
#include "platform/ads/HouseAdView.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/AdUi.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
// Above every game canvas; the consent form sits higher still.
constexpr int kAdSortOrder = 1000;
// The card's size in the canvas's units, and the least room it keeps round it on a narrow screen.
constexpr glm::vec2 kCardSize{760.0f, 620.0f};
// Kept on each side, so the card has the canvas size less 40 units to fit into.
constexpr float kCardMargin = 20.0f;
} // namespace

// `ad` must not be null: build() reads its product without a check, which is also why the ad is
// stored before build() is called.
engine::GameObject* HouseAdView::open(std::shared_ptr<FullScreenAd> ad, double durationS) {
    engine::AwakeBatch batch;
    engine::GameObject* root = adui::overlayCanvas("HouseAd", kAdSortOrder, {0.02f, 0.02f, 0.05f, 0.96f});
    auto* view = root->addComponent<HouseAdView>();
    view->ad = std::move(ad);
    view->durationS = durationS;
    view->build();
    return root;
}

void HouseAdView::build() {
    const HouseProduct& p = ad->product();
    engine::GameObject* root = gameObject();
    engine::GameObject* card =
        adui::panel("AdCard", root, {0.5f, 0.5f}, {0.0f, 0.0f}, kCardSize, {0.1f, 0.12f, 0.18f, 1.0f});
    card_ = card;
    engine::GameObject* pic = adui::panel("AdPicture", card, {0.5f, 1.0f}, {0.0f, -20.0f}, {720.0f, 360.0f},
                                          {1.0f, 1.0f, 1.0f, 1.0f});
    pic->getComponent<engine::Image>()->sprite = p.picture;
    pic->getComponent<engine::Image>()->preserveAspect = true;
    adui::label("AdTitle", card, {0.5f, 0.0f}, {0.0f, 180.0f}, {700.0f, 50.0f}, p.name, 40)->bold = true;
    adui::label("AdTagline", card, {0.5f, 0.0f}, {0.0f, 140.0f}, {700.0f, 36.0f}, p.tagline, 24);
    auto* install = adui::button("AdInstall", card, {0.5f, 0.0f}, {0.0f, 50.0f}, {300.0f, 64.0f}, "Install",
                                 {0.1f, 0.6f, 0.25f, 1.0f});
    subs_.add(install->onClick.subscribe([this] {
        if (ad)
            ad->cardClicked();
    }));
    // The marker every ad carries, in the card's top-left corner.
    engine::GameObject* marker = adui::panel("AdMarker", card, {0.0f, 1.0f}, {30.0f, -30.0f}, {52.0f, 30.0f},
                                             {0.95f, 0.75f, 0.1f, 1.0f});
    adui::label("Label", marker, {0.5f, 0.5f}, {0.0f, 0.0f}, {52.0f, 30.0f}, "Ad", 20)->color = {0, 0, 0, 1};
    countdown_ = adui::label("AdCountdown", root, {1.0f, 1.0f}, {-100.0f, -28.0f}, {260.0f, 44.0f}, "", 26);
    auto* close = adui::button("AdClose", root, {1.0f, 1.0f}, {-20.0f, -20.0f}, {60.0f, 60.0f}, "X",
                               {0.3f, 0.3f, 0.35f, 1.0f});
    // The local button is also named `close`, so the method has to be reached through `this`.
    subs_.add(close->onClick.subscribe([this] { this->close(); }));
    closeButton_ = close->gameObject();
    // Hidden until update() finds that enough time has passed.
    close->gameObject()->setActive(false);
    fitCard();
}

// A phone held upright is narrower than the card: the card shrinks to fit, whole.
void HouseAdView::fitCard() {
    engine::GameObject* card = card_.get();
    const auto* canvas = gameObject()->getComponent<engine::Canvas>();
    if (!card || !canvas)
        return;
    // On a canvas of 720 by 1280 the room is 680 by 1240. The ratios are about 0.89 and 2.0, so
    // the card is drawn at 0.89. The upper limit keeps it from growing past its own size, the
    // lower one keeps the scale positive on a tiny canvas.
    const glm::vec2 room = canvas->size() - 2.0f * kCardMargin;
    const float s = std::clamp(std::min(room.x / kCardSize.x, room.y / kCardSize.y), 0.1f, 1.0f);
    if (card->transform()->localScale().x != s)
        card->transform()->setLocalScale(glm::vec3(s, s, 1.0f));
}

void HouseAdView::update() {
    if (closed_)
        return;
    fitCard(); // the screen may turn
    elapsedS_ += engine::Time::unscaledDeltaTime();
    const bool rewarded =
        ad && (ad->format() == AdFormat::Rewarded || ad->format() == AdFormat::RewardedInterstitial);
    const double left = std::max(0.0, durationS - elapsedS_);
    // A 5 second ad shows the button after 2 seconds, a 1 second ad after 1.
    if (closeButton_ && !closeButton_->activeSelf() && elapsedS_ >= std::min(kCloseAfterS, durationS))
        closeButton_->setActive(true);
    if (countdown_) {
        // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when the time is really over.
        const int secs = static_cast<int>(std::ceil(left));
        if (rewarded)
            countdown_->text = finished_ ? "Reward earned" : engine::str("Reward in ", secs, " s");
        else
            countdown_->text = left > 0.0 ? engine::str(secs, " s") : "";
    }
    // `finished_` makes this run once, although the card may stay open long after the countdown.
    if (!finished_ && left <= 0.0) {
        finished_ = true;
        if (ad)
            ad->cardFinished();
        if (engine::Application::isHeadless())
            close();
    }
}

void HouseAdView::close() {
    if (closed_)
        return;
    // Set before anything else, so a call that comes back here from cardClosed() returns at once.
    closed_ = true;
    auto keep = ad; // the ad may be dropped by the game inside its closed event
    ad.reset();
    engine::GameObject::destroy(gameObject());
    if (keep)
        keep->cardClosed();
}

// Takes the same steps as close(), the call to cardClosed() included; what the game gets to hear
// is up to the ad.
void HouseAdView::dismissSilently() {
    if (closed_)
        return;
    closed_ = true;
    auto keep = ad;
    ad.reset();
    engine::GameObject::destroy(gameObject());
    if (keep)
        keep->cardClosed(); // destroyed ads raise nothing
}

} // namespace platform
