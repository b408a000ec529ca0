#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
} // namespace engine

namespace game {

/// The sound identifiers of the shooting scenes.
enum class SOUND_NAME : std::int32_t {
    Shoot = 0,
    GoalKeeper_Catch = 1,
    Whistle = 2,
    Crowd_Goal = 3,
    Crowd_Out = 4,
    Button = 5,
    Ball_Hit_Bar = 6,
    Ball_Hit_Net = 7,
    Ball_Hit_Player_Wall = 8,
    Ball_Hit_Goal = 9,
    Ball_Hit_Goal_Extra = 10,
    BG_Crowd = 11,
    BG_Menu = 12,
    BG_Menu1 = 13,
    hurdles = 14,
    /// No clip; also marks that no theme is playing.
    None = 15,
};

/// The identifier's enumeration name ("BG_Menu", ...); "None" for values outside the range.
std::string_view soundName(SOUND_NAME s);
/// Resource path of the identifier's clip in the scene `sceneName` ("Sound/shoot", ...), or an
/// empty view where the identifier plays no clip (`None`; the goal sounds in "soccer hurdles").
std::string_view soundPath(SOUND_NAME s, std::string_view sceneName);

/// Plays the effects and the looping music of a shooting scene by identifier. One source object
/// per identifier (a child of the manager named after the identifier) is made on first use and
/// reused; replaying an effect restarts it. Music and effects are two groups switched on and off
/// independently. The player's choice of each (`chooseSFXOn`, `chooseMusicOn`) is saved
/// ("SoundOn", "MusicOn") and every scene's manager starts with it. The effects switch also
/// covers the scene's other audio sources (the match's kicks, whistle and crowd), so "sound off"
/// silences every scene. While the application is paused everything is muted and the switches
/// come back on resume.
/// One manager per scene; it publishes itself as `share` when created and is not carried across
/// scene loads. Headless the engine's audio output is silent, and missing clips play silence.
class SoundManager : public engine::Component {
public:
    /// The scene's sound manager (empty when the scene has none).
    static inline engine::PerEngine<engine::Ref<SoundManager>> share;
    /// Raised on every recheck with (music on, effects on).
    static inline engine::PerEngine<engine::Event<bool, bool>> EventRecheckAllSound;

    /// Music sources by identifier.
    std::map<SOUND_NAME, engine::Ref<engine::GameObject>> soundBG;
    /// Effect sources by identifier.
    std::map<SOUND_NAME, engine::Ref<engine::GameObject>> soundSFX;
    SOUND_NAME currentThemeSound = SOUND_NAME::None;

    bool IsSFXOn() const { return isSFXOn; }
    /// Stores the switch and rechecks every source.
    void setIsSFXOn(bool on);
    bool IsBGMusicOn() const { return isBGMusicOn; }
    void setIsBGMusicOn(bool on);
    /// The player switches effects on or off: applied now and saved for every later scene.
    void chooseSFXOn(bool on);
    /// The player switches music on or off: applied now and saved for every later scene.
    void chooseMusicOn(bool on);
    /// The player's saved switches (on when never chosen).
    static bool savedSFXOn();
    static bool savedMusicOn();

    /// Plays effect `type` (restarting its source if it exists) and returns the source object.
    engine::GameObject* playSoundSFX(SOUND_NAME type);
    /// Switches the looping music to `type`; nothing (nullptr) when `type` is already the theme.
    engine::GameObject* playSoundBackGround(SOUND_NAME type);
    /// Plays `Button` as an effect on the scene's manager (bound to buttons); nothing without one.
    static void onClick_Button();
    /// Mutes both groups, remembering their switches (a second mute before the restore keeps the
    /// first copy, so the player's switches are never lost).
    void turnOffSoundTemporary();
    /// Restores the remembered switches (effects first, then music).
    void recoverSoundState();
    /// The clip for `type` in the active scene, or nullptr (no clip for it, or the file is not an
    /// audio clip).
    static std::shared_ptr<engine::AudioClip> getSound(SOUND_NAME type);

    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

private:
    void recheck();
    engine::GameObject* createSource(SOUND_NAME type, bool loop);
    static engine::AudioSource* sourceOf(engine::GameObject* go);

    bool isSFXOn = true;
    bool isBGMusicOn = true;
    bool _backUpStateSFX = true;
    bool _backUpStateBG = true;
    /// The backups hold the switches of a temporary mute or pause not yet restored.
    bool mutedTemporarily_ = false;
};

} // namespace game
