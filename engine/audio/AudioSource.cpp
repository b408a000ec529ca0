/*
 * Keeps each source's playback state, one main voice and a list of one-shots, and mirrors it to
 * the current AudioOutput. The clocks here decide when a voice ends: advance() moves them and
 * tells the output to stop, so timing is the same with no output at all. Sources enter a
 * per-engine list when constructed, and the listener's volume setter and the AudioSystem walk that
 * list. Each voice takes an id from AudioSystem::nextVoiceId(), and later volume, pitch, pause and
 * stop calls name it by that id.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Keeps the playback step above zero, so a non-looping clip still reaches its end.
constexpr float kMinPitch = 0.01f;

std::vector<AudioSource *> &sourceList() {
    static const PerEngine<std::vector<AudioSource *>> list;
    return list.local();
}

PerEngine<float> gListenerVolume{1.0f};
PerEngine<bool> gListenerPaused{false};

void traceStart(const AudioClip &clip, const AudioSource &src, bool oneShot) {
    if (Trace::on())
        Trace::emit("AudioPlay",
                    {{"clip", Trace::v(clip.name)},
                     {"object", Trace::v(src.gameObject() ? src.gameObject()->name() : std::string())},
                     {"oneShot", Trace::v(oneShot)}});
}
} // namespace

AudioSource::AudioSource() { sourceList().push_back(this); }

// A copy (prefab instance) takes the settings, not the playback.
AudioSource::AudioSource(const AudioSource &other)
    : Component(other), clip(other.clip), loop(other.loop), playOnAwake(other.playOnAwake),
      spatialBlend(other.spatialBlend), minDistance(other.minDistance), maxDistance(other.maxDistance),
      priority(other.priority), volume_(other.volume_), pitch_(other.pitch_), mute_(other.mute_) {
    // The default constructor does not run for a copy, so the copy has to register itself here.
    sourceList().push_back(this);
}

AudioSource::~AudioSource() {
    // Must come before the members go: the output would otherwise keep voices that no source can
    // stop any more.
    stop();
    auto &l = sourceList();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

const std::vector<AudioSource *> &AudioSource::all() { return sourceList(); }

// For example, volume 0.5, scale 0.5 and listener volume 0.8 give 0.2.
float AudioSource::voiceVolume(float scale) const { return mute_ ? 0.0f : volume_ * scale * gListenerVolume; }
float AudioSource::effectiveVolume() const { return voiceVolume(1.0f); }

void AudioSource::refreshVolume() {
    AudioOutput *out = AudioSystem::currentOutput();
    if (!out)
        return;
    if (playing_)
        out->setVolume(voice_, voiceVolume(1.0f));
    for (auto &s : oneShots_)
        out->setVolume(s.id, voiceVolume(s.scale));
}

void AudioSource::setVolume(float v) {
    // The finite check comes first because NaN passes through std::clamp unchanged. Infinity
    // therefore becomes 0, not 1.
    volume_ = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
    refreshVolume();
}

void AudioSource::setMute(bool m) {
    if (mute_ == m)
        return;
    mute_ = m;
    refreshVolume();
}

void AudioSource::setPitch(float p) {
    pitch_ = (std::isfinite(p) && p > kMinPitch) ? p : kMinPitch;
    if (AudioOutput *out = AudioSystem::currentOutput()) {
        if (playing_)
            out->setPitch(voice_, pitch_);
        for (auto &s : oneShots_)
            out->setPitch(s.id, pitch_);
    }
}

// Scene builders start sources before the objects awake, so "awoken" is not asked for here.
bool AudioSource::canPlay() {
    if (enabled() && !destroyed() && gameObject() && gameObject()->activeInHierarchy())
        return true;
    // Warns once in the life of a source, so a play call repeated each frame does not flood the
    // log.
    if (!warnedDisabled_) {
        warnedDisabled_ = true;
        Log::warning(str("AudioSource on '", gameObject() ? gameObject()->name() : std::string("?"),
                         "' is disabled or inactive; it cannot play"));
    }
    return false;
}

void AudioSource::play() {
    if (!canPlay())
        return;
    // Uses endMain rather than stop, so a restart leaves the one-shots sounding. It runs before
    // the clip check: with a null clip the old voice ends and nothing replaces it.
    if (playing_)
        endMain();
    if (!clip)
        return;
    voice_ = AudioSystem::nextVoiceId();
    playing_ = true;
    paused_ = false;
    time_ = 0.0f;
    if (AudioOutput *out = AudioSystem::currentOutput())
        out->play(voice_, clip, voiceVolume(1.0f), pitch_, loop, 0.0f);
    traceStart(*clip, *this, false);
}

void AudioSource::playOneShot(const AudioClipPtr &c, float volumeScale) {
    if (!c)
        return;
    if (!canPlay())
        return;
    // The scale has no upper bound: 2 on a source at volume 0.5 gives 1.0. Negative values and NaN
    // become 0.
    OneShot s{AudioSystem::nextVoiceId(), c, std::max(0.0f, volumeScale), 0.0f};
    if (AudioOutput *out = AudioSystem::currentOutput()) {
        out->play(s.id, c, voiceVolume(s.scale), pitch_, false, 0.0f);
        // A one-shot added to a paused source starts held. advance() skips paused sources, so its
        // clock waits too.
        if (paused_)
            out->setPaused(s.id, true);
    }
    oneShots_.push_back(std::move(s));
    traceStart(*c, *this, true);
}

void AudioSource::endMain() {
    if (playing_)
        if (AudioOutput *out = AudioSystem::currentOutput())
            out->stop(voice_);
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
}

void AudioSource::stop() {
    endMain();
    if (!oneShots_.empty()) {
        if (AudioOutput *out = AudioSystem::currentOutput())
            for (auto &s : oneShots_)
                out->stop(s.id);
        oneShots_.clear();
    }
}

void AudioSource::pause() {
    // With nothing sounding the flag stays false, so a later one-shot does not start held.
    if (paused_ || (!playing_ && oneShots_.empty()))
        return;
    paused_ = true;
    if (AudioOutput *out = AudioSystem::currentOutput()) {
        if (playing_)
            out->setPaused(voice_, true);
        for (auto &s : oneShots_)
            out->setPaused(s.id, true);
    }
}

void AudioSource::unPause() {
    if (!paused_)
        return;
    paused_ = false;
    if (AudioOutput *out = AudioSystem::currentOutput()) {
        if (playing_)
            out->setPaused(voice_, false);
        for (auto &s : oneShots_)
            out->setPaused(s.id, false);
    }
}

void AudioSource::setTime(float seconds) {
    const float len = clip ? clip->length : 0.0f;
    const float t = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, len);
    // An unchanged position must not restart the voice on the output.
    if (t == time_)
        return;
    time_ = t;
    // Outputs have no seek: start the voice again at the new place.
    if (playing_)
        if (AudioOutput *out = AudioSystem::currentOutput()) {
            out->stop(voice_);
            voice_ = AudioSystem::nextVoiceId();
            out->play(voice_, clip, voiceVolume(1.0f), pitch_, loop, time_);
            // The pause was given to the old id, so the new voice needs it again.
            if (paused_)
                out->setPaused(voice_, true);
        }
}

void AudioSource::advance(float dt) {
    if (paused_ || dt <= 0.0f)
        return;
    // Clip seconds, not real seconds: at pitch 2 a frame of 0.5 s moves 1 s, and a 3 s clip lasts
    // 1.5 s.
    const float step = dt * pitch_;
    if (playing_) {
        const float len = clip ? clip->length : 0.0f;
        time_ += step;
        // A loop keeps its overshoot: 4.5 s in a 2 s clip wraps to 0.5 s. The length check avoids
        // fmod by zero, which gives NaN. A missing clip counts as length 0 and ends the voice
        // unless it loops.
        if (time_ >= len) {
            if (!loop)
                endMain();
            else
                time_ = len > 0.0f ? std::fmod(time_, len) : 0.0f;
        }
    }
    if (!oneShots_.empty()) {
        AudioOutput *out = AudioSystem::currentOutput();
        // The predicate also moves the clock; remove_if applies it once to each element, so each
        // one-shot advances once per call.
        auto ended = [&](OneShot &s) {
            s.time += step;
            if (s.time < s.clip->length)
                return false;
            if (out)
                out->stop(s.id);
            return true;
        };
        oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), ended), oneShots_.end());
    }
}

// Voices keep their ids, so later calls still reach them on the new output.
void AudioSource::replayOn(AudioOutput &out) {
    if (playing_) {
        out.play(voice_, clip, voiceVolume(1.0f), pitch_, loop, time_);
        if (paused_)
            out.setPaused(voice_, true);
    }
    for (auto &s : oneShots_) {
        out.play(s.id, s.clip, voiceVolume(s.scale), pitch_, false, s.time);
        if (paused_)
            out.setPaused(s.id, true);
    }
}

void AudioSource::onEnable() {
    // The playing_ check keeps a source started before its object awoke from starting over.
    if (playOnAwake && clip && !playing_)
        play();
}

void AudioSource::onDisable() { stop(); }

void AudioListener::setVolume(float v) {
    const float nv = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
    if (nv == gListenerVolume)
        return;
    // Stored before the loop, because voiceVolume reads it.
    gListenerVolume = nv;
    for (AudioSource *s : sourceList())
        s->refreshVolume();
}

float AudioListener::volume() { return gListenerVolume; }

void AudioListener::setPause(bool paused) {
    if (paused == gListenerPaused)
        return;
    // The sources' own paused_ flags stay as they are, so a source paused by itself is still
    // paused after the listener resumes.
    gListenerPaused = paused;
    if (AudioOutput *out = AudioSystem::currentOutput())
        out->setAllPaused(paused);
}

bool AudioListener::pause() { return gListenerPaused; }

} // namespace engine
