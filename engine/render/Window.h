#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Renderer;

/// How the desktop window opens.
struct WindowConfig {
    int width = 1280;
    int height = 720;
    std::string title = "Top Bins";
    bool vsync = true;
    bool resizable = true;
    /// Hidden windows still render (screenshots, benchmarks).
    bool hidden = false;
    /// Ask for an OpenGL ES 3.0 context (as a phone gives) instead of desktop OpenGL 3.3 core.
    bool gles = false;
};

/// The desktop window with its OpenGL 3.3 core context. Owns SDL's video and game-controller
/// parts; one window per process. Everything runs on the main thread.
class Window {
public:
    /// Whether the current window's context is OpenGL ES (the renderer picks its shader dialect).
    static bool contextIsES();
    /// Opens the window and its context and loads the GL entry points. On failure returns nullptr
    /// and sets `error` to a line that says what is missing (no display, no GL 3.3 driver, ...).
    [[nodiscard]] static std::unique_ptr<Window> open(const WindowConfig& cfg, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Feeds the window's events into `engine`: the left mouse button and its motion become
    /// finger 0 (PointerDown/Move/Up, y up from the bottom), keys become Key events with
    /// lower-case names ("left", "space", "escape", "z", "1", ...), typed text and
    /// Backspace/Return go to the focused input field, game pads go to the key bindings of the
    /// touch-controls kit, a size change calls Screen::setSize, focus loss and return call
    /// engine.setPaused(true/false) and AudioListener::setPause. F11 toggles full screen and F1
    /// the debug panel.
    /// With `userInput` false only size and close events are handled (scripted runs).
    /// Returns false once the window was asked to close.
    bool pumpEvents(Engine& engine, bool userInput = true);
    /// Shows the frame just drawn (waits for vertical sync when it is on). The first time, writes
    /// the trace event "FirstFrame" with `ms`, the real time since the process started
    /// (processSeconds), and the scene shown, and logs it as information.
    void present();
    /// Waits until the GPU has finished every command given so far (benchmarks).
    void finish();
    /// Size of the drawing area in pixels.
    glm::ivec2 drawableSize() const;
    void toggleFullscreen();
    /// Draws the debug panel (frame time, draw counts, scene, time scale) over the frame when F1
    /// has switched it on. Uses Dear ImGui where the build has it; a no-op otherwise.
    void drawDebugPanel(const Renderer& renderer);
    /// Whether the debug panel (F1) is shown.
    bool debugPanelShown() const { return debugPanel_; }
    void setDebugPanelShown(bool on) { debugPanel_ = on; }
    /// SDL's video driver in use ("x11", "wayland", "offscreen", ...).
    std::string videoDriver() const;
    /// The video driver SDL would choose here ("x11", "wayland", "offscreen", ...), found without
    /// opening a window or loading a GL driver; empty when SDL's video cannot start at all.
    static std::string probeVideoDriver();
    /// The GL driver's renderer name (e.g. "llvmpipe ..."), for logs and benchmarks.
    std::string rendererName() const;

    /// Reads the current back buffer as RGBA rows from the top. Returns false on a GL error.
    [[nodiscard]] bool readPixels(std::vector<std::uint8_t>& rgba, int& w, int& h) const;

    /// Seconds of a monotonic clock (frame pacing only; game logic never reads it).
    static double clockSeconds();
    static void sleepSeconds(double s);
    /// Hands an address to the system's browser through SDL (no shell); false when it refused.
    static bool openUrl(const std::string& url);
    /// Puts text on the system clipboard.
    static void setClipboardText(const std::string& text);

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    bool debugPanel_ = false;
};

/// Writes RGBA rows (top row first) as a PNG file. Returns false with a log line on failure.
[[nodiscard]] bool writePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba);

} // namespace engine
