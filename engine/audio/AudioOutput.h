#pragma once
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <map>

namespace engine {

/// Engine-wide id of one playing sound (a source's clip or a one-shot); never reused.
using VoiceId = std::uint64_t;

/// Where sounds go. The engine decides what plays and for how long (on the engine clock, so
/// headless runs know when a clip ends); an output only makes it heard. The default output is
/// silent; the desktop output plays through the sound card. All calls come on the main thread.
/// Volumes passed are final (source volume x one-shot scale x listener volume, 0 when muted).
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Starts a voice at `startSeconds` into the clip.
    virtual void play(VoiceId id, const AudioClipPtr &clip, float volume, float pitch, bool loop,
                      float startSeconds) = 0;
    /// Ends a voice (also called when a non-looping voice reaches its end).
    virtual void stop(VoiceId id) = 0;
    /// Pauses or resumes one voice.
    virtual void setPaused(VoiceId id, bool paused) = 0;
    virtual void setVolume(VoiceId id, float volume) = 0;
    virtual void setPitch(VoiceId id, float pitch) = 0;
    /// Pauses or resumes everything (application pause, AudioListener::setPause).
    virtual void setAllPaused(bool paused) = 0;
};

/// The headless output: hears nothing, remembers the voices it was told about.
class SilentAudioOutput : public AudioOutput {
public:
    struct Voice {
        AudioClipPtr clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
        float startSeconds = 0.0f;
    };

    void play(VoiceId id, const AudioClipPtr &clip, float volume, float pitch, bool loop,
              float startSeconds) override;
    void stop(VoiceId id) override;
    void setPaused(VoiceId id, bool paused) override;
    void setVolume(VoiceId id, float volume) override;
    void setPitch(VoiceId id, float pitch) override;
    void setAllPaused(bool paused) override { allPaused_ = paused; }

    /// Voices started and not yet stopped, by id (ordered).
    const std::map<VoiceId, Voice> &voices() const { return voices_; }
    bool allPaused() const { return allPaused_; }
    /// Number of play calls so far.
    std::uint64_t playCount() const { return plays_; }

private:
    std::map<VoiceId, Voice> voices_;
    bool allPaused_ = false;
    std::uint64_t plays_ = 0;
};

} // namespace engine
