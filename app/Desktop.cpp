/*
 * Plays the game in a window or takes a single screenshot, after settling the options, script and
 * start scene. The window and renderer are opened first, then the engine, preferences and
 * platform, and the scene is loaded last, when these are in place. From there the run either takes
 * fixed steps up to the asked time and writes a picture, or loops on the real clock until a frame
 * limit or a quit. When no display is found, the options go on to runHeadless instead.
 */
#include "app/Desktop.h"

#include "app/Modules.h"
#include "app/Runner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputRecorder.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderShowcase.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/renderdata/Camera.h"
#include "engine/renderdata/MeshRenderer.h"
#include "engine/ui/UISystem.h"
#include "platform/Backend.h"
#include "platform/Platform.h"
#include "scenes/Services.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace app {
namespace {

/// Where the ball is in the picture, for the screenshot checker: its centre and radius in
/// pixels (y up) as the main camera sees it.
void traceBallOnScreen() {
    if (!engine::Trace::on())
        return;
    engine::GameObject* ball = engine::GameObject::findWithTag("Ball");
    if (!ball)
        ball = engine::GameObject::find("Ball");
    engine::Camera* cam = engine::Camera::main();
    if (!ball || !cam)
        return;
    // the drawn sphere may sit on a child of the ball's object
    const engine::Transform* body = ball->transform();
    if (auto* mr = ball->getComponentInChildren<engine::MeshRenderer>();
        mr && mr->mesh == engine::PrimitiveMesh::Sphere)
        body = mr->transform();
    const glm::vec3 c = body->position();
    // The factor takes the mesh as a sphere of diameter 1: a scale of 0.22 gives a radius of 0.11.
    // The scale is read from x alone, so it has to be uniform.
    const float radius = 0.5f * body->lossyScale().x;
    const glm::vec3 s = cam->worldToScreenPoint(c);
    // A point one radius away along the camera's up axis lies on the ball's outline as seen by the
    // camera, so the pixel distance between the two projected points is the radius in the picture,
    // however the camera is turned.
    const glm::vec3 e = cam->worldToScreenPoint(c + cam->transform()->up() * radius);
    engine::Trace::emit("BallOnScreen", {{"x", engine::Trace::v(s.x)},
                                         {"y", engine::Trace::v(s.y)},
                                         {"depth", engine::Trace::v(s.z)},
                                         {"radius", engine::Trace::v(glm::length(glm::vec2(e - s)))}});
}

void registerShowcases() {
    // The name is tested first, so a second run in the same process does not add the scene again.
    if (!engine::SceneRegistry::has("RenderShowcase"))
        engine::SceneRegistry::add("RenderShowcase", engine::buildRenderShowcase);
    if (!engine::SceneRegistry::has("RenderShowcaseFullPitch"))
        engine::SceneRegistry::add("RenderShowcaseFullPitch", engine::buildRenderShowcaseFullPitch);
}

} // namespace

