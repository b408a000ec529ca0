#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
PerEngine<VoiceId> gNextVoice{0};
} // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioOutput> output)
    : output_(output ? std::move(output) : std::make_unique<SilentAudioOutput>()) {
    output_->setAllPaused(AudioListener::pause());
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::setOutput(std::unique_ptr<AudioOutput> output) {
    output_ = output ? std::move(output) : std::make_unique<SilentAudioOutput>();
    output_->setAllPaused(AudioListener::pause());
    for (AudioSource *s : AudioSource::all())
        s->replayOn(*output_);
}

AudioOutput *AudioSystem::currentOutput() {
    Engine *e = Engine::tryCurrent();
    if (!e)
        return nullptr;
    AudioSystem *s = e->system<AudioSystem>();
    return s ? s->output_.get() : nullptr;
}

VoiceId AudioSystem::nextVoiceId() { return ++gNextVoice; }

// Sounds run on the real (unscaled) clock: slow motion and the pause menu's zero time scale do
// not stretch them, as a player hears it.
void AudioSystem::update(float /*dt*/) {
    if (AudioListener::pause())
        return;
    const float dt = Time::unscaledDeltaTime();
    const auto &list = AudioSource::all();
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->advance(dt);
}

} // namespace engine
