#pragma once
#include "engine/audio/AudioOutput.h"

#include <memory>
#include <string>

namespace engine {

/// Opens the sound card through SDL2_mixer and returns an output that plays the engine's voices
/// on it (WAV clips by their resolved file; clips made in code without a file stay silent;
/// pitch is not applied). Returns nullptr with an info line when there is no sound device; the
/// caller keeps the silent output then and the game runs on without sound.
/// SDL2_mixer is opened on the first call; without it the game plays silent (an info line says why).
std::unique_ptr<AudioOutput> makeSdlAudioOutput();

struct MixerLibrary; // SDL2_mixer's functions, looked up when the sound output first opens

/// Opens SDL2_mixer under `soname` and looks up every function the output uses. nullptr when the
/// library or one of its functions is missing, with `error` saying which (nothing stays open
/// then). makeSdlAudioOutput() opens the game's own SDL2_mixer itself; this is for tests and checks.
std::shared_ptr<const MixerLibrary> loadMixerLibrary(const char* soname, std::string& error);
/// makeSdlAudioOutput() through `mixer`, which must outlive the output. With a null `mixer` (no
/// SDL2_mixer) it writes `unavailable` in an info line and returns nullptr: the game plays silent.
std::unique_ptr<AudioOutput> makeSdlAudioOutput(const MixerLibrary* mixer, const std::string& unavailable);

} // namespace engine
