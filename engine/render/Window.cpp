/*
 * Owns the SDL window, its OpenGL context and the open game pads, and links them to the engine.
 * Opening goes through SDL start-up, context attributes, window, context and GL function loading
 * in that order, and a failure after the window exists undoes the earlier steps. Each frame,
 * pumpEvents() turns SDL events into InputEvents on the engine's queue, the debug panel is drawn
 * over the picture, and present() swaps the buffers. Screenshots come from the back buffer, so
 * readPixels() belongs between drawing and present(). Two file-wide flags carry the context type
 * and the video system kept by the probe.
 */
#include "engine/render/Window.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessClock.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/TouchControls.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UISystem.h"

#include <SDL.h>
#ifdef TOPBINS_HAS_IMGUI
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#endif
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <stb_image_write.h>
#include <string_view>

namespace engine {

namespace {
// Records the type of context open() last asked for; the debug panel picks its GLSL version by it.
bool gContextIsES = false;
// The probe found a real display and left SDL's video system running for the window.
bool gVideoKeptOpen = false;
} // namespace

bool Window::contextIsES() { return gContextIsES; }

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Keyed by joystick instance id, which is what SDL's removal events carry.
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    // True between a left press passed to the game and its release or cancel.
    bool mouseDown = false;
    // Set only by a loss of focus, so regaining focus resumes just what this window paused.
    bool paused = false;
    bool fullscreen = false;
    bool imgui = false;
    // Zero means no frame has been timed yet.
    double lastFrame = 0.0;
    float frameMs = 0.0f;
    bool presented = false;
};

