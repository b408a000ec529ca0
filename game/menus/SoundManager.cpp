/*
 * Plays effects and music through child audio sources, one per sound, made on first use and kept
 * in soundSFX or soundBG for later plays. Two switches, loaded from preferences in awake, decide
 * what is heard: playing goes ahead either way, and recheck then mutes or unmutes the sources. A
 * temporary mute, also used for application pause, keeps the switches in backup fields until
 * recoverSoundState puts them back. Choices the player makes meanwhile are saved at once but go to
 * the backups.
 */
#include "game/menus/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "game/menus/GameData.h"

namespace game {

namespace {
constexpr std::string_view kHurdleScene = "soccer hurdles";
constexpr std::string_view kSoundLogicScene = "6.SimpleSoundLogic";
} // namespace

std::string_view soundName(SOUND_NAME s) {
    switch (s) {
    case SOUND_NAME::Shoot: return "Shoot";
    case SOUND_NAME::GoalKeeper_Catch: return "GoalKeeper_Catch";
    case SOUND_NAME::Whistle: return "Whistle";
    case SOUND_NAME::Crowd_Goal: return "Crowd_Goal";
    case SOUND_NAME::Crowd_Out: return "Crowd_Out";
    case SOUND_NAME::Button: return "Button";
    case SOUND_NAME::Ball_Hit_Bar: return "Ball_Hit_Bar";
    case SOUND_NAME::Ball_Hit_Net: return "Ball_Hit_Net";
    case SOUND_NAME::Ball_Hit_Player_Wall: return "Ball_Hit_Player_Wall";
    case SOUND_NAME::Ball_Hit_Goal: return "Ball_Hit_Goal";
    case SOUND_NAME::Ball_Hit_Goal_Extra: return "Ball_Hit_Goal_Extra";
    case SOUND_NAME::BG_Crowd: return "BG_Crowd";
    case SOUND_NAME::BG_Menu: return "BG_Menu";
    case SOUND_NAME::BG_Menu1: return "BG_Menu1";
    case SOUND_NAME::hurdles: return "hurdles";
    case SOUND_NAME::None: return "None";
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return "None";
}

// The scene matters only for Crowd_Goal and Ball_Hit_Goal. An empty path means the sound has no
// clip there, as for both of them in the hurdles scene.
std::string_view soundPath(SOUND_NAME s, std::string_view sceneName) {
    switch (s) {
    case SOUND_NAME::Shoot: return "Sound/shoot";
    case SOUND_NAME::GoalKeeper_Catch: return "Sound/goalkeeper_catch";
    case SOUND_NAME::Whistle: return "Sound/whistle";
    case SOUND_NAME::Crowd_Goal:
        if (sceneName == kSoundLogicScene)
            return "Sound/ball_hit_goal_extra_signal";
        if (sceneName == kHurdleScene)
            return {};
        return "Sound/Screaming_goal_Sound";
    case SOUND_NAME::Crowd_Out: return "Sound/crowd_out";
    case SOUND_NAME::Button: return "Sound/button";
    case SOUND_NAME::Ball_Hit_Bar: return "Sound/ball_hit_bar";
    case SOUND_NAME::Ball_Hit_Net: return "Sound/ball_hit_net";
    case SOUND_NAME::Ball_Hit_Player_Wall: return "Sound/ball_hit_player_wall";
    case SOUND_NAME::Ball_Hit_Goal:
        return sceneName == kHurdleScene ? std::string_view{} : "Sound/ball_hit_goal_signal";
    case SOUND_NAME::Ball_Hit_Goal_Extra: return "Sound/ball_hit_goal_extra_signal";
    case SOUND_NAME::BG_Crowd: return "Sound/BG_crowd";
    case SOUND_NAME::BG_Menu: return "Sound/BG_Football_Menu";
    case SOUND_NAME::BG_Menu1: return "Sound/BG_Football_Fast";
    case SOUND_NAME::hurdles: return "Sound/se_burst07";
    case SOUND_NAME::None: return {};
    }
    return {};
}

std::shared_ptr<engine::AudioClip> SoundManager::getSound(SOUND_NAME type) {
    const std::string_view path = soundPath(type, engine::SceneManager::activeSceneName());
    // An empty path never reaches the loader; the source is still created, with a null clip.
    if (path.empty())
        return nullptr;
    // A missing file is reported once per path by the clip cache; the source then plays silence.
    return engine::AudioClip::load(path);
}

void SoundManager::awake() {
    share = this;
    isSFXOn = savedSFXOn();
    isBGMusicOn = savedMusicOn();
    soundBG.clear();
    soundSFX.clear();
    currentThemeSound = SOUND_NAME::None;
    _backUpStateSFX = true;
    _backUpStateBG = true;
}

void SoundManager::start() {
    // Copies the loaded switches over the `true` set in awake, so a restore that no mute came
    // before brings back the player's saved choice.
    _backUpStateSFX = isSFXOn;
    _backUpStateBG = isBGMusicOn;
    // the scene's own sources (built with the scene) follow the player's switch from the start
    recheck();
}

// The default of 1 keeps sound on until a choice has been stored.
bool SoundManager::savedSFXOn() { return engine::Prefs::getInt(keys::SoundOn, 1) != 0; }

bool SoundManager::savedMusicOn() { return engine::Prefs::getInt(keys::MusicOn, 1) != 0; }

void SoundManager::chooseSFXOn(bool on) {
    engine::Prefs::setInt(keys::SoundOn, on ? 1 : 0);
    // a choice made behind a temporary mute comes back with the restore
    if (mutedTemporarily_)
        _backUpStateSFX = on;
    else
        setIsSFXOn(on);
}

void SoundManager::chooseMusicOn(bool on) {
    engine::Prefs::setInt(keys::MusicOn, on ? 1 : 0);
    if (mutedTemporarily_)
        _backUpStateBG = on;
    else
        setIsBGMusicOn(on);
}

void SoundManager::onDestroy() {
    // Cleared only if it still points here, since a manager that woke later has put itself in
    // `share`.
    if (share.get() == this)
        share = nullptr;
}

void SoundManager::onApplicationPause(bool paused) {
    if (paused)
        turnOffSoundTemporary();
    else
        recoverSoundState();
}

void SoundManager::setIsSFXOn(bool on) {
    // The flag is set first because recheck reads it to mute the sources.
    isSFXOn = on;
    recheck();
}

void SoundManager::setIsBGMusicOn(bool on) {
    isBGMusicOn = on;
    recheck();
}

engine::AudioSource* SoundManager::sourceOf(engine::GameObject* go) {
    return go ? go->getComponent<engine::AudioSource>() : nullptr;
}

engine::GameObject* SoundManager::createSource(SOUND_NAME type, bool loop) {
    // Parenting the source to the manager's object is what lets recheck tell it from the scene's
    // own sources.
    auto* go = engine::GameObject::create("AudioSource", gameObject());
    auto clip = getSound(type);
    go->addComponentWith<engine::AudioSource>([&](engine::AudioSource& src) {
        src.playOnAwake = false;
        src.loop = loop;
        src.spatialBlend = 0.0f;
        src.clip = clip;
    });
    go->setName(std::string(soundName(type)));
    return go;
}

engine::GameObject* SoundManager::playSoundSFX(SOUND_NAME type) {
    engine::GameObject* go = nullptr;
    if (auto it = soundSFX.find(type); it != soundSFX.end()) {
        go = it->second.get();
        if (!go)
            soundSFX.erase(it); // destroyed from outside: made again below
    }
    if (!go) {
        go = createSource(type, false);
        soundSFX[type] = go;
    }
    if (auto* src = sourceOf(go))
        src->play();
    TB_TRACE("SoundPlay", {"sound", engine::Trace::v(soundName(type))}, {"group", engine::Trace::v("sfx")},
             {"muted", engine::Trace::v(!isSFXOn)});
    // A source just created knows nothing of the switches, so the mute is applied after each play.
    recheck();
    return go;
}

engine::GameObject* SoundManager::playSoundBackGround(SOUND_NAME type) {
    // Asking for the theme already current changes nothing and returns null, so null here doesn't
    // mean failure. The same happens for None while no theme has been played.
    if (type == currentThemeSound)
        return nullptr;
    engine::GameObject* go = nullptr;
    if (auto it = soundBG.find(type); it != soundBG.end()) {
        go = it->second.get();
        if (go) {
            if (auto* src = sourceOf(go)) {
                src->play();
                src->setVolume(1.0f);
            }
        } else {
            soundBG.erase(it);
        }
    }
    if (!go) {
        go = createSource(type, true);
        soundBG[type] = go;
        if (auto* src = sourceOf(go)) {
            src->setVolume(1.0f);
            src->play();
        }
    }
    // currentThemeSound still names the previous theme here, so its source can be found and
    // stopped; it must be updated only afterwards. An entry whose object is gone is dropped
    // instead.
    if (currentThemeSound != SOUND_NAME::None) {
        if (auto it = soundBG.find(currentThemeSound); it != soundBG.end()) {
            if (auto* old = sourceOf(it->second.get()))
                old->stop();
            else if (!it->second)
                soundBG.erase(it);
        }
    }
    currentThemeSound = type;
    TB_TRACE("SoundPlay", {"sound", engine::Trace::v(soundName(type))}, {"group", engine::Trace::v("music")},
             {"muted", engine::Trace::v(!isBGMusicOn)});
    recheck();
    return go;
}

void SoundManager::onClick_Button() {
    // Goes through `share`, so a click does nothing when no manager is alive.
    if (SoundManager* sm = share.get())
        sm->playSoundSFX(SOUND_NAME::Button);
}

void SoundManager::turnOffSoundTemporary() {
    // A second mute (or pause) before the restore must not save the muted "off" over the
    // player's switches: the first mute's copy is the one that comes back.
    if (!mutedTemporarily_) {
        _backUpStateSFX = isSFXOn;
        _backUpStateBG = isBGMusicOn;
        mutedTemporarily_ = true;
    }
    // Uses the plain setters, not the choose functions, so the mute never reaches the saved
    // preferences. Each setter runs recheck, so listeners get two events, the first with the music
    // flag still unchanged.
    setIsSFXOn(false);
    setIsBGMusicOn(false);
}

// With effects on and music off, two mutes in a row still restore on and off. If the player turned
// music on in between, chooseMusicOn changed the backup and both come back on.
void SoundManager::recoverSoundState() {
    mutedTemporarily_ = false;
    setIsSFXOn(_backUpStateSFX);
    setIsBGMusicOn(_backUpStateBG);
}

void SoundManager::recheck() {
    // Listeners receive the music flag first, then the effects flag.
    EventRecheckAllSound.raise(isBGMusicOn, isSFXOn);
    for (auto& [type, ref] : soundBG)
        if (auto* src = sourceOf(ref.get()))
            src->setMute(!isBGMusicOn);
    for (auto& [type, ref] : soundSFX)
        if (auto* src = sourceOf(ref.get()))
            src->setMute(!isSFXOn);
    // Sources outside the manager (a scene's crowd, the match's kicks and whistle) are effects.
    engine::Transform* mine = gameObject()->transform();
    for (engine::AudioSource* src : engine::AudioSource::all()) {
        engine::GameObject* go = src->gameObject();
        // The manager's own children are skipped because the loops above have set them by group.
        // Without this test, music would be muted whenever effects are off. A source with no
        // parent counts as an outside one.
        if (go && go->transform()->parent() != mine)
            src->setMute(!isSFXOn);
    }
}

} // namespace game
