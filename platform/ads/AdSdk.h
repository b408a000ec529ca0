#pragma once
// The ad SDK of the desktop build: a stand-in that behaves like the phone's SDK. It initialises
// with a per-adapter status, loads ads with latency, no-fill and failures, and shows house ads
// (invented products of the same studio) as a full-screen card drawn with the engine's UI.
//
// Every callback and ad event arrives on the main thread, in the routine pass of a later frame,
// never inside the call that caused it. Every call and event is traced as "Ad" with `format`,
// `op`, `unit` and, where there is one, `error`.
//
// Configured by the `ads` section of `--platform FILE`:
//   initFails (bool), initLatencyMs, adapters (name -> "ready" | "notReady"), fill (0..1, drawn
//   from the run's seed), loadLatencyMs, loadError ("noFill" | "network" | "internal"),
//   showFails (bool), durationS.
// Defaults: everything works, a short latency, one ready adapter.
//
// Formats: the full-screen ones are `FullScreenAd`; banner and native views will use the same
// load path (`AdSdk::requestFill`) and the same trace, each with its own view class.
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class AdFormat { AppOpen, Banner, Native, Interstitial, Rewarded, RewardedInterstitial };
/// "appOpen", "banner", "native", "interstitial", "rewarded", "rewardedInterstitial".
const char* adFormatName(AdFormat f);

/// Why a load or a show failed. `code` is "noFill", "network", "internal" or "invalidRequest".
struct AdError {
    std::string code;
    std::string message;
    /// "<code>: <message>", the text form the game logs.
    std::string text() const;
};

/// What an impression earned: micros of the currency unit.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

/// What a rewarded ad pays when it was watched to its end.
struct AdReward {
    double amount = 0.0;
    std::string type;
};

/// A default ad request (nothing to set on the desktop).
struct AdRequest {};

enum class AdapterState { NotReady, Ready };
/// "NotReady", "Ready".
const char* adapterStateName(AdapterState s);

struct AdapterStatus {
    AdapterState state = AdapterState::Ready;
    std::string description;
};

/// Initialisation outcome: one entry per mediation adapter, by name.
struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;
};

/// The stand-in's settings, read from the `ads` section.
struct AdsSettings {
    bool initFails = false;
    int initLatencyMs = 300;
    std::vector<std::pair<std::string, AdapterState>> adapters{{"HouseAds", AdapterState::Ready}};
    double fill = 1.0;
    int loadLatencyMs = 400;
    std::string loadError; ///< "", "noFill", "network" or "internal"
    bool showFails = false;
    double durationS = 5.0;
};

/// An invented product of the studio that a house ad promotes.
struct HouseProduct {
    const char* name;
    const char* tagline;
    const char* picture;    ///< texture resource drawn at build time
    const char* identifier; ///< store identifier opened by a click
};
/// The products house ads promote, in a fixed order.
const std::vector<HouseProduct>& houseProducts();

/// The SDK's entry: initialisation and run-wide settings. Main thread only.
class MobileAds {
public:
    using InitDone = std::function<void(const InitializationStatus* status)>;
    /// Starts the SDK. `done` runs once on the main thread after `initLatencyMs` of real time,
    /// with the adapters' status, or with null when initialisation failed (`initFails`); a failed
    /// SDK may be initialised again. A call while one runs or after success reports again.
    static void initialize(InitDone done);
    /// Whether initialisation has succeeded.
    static bool initialized();
    /// Ad events are delivered on the main thread (the only choice on the desktop; recorded).
    static void setEventsOnMainThread(bool on);
    /// The settings of this run (read from the platform description on first use).
    static const AdsSettings& settings();
    /// Re-reads the `ads` section (after `Platform::load`; tests call it).
    static void reloadSettings();
};

/// The published test units of the stand-in, one per format.
const char* testAdUnit(AdFormat f);
/// Whether `unit` has the stand-in's unit form: "tb-house-pub-" + 16 digits + "/" + 10 digits.
bool isValidAdUnit(std::string_view unit);

/// A loaded full-screen ad (app-open, interstitial, rewarded, rewarded interstitial). Shown at
/// most once; its events are raised on the main thread.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    using LoadDone = std::function<void(std::shared_ptr<FullScreenAd> ad, const AdError* error)>;
    /// Loads an ad of `format` for `unitId`; `done` runs once on the main thread after the load
    /// latency with the ad or an error (never both).
    static void load(AdFormat format, const std::string& unitId, const AdRequest& request, LoadDone done);
    /// Whether some full-screen ad is on the screen now.
    static bool anyShowing();

    engine::Event<AdValue> onPaid;
    engine::Event<> onClicked;
    engine::Event<> onImpression;
    engine::Event<> onOpened;
    engine::Event<> onClosed;
    engine::Event<AdError> onFailedToShow;

    /// Loaded, not shown yet and not destroyed.
    bool canShow() const;
    /// Shows the card; the events follow on later frames. A refused show raises the failure.
    void show();
    /// Shows a rewarded format; `onReward` runs once when the ad has been watched to its end.
    void show(std::function<void(AdReward)> onReward);
    /// Drops the ad (a card on screen is closed without events).
    void destroy();
    /// The response information: the stand-in's adapter and the promoted product.
    std::string responseInfo() const;

    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unit_; }
    const HouseProduct& product() const;

    // The card's side (HouseAdView): the ad was watched to the end / was clicked / was closed.
    void cardFinished();
    void cardClicked();
    void cardClosed();

    FullScreenAd(AdFormat format, std::string unit, int product);

private:
    AdFormat format_;
    std::string unit_;
    int product_ = 0;
    bool shown_ = false;
    bool destroyed_ = false;
    bool rewarded_ = false;
    std::function<void(AdReward)> onReward_;
    engine::Ref<engine::GameObject> card_;
};

/// The SDK's internals shared by every format.
class AdSdk {
public:
    /// Traces one "Ad" line.
    static void trace(AdFormat f, const char* op, std::string_view unit, const AdError* error = nullptr);
    static void trace(const char* format, const char* op, std::string_view unit,
                      const AdError* error = nullptr);
    /// Runs `fn` on the main thread after `delayS` of real time (0: next frame).
    static void post(double delayS, std::function<void()> fn);
    /// The common load path: after the load latency, `done` gets an error (null when filled) and
    /// the product picked for the ad.
    static void requestFill(AdFormat f, const std::string& unit,
                            std::function<void(const AdError* error, int product)> done);

    /// The ads' own random stream, seeded from the run's seed: deterministic for a seed, and
    /// drawing from it never changes what the game's random source gives next.
    /// Uniform in [0, 1).
    static double randomUnit();
    /// Uniform float in [lo, hi) (lo > hi is swapped).
    static float randomRange(float lo, float hi);
    /// Uniform integer in [lo, hi); lo when hi <= lo.
    static int randomRange(int lo, int hi);

    /// Tests: hold every show so that no event ever follows (an SDK that never answers).
    static void setHoldShows(bool hold);
    static bool holdShows();
};

/// The app-state notifier: the application going to the foreground or the background.
enum class AppState { Foreground, Background };
/// "Foreground", "Background".
const char* appStateName(AppState s);
class AppStateNotifier {
public:
    /// Raised on the main thread when the application changes state (focus on the desktop); the
    /// current engine's event.
    static engine::Event<AppState>& changed();
    /// Called by the watcher the SDK keeps on a persistent object (and by tests).
    static void notify(AppState s);
};

} // namespace platform
