#pragma once
// The parts of the game that need large system libraries live in modules beside the executable,
// opened on first use: HTTP (libcurl, with TLS and its name services), the sound card (SDL2_mixer
// and its codecs) and the window (SDL2, OpenGL and the display and sound servers' clients). A
// headless run that never sends a request maps none of them. Each module is linked normally
// against its libraries and exposes one entry point, declared here so that the module's
// definition and the caller's look-up are checked against the same type.
#include "engine/audio/AudioOutput.h"
#include "platform/Http.h"

#include <memory>
#include <string>

namespace app {
struct Options;
}

extern "C" {
/// In libtopbins_http.so: libcurl's client for the process (it lives until the process ends),
/// or null with a log line when libcurl cannot start.
platform::HttpClient* topbinsHttpClient();
/// In libtopbins_audio.so: a new output on the sound card, or null with a log line when there is
/// no sound device (engine::makeSdlAudioOutput).
engine::AudioOutput* topbinsSoundOutput();
/// In libtopbins_desktop.so: the windowed game (app::runDesktop).
int topbinsRunDesktop(const app::Options* o);
}

namespace app {

inline constexpr const char* kHttpModule = "libtopbins_http.so";
inline constexpr const char* kSoundModule = "libtopbins_audio.so";
inline constexpr const char* kDesktopModule = "libtopbins_desktop.so";

/// The folder the modules are looked up in: the running executable's (empty when the system
/// cannot tell, and then no module opens).
std::string moduleFolder();

/// Opens `folder`/`file` (once per process and path; never closed) and returns its entry point
/// `name`, or null with `why` set (the loader's message) when the module or the entry is missing.
/// Only that absolute path is tried: the library search path never picks a module.
void* moduleSymbol(const std::string& folder, const char* file, const char* name, std::string& why);

/// The typed form: `moduleEntry<decltype(topbinsHttpClient)>(folder, kHttpModule, "topbinsHttpClient", why)`.
template <class F>
F* moduleEntry(const std::string& folder, const char* file, const char* name, std::string& why) {
    return reinterpret_cast<F*>(moduleSymbol(folder, file, name, why));
}

/// An HTTP client that opens the HTTP module in `folder` on its first request. Without the
/// module (or without libcurl) it says so once in the log and every request fails as a refused
/// connection does, so the analytics outbox keeps its events for a later start.
std::shared_ptr<platform::HttpClient> moduleHttpClient(const std::string& folder);

/// A sound output that opens the sound module in `folder` on the first sound played. Without the
/// module it says so once in the log and the game plays silently; without a sound device the
/// module says why, once, and likewise.
std::unique_ptr<engine::AudioOutput> moduleSoundOutput(const std::string& folder);

} // namespace app
