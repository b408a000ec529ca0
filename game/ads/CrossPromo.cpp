/*
 * Runs the cross-promotion panels: picks the records to offer, puts their pictures up, rotates
 * them and opens the store page of the one on display. Enabling a panel prepares its list and
 * starts its routine where it has one; disabling a rotating panel stops it. The index (cpcount or
 * rand) ties the two sides together: rotation moves it, and a press uses it to find the record to
 * open. BannerCpSwitch stands apart and activates the strip when the ad controller starts asking
 * for it.
 */
#include "game/ads/CrossPromo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsController.h"
#include "platform/Platform.h"
#include "platform/ads/AdSdk.h"

namespace game {
namespace {

// A panel with no asset assigned falls back to the shared one.
const RemoteConfigAdsData& data(const RemoteConfigAdsData* d) {
    return d ? *d : RemoteConfigAdsData::shared();
}

// Returns copies in stored order, so a switch changed remotely does not disturb the list, or the
// index into it, while a panel is open.
template <class T> std::vector<T> switchedOn(const std::vector<T>& all) {
    std::vector<T> out;
    for (const T& r : all)
        if (r.isUsed)
            out.push_back(r);
    return out;
}

void setPicture(const engine::Ref<engine::Image>& img, const std::string& picture) {
    // Picture slots left unassigned on a panel are skipped.
    if (img)
        img->sprite = picture;
}

// Opens a promoted game's page; the identifier is percent-encoded into the store address.
void openStore(const char* panel, const std::string& identifier) {
    if (identifier.empty()) {
        engine::Log::warning(engine::str(panel, ": the promoted game has no store identifier"));
        return;
    }
    platform::AdSdk::trace("crossPromo", "clicked", identifier);
    platform::openStorePage(identifier);
}

// The result is used directly as an index into a list of n records.
int draw(std::size_t n) { return platform::AdSdk::randomRange(0, static_cast<int>(n)); }

} // namespace

// ---- BannerCp ----

void BannerCp::onEnable() {
    // Starts over at the first record, because the new list may be shorter than the one the old
    // index belonged to.
    cpcount = 0;
    Ads = switchedOn(data(remoteConfigAdsData).bannerCpData);
    if (Ads.empty()) {
        // Nothing to promote: the panel switches itself off before it is traced or a routine
        // starts.
        gameObject()->setActive(false);
        return;
    }
    platform::AdSdk::trace("crossPromo", "showBanner", "");
    startRoutine(rotate());
}

void BannerCp::onDisable() { stopAllRoutines(); }

// Pictures are set before the wait, so the first record needs no separate step. With three records
// the index runs 0, 1, 2, 0. The record reference is not used after the wait, and the next pass
// looks it up again.
engine::Routine BannerCp::rotate() {
    for (;;) {
        if (Ads.empty())
            co_return;
        const BannerCpData& e = Ads[static_cast<std::size_t>(cpcount)];
        setPicture(_TitleIcon, e.Adbg);
        setPicture(_Icon1, e.Icon1);
        setPicture(_Icon2, e.Icon2);
        setPicture(_Icon3, e.Icon3);
        co_await engine::wait::realSeconds(kCrossPromoTurnS);
        if (++cpcount >= static_cast<std::int32_t>(Ads.size()))
            cpcount = 0;
    }
}

void BannerCp::GameOpenLink() {
    // The range check also covers an empty list, where index 0 is already out of range.
    if (cpcount < 0 || cpcount >= static_cast<std::int32_t>(Ads.size()))
        return;
    openStore("BannerCp", Ads[static_cast<std::size_t>(cpcount)].ADPackageName);
}

// ---- BannerNativeCp ----

void BannerNativeCp::onEnable() {
    Ads = switchedOn(data(remoteConfigAdsData).bannerNativeCpData);
    if (Ads.empty()) {
        gameObject()->setActive(false);
        return;
    }
    rand = draw(Ads.size());
    setPicture(bg, Ads[static_cast<std::size_t>(rand)].NativeAD);
    platform::AdSdk::trace("crossPromo", "showNative", "");
    // With randFlag off, the first draw stays up until the panel is enabled again.
    if (randFlag)
        startRoutine(change());
}

void BannerNativeCp::onDisable() { stopAllRoutines(); }

engine::Routine BannerNativeCp::change() {
    for (;;) {
        // Waits first, because onEnable has already put a picture up. A draw may pick the same
        // record again, which then stays for another turn.
        co_await engine::wait::realSeconds(kCrossPromoTurnS);
        if (Ads.empty())
            co_return;
        rand = draw(Ads.size());
        setPicture(bg, Ads[static_cast<std::size_t>(rand)].NativeAD);
    }
}

void BannerNativeCp::RateLinks() {
    if (rand >= 0 && rand < static_cast<std::int32_t>(Ads.size()))
        openStore("BannerNativeCp", Ads[static_cast<std::size_t>(rand)].ADPackageName);
}

// ---- InterstitialCPController ----

void InterstitialCPController::onEnable() {
    Ads = switchedOn(data(remoteConfigAdsData).InterstitialCpData);
    if (Ads.empty()) {
        // Goes through Close rather than just deactivating the object, so a game the controller
        // paused for this panel is set going again even though there is nothing to show.
        Close();
        return;
    }
    rand = draw(Ads.size());
    setPicture(Bg, Ads[static_cast<std::size_t>(rand)].NativeAD);
    platform::AdSdk::trace("crossPromo", "showInterstitial", "");
}

void InterstitialCPController::RateLinks() {
    if (rand >= 0 && rand < static_cast<std::int32_t>(Ads.size()))
        openStore("InterstitialCPController", Ads[static_cast<std::size_t>(rand)].ADPackageName);
}

void InterstitialCPController::Close() {
    // The controller paused the game when it opened the panel and knows the pace it had then; a
    // panel opened some other way leaves the time scale alone.
    AdsController* ads = AdsController::current();
    // Only the controller's own panel is handed back to it; the comparison is by game object.
    if (ads && ads->_CPInterstitalAd.get() == gameObject()) {
        ads->HideCPInterstitial();
        return;
    }
    gameObject()->setActive(false);
}

// ---- BannerRandom ----

void BannerRandom::onEnable() {
    // An empty list leaves the panel active with whatever image it has, and no routine starts.
    if (Ads.empty())
        return;
    rand = draw(Ads.size());
    showPicture();
    if (randFlag)
        startRoutine(change());
}

void BannerRandom::onDisable() { stopAllRoutines(); }

// Draws on the Image of this same game object. rand must be a valid index into Ads on entry.
void BannerRandom::showPicture() {
    if (auto* img = getComponent<engine::Image>())
        img->sprite = Ads[static_cast<std::size_t>(rand)].NativeAD;
}

engine::Routine BannerRandom::change() {
    for (;;) {
        co_await engine::wait::realSeconds(kCrossPromoTurnS);
        rand = draw(Ads.size());
        showPicture();
    }
}

void BannerRandom::RateLinks() {
    if (rand >= 0 && rand < static_cast<std::int32_t>(Ads.size()))
        openStore("BannerRandom", Ads[static_cast<std::size_t>(rand)].ADPackageName);
}

// ---- BannerCpSwitch ----

void BannerCpSwitch::update() {
    // Acts on the change from not showing to showing. Activating on every frame would keep
    // reopening a strip that had just switched itself off for want of records.
    const bool showing = ads && ads->isBannerCPShowing;
    if (showing && !wasShowing_ && ads->_CPBannerAd)
        ads->_CPBannerAd->setActive(true);
    // Recorded even when the strip was missing, so the request is not tried again until the flag
    // has dropped and risen once more.
    wasShowing_ = showing;
}

} // namespace game
