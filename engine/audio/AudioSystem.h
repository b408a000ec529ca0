#pragma once
#include "engine/audio/AudioOutput.h"
#include "engine/core/Engine.h"

#include <memory>

namespace engine {

/// Advances every audio source each frame by the unscaled frame time (unless AudioListener::pause;
/// the desktop app sets it while the window is in the background) and owns the audio output
/// (silent unless replaced). One per engine.
class AudioSystem : public System {
public:
    explicit AudioSystem(std::unique_ptr<AudioOutput> output = nullptr);
    ~AudioSystem() override;

    /// Replaces the output (the desktop app installs its real one). Voices playing now are
    /// started again on the new output at their current time.
    void setOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput &output() { return *output_; }

    /// The current engine's output, or nullptr when it has no AudioSystem.
    static AudioOutput *currentOutput();
    /// A new voice id.
    static VoiceId nextVoiceId();

    void update(float dt) override;

private:
    std::unique_ptr<AudioOutput> output_;
};

} // namespace engine
