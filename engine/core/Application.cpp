/*
 * Static accessors that read and write the state returned by EngineState::current(), so each call
 * acts on the engine current at that moment, or on a process-wide fallback when there is none.
 * Quitting only raises a flag for the main loop's owner to poll. Opened addresses and analytics
 * events end in the log or the trace.
 */
#include "engine/core/Application.h"

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"

#include <vector>

namespace engine {
std::string Application::version() { return TOPBINS_VERSION; }
std::string Application::identifier() { return "com.topbins.football"; }
void Application::quit() { EngineState::current().quitRequested = true; }
bool Application::quitRequested() { return EngineState::current().quitRequested; }
void Application::clearQuit() { EngineState::current().quitRequested = false; }

void Application::openURL(std::string_view url) {
    // Never handed to a shell: the desktop build only reports the address.
    Log::info(str("openURL: ", url));
    TB_TRACE("OpenURL", {"url", Trace::v(url)});
}

void Application::setTargetFrameRate(int fps) { EngineState::current().targetFrameRate = fps; }
int Application::targetFrameRate() { return EngineState::current().targetFrameRate; }

void Application::analyticsEvent(std::string_view name, std::initializer_list<TraceField> params) {
    // Returns before the field list is built, so an event costs next to nothing while tracing is
    // off.
    if (!Trace::on())
        return;
    // The event's own name leads; its parameters follow.
    std::vector<TraceField> all;
    all.emplace_back("name", Trace::v(name));
    all.emplace_back("destination", Trace::v("engine"));
    for (auto& p : params)
        all.push_back(p);
    Trace::emit("AnalyticsEvent", all.data(), all.data() + all.size());
}

bool Application::isHeadless() { return EngineState::current().headless; }
void Application::setHeadless(bool h) { EngineState::current().headless = h; }
// Refers into the current state: copy the string to keep it past a setDataDir call or a change of
// engine.
const std::string& Application::dataDir() { return EngineState::current().dataDir; }
void Application::setDataDir(std::string d) { EngineState::current().dataDir = std::move(d); }

} // namespace engine