int runDesktop(const Options& given) {
    registerGame();
    registerShowcases(); // before the start scene is looked up
    RunStart run;
    if (!prepareRun(given, run))
        return 2;
    // From here on the options are those prepareRun left in run, not the ones passed in.
    const Options& o = run.options;
    std::optional<engine::ScriptedInput>& script = run.script;
    const std::string& scene = run.scene;
    const bool shot = !o.screenshot.empty();

    engine::WindowConfig wc;
    wc.gles = o.gles;
    // A width of 0 means that no recording sets the size, and WindowConfig keeps its own.
    if (run.width > 0) {
        wc.width = run.width; // the recording's screen, so that its pointer positions land
        wc.height = run.height;
    }
    // a screenshot's picture must not depend on the monitor's refresh
    wc.vsync = !shot;
    std::string err;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // A driver named in SDL_VIDEODRIVER is the user's choice and is kept even if it is invisible;
    // an empty value counts as unset. A screenshot skips the probe too, because its picture is
    // read back from GL and needs no visible window.
    if (!shot && !(asked && *asked)) {
        // With no display SDL would fall back to an invisible window: play headless instead,
        // decided before any window or GL driver is loaded (they keep memory to the end).
        const std::string probe = engine::Window::probeVideoDriver();
        if (probe == "offscreen" || probe == "dummy") {
            std::cerr
                << "topbins: no display found (DISPLAY and WAYLAND_DISPLAY are unset); running headless\n";
            if (!o.record.empty())
                std::cerr << "topbins: --record needs a window; this run is not recorded\n";
            Options h = o;
            h.headless = true;
            // The path is dropped so that the headless run does not take up the recording just
            // refused.
            h.record.clear();
            return runHeadless(h);
        }
    }
    auto window = engine::Window::open(wc, err);
    if (!window) {
        std::cerr << "topbins: " << err << "\n"
                  << "topbins: without a display, run the game headless: topbins --headless --scene \""
                  << scene << "\"\n";
        return 1;
    }
    if (!shot) {
        // with no display SDL falls back to an invisible window: play headless instead, unless
        // that invisible window was asked for
        const std::string driver = window->videoDriver();
        if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
            // Closed here because the window would otherwise stay open for the whole headless run.
            window.reset();
            std::cerr
                << "topbins: no display found (DISPLAY and WAYLAND_DISPLAY are unset); running headless\n";
            Options h = o;
            h.headless = true;
            return runHeadless(h);
        }
    }
    // TOPBINS_DEBUG_PANEL=1 starts with the panel that F1 toggles
    if (const char* dp = std::getenv("TOPBINS_DEBUG_PANEL"); dp && *dp == '1')
        window->setDebugPanelShown(true);
    auto renderer = engine::Renderer::create(err);
    if (!renderer) {
        std::cerr << "topbins: cannot draw: " << err << "\n";
        return 1;
    }

    engine::Engine::Config cfg;
    cfg.headless = false;
    cfg.seed = o.seed;
    // The engine gets the drawable size in pixels, which can differ from the window size asked
    // for, for example on a high-density display.
    const glm::ivec2 size = window->drawableSize();
    cfg.screenWidth = size.x;
    cfg.screenHeight = size.y;
    auto engine = makeEngine(cfg);
    engine->addSystem(std::make_unique<scenes::ServicesBoot>());
    openPrefs(o.dataDir);
    loadPlatform(o);
    platform::Hooks hooks;
    hooks.openUrl = [](const std::string& url) { return engine::Window::openUrl(url); };
    hooks.setClipboard = [](const std::string& text) { engine::Window::setClipboardText(text); };
    platform::setHooks(std::move(hooks));
    // Tracing is switched before tracePlatform is called, so that its output follows this run's
    // option.
    engine::Trace::setOn(o.trace);
    engine::Trace::resetCounters();
    tracePlatform();
    tellPlayerAboutSavedData();
    // a recording replays at the frame times it was made with
    const std::vector<float> recorded = script ? script->frameTimes() : std::vector<float>{};
    // The frame times had to be copied out first, since this move gives the script to the engine.
    engine->setScript(std::move(script));
    engine::InputRecorder recorder;
    if (!o.record.empty() && !shot) {
        // The header carries what a replay needs to start alike. The screen size is part of it
        // because pointer positions are in its pixels, and a replay opens its window at that size.
        engine::InputRecorder::Header h;
        h.seed = o.seed;
        h.scene = scene;
        h.screenWidth = cfg.screenWidth;
        h.screenHeight = cfg.screenHeight;
        h.platform = platformName() + ", SDL video " + window->videoDriver();
        if (!o.platformFile.empty()) {
            std::error_code ec;
            // An absolute path still names the file when the replay is started from another
            // folder. If it cannot be formed, this overload gives an empty path instead of
            // throwing.
            h.platformFile = std::filesystem::absolute(o.platformFile, ec).string();
        }
        if (!recorder.open(o.record, h, err)) {
            std::cerr << "topbins: " << engine::printable(err) << "\n";
            return 2;
        }
        // The tap refers to the local recorder, so it has to be cleared before recorder is closed
        // and destroyed.
        engine->input().setTap([&recorder](const engine::InputEvent& e) { recorder.event(e); });
        std::error_code ec;
        platform::CrashReports::setRecording(std::filesystem::absolute(o.record, ec).string());
    }
    if (!shot)
        if (auto* audio = engine->system<engine::AudioSystem>())
            audio->setOutput(moduleSoundOutput(moduleFolder())); // the card opens on the first sound
    engine::SceneManager::loadScene(scene);

    const double fixedDt = 1.0 / 60.0;
    if (shot) {
        // fixed steps until the asked time, then one picture
        const auto frames = static_cast<long long>(std::ceil(o.at / fixedDt - 1e-6));
        // The count is the asked time in steps, rounded up: 0.51 s is 30.6 steps and gives 31.
        // Taking off 1e-6 keeps a rounding error from adding a step to a whole number. At 0 s one
        // step still runs before the picture.
        for (long long i = 0; i < std::max(1LL, frames); ++i) {
            (void)window->pumpEvents(*engine, false);
            engine->frame(static_cast<float>(fixedDt));
        }
        if (window->debugPanelShown()) {
            // the panel lays itself out on its first frame and shows from the second
            renderer->drawFrame(window->drawableSize(), o.at);
            window->drawDebugPanel(*renderer);
            window->present();
        }
        renderer->drawFrame(window->drawableSize(), o.at);
        window->drawDebugPanel(*renderer);
        traceBallOnScreen();
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        // The pixels are read before present, because a buffer swap leaves the contents of the
        // back buffer undefined.
        if (!window->readPixels(rgba, w, h)) {
            std::cerr << "topbins: cannot read the frame back from the GL driver\n";
            return 1;
        }
        window->present();
        stopServices();
        if (!engine::writePng(o.screenshot, w, h, rgba))
            return 1;
        std::cout << "topbins: saved " << o.screenshot << " (" << w << "x" << h << ", scene \"" << scene
                  << "\" at " << o.at << " s, " << window->rendererName() << ")\n";
        return 0;
    }

    // A frame count wins over seconds, which are turned into frames at 60 a second: 2.5 s become
    // 150. If both are negative, the limit stays negative and the loop runs until a quit.
    long long frameLimit = o.frames;
    if (frameLimit < 0 && o.seconds >= 0)
        frameLimit = std::llround(o.seconds * 60.0);
    double last = engine::Window::clockSeconds();
    const double start = last;
    for (long long n = 0; frameLimit < 0 || n < frameLimit; ++n) {
        // Events come in before the engine steps, so input acts in the frame that received it.
        if (!window->pumpEvents(*engine) || engine::Application::quitRequested())
            break;
        const double now = engine::Window::clockSeconds();
        // a stall (window dragged, debugger) must not fire a burst of physics steps
        double dt = std::clamp(now - last, 0.0, 0.25);
        // The clock is followed even while recorded times replace dt, so the first frame after the
        // recording measures its own gap and not the length of the replay.
        last = now;
        if (static_cast<std::size_t>(n) < recorded.size())
            dt = recorded[static_cast<std::size_t>(n)];
        // The recorder gets the very dt the engine is about to use, replayed or clamped, so that a
        // replay can repeat the same steps.
        recorder.frame(static_cast<float>(dt));
        engine->frame(static_cast<float>(dt));
        engine::Prefs::retryPending();
        renderer->drawFrame(window->drawableSize(), now - start);
        window->drawDebugPanel(*renderer);
        window->present();
        // A target of 0 or less adds no wait. At 30 the budget is 33.3 ms: a frame that took 20 ms
        // sleeps for about 13.3 ms, and one over the budget goes straight on.
        if (const int fps = engine::Application::targetFrameRate(); fps > 0) {
            const double budget = 1.0 / fps;
            const double spent = engine::Window::clockSeconds() - now;
            if (spent < budget)
                engine::Window::sleepSeconds(budget - spent);
        }
    }
    stopServices();
    engine::UISystem::traceUi("end");
    if (o.trace) {
        const auto& t = engine->time();
        engine::Trace::emit("Summary", {{"scene", engine::Trace::v(engine::SceneManager::activeSceneName())},
                                        {"frames", engine::Trace::v(t.frameCount)},
                                        {"gameSeconds", engine::Trace::v(t.time)},
                                        {"realSeconds", engine::Trace::v(t.unscaledTime)}});
    }
    // The engine is destroyed after recorder, which was declared later, so it must not keep a tap
    // that points there.
    engine->input().setTap({});
    recorder.close();
    (void)engine::Prefs::save();
    std::fflush(stdout);
    // Released by hand to go before the engine, which would otherwise be destroyed first; the
    // window outlasts both.
    renderer.reset();
    return 0;
}

} // namespace app
