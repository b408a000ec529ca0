#include "engine/core/Application.h"

#include "engine/core/Log.h"

#include <vector>

namespace engine {
namespace {
bool gQuit = false;
bool gHeadless = true;
int gTargetFps = 60;
std::string gDataDir;
} // namespace

std::string Application::version() { return TOPBINS_VERSION; }
std::string Application::identifier() { return "com.topbins.football"; }
void Application::quit() { gQuit = true; }
bool Application::quitRequested() { return gQuit; }
void Application::clearQuit() { gQuit = false; }

void Application::openURL(std::string_view url) {
    // Never handed to a shell: the desktop build only reports the address.
    Log::info(str("openURL: ", url));
    TB_TRACE("OpenURL", {"url", Trace::v(url)});
}

void Application::setTargetFrameRate(int fps) { gTargetFps = fps; }
int Application::targetFrameRate() { return gTargetFps; }

void Application::analyticsEvent(std::string_view name, std::initializer_list<TraceField> params) {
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

bool Application::isHeadless() { return gHeadless; }
void Application::setHeadless(bool h) { gHeadless = h; }
const std::string& Application::dataDir() { return gDataDir; }
void Application::setDataDir(std::string d) { gDataDir = std::move(d); }

} // namespace engine
