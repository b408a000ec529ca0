#include "app/Browser.h"

#include "app/PageInput.h"
#include "app/Runner.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Trace.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlAudioOutput.h"
#include "engine/render/Window.h"
#include "engine/ui/UISystem.h"
#include "platform/Platform.h"
#include "scenes/Services.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <iostream>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

// The page's side (web/shell/topbins.js): its query-string switch for fixed steps, and the copy
// of the data folder into IndexedDB, which calls topbins_storage_synced when it is done.
EM_JS(int, tb_page_fixed_step, (), { return Module["topbinsFixed"] ? 1 : 0; });
EM_JS(void, tb_page_sync_storage, (), { Module["topbinsSyncStorage"](); });
EM_JS(void, tb_page_first_frame, (), {
    if (Module["topbinsFirstFrame"])
        Module["topbinsFirstFrame"]();
});
EM_JS(void, tb_page_run_ended, (int status), {
    if (Module["topbinsRunEnded"])
        Module["topbinsRunEnded"](status);
});

namespace app {
namespace {

/// A commit on any store connection (the preferences, the analytics outbox) marks the data folder
/// as changed; the frame that made it ends by copying the folder to persistent storage.
bool gStorageDirty = false;
int onCommit(void*) {
    gStorageDirty = true;
    return 0; // let the commit go on
}
int watchCommits(sqlite3* db, char**, const struct sqlite3_api_routines*) {
    sqlite3_commit_hook(db, &onCommit, nullptr);
    return SQLITE_OK;
}

struct BrowserRun {
    Options o;
    bool fixed = false;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::Engine> engine;
    glm::ivec2 size{0};
    double last = 0.0;
    double start = 0.0;
    long long frames = 0;
    long long frameLimit = -1;
    std::vector<float> recorded; // a recording replays at the frame times it was made with
    bool firstFrameShown = false;
    bool waitingForStorage = false;
    TouchFingers touches;
    bool mouseDown = false;
    bool soundStarted = false;

    /// Canvas pixels per CSS pixel, as the page's canvas was last sized.
    float scale = 1.0f;

