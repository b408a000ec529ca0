/*
 * Runs the splash and loading sequences, the menu's buttons and a set of small menu components.
 * Timed sequences are routines started from lifecycle methods, which wait and then switch objects,
 * raise events or load a scene. Scene changes take one of two paths: a direct load, made after
 * sceneExists confirms the name, or startAdGatedLoad with the loading screen. Some state outlives
 * a scene in StaticValues and the preference store, and entering the main menu puts part of it
 * back to its starting values.
 */
#include "game/menus/MainMenu.h"

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsController.h"
#include "game/ads/ConsentController.h"
#include "game/ads/RemoteConfigAdsData.h"
#include "game/ads/VersionUpdater.h"
#include "game/menus/AdGatedLoad.h"
#include "game/menus/Competition.h"
#include "game/menus/GameData.h"
#include "game/menus/StaticValues.h"
#include "game/services/WebviewWarmer.h"
#include "platform/Platform.h"

namespace game {

// ---- splash ----

void SplashScreen::start() { startRoutine(run()); }

// The stages run strictly in order: warming, 0.5 s, the event, 6 s, then 3 s for each loading
// text. The scene load is requested only after the last text has had its time.
engine::Routine SplashScreen::run() {
    if (_SplashScreen)
        _SplashScreen->setActive(true);
    if (_Loading)
        _Loading->setActive(false);
    WebviewWarmer::PreWarming();
    // Polls once per frame with no time limit, so the splash moves on only when the warmer reports
    // completion. PreWarming has to be called before this loop.
    while (!WebviewWarmer::IsOpertaionCompleted())
        co_await engine::wait::frames(1);
    co_await engine::wait::seconds(0.5);
    TB_TRACE("SplashStage", {"stage", engine::Trace::v("OnFirebaseAdded")});
    if (OnFirebaseAddedEvent)
        OnFirebaseAddedEvent->InvokeEvent();
    co_await engine::wait::seconds(6.0);
    if (_SplashScreen)
        _SplashScreen->setActive(false);
    if (_Loading)
        _Loading->setActive(true);
    for (std::string_view text : kLoadingTexts) {
        if (_LoadingText)
            _LoadingText->text = std::string(text);
        TB_TRACE("SplashStage", {"stage", engine::Trace::v(text)});
        co_await engine::wait::seconds(3.0);
    }
    // When the name is not a known scene nothing is loaded, and the loading object simply stays
    // shown.
    if (sceneExists(_SceneName))
        engine::SceneManager::loadSceneAsync(_SceneName);
}

void PreSplash::start() { startRoutine(run()); }

engine::Routine PreSplash::run() {
    co_await engine::wait::seconds(3.0);
    if (sceneExists(_SceneName))
        engine::SceneManager::loadSceneAsync(_SceneName);
}

void loadingstart::awake() { startRoutine(run()); }

engine::Routine loadingstart::run() {
    co_await engine::wait::seconds(8.0);
    if (sceneExists("MainMenu"))
        engine::SceneManager::loadSceneAsync("MainMenu");
}

// ---- buttonmanager1 ----

void buttonmanager1::start() {
    // a menu always starts unpaused and audible
    engine::Time::setTimeScale(1.0f);
    engine::AudioListener::setVolume(1.0f);
}

void buttonmanager1::openurl(const std::string& a) {
    // The address goes to the platform's browser as an address, never through a shell.
    if (!a.empty())
        platform::openURL(a);
}

void buttonmanager1::OpnenMore() {
    if (!link.empty())
        openurl(link);
}

void buttonmanager1::FinalHome(const std::string& scenename) {
    startAdGatedLoad(*this, LoadingScreen, scenename, LoadMode::Direct);
}

void buttonmanager1::loadscene(const std::string& scenename) {
    // Set before the load because it is shared state that the next scene can read;
    // mainmenuscript::start puts it back to 1.
    StaticValues::SelectTeamManager::myIndex = 2;
    engine::Time::setTimeScale(1.0f);
    // While a tournament is on, the scene passed by the button is ignored and "tournament
    // selection" is loaded instead.
    const std::string scene =
        StaticValues::Tournament_Manager::Tournament ? "tournament selection" : scenename;
    startAdGatedLoad(*this, LoadingScreen, scene, LoadMode::Direct);
}

void buttonmanager1::quit() {
    TB_TRACE("Quit");
    engine::Application::quit();
}

// The scale is global and stays in force until it is set again; start and loadscene both return it
// to 1.
void buttonmanager1::settime(float t) { engine::Time::setTimeScale(t); }

void buttonmanager1::playaudio1() {
    if (audioSource && impact)
        audioSource->playOneShot(impact, 1.0f);
}

// ---- mainmenuscript, mainmenulistener ----

engine::PerEngine<bool>& mainmenuscript::firstTime = StaticValues::mainmenuscript::firstTime;
// These members are references to the StaticValues entries, not copies, so a write through either
// name is seen through the other.
engine::PerEngine<int>& mainmenuscript::tournamentAi = StaticValues::mainmenuscript::tournamentAi;

void mainmenuscript::start() {
    engine::Prefs::setInt(keys::DummyLocal, 1);
    StaticValues::SelectTeamManager::myIndex = 1;
    // Back in the menu, a duel, shoot-out or hurdle level left half-way (or finished) is over:
    // whichever mode comes next starts at its first shot, and a finished level pays no more.
    FriendlyMatch::ResetValues();
}

// A negative reward is refused inside addCoins and leaves the balance unchanged.
void mainmenuscript::WatchReward(int r) { GameData::addCoins(r); }

// This sets the balance rather than adding to it: 250 coins become 100000, not 100250, each time
// the component starts.
void mainmenulistener::start() { GameData::setCoins(100000); }

void mainmenulistener::loadScene(const std::string& s) {
    if (sceneExists(s))
        engine::SceneManager::loadSceneAsync(s);
}

// ---- small menu components ----

void TipsTeller::onEnable() {
    // The upper bound of the range is excluded, so four tips give indexes 0 to 3.
    if (auto* t = getComponent<engine::Text>())
        t->text =
            "Tip : " + s[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(s.size())))];
}

