/*
 * Plays the part of an ad network inside the game: it reads the ads settings, starts up after a
 * set delay, answers load requests with one of the house products and takes a full-screen ad from
 * loading to closing. Outcomes travel through AdSdk::post, which runs a callback from an engine
 * routine after a wait, so a caller has control back before its answer comes. Settings, start-up
 * state, random stream and count of open cards live in one SdkState per engine. A load succeeds
 * only once MobileAds::initialize has finished; show() then hands the ad to a HouseAdView card,
 * and cardFinished, cardClicked and cardClosed carry on from there.
 */
#include "platform/ads/AdSdk.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Routine.h"
#include "engine/core/Trace.h"
#include "platform/Platform.h"
#include "platform/ads/HouseAdView.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

// A failed start-up goes back to NotStarted, so initialize can be tried again; Running makes later
// calls join the start-up under way.
enum class InitState { NotStarted, Running, Done };

// Each engine is one device with its own SDK: settings, start-up, ad stream and what is showing.
struct SdkState {
    AdsSettings settings;
    bool settingsRead = false;
    InitState init = InitState::NotStarted;
    // Callbacks of initialize calls made before start-up ended; one result answers them all, in
    // call order.
    std::vector<MobileAds::InitDone> waiting;
    bool mainThread = false;
    // While set, show() uses up the ad and traces it, but opens no card and raises no event.
    bool holdShows = false;
    // A separate flag, because any value of rng, 0 included, is a valid state of the stream.
    bool rngSeeded = false;
    std::uint64_t rng = 0;
    // Raised when a card opens and lowered in cardClosed; anyShowing() is true while it is above
    // 0.
    int showing = 0;
    engine::Ref<engine::GameObject> watcher;
};

SdkState& sdk() { return engine::state<SdkState>(); }