    glm::vec2 toScreen(double cssX, double cssY) const {
        return {static_cast<float>(cssX) * scale,
                static_cast<float>(size.y - 1) - static_cast<float>(cssY) * scale};
    }
    void push(engine::InputEvent::Kind kind, int finger, glm::vec2 pos) {
        engine::InputEvent e;
        e.kind = kind;
        e.finger = finger;
        e.pos = pos;
        engine->input().push(e);
    }
};

std::unique_ptr<BrowserRun> gRun;

/// Sizes the canvas to its box on the page times the device pixel ratio; tells the game when
/// that changed (a turned phone, a resized window).
void fitCanvas(BrowserRun& r) {
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, 4.0);
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    r.scale = static_cast<float>(ratio);
    if (w == r.size.x && h == r.size.y)
        return;
    emscripten_set_canvas_element_size("#canvas", w, h);
    r.size = {w, h};
    engine::Screen::setSize(w, h);
}

void startSound(BrowserRun& r) {
    // Browsers let a page play sound only after a touch, a click or a key.
    if (r.soundStarted)
        return;
    r.soundStarted = true;
    EM_ASM({
        const ctx = Module["SDL2"] && Module["SDL2"].audioContext;
        if (ctx && ctx.state != "running")
            ctx.resume();
    });
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* ev, void*) {
    BrowserRun& r = *gRun;
    startSound(r);
    for (int i = 0; i < ev->numTouches; ++i) {
        const EmscriptenTouchPoint& t = ev->touches[i];
        if (!t.isChanged)
            continue;
        const glm::vec2 pos = r.toScreen(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (const int finger = r.touches.press(t.identifier); finger >= 0)
                r.push(engine::InputEvent::Kind::PointerDown, finger, pos);
        } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            if (const int finger = r.touches.find(t.identifier); finger >= 0)
                r.push(engine::InputEvent::Kind::PointerMove, finger, pos);
        } else if (const int finger = r.touches.lift(t.identifier); finger >= 0) {
            r.push(type == EMSCRIPTEN_EVENT_TOUCHEND ? engine::InputEvent::Kind::PointerUp
                                                     : engine::InputEvent::Kind::PointerCancel,
                   finger, pos);
        }
    }
    return EM_TRUE; // no scrolling, zooming or emulated mouse events
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* ev, void*) {
    BrowserRun& r = *gRun;
    if (r.touches.held(0))
        return EM_FALSE; // a touch plays finger 0
    const glm::vec2 pos = r.toScreen(static_cast<double>(ev->targetX), static_cast<double>(ev->targetY));
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && ev->button == 0) {
        startSound(r);
        r.mouseDown = true;
        r.push(engine::InputEvent::Kind::PointerDown, 0, pos);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && ev->button == 0 && r.mouseDown) {
        r.mouseDown = false;
        r.push(engine::InputEvent::Kind::PointerUp, 0, pos);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        r.push(engine::InputEvent::Kind::PointerMove, 0, pos);
    }
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* ev, void*) {
    BrowserRun& r = *gRun;
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (down)
        startSound(r);
    if (ev->ctrlKey || ev->metaKey || ev->altKey)
        return EM_FALSE; // the browser's own shortcuts (reload, tabs) stay the browser's
    if (ev->repeat)
        return EM_TRUE;
    const std::string name = pageKeyName(ev->key);
    if (down)
        if (auto* ui = engine::UISystem::instance(); ui && ui->focusedField()) {
            if (name == "backspace")
                ui->keyBackspace();
            else if (name == "return")
                ui->submit();
            else if (std::string(ev->key).size() == 1)
                ui->typeText(ev->key);
            return EM_TRUE;
        }
    if (name.empty())
        return EM_FALSE; // keys the game does not use keep their browser meaning
    engine::InputEvent e;
    e.kind = engine::InputEvent::Kind::Key;
    e.name = name;
    e.down = down;
    r.engine->input().push(e);
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* ev, void*) {
    // a hidden tab is a phone's app in the background: paused, sound off, data on disk
    BrowserRun& r = *gRun;
    engine::AudioListener::setPause(ev->hidden != 0);
    r.engine->setPaused(ev->hidden != 0);
    if (ev->hidden)
        tb_page_sync_storage();
    return EM_FALSE;
}

void finish(BrowserRun& r, int status) {
    emscripten_cancel_main_loop();
    stopServices();
    engine::UISystem::traceUi("end");
    if (r.o.trace) {
        const auto& t = r.engine->time();
        engine::Trace::emit(
            "Summary", {{"scene", engine::Trace::v(engine::SceneManager::activeSceneName())},
                        {"frames", engine::Trace::v(t.frameCount)},
                        {"gameSeconds", engine::Trace::v(t.time)},
                        {"realSeconds", engine::Trace::v(t.unscaledTime)},
                        {"traceLines", engine::Trace::v(static_cast<std::int64_t>(engine::Trace::lines()))}});
    }
    (void)engine::Prefs::save();
    std::fflush(stdout);
    tb_page_sync_storage();
    tb_page_run_ended(status);
}

void frame(void*) {
    BrowserRun& r = *gRun;
    if (r.waitingForStorage)
        return;
    fitCanvas(r);
    (void)r.window->pumpEvents(*r.engine, false);
    const double now = emscripten_get_now() / 1000.0;
    // a tab in the background gets no frames: its return must not fire a burst of physics steps
    double dt = r.fixed ? 1.0 / 60.0 : std::clamp(now - r.last, 0.0, 0.25);
    r.last = now;
    if (static_cast<std::size_t>(r.frames) < r.recorded.size())
        dt = r.recorded[static_cast<std::size_t>(r.frames)];
    r.engine->frame(static_cast<float>(dt));
    engine::Prefs::retryPending();
    r.renderer->drawFrame(r.size, now - r.start);
    r.window->present();
    ++r.frames;
    if (!r.firstFrameShown) {
        r.firstFrameShown = true;
        tb_page_first_frame();
    }
    if (gStorageDirty) {
        // the next frame waits until the commit is in the browser's storage
        gStorageDirty = false;
        r.waitingForStorage = true;
        tb_page_sync_storage();
    }
    const bool timeUp = r.fixed ? (r.frameLimit >= 0 && r.frames >= r.frameLimit)
                                : (r.o.seconds >= 0 && r.engine->time().unscaledTime >= r.o.seconds);
    if (timeUp || engine::Application::quitRequested())
        finish(r, 0);
}

} // namespace

