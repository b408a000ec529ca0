#pragma once
#include "engine/core/Trace.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

enum class ScreenOrientation { Landscape, Portrait };

/// Screen size in pixels (headless default 1280x720) and orientation.
class Screen {
public:
    static int width();
    static int height();
    static ScreenOrientation orientation();
    /// Desktop window resizes and tests call this; the game sees the new size next frame.
    static void setSize(int w, int h);
    static float dpi() { return 160.0f; }
};

/// Application information and control.
class Application {
public:
    /// The game's version, "major.minor" (a decimal number).
    static std::string version();
    static std::string identifier();
    static void quit();
    static bool quitRequested();
    static void clearQuit();
    /// Opens an address (desktop: logged and traced, never run as a command).
    static void openURL(std::string_view url);
    static void setTargetFrameRate(int fps);
    static int targetFrameRate();
    /// The engine's own analytics custom event, written to the trace as "AnalyticsEvent" with
    /// "destination":"engine".
    static void analyticsEvent(std::string_view name, std::initializer_list<TraceField> params = {});
    static bool isHeadless();
    static void setHeadless(bool h);
    /// Folder for saved data (the preference store lives here).
    static const std::string& dataDir();
    static void setDataDir(std::string d);
};

} // namespace engine
