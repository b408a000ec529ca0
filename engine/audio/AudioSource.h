#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Component.h"

#include <vector>

namespace engine {

/// Plays clips at its object. One main voice (`play`, `stop`, `pause`, `time`) and any number of
/// fire-and-forget one-shots. Playback time runs on the engine's unscaled clock, advanced by the
/// AudioSystem each frame (slow motion and a zero time scale do not slow sounds;
/// AudioListener::setPause stops it). A non-looping clip stops by itself after its length /
/// pitch. Disabling the component or deactivating its object stops it; enabling it with
/// `playOnAwake` and a clip starts it.
class AudioSource : public Component {
public:
    AudioSource();
    AudioSource(const AudioSource &other);
    ~AudioSource() override;

    /// The clip `play` uses; may be null (play then does nothing).
    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = true;
    /// 0 = 2D (no distance effect), 1 = fully 3D at the object.
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    /// Draw order when voices compete (0 highest, 256 lowest); kept for the output.
    int priority = 128;

    /// Volume in [0, 1] (clamped); applied at once to playing voices.
    float volume() const { return volume_; }
    void setVolume(float v);
    /// Playback speed (also raises the tone); values <= 0 are taken as 0.01.
    float pitch() const { return pitch_; }
    void setPitch(float p);
    /// A muted source keeps playing (and time runs) but is heard at volume 0.
    bool mute() const { return mute_; }
    void setMute(bool m);

    /// Starts `clip` from the start (restarts when already playing). No clip: nothing plays.
    void play();
    /// Plays `c` once over whatever plays, at volume x `volumeScale` (pitch and mute apply);
    /// `stop` ends one-shots too, `pause` holds them. Null clips are ignored.
    void playOneShot(const AudioClipPtr &c, float volumeScale = 1.0f);
    /// Stops the main voice (time back to 0) and every one-shot.
    void stop();
    /// Pauses / resumes the main voice (and the one-shots) where they are.
    void pause();
    void unPause();

    /// True while the main voice plays (not paused, not ended).
    bool isPlaying() const { return playing_ && !paused_; }
    /// True while the main voice is paused.
    bool isPaused() const { return playing_ && paused_; }
    /// Number of one-shots still sounding.
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }
    /// Seconds into the main clip.
    float time() const { return time_; }
    /// Moves the main voice to `seconds` (clamped to the clip).
    void setTime(float seconds);

    /// Volume as heard: volume x listener volume, 0 when muted.
    float effectiveVolume() const;
    /// The main voice's id while it plays (0 otherwise).
    VoiceId voice() const { return playing_ ? voice_ : 0; }

    /// Advances playback by `dt` seconds of audio time (the AudioSystem calls this).
    void advance(float dt);
    /// Re-sends volumes to the output (after a listener volume change).
    void refreshVolume();
    /// Starts this source's sounding voices again on `out` at their current times (new output).
    void replayOn(AudioOutput &out);
    /// Every audio source alive, in creation order (the AudioSystem walks it).
    static const std::vector<AudioSource *> &all();

    void onEnable() override;
    void onDisable() override;

private:
    struct OneShot {
        VoiceId id = 0;
        AudioClipPtr clip;
        float scale = 1.0f;
        float time = 0.0f;
    };
    void endMain();
    bool canPlay();
    float voiceVolume(float scale) const;

    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool mute_ = false;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
    VoiceId voice_ = 0;
    std::vector<OneShot> oneShots_;
    bool warnedDisabled_ = false;
};

/// The ears of the scene (a component on the camera) and the global sound controls.
class AudioListener : public Component {
public:
    /// Master volume in [0, 1] (clamped), multiplied into every voice at once. Starts at 1.
    static void setVolume(float v);
    static float volume();
    /// Pauses every voice (time stops) or resumes them. Starts unpaused.
    static void setPause(bool paused);
    static bool pause();
};

} // namespace engine