bool browserFixedStep() { return tb_page_fixed_step() != 0; }

int runBrowser(const Options& given, bool fixedStep) {
    registerGame();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watchCommits));
    gRun = std::make_unique<BrowserRun>();
    BrowserRun& r = *gRun;
    r.o = given;
    r.fixed = fixedStep;
    std::optional<engine::ScriptedInput> script;
    if (!loadScript(r.o.input, script))
        return 2;
    int recordedW = 0, recordedH = 0;
    if (script)
        applyRecording(*script, r.o, recordedW, recordedH);
    std::string scene;
    if (!startScene(r.o, scene))
        return 2;

    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, 4.0);
    engine::WindowConfig wc;
    wc.gles = true;       // WebGL 2 is OpenGL ES 3.0
    wc.resizable = false; // the page sizes the canvas (fitCanvas)
    wc.width = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    wc.height = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    std::string err;
    r.window = engine::Window::open(wc, err);
    if (!r.window) {
        std::cerr << "topbins: " << err << "\n";
        return 1;
    }
    r.renderer = engine::Renderer::create(err);
    if (!r.renderer) {
        std::cerr << "topbins: cannot draw: " << err << "\n";
        return 1;
    }
    engine::Engine::Config cfg;
    cfg.headless = false;
    cfg.seed = r.o.seed;
    cfg.screenWidth = wc.width;
    cfg.screenHeight = wc.height;
    r.engine = makeEngine(cfg);
    r.engine->addSystem(std::make_unique<scenes::ServicesBoot>());
    r.size = {0, 0};
    fitCanvas(r);
    openPrefs(r.o.dataDir);
    loadPlatform(r.o);
    platform::Hooks hooks;
    hooks.openUrl = [](const std::string& url) { return engine::Window::openUrl(url); };
    hooks.setClipboard = [](const std::string& text) { engine::Window::setClipboardText(text); };
    platform::setHooks(std::move(hooks));
    engine::Trace::setOn(r.o.trace);
    engine::Trace::resetCounters();
    tracePlatform();
    r.recorded = script ? script->frameTimes() : std::vector<float>{};
    r.engine->setScript(std::move(script));
    if (auto* audio = r.engine->system<engine::AudioSystem>())
        if (auto out = engine::makeSdlAudioOutput())
            audio->setOutput(std::move(out));

    emscripten_set_touchstart_callback("#canvas", nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback("#canvas", nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback("#canvas", nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback("#canvas", nullptr, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback("#canvas", nullptr, EM_TRUE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);

    engine::SceneManager::loadScene(scene);
    if (r.o.frames >= 0)
        r.frameLimit = r.o.frames;
    else if (r.o.seconds >= 0)
        r.frameLimit = std::llround(r.o.seconds * 60.0);
    r.last = r.start = emscripten_get_now() / 1000.0;
    // 0 frames per second: the browser's animation frames drive the loop
    emscripten_set_main_loop_arg(&frame, nullptr, 0, 0);
    return 0;
}

} // namespace app

/// Called by the page once the data folder is in IndexedDB; the next frame may run.
extern "C" EMSCRIPTEN_KEEPALIVE void topbins_storage_synced(int ok) {
    if (!ok) {
        engine::Log::error(
            "Prefs: the browser did not take the saved data; it is copied again after the next frame");
        app::gStorageDirty = true;
    }
    if (app::gRun)
        app::gRun->waitingForStorage = false;
}

/// The page's look at a stored whole number (the coin balance, a stage), for its tests and for
/// whoever inspects a player's page: `def` when the store has no such key. Reads only.
extern "C" EMSCRIPTEN_KEEPALIVE int topbins_pref_int(const char* key, int def) {
    return key ? engine::Prefs::getInt(key, def) : def;
}
