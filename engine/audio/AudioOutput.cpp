/*
 * Keeps a record of voices in place of sound: starting stores one by id, stopping erases it, and
 * changes to an unknown id are ignored.
 */
#include "engine/audio/AudioOutput.h"

namespace engine {

void SilentAudioOutput::play(VoiceId id, const AudioClipPtr &clip, float volume, float pitch, bool loop,
                             float startSeconds) {
    ++plays_;
    // Reusing an id replaces its whole entry, including the paused flag, which starts as false.
    voices_[id] = Voice{clip, volume, pitch, loop, false, startSeconds};
}

void SilentAudioOutput::stop(VoiceId id) { voices_.erase(id); }

void SilentAudioOutput::setPaused(VoiceId id, bool paused) {
    if (auto it = voices_.find(id); it != voices_.end())
        it->second.paused = paused;
}

void SilentAudioOutput::setVolume(VoiceId id, float volume) {
    if (auto it = voices_.find(id); it != voices_.end())
        it->second.volume = volume;
}

void SilentAudioOutput::setPitch(VoiceId id, float pitch) {
    if (auto it = voices_.find(id); it != voices_.end())
        it->second.pitch = pitch;
}

} // namespace engine
