#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/services/GameEventAsset.h"

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class Text;
} // namespace engine

namespace game {

/// The start-up scene: web-view warm-up, the service layer's start, four loading texts, then
/// the main menu. From the end of the warm-up it lasts 18.5 s.
class SplashScreen : public engine::Component {
public:
    std::string _SceneName = "MainMenu";
    engine::Ref<engine::GameObject> _SplashScreen, _Loading;
    engine::Ref<engine::Text> _LoadingText;
    double adRequestDealy = 3.0;
    /// Raised when the service layer may start (the `OnFirebaseAdded` event asset).
    GameEventAsset* OnFirebaseAddedEvent = &OnFirebaseAdded::shared();
    /// The four loading texts, in order.
    static constexpr std::array<std::string_view, 4> kLoadingTexts{
        "Initialize Game... ", "Loading Shaders... ", "Update Player Setting... ", "Scene Ready... "};
    void start() override;

private:
    engine::Routine run();
};

/// A short splash: "MainMenu" after 3 s.
class PreSplash : public engine::Component {
public:
    std::string _SceneName = "MainMenu";
    double adRequestDealy = 3.0;
    void start() override;

private:
    engine::Routine run();
};

/// A loading scene: "MainMenu" after 8 s.
class loadingstart : public engine::Component {
public:
    void awake() override;

private:
    engine::Routine run();
};

/// The menus' general buttons: ad-gated scene loads, links, quitting, time scale, a click sound.
class buttonmanager1 : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::GameObject> LoadingScreen;
    std::shared_ptr<engine::AudioClip> impact;
    std::string link;

    void start() override;
    void openurl(const std::string& a);
    void setlink(const std::string& a) { link = a; }
    void OpnenMore();
    void FinalHome(const std::string& scenename);
    void loadscene(const std::string& scenename);
    void quit();
    void settime(float t);
    void playaudio1();
};

/// The main menu's own component: entering the menu resets the tournament stage and asks for a
/// new dummy flag; a finished rewarded video pays its coins.
class mainmenuscript : public engine::Component {
public:
    static engine::PerEngine<bool>& firstTime;
    static engine::PerEngine<int>& tournamentAi;
    void start() override;
    void WatchReward(int r);
};

/// A developer's aid that sets the balance to 100000 when it starts; placed in no scene.
class mainmenulistener : public engine::Component {
public:
    void start() override;
    void loadScene(const std::string& s);
};

/// "Tip : " and one of five tips each time it is shown.
class TipsTeller : public engine::Component {
public:
    std::array<std::string, 5> s{"Swing the ball to score goals", "Win tournaments to improve your profile",
                                 "Buy new stadiums to have new Experience",
                                 "Upgrade to new ball & enhance your skill",
                                 "Win matches to earn more coins"};
    void onEnable() override;
};

/// The share button. A phone starts its share action with the link; the desktop copies the link
/// to the clipboard and says so in `Message`.
class SocialMedia_Sharing : public engine::Component {
public:
    std::string AppstoreLink;
    std::string Name;
    /// Where the desktop tells the player what happened; may be empty.
    engine::Ref<engine::Text> Message;
    void ShareOnAllAppsInstalled();
    static std::string ReplaceSpace(std::string_view val);
};

/// Raises one event some time after it is shown and another some time after it is hidden.
class GeneralScript : public engine::Component {
public:
    float enableEventWait = 0.0f;
    engine::Event<> OnEnableEvent;
    float disablEventWait = 0.0f;
    engine::Event<> OnDisbaleEvent;
    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine raiseLater(float wait, bool enable);
};

/// Shows `G` `T` seconds after its first frame; `OnOther` plays its clip.
class EnableOther_Object : public engine::Component {
public:
    engine::Ref<engine::GameObject> G;
    float T = 0.0f;
    engine::Ref<engine::AudioSource> mSource;
    std::shared_ptr<engine::AudioClip> mClip;
    void start() override;
    void OnOther();

private:
    engine::Routine run();
};

/// Animation event: switches on the audio source of its own object.
class AnimationSound : public engine::Component {
public:
    void playaudio();
    void onAnimationEvent(std::string_view name) override;
};

/// A touch trail: a copy of `lineInitial` follows the finger and goes when the touch moved far.
class GameManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> lineInitial, lineTmp;
    glm::vec3 mouseStart{0.0f}, mouseEnd{0.0f};
    void update() override;
};

/// Escape (the phone's back button) on a menu screen: closes the open panel, else goes back one
/// screen (`backScene`), else (on the main menu) asks before quitting with `quitPanel`.
class MenuBackKey : public engine::Component {
public:
    /// Panels that Escape closes, topmost last.
    std::vector<engine::Ref<engine::GameObject>> panels;
    /// Shown when closing a panel; may be empty.
    engine::Ref<engine::GameObject> homePanel;
    std::string backScene;
    engine::Ref<engine::GameObject> quitPanel;
    void update() override;
    /// What Escape does, callable from a button.
    void back();
};

/// The store-update prompt in the menu: asks the ad controller's version check whenever the
/// remote "VersionUpdate" text holds a value it has not yet been asked about (the remote values
/// may arrive while the menu shows), at most once a second of real time. A player who closes
/// the prompt is not asked again in this visit unless the remote version changes.
class UpdatePromptCheck : public engine::Component {
public:
    void start() override;
    /// A prompt still up when the menu ends goes with it (it belongs to the menu).
    void onDestroy() override;

private:
    engine::Routine watch();
    std::string asked_;
};

/// The options screen's advertising-consent button: opens the consent module's form so the
/// player can change the answer, and writes the outcome in `status`.
class ConsentChoice : public engine::Component {
public:
    engine::Ref<engine::Text> status;
    void change();
};

} // namespace game