// Only spaces are replaced: "a b" becomes "a%20b", while characters such as & or % pass through
// unchanged.
std::string SocialMedia_Sharing::ReplaceSpace(std::string_view val) {
    std::string out;
    out.reserve(val.size());
    for (char c : val) {
        if (c == ' ')
            out += "%20";
        else
            out += c;
    }
    return out;
}

void SocialMedia_Sharing::ShareOnAllAppsInstalled() {
    // The desktop has no share sheet: the link goes to the clipboard, and the player is told.
    platform::share(AppstoreLink);
    // The link itself is in the clipboard and the log: written out on the menu it ran under the
    // coin video button beside the title.
    const std::string msg = "Link copied to the clipboard";
    if (Message) {
        Message->text = msg;
        Message->gameObject()->setActive(true);
    }
    engine::Log::info("Share: " + msg + ": " + AppstoreLink);
    TB_TRACE("ShareButton", {"subject", engine::Trace::v(gameObject()->name())});
}

void GeneralScript::onEnable() { startRoutine(raiseLater(enableEventWait, true)); }

void GeneralScript::onDisable() {
    // An inactive object runs no routines: the delayed event rides on a routine of no object,
    // which ends with the scene's objects gone only if the component is.
    engine::Ref<GeneralScript> self(this);
    // The delay is copied now, because the component may no longer exist when the routine uses it.
    const float wait = disablEventWait;
    // A static function with value parameters keeps its own copies in the coroutine frame.
    // Captures of a local lambda would vanish with the lambda when onDisable returns, while the
    // routine is still waiting.
    struct Later {
        static engine::Routine run(engine::Ref<GeneralScript> s, float w) {
            co_await engine::wait::seconds(w);
            // The reference is tested after the wait, since the component can be destroyed during
            // it; the event is then dropped.
            if (s)
                s->OnDisbaleEvent.raise();
        }
    };
    engine::Routines::start(Later::run(self, wait));
}

engine::Routine GeneralScript::raiseLater(float wait, bool enable) {
    co_await engine::wait::seconds(wait);
    if (enable)
        OnEnableEvent.raise();
    else
        OnDisbaleEvent.raise();
}

void EnableOther_Object::start() { startRoutine(run()); }

engine::Routine EnableOther_Object::run() {
    co_await engine::wait::seconds(T);
    if (G)
        G->setActive(true);
}

void EnableOther_Object::OnOther() {
    if (mSource && mClip)
        mSource->playOneShot(mClip, 1.0f);
}

void AnimationSound::playaudio() {
    if (auto* src = getComponent<engine::AudioSource>()) {
        src->setEnabled(true);
        src->play();
    }
}