namespace {

// Gives the lower-case SDL name, so "Left Shift" becomes "left shift". A key SDL has no name for
// gives an empty string, which pumpEvents() does not pass on.
std::string keyName(SDL_Keycode k) {
    std::string n = SDL_GetKeyName(k);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // the bytes of non-ASCII names can be.
    for (char& c : n)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

// Null while no touch controls system exists, so callers have to check.
KeyBindings* padBindings() {
    if (auto* tc = TouchControlsSystem::instance())
        return &tc->keyBindings();
    return nullptr;
}

} // namespace

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Returns null and fills error if the video system, window, context or GL functions cannot be had.
// Missing game-pad support or vsync does not stop it.
std::unique_ptr<Window> Window::open(const WindowConfig& cfg, std::string& error) {
    // SDL counts its subsystems: a video system the probe kept open is taken over, not counted twice.
    const Uint32 start = gVideoKeptOpen ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // The probe's hold on the video system passes to this window, whose destructor releases it; a
    // later open() must start video itself.
    gVideoKeptOpen = false;
    if (SDL_InitSubSystem(start) != 0) {
        error = std::string("cannot start the video system (is there a display? set DISPLAY, or run "
                            "under xvfb-run): ") +
                SDL_GetError();
        return nullptr;
    }
    // Game pads are optional: a machine without the subsystem still plays with mouse and keys.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::info(std::string("Window: no game-pad support: ") + SDL_GetError());

    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both. The version asked for is 3.0 with the ES profile, or 3.3 with the core profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, cfg.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        cfg.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    gContextIsES = cfg.gles;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (cfg.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    flags |= cfg.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    auto impl = std::make_unique<Impl>();
    impl->window = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    cfg.width, cfg.height, flags);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string(cfg.gles ? "cannot create an OpenGL ES 3.0 context"
                                     : "cannot create an OpenGL 3.3 core context") +
                " (install Mesa's libgl1-mesa-dri): " + SDL_GetError();
        SDL_DestroyWindow(impl->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    // The context must be current before the loader runs, since function addresses may depend on
    // it.
    SDL_GL_MakeCurrent(impl->window, impl->context);
    if (const char* missing = gl::load(&SDL_GL_GetProcAddress)) {
        error = std::string("the OpenGL driver lacks ") + missing;
        SDL_GL_DeleteContext(impl->context);
        SDL_DestroyWindow(impl->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    // Interval -1 is adaptive vsync, which swaps at once when a frame is late. Drivers without it
    // refuse, and plain vsync is tried instead.
    if (cfg.vsync && SDL_GL_SetSwapInterval(-1) != 0)
        (void)SDL_GL_SetSwapInterval(1);
    if (!cfg.vsync)
        (void)SDL_GL_SetSwapInterval(0);
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::~Window() {
#ifdef TOPBINS_HAS_IMGUI
    // ImGui's GL objects are released while the context still exists; the panel may never have
    // been opened, hence the flag.
    if (impl_->imgui) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
#endif
    // Pads are closed before their subsystem is shut down below.
    for (auto& [id, pad] : impl_->pads)
        SDL_GameControllerClose(pad);
    SDL_GL_DeleteContext(impl_->context);
    SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    // the last part of SDL to go also takes down what SDL started for itself (its bus link)
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

// Empties SDL's queue and returns false if a quit was among the events; the rest are still
// handled. With userInput off, mouse, keys, text, pad input and focus changes are ignored, but
// quitting, resizing and the plugging in or out of pads still work.
bool Window::pumpEvents(Engine& engine, bool userInput) {
    bool open = true;
    SDL_Event ev;
    const int h = drawableSize().y;
    // SDL counts rows from the top and the game from the bottom. In a window 720 high, y = 0
    // becomes 719 and y = 719 becomes 0.
    auto toScreen = [h](int x, int y) {
        return glm::vec2(static_cast<float>(x), static_cast<float>(h - 1 - y));
    };
    while (SDL_PollEvent(&ev)) {
#ifdef TOPBINS_HAS_IMGUI
        if (impl_->imgui && debugPanel_)
            ImGui_ImplSDL2_ProcessEvent(&ev);
#endif
        switch (ev.type) {
        case SDL_QUIT: open = false; break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                const glm::ivec2 s = drawableSize();
                Screen::setSize(s.x, s.y);
            } else if (userInput && ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !impl_->paused) {
                impl_->paused = true;
                if (impl_->mouseDown) {
                    // a press cut off by another window does not end as a release on the game
                    InputEvent e;
                    e.kind = InputEvent::Kind::PointerCancel;
                    engine.input().push(e);
                    impl_->mouseDown = false;
                }
                AudioListener::setPause(true);
                engine.setPaused(true);
            } else if (userInput && ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && impl_->paused) {
                impl_->paused = false;
                AudioListener::setPause(false);
                engine.setPaused(false);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (userInput && ev.button.button == SDL_BUTTON_LEFT) {
                InputEvent e;
                e.kind = InputEvent::Kind::PointerDown;
                e.pos = toScreen(ev.button.x, ev.button.y);
                engine.input().push(e);
                impl_->mouseDown = true;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only if its press reached the game, so one that follows a cancelled
            // press is dropped.
            if (userInput && ev.button.button == SDL_BUTTON_LEFT && impl_->mouseDown) {
                InputEvent e;
                e.kind = InputEvent::Kind::PointerUp;
                e.pos = toScreen(ev.button.x, ev.button.y);
                engine.input().push(e);
                impl_->mouseDown = false;
            }
            break;
        case SDL_MOUSEMOTION:
            if (userInput) {
                InputEvent e;
                e.kind = InputEvent::Kind::PointerMove;
                e.pos = toScreen(ev.motion.x, ev.motion.y);
                engine.input().push(e);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Repeats are dropped, so a held key gives one press and one release.
            if (!userInput || ev.key.repeat)
                break;
            const bool down = ev.type == SDL_KEYDOWN;
            const SDL_Keycode k = ev.key.keysym.sym;
            if (down && k == SDLK_F11) {
                toggleFullscreen();
                break;
            }
            if (down && k == SDLK_F1) {
                debugPanel_ = !debugPanel_;
                break;
            }
            if (down) {
                // While a text field has focus, Backspace and Enter edit or submit it and do not
                // reach the game as presses. The characters themselves arrive separately as
                // SDL_TEXTINPUT.
                if (auto* ui = UISystem::instance(); ui && ui->focusedField()) {
                    if (k == SDLK_BACKSPACE) {
                        ui->keyBackspace();
                        break;
                    }
                    if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
                        ui->submit();
                        break;
                    }
                }
            }
            InputEvent e;
            e.kind = InputEvent::Kind::Key;
            e.name = keyName(k);
            e.down = down;
            if (!e.name.empty())
                engine.input().push(e);
            break;
        }
        case SDL_TEXTINPUT:
            if (userInput)
                if (auto* ui = UISystem::instance(); ui && ui->focusedField())
                    ui->typeText(ev.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Here the event's which is a device index, not an instance id, so the id is asked of
            // the opened pad. SDL also sends this event for pads already plugged in at start-up.
            if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which)) {
                impl_->pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                Log::info(std::string("Window: game pad connected: ") + SDL_GameControllerName(pad));
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // A pad that was never opened successfully is not in the map and is passed over.
            if (auto it = impl_->pads.find(ev.cdevice.which); it != impl_->pads.end()) {
                SDL_GameControllerClose(it->second);
                impl_->pads.erase(it);
                if (auto* kb = padBindings())
                    kb->clearPad();
                // the pad's last values are let go through the queue, so a recording sees it too
                for (const auto& [name, v] : engine.input().padAxes()) {
                    InputEvent e;
                    e.kind = InputEvent::Kind::PadAxis;
                    e.name = name;
                    engine.input().push(e);
                }
                for (const auto& [name, down] : engine.input().padButtons()) {
                    InputEvent e;
                    e.kind = InputEvent::Kind::PadButton;
                    e.name = name;
                    engine.input().push(e);
                }
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (userInput) {
                const auto axis = static_cast<SDL_GameControllerAxis>(ev.caxis.axis);
                const char* name = SDL_GameControllerGetStringForAxis(axis);
                // SDL's range is -32768 to 32767, so the lowest value comes out just below -1 and
                // the clamp below brings it back.
                float v = static_cast<float>(ev.caxis.value) / 32767.0f;
                // SDL's sticks read y downwards; the game's axes have y up.
                if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY)
                    v = -v;
                // through the input queue (the key bindings read it there), so it can be recorded
                if (name) {
                    InputEvent e;
                    e.kind = InputEvent::Kind::PadAxis;
                    e.name = name;
                    e.value = std::clamp(v, -1.0f, 1.0f);
                    engine.input().push(e);
                }
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (userInput) {
                const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
                const auto button = static_cast<SDL_GameControllerButton>(ev.cbutton.button);
                if (const char* name = SDL_GameControllerGetStringForButton(button)) {
                    InputEvent e;
                    e.kind = InputEvent::Kind::PadButton;
                    e.name = name;
                    e.down = down;
                    engine.input().push(e);
                }
                // The pad's back button is the phone's back key.
                if (button == SDL_CONTROLLER_BUTTON_BACK) {
                    InputEvent e;
                    e.kind = InputEvent::Kind::Key;
                    e.name = "escape";
                    e.down = down;
                    engine.input().push(e);
                }
            }
            break;
        default: break;
        }
    }
    return open;
}

// Call once a frame, after the scene is drawn and before present(). The frame time is kept up even
// while the panel is hidden, so it has settled by the time the panel opens.
void Window::drawDebugPanel(const Renderer& renderer) {
    const double now = clockSeconds();
    if (impl_->lastFrame > 0.0)
        impl_->frameMs = impl_->frameMs * 0.9f + static_cast<float>((now - impl_->lastFrame) * 1000.0) * 0.1f;
    impl_->lastFrame = now;
#ifdef TOPBINS_HAS_IMGUI
    if (!debugPanel_)
        return;
    // ImGui is set up the first time the panel is shown, so a run that never opens it does not pay
    // for it.
    if (!impl_->imgui) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        // Without a file name ImGui neither reads nor writes a settings file.
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::StyleColorsDark();
        ImGui_ImplSDL2_InitForOpenGL(impl_->window, impl_->context);
        ImGui_ImplOpenGL3_Init(gContextIsES ? "#version 300 es" : "#version 330 core");
        impl_->imgui = true;
    }
    // Both backends begin their frame before ImGui::NewFrame(), which uses the display size and
    // input they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::Begin("Top Bins");
    const auto& st = renderer.stats();
    ImGui::Text("scene  %s", SceneManager::activeSceneName().c_str());
    ImGui::Text("frame  %.2f ms", static_cast<double>(impl_->frameMs));
    ImGui::Text("draws  %d  cameras %d  figures %d  ui %d", st.drawCalls, st.cameras, st.figures, st.uiItems);
    ImGui::Text("time   %.2f s  scale %.3f", Time::time(), static_cast<double>(Time::timeScale()));
    ImGui::Text("gl     %s", rendererName().c_str());
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
#else
    (void)renderer;
#endif
}

// Shows the finished back buffer. The first call also reports the time since the process started;
// later calls only swap.
void Window::present() {
    SDL_GL_SwapWindow(impl_->window);
    if (impl_->presented)
        return;
    impl_->presented = true;
    // How long a player looked at nothing: from launching the game to its first picture.
    const double ms = processSeconds() * 1000.0;
    Log::info(str("Window: first frame shown ", static_cast<long long>(std::lround(ms)), " ms after start"));
    if (Trace::on()) {
        Trace::emit("FirstFrame",
                    {{"ms", Trace::v(ms)}, {"scene", Trace::v(SceneManager::activeSceneName())}});
        // Flushed at once so that a program reading the trace through a pipe sees the line without
        // waiting for the buffer to fill.
        std::fflush(stdout);
    }
}

// Blocks until the driver has completed all GL commands issued so far.
void Window::finish() { glFinish(); }

// Size in pixels, never below 1 either way, so callers can divide by it or allocate from it even
// if SDL reports zero.
glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

void Window::toggleFullscreen() {
    // The flag is switched first because the call below reads it, and switched back if SDL
    // refuses. The desktop mode used here keeps the monitor's resolution.
    impl_->fullscreen = !impl_->fullscreen;
    if (SDL_SetWindowFullscreen(impl_->window, impl_->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("Window: full screen switch failed: ") + SDL_GetError());
        impl_->fullscreen = !impl_->fullscreen;
    }
}

// Returns the name of the driver SDL picks, or an empty string if video cannot start. May leave
// the video system running, in which case the next open() takes it over.
std::string Window::probeVideoDriver() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return "";
    const char* d = SDL_GetCurrentVideoDriver();
    std::string out = d ? d : "";
    // A real display is kept open for the window that follows (starting SDL's video again costs
    // another connection and input-method set-up); without one nothing of it stays loaded.
    if (out == "offscreen" || out == "dummy" || out.empty()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    } else {
        gVideoKeptOpen = true;
    }
    return out;
}

std::string Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

// Needs a current context, as glGetString gives null without one; the name is then "unknown".
std::string Window::rendererName() const {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string name = r ? r : "unknown";
    // what the driver says it gave, not what was asked for
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (v && std::string_view(v).find("OpenGL ES") != std::string_view::npos)
        name += ", OpenGL ES";
    return name;
}

// Copies the back buffer as RGBA with the top row first. On failure it returns false with w and h
// already set but rgba untouched.
bool Window::readPixels(std::vector<std::uint8_t>& rgba, int& w, int& h) const {
    const glm::ivec2 s = drawableSize();
    w = s.x;
    h = s.y;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // After a swap the back buffer's contents are undefined, so this has to run before present().
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR)
        return false;
    // GL rows start at the bottom; image files start at the top.
    rgba.resize(raw.size());
    const std::size_t stride = static_cast<std::size_t>(w) * 4u;
    // With three rows, output row 0 is taken from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(raw.data() + static_cast<std::size_t>(h - 1 - y) * stride, stride,
                    rgba.data() + static_cast<std::size_t>(y) * stride);
    // Blending can leave any alpha in the frame buffer; forcing it to 255 keeps the saved picture
    // from being see-through.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return true;
}

bool Window::openUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

void Window::setClipboardText(const std::string& text) { (void)SDL_SetClipboardText(text.c_str()); }

// Seconds from an arbitrary starting point, so only the difference between two readings means
// anything.
double Window::clockSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Cut down to whole milliseconds, so 0.0169 s asks for 16 ms. Zero and negative times return at
// once, which also keeps a negative number out of the unsigned cast.
void Window::sleepSeconds(double s) {
    if (s > 0.0)
        SDL_Delay(static_cast<Uint32>(s * 1000.0));
}

// Expects tightly packed RGBA rows, top row first, as readPixels() delivers them. A buffer larger
// than the picture is accepted, a smaller one is refused before the encoder could read past its
// end.
bool writePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u) {
        Log::error("Screenshot: no picture to write");
        return false;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        Log::error("Screenshot: cannot write " + path + " (does the folder exist and is it writable?)");
        return false;
    }
    return true;
}

} // namespace engine