// The ads' own random stream, seeded from the run's seed (not drawn from the game's source), so
// that whatever the ads do (fill, retries, which promoted game) never moves the game's course.
double nextUnit() {
    SdkState& s = sdk();
    // Seeding waits for the first draw, so the engine must be current by then for its seed to
    // count; otherwise the seed is 1.
    if (!s.rngSeeded) {
        const engine::Engine* e = engine::Engine::tryCurrent();
        s.rng = (e ? e->seed() : 1) ^ 0xA0D5'1E5E'ED00'0001ull;
        s.rngSeeded = true;
    }
    // A SplitMix64 step: the state moves on by a fixed odd constant and the shifts and
    // multiplications scramble a copy. The same seed therefore gives the same draws in the same
    // order.
    std::uint64_t z = (s.rng += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result is
    // at least 0 and below 1: z = 2^63 gives 2^52 / 2^53 = 0.5.
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

// Takes fn by value so that the coroutine owns it across the wait; a reference could outlive the
// caller's object. It is called unchecked, so it must not be empty.
engine::Routine delayed(double delayS, std::function<void()> fn) {
    // Even a delay of 0 waits one frame, so fn does not run inside the call that posted it.
    if (delayS > 0.0)
        co_await engine::wait::realSeconds(delayS);
    else
        co_await engine::wait::frames(1);
    fn();
}

// Forwards the application's focus changes to the app-state notifier.
class AppStateWatcher : public engine::Component {
public:
    void onApplicationPause(bool paused) override {
        AppStateNotifier::notify(paused ? AppState::Background : AppState::Foreground);
    }
};

void ensureWatcher() {
    SdkState& s = sdk();
    // Without a current engine nothing is made, and the next initialize tries again.
    if (s.watcher || !engine::Engine::tryCurrent())
        return;
    engine::GameObject* go = engine::GameObject::create("AdSdkAppState");
    go->addComponent<AppStateWatcher>();
    // Must survive scene loads, or focus changes would stop reaching the notifier after the first
    // one.
    engine::GameObject::dontDestroyOnLoad(go);
    s.watcher = go;
}

void readSettings() {
    SdkState& s = sdk();
    // Set before anything is checked, so a malformed section warns once and not on every
    // settings() call.
    s.settingsRead = true;
    // Starts from the defaults, not from the current settings: on a reload, a key that has been
    // removed returns to its default.
    AdsSettings out;
    const nlohmann::json a =
        Platform::section("ads", {"initFails", "initLatencyMs", "adapters", "fill", "loadLatencyMs",
                                  "loadError", "showFails", "durationS"});
    if (!a.is_object()) {
        engine::Log::warning("ads: the 'ads' section should be an object; using the defaults");
        s.settings = out;
        return;
    }
    out.initFails = readBool(a, "ads", "initFails", out.initFails);
    out.initLatencyMs = readDelayMs(a, "ads", "initLatencyMs", out.initLatencyMs);
    if (auto it = a.find("adapters"); it != a.end()) {
        if (it->is_object()) {
            // A given object replaces the default adapters as a whole; an empty one leaves none.
            out.adapters.clear();
            for (auto ad = it->begin(); ad != it->end(); ++ad) {
                AdapterState st = AdapterState::Ready;
                if (ad->is_string() && ad->get<std::string>() == "notReady")
                    st = AdapterState::NotReady;
                else if (!(ad->is_string() && ad->get<std::string>() == "ready"))
                    engine::Log::warning(engine::str(
                        "ads: adapter '", ad.key(), "' should be \"ready\" or \"notReady\"; taken as ready"));
                out.adapters.emplace_back(ad.key(), st);
            }
        } else {
            engine::Log::warning("ads: 'ads.adapters' should be an object of adapter name -> state; ignored");
        }
    }
    const double fill = readNumber(a, "ads", "fill", out.fill);
    if (fill < 0.0 || fill > 1.0)
        engine::Log::warning(engine::str("ads: 'ads.fill' is ", fill, "; it is kept within 0..1"));
    // At 1 the draw in requestFill always fills, since nextUnit() stays below 1; at 0 it never
    // does.
    out.fill = std::clamp(fill, 0.0, 1.0);
    out.loadLatencyMs = readDelayMs(a, "ads", "loadLatencyMs", out.loadLatencyMs);
    const std::string err = readString(a, "ads", "loadError", "");
    if (err.empty() || err == "noFill" || err == "network" || err == "internal")
        out.loadError = err;
    else
        engine::Log::warning(engine::str("ads: 'ads.loadError' is '", err,
                                         "'; expected noFill, network or internal; loads do not fail"));
    out.showFails = readBool(a, "ads", "showFails", out.showFails);
    const double dur = readDelaySeconds(a, "ads", "durationS", out.durationS);
    // Shorter times are raised to a tenth of a second, so a duration of 0 still gives the card
    // some time.
    out.durationS = dur >= 0.1 ? dur : 0.1;
    s.settings = out;
}

// A code not listed here comes back as "internal", so the error's code can differ from the one
// passed in.
AdError makeError(const std::string& code) {
    if (code == "noFill")
        return {"noFill", "No fill: no house ad matched the request"};
    if (code == "network")
        return {"network", "Network error: the ad server could not be reached"};
    if (code == "invalidRequest")
        return {"invalidRequest", "Invalid request: the ad unit id is malformed"};
    return {"internal", "Internal error in the ad server"};
}

} // namespace

const char* adFormatName(AdFormat f) {
    switch (f) {
    case AdFormat::AppOpen: return "appOpen";
    case AdFormat::Banner: return "banner";
    case AdFormat::Native: return "native";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewardedInterstitial";
    }
    return "interstitial";
}

const char* adapterStateName(AdapterState s) { return s == AdapterState::Ready ? "Ready" : "NotReady"; }

const char* appStateName(AppState s) { return s == AppState::Foreground ? "Foreground" : "Background"; }

std::string AdError::text() const { return code + ": " + message; }

// Ads keep an index into this list, not a copy. It is built once and never changed, so references
// to its entries stay valid.
const std::vector<HouseProduct>& houseProducts() {
    static const std::vector<HouseProduct> products = {
        {"Keeper Wall", "Stop every shot. Be the last line.", "Ads/house_keeperwall",
         "com.topbins.keeperwall"},
        {"Corner Kings", "Curl it in from the flag.", "Ads/house_cornerkings", "com.topbins.cornerkings"},
        {"Rooftop Five", "Five-a-side above the city lights.", "Ads/house_rooftopfive",
         "com.topbins.rooftopfive"},
        {"Table Footy Pro", "Spin the rods, win the cup.", "Ads/house_tablefooty", "com.topbins.tablefooty"},
    };
    return products;
}

// ---- MobileAds ----

const AdsSettings& MobileAds::settings() {
    // The reference returned is to the engine's own settings, so a caller holding it sees the new
    // values after reloadSettings.
    if (!sdk().settingsRead)
        readSettings();
    return sdk().settings;
}

void MobileAds::reloadSettings() { readSettings(); }

bool MobileAds::initialized() { return sdk().init == InitState::Done; }

void MobileAds::setEventsOnMainThread(bool on) {
    sdk().mainThread = on;
    AdSdk::trace("sdk", on ? "mainThreadEvents" : "anyThreadEvents", "");
}

void MobileAds::initialize(InitDone done) {
    SdkState& s = sdk();
    // Also makes sure the settings are loaded, because the posted start-up below reads st.settings
    // directly.
    const AdsSettings& cfg = settings();
    ensureWatcher();
    AdSdk::trace("sdk", "initialize", "");
    if (s.init == InitState::Done) {
        // Already started: the status is built afresh when the answer runs, so it shows adapters
        // changed by a reload.
        AdSdk::post(0.0, [done] {
            InitializationStatus st;
            for (auto& [name, state] : sdk().settings.adapters)
                st.adapters[name] = AdapterStatus{state, "house ads"};
            if (done)
                done(&st);
        });
        return;
    }
    // Queued before the Running check, so a call made during start-up shares its result. The
    // status pointer passed on is valid only during the callback; null means failure.
    s.waiting.push_back(std::move(done));
    if (s.init == InitState::Running)
        return;
    s.init = InitState::Running;
    AdSdk::post(cfg.initLatencyMs / 1000.0, [] {
        SdkState& st = sdk();
        // Taken out of the state first, because a callback may call initialize again and add to
        // the list while this loop walks it.
        auto waiting = std::move(st.waiting);
        st.waiting.clear();
        if (st.settings.initFails) {
            // Reset before the callbacks run, so one of them can retry at once.
            st.init = InitState::NotStarted;
            AdError e{"internal", "Initialisation failed"};
            AdSdk::trace("sdk", "initFailed", "", &e);
            for (auto& cb : waiting)
                if (cb)
                    cb(nullptr);
            return;
        }
        // Set before the callbacks run, so a load started from one passes the initialized() check.
        st.init = InitState::Done;
        InitializationStatus status;
        for (auto& [name, state] : st.settings.adapters)
            status.adapters[name] = AdapterStatus{state, "house ads"};
        AdSdk::trace("sdk", "initialized", "");
        for (auto& cb : waiting)
            if (cb)
                cb(&status);
    });
}

// ---- units ----

const char* testAdUnit(AdFormat f) {
    switch (f) {
    case AdFormat::AppOpen: return "tb-house-pub-0000000000000000/0000000001";
    case AdFormat::Banner: return "tb-house-pub-0000000000000000/0000000002";
    case AdFormat::Native: return "tb-house-pub-0000000000000000/0000000003";
    case AdFormat::Interstitial: return "tb-house-pub-0000000000000000/0000000004";
    case AdFormat::Rewarded: return "tb-house-pub-0000000000000000/0000000005";
    case AdFormat::RewardedInterstitial: return "tb-house-pub-0000000000000000/0000000006";
    }
    return "";
}

bool isValidAdUnit(std::string_view unit) {
    constexpr std::string_view kPrefix = "tb-house-pub-";
    // The length must be 13 + 16 + 1 + 10 = 40 characters. Checking it first fixes the size of the
    // rest at 27 for the loop below.
    if (unit.size() != kPrefix.size() + 16 + 1 + 10 || unit.substr(0, kPrefix.size()) != kPrefix)
        return false;
    const std::string_view rest = unit.substr(kPrefix.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // The cast matters: isdigit is undefined for a negative char, which a non-ASCII byte can
        // be.
        const bool digit = std::isdigit(static_cast<unsigned char>(rest[i])) != 0;
        // Position 16 after the prefix must be the slash; the other 26 must be digits.
        if (i == 16 ? rest[i] != '/' : !digit)
            return false;
    }
    return true;
}

// ---- AdSdk ----

void AdSdk::trace(AdFormat f, const char* op, std::string_view unit, const AdError* error) {
    trace(adFormatName(f), op, unit, error);
}

void AdSdk::trace(const char* format, const char* op, std::string_view unit, const AdError* error) {
    if (!engine::Trace::on())
        return;
    if (error)
        engine::Trace::emit("Ad", {{"format", engine::Trace::v(format)},
                                   {"op", engine::Trace::v(op)},
                                   {"unit", engine::Trace::v(unit)},
                                   {"error", engine::Trace::v(error->code)}});
    else
        engine::Trace::emit("Ad", {{"format", engine::Trace::v(format)},
                                   {"op", engine::Trace::v(op)},
                                   {"unit", engine::Trace::v(unit)}});
}

void AdSdk::post(double delayS, std::function<void()> fn) {
    // With no current engine there is no routine to run fn, so it is dropped and its caller gets
    // no answer.
    if (!engine::Engine::tryCurrent())
        return;
    engine::Routines::start(delayed(delayS, std::move(fn)));
}

void AdSdk::requestFill(AdFormat f, const std::string& unit,
                        std::function<void(const AdError* error, int product)> done) {
    // The unit is judged at the call, but start-up, network and settings are judged when the delay
    // ends, so changes during the wait count.
    const bool validUnit = isValidAdUnit(unit);
    post(MobileAds::settings().loadLatencyMs / 1000.0, [f, validUnit, done = std::move(done)] {
        const AdsSettings& cfg = MobileAds::settings();
        std::string code;
        // The first failing check names the error: a malformed unit while offline reports
        // invalidRequest, not network. The fill draw comes last, so a load that fails earlier
        // takes nothing from the random stream.
        if (!validUnit)
            code = "invalidRequest";
        else if (!MobileAds::initialized())
            code = "internal";
        else if (!Platform::networkUp())
            code = "network";
        else if (!cfg.loadError.empty())
            code = cfg.loadError;
        else if (!(nextUnit() < cfg.fill))
            code = "noFill";
        if (!code.empty()) {
            AdError e = makeError(code);
            // Only a missing start-up gets this message; an "internal" chosen through loadError
            // keeps the general one.
            if (code == "internal" && !MobileAds::initialized())
                e.message = "The ad SDK is not initialised";
            // The error is a local, so done must copy what it wants to keep.
            done(&e, 0);
            return;
        }
        const int n = static_cast<int>(houseProducts().size());
        // With four products a draw of 0.7 gives 2.8, so index 2. The remainder keeps the index
        // below n whatever the rounding.
        done(nullptr, static_cast<int>(nextUnit() * n) % n);
        (void)f;
    });
}

double AdSdk::randomUnit() { return nextUnit(); }

float AdSdk::randomRange(float lo, float hi) {
    if (lo > hi)
        std::swap(lo, hi);
    // Can return hi itself, because a draw just below 1 may round to 1 as a float.
    return lo + (hi - lo) * static_cast<float>(nextUnit());
}

int AdSdk::randomRange(int lo, int hi) {
    // hi is excluded: for 2 and 5 a draw of 0.9 gives 2 + 2 = 4. An empty or reversed range
    // returns lo without using up a draw.
    if (hi <= lo)
        return lo;
    const double span = static_cast<double>(hi) - lo;
    return std::min(hi - 1, lo + static_cast<int>(nextUnit() * span));
}

void AdSdk::setHoldShows(bool hold) { sdk().holdShows = hold; }
bool AdSdk::holdShows() { return sdk().holdShows; }

// ---- FullScreenAd ----

FullScreenAd::FullScreenAd(AdFormat format, std::string unit, int product)
    : format_(format), unit_(std::move(unit)), product_(product) {}

void FullScreenAd::load(AdFormat format, const std::string& unitId, const AdRequest&, LoadDone done) {
    AdSdk::trace(format, "load", unitId);
    AdSdk::requestFill(format, unitId,
                       [format, unitId, done = std::move(done)](const AdError* error, int product) {
                           if (error) {
                               AdSdk::trace(format, "failed", unitId, error);
                               if (done)
                                   done(nullptr, error);
                               return;
                           }
                           AdSdk::trace(format, "loaded", unitId);
                           // Must be shared from birth, as show() and cardClosed() call
                           // shared_from_this().
                           auto ad = std::make_shared<FullScreenAd>(format, unitId, product);
                           if (done)
                               done(std::move(ad), nullptr);
                       });
}

bool FullScreenAd::anyShowing() { return sdk().showing > 0; }

bool FullScreenAd::canShow() const { return !shown_ && !destroyed_; }

const HouseProduct& FullScreenAd::product() const {
    // Unchecked access: the index must come from requestFill or otherwise lie within the list.
    return houseProducts()[static_cast<std::size_t>(product_)];
}

void FullScreenAd::show() { show(nullptr); }

void FullScreenAd::show(std::function<void(AdReward)> onReward) {
    AdSdk::trace(format_, "show", unit_);
    // Each posted step holds self, so the ad lives until its events are raised even if the caller
    // lets go of it.
    auto self = shared_from_this();
    // A refused show leaves onReward_ alone, so the reward callback of the first show still
    // stands.
    if (!canShow()) {
        AdSdk::post(0.0, [self] {
            AdError e{"internal", "The ad was already shown or has been destroyed"};
            AdSdk::trace(self->format_, "failedToShow", self->unit_, &e);
            self->onFailedToShow.raise(e);
        });
        return;
    }
    // Set now and not when the card opens, so a second show() in the same frame is refused. A show
    // that fails uses up the ad as well.
    shown_ = true;
    onReward_ = std::move(onReward);
    if (MobileAds::settings().showFails) {
        AdSdk::post(0.1, [self] {
            // destroy() may have been called during the wait; a destroyed ad raises nothing here.
            if (self->destroyed_)
                return;
            AdError e{"internal", "The house ad could not be presented"};
            AdSdk::trace(self->format_, "failedToShow", self->unit_, &e);
            self->onFailedToShow.raise(e);
        });
        return;
    }
    if (sdk().holdShows)
        return;
    AdSdk::post(0.0, [self] {
        if (self->destroyed_)
            return;
        // Counted before onOpened is raised, so its handlers already see anyShowing() as true.
        ++sdk().showing;
        self->card_ = HouseAdView::open(self, MobileAds::settings().durationS);
        AdSdk::trace(self->format_, "opened", self->unit_);
        self->onOpened.raise();
        AdSdk::trace(self->format_, "impression", self->unit_);
        self->onImpression.raise();
        // House ads earn nothing; the paid event still reports a value, as a paying network would.
        self->onPaid.raise(AdValue{0, "USD"});
    });
}

void FullScreenAd::destroy() {
    if (destroyed_)
        return;
    // Set before the card is dismissed, so a card call arriving from then on raises no event and
    // pays no reward.
    destroyed_ = true;
    onReward_ = nullptr;
    if (card_)
        if (auto* view = card_->getComponent<HouseAdView>())
            view->dismissSilently();
}

std::string FullScreenAd::responseInfo() const {
    return engine::str("adapter HouseAds, unit ", unit_, ", product ", product().name);
}

void FullScreenAd::cardFinished() {
    if (destroyed_ || rewarded_ || !onReward_)
        return;
    rewarded_ = true;
    AdSdk::trace(format_, "reward", unit_);
    // Moved to a local before the call, because the callback may destroy the ad, and destroy()
    // clears onReward_. With rewarded_ already set, the reward is paid once at most.
    auto pay = std::move(onReward_);
    onReward_ = nullptr;
    pay(AdReward{10.0, "coins"});
}

void FullScreenAd::cardClicked() {
    if (destroyed_)
        return;
    AdSdk::trace(format_, "click", unit_);
    // Handlers hear of the click before the store page is opened.
    onClicked.raise();
    openStorePage(product().identifier);
}

void FullScreenAd::cardClosed() {
    // The count and the card pointer are settled before the destroyed check: a destroyed ad's card
    // must give up its place too, or anyShowing() would stay true.
    if (sdk().showing > 0)
        --sdk().showing;
    card_ = nullptr;
    if (destroyed_)
        return;
    auto self = shared_from_this();
    AdSdk::post(0.0, [self] {
        AdSdk::trace(self->format_, "closed", self->unit_);
        self->onClosed.raise();
    });
}

// ---- app state ----

engine::Event<AppState>& AppStateNotifier::changed() {
    static const engine::PerEngine<engine::Event<AppState>> ev;
    return ev.local();
}

void AppStateNotifier::notify(AppState s) {
    // Traced before the handlers run, so any ad calls they make come after the state change in the
    // trace.
    AdSdk::trace("appState", s == AppState::Foreground ? "foreground" : "background", "");
    changed().raise(s);
}

} // namespace platform