void AnimationSound::onAnimationEvent(std::string_view name) {
    if (name == "playaudio")
        playaudio();
}

// A press leaves a copy of the line at the starting point, the original follows the pointer while
// the button is held, and the release decides whether the copy stays.
void GameManager::update() {
    if (engine::Input::mouseButtonDown(0)) {
        const glm::vec2 p = engine::Input::mousePosition();
        mouseStart = glm::vec3(p, 0.0f);
        if (lineInitial) {
            lineTmp = engine::GameObject::instantiate(*lineInitial);
            lineTmp->transform()->setPosition(glm::vec3(p.x, p.y, 5.0f));
        }
    }
    if (engine::Input::mouseButton(0) && lineTmp && lineInitial) {
        const glm::vec2 p = engine::Input::mousePosition();
        lineInitial->transform()->setPosition(glm::vec3(p.x, p.y, 5.0f));
    }
    if (engine::Input::mouseButtonUp(0)) {
        const glm::vec2 p = engine::Input::mousePosition();
        mouseEnd = glm::vec3(p, 0.0f);
        // The limit is exclusive: a drag from (100, 100) to (112, 116) measures exactly 20 and
        // keeps the copy, while one to (115, 120) measures 25 and destroys it.
        if (glm::length(mouseEnd - mouseStart) > 20.0f && lineTmp)
            engine::GameObject::destroy(lineTmp.get());
    }
}

// ---- Escape ----

void MenuBackKey::update() {
    if (engine::Input::keyDown("escape"))
        back();
}

// One call does one thing, in this priority: dismiss the quit question, close a panel, go to
// `backScene`, or ask about quitting.
void MenuBackKey::back() {
    if (quitPanel && quitPanel->activeInHierarchy()) {
        quitPanel->setActive(false); // Escape again: the question is dismissed
        return;
    }
    // Walks from the end, so of several visible panels the one listed last closes first; the order
    // of `panels` therefore decides what counts as topmost.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        if (*it && (*it)->activeInHierarchy()) {
            (*it)->setActive(false);
            if (homePanel)
                homePanel->setActive(true);
            TB_TRACE("MenuBack", {"closed", engine::Trace::v((*it)->name())});
            return;
        }
    }
    // A configured `backScene` ends the handling even if that scene does not exist, so such a menu
    // does not reach the quit question.
    if (!backScene.empty()) {
        if (sceneExists(backScene))
            engine::SceneManager::loadScene(backScene);
        return;
    }
    if (quitPanel)
        quitPanel->setActive(true);
}

// ---- UpdatePromptCheck ----

void UpdatePromptCheck::start() { startRoutine(watch()); }

void UpdatePromptCheck::onDestroy() {
    // An empty `asked_` means this component never requested the prompt, so it leaves the panel
    // alone.
    if (asked_.empty())
        return;
    if (AdsController* ads = AdsController::current(); ads && ads->_UpdateVersionPannel)
        ads->_UpdateVersionPannel->Status(false);
}

engine::Routine UpdatePromptCheck::watch() {
    for (;;) {
        const std::string& remote = RemoteConfigAdsData::shared().UpdateVersionStatus();
        // `asked_` holds the last status acted on, so an unchanged value does not prompt again. It
        // is set only once a controller is available; until then the same value is tried again a
        // second later.
        if (!remote.empty() && remote != asked_) {
            if (AdsController* ads = AdsController::Instance()) {
                asked_ = remote;
                ads->IsUpdateVersionAvailable();
            }
        }
        co_await engine::wait::realSeconds(1.0f);
    }
}

// ---- ConsentChoice ----

void ConsentChoice::change() {
    AdsController* ads = AdsController::Instance();
    // A missing controller and a missing consent module both end up as null, so the single test
    // below covers the two cases.
    ConsentController* consent = ads ? ads->consentController.get() : nullptr;
    if (!consent) {
        engine::Log::warning("Options: no consent module in this run; the advertising choice stays as it is");
        if (status)
            status->text = "Adverts are not running; nothing to change";
        return;
    }
    // The callback captures this reference instead of `this`, so it does not need the component to
    // be alive when the form closes, and it checks that the text still exists.
    engine::Ref<engine::Text> out = status;
    consent->ShowPrivacyOptionsForm([out](const std::string* error) {
        if (out)
            out->text = error ? *error : std::string("Your advertising choice is saved");
    });
}

} // namespace game
