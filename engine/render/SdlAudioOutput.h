#pragma once
#include "engine/audio/AudioOutput.h"

#include <memory>
#include <string>

namespace engine {

/// Opens the sound card through SDL2_mixer and returns an output that plays the engine's voices
/// on it (WAV clips by their resolved file; clips made in code without a file stay silent;
/// pitch is not applied). Returns nullptr with an info line when there is no sound device; the
/// caller keeps the silent output then and the game runs on without sound.
std::unique_ptr<AudioOutput> makeSdlAudioOutput();

} // namespace engine
