/*
 * Prepares a game run and plays it headless on a simulated clock. Preparation registers the
 * scenes, reads the input script, merges the recording's header into the options and checks the
 * scene name, all before an engine or a store is opened. The headless run then builds the engine,
 * opens the saved data and platform description, steps frames until a length, a quit or a script
 * failure ends it, and tears down in a fixed order. Registration, preferences, platform and
 * tracing are process-wide, so a second run in the same process meets what the first one left.
 */
#include "app/Runner.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Trace.h"
#include "engine/ui/UISystem.h"
#include "platform/Backend.h"
#include "platform/Platform.h"
#include "scenes/AllScenes.h"
#include "scenes/Services.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/utsname.h>

namespace app {
namespace {
// At exit the analytics poster gets this long to deliver what waits; the rest stays for the next start.
constexpr int kExitFlushMs = 1500;
} // namespace

std::unique_ptr<engine::Engine> makeEngine(const engine::Engine::Config& cfg) {
    auto e = std::make_unique<engine::Engine>(cfg);
    scenes::installSystems(*e);
    return e;
}

void registerGame() {
    static bool done = false;
    // Later calls return here, so a TOPBINS_ASSETS changed after the first call has no effect.
    if (done)
        return;
    done = true;
    if (const char* dir = std::getenv("TOPBINS_ASSETS"))
        engine::Resources::addRoot(dir);
    engine::Resources::addRoot(TOPBINS_ASSET_DIR);
    engine::Resources::addRoot(TOPBINS_GEN_ASSET_DIR);
    scenes::registerAll();
}

std::string dataFolder(const std::string& dir) {
    if (!dir.empty())
        return dir;
    // A variable that is set but empty counts as unset; otherwise an empty XDG_DATA_HOME would
    // give "/topbins" at the root of the file system.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/topbins";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/topbins";
    return ".topbins";
}

std::string firstScene() { return scenes::firstScene(); }

// Leaves a backend set in either case: when the SQLite store cannot be made, a memory store takes
// its place and the run goes on. The notice for the player is only recorded here;
// tellPlayerAboutSavedData shows it, so that must be called afterwards.
void openPrefs(const std::string& dataDir) {
    const std::string folder = dataFolder(dataDir);
    engine::Application::setDataDir(folder);
    auto store = engine::makeSqlitePrefs(folder + "/prefs.sqlite");
    if (!store) {
        engine::Log::error("Prefs: saved data cannot be written in " + folder +
                           "; this run keeps its data in memory only (use --data DIR)");
        engine::Prefs::tellPlayer("Your progress cannot be saved in " + folder +
                                  " this time; it lasts until the game ends.");
        store = engine::makeMemoryPrefs();
    }
    engine::Prefs::setBackend(std::move(store));
}

void loadPlatform(const Options& o) {
    platform::Platform::setVerbose(o.verbose);
    platform::Platform::load(o.platformFile);
}

void tracePlatform() { platform::Platform::traceOnce(); }

void tellPlayerAboutSavedData() {
    const std::string notice = engine::Prefs::takePlayerNotice();
    if (notice.empty())
        return;
    std::cerr << "topbins: " << engine::printable(notice) << "\n";
    platform::toast(notice);
}

void stopServices() { platform::shutdownBackend(kExitFlushMs); }

bool startScene(const Options& o, std::string& scene) {
    // `scene` is filled in before the check, so it holds the unknown name when the result is
    // false.
    scene = o.scene.empty() ? firstScene() : o.scene;
    if (engine::SceneRegistry::has(scene))
        return true;
    std::cerr << "topbins: unknown scene '" << engine::printable(scene) << "'. Scenes:";
    for (auto& n : engine::SceneRegistry::names())
        std::cerr << " \"" << n << "\"";
    std::cerr << "\n";
    return false;
}

// An empty path is a success that leaves `out` as it was, so callers must test `out` itself to
// learn whether there is a script.
bool loadScript(const std::string& path, std::optional<engine::ScriptedInput>& out) {
    if (path.empty())
        return true;
    namespace fs = std::filesystem;
    const std::string shown = engine::printable(path);
    std::error_code ec;
    const auto st = fs::status(path, ec);
    if (ec || !fs::exists(st)) {
        std::cerr << "topbins: cannot read input file " << shown << " (no such file)\n";
        return false;
    }
    // a folder, a device or a pipe is no script (reading a device may never end)
    if (!fs::is_regular_file(st)) {
        std::cerr << "topbins: input file " << shown << " is not a regular file\n";
        return false;
    }
    const auto size = fs::file_size(path, ec);
    if (ec || size > engine::ScriptedInput::kMaxFileBytes) {
        std::cerr << "topbins: input file " << shown << " is larger than "
                  << (engine::ScriptedInput::kMaxFileBytes >> 20) << " MiB; no script is that long\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "topbins: cannot read input file " << shown << "\n";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string err;
    out = engine::ScriptedInput::parse(ss.str(), path, err);
    if (!out) {
        std::cerr << "topbins: " << err << "\n";
        return false;
    }
    return true;
}

void applyRecording(const engine::ScriptedInput& script, Options& o, int& width, int& height) {
    width = height = 0;
    // The header's seed counts only if all of it is a number that fits 64 bits; otherwise the seed
    // in the options stays.
    if (const std::string seed = script.header("seed"); !o.seedGiven && !seed.empty()) {
        std::uint64_t v = 0;
        auto r = std::from_chars(seed.data(), seed.data() + seed.size(), v);
        if (r.ec == std::errc() && r.ptr == seed.data() + seed.size())
            o.seed = v;
    }
    if (const std::string scene = script.header("scene"); o.scene.empty() && !scene.empty())
        o.scene = scene;
    if (const std::string file = script.header("platform-file"); o.platformFile.empty() && !file.empty())
        o.platformFile = file;
    std::istringstream screen(script.header("screen"));
    int w = 0, h = 0;
    // Both sizes are taken or neither. "1280 720" gives 1280 by 720, while "1280x720" stops at the
    // x and leaves 0 by 0, which callers read as no recorded screen.
    if (screen >> w >> h && w > 0 && h > 0 && w <= 16384 && h <= 16384) {
        width = w;
        height = h;
    }
}

std::string platformName() {
    std::string out;
    if (struct utsname u{}; ::uname(&u) == 0)
        out = std::string(u.sysname) + " " + u.release + " " + u.machine;
    else
        out = "unknown system";
    out += ", topbins " + engine::Application::version();
#if defined(__clang__)
    out += ", clang " __clang_version__;
#elif defined(__GNUC__)
    out += ", gcc " __VERSION__;
#endif
    return engine::printable(out);
}

// The order matters: the registry must be filled before the scene name is checked, and the header
// applied before that too, since it may supply the scene. On false, `out` may be partly filled.
bool prepareRun(const Options& given, RunStart& out) {
    registerGame();
    out.options = given;
    if (!loadScript(out.options.input, out.script))
        return false;
    int recordedW = 0, recordedH = 0;
    if (out.script)
        applyRecording(*out.script, out.options, recordedW, recordedH);
    if (!startScene(out.options, out.scene))
        return false;
    if (out.options.portrait) {
        out.width = 720;
        out.height = 1280;
    } else if (recordedW > 0) {
        out.width = recordedW; // a recording replays on the screen it was made on
        out.height = recordedH;
    }
    return true;
}

// Returns 2 when preparation fails, 1 when the script failed during play and 0 otherwise, a
// requested quit included.
int runHeadless(const Options& given, RunTotals* totals) {
    RunStart start;
    if (!prepareRun(given, start))
        return 2;
    // From here on the merged options are used, not `given`, which lacks the recording's seed,
    // scene and platform file.
    const Options& o = start.options;
    std::optional<engine::ScriptedInput>& script = start.script;
    const std::string& scene = start.scene;
    engine::Engine::Config cfg;
    cfg.headless = true;
    cfg.seed = o.seed;
    if (start.width > 0) {
        cfg.screenWidth = start.width;
        cfg.screenHeight = start.height;
    }
    auto e = makeEngine(cfg);
    e->addSystem(std::make_unique<scenes::ServicesBoot>());
    engine::Application::clearQuit(); // a quit of an earlier run in this process is not this run's
    openPrefs(o.dataDir);
    loadPlatform(o);
    engine::Trace::setOn(o.trace);
    // Counters restart before the platform line is traced, so that line belongs to this run's
    // totals and an earlier run's lines do not.
    engine::Trace::resetCounters();
    tracePlatform();
    tellPlayerAboutSavedData();
    // The script's end and frame times are copied out now because the script is moved into the
    // engine just below; after that it is reached through e->script().
    const double scriptEnd = script && !script->entries().empty() ? script->entries().back().time : 0.0;
    // a recording replays at the frame times the window ran at
    const std::vector<float> recorded = script ? script->frameTimes() : std::vector<float>{};
    e->setScript(std::move(script));
    engine::SceneManager::loadScene(scene);

    const float dt = 1.0f / static_cast<float>(o.fps);
    long long frames = o.frames;
    // The length comes from --frames, then --seconds, then the recording's frame count. Only when
    // all three are absent is it worked out from the script, and only then do the script's waits
    // extend it.
    const bool autoLength = frames < 0 && o.seconds < 0 && recorded.empty();
    if (frames < 0 && o.seconds < 0 && !recorded.empty())
        frames = static_cast<long long>(recorded.size()); // a recording lasts as long as it was made
    if (frames < 0) {
        // Without a length, a scripted run lasts until 10 s after its last input event.
        double secs = 10.0;
        // With the last input at 4.5 s the run lasts 14.5 s, which is 870 frames at 60 fps; with
        // no timed input it lasts 10 s, or 600 frames.
        if (o.seconds >= 0)
            secs = o.seconds;
        else if (scriptEnd > 0.0)
            secs = std::max(secs, scriptEnd + 10.0);
        frames = std::llround(secs * o.fps);
    }
    long long done = 0;
    auto held = [&]() -> long long {
        // a run without a length lasts as long as its script's waits held the script too
        const engine::ScriptedInput* s = e->script();
        if (!autoLength || !s)
            return 0;
        // A script held for 1.5 s at 60 fps adds 90 frames. The extra one, while a wait is still
        // on, keeps the loop from ending in the middle of it.
        return std::llround(s->heldSeconds() * o.fps) + (s->waiting() ? 1 : 0);
    };
    // The limit is worked out again before each frame, as the held time can grow during play.
    // Frames past the end of a recording use the fixed step: --frames 100 over 60 recorded times
    // plays the last 40 at `dt`.
    for (; done < frames + held() && !engine::Application::quitRequested(); ++done) {
        e->frame(static_cast<std::size_t>(done) < recorded.size() ? recorded[static_cast<std::size_t>(done)]
                                                                  : dt);
        engine::Prefs::retryPending();
        if (e->script() && e->script()->failed())
            break;
    }
    // What a player sees on the last frame, for tests that read the screens from outside.
    engine::UISystem::traceUi("end");
    const bool scriptFailed = e->script() && e->script()->failed();
    // The scene goes before the summary: what it writes on its way out (saves in onDestroy) is
    // traced, and the summary stays the last line.
    e->scenes().destroyAll(true);
    (void)engine::Prefs::save();
    // Stopped after the scene is gone and the preferences are saved; the wait for delivery is
    // bounded by kExitFlushMs.
    stopServices();
    if (o.trace) {
        const auto& t = e->time();
        engine::Trace::emit(
            "Summary", {{"scene", engine::Trace::v(engine::SceneManager::activeSceneName())},
                        {"frames", engine::Trace::v(static_cast<std::int64_t>(done))},
                        {"gameSeconds", engine::Trace::v(t.time)},
                        {"realSeconds", engine::Trace::v(t.unscaledTime)},
                        {"traceLines", engine::Trace::v(static_cast<std::int64_t>(engine::Trace::lines()))}});
    }
    // Read after the summary is emitted, whereas the summary's own traceLines value is taken
    // before it.
    if (totals)
        *totals = {engine::Trace::hash(), engine::Trace::lines()};
    // Flushes standard output first, so that a script error on standard error follows the output
    // when both go to one place.
    std::fflush(stdout);
    if (scriptFailed) {
        std::cerr << "topbins: " << e->script()->error() << "\n";
        return 1;
    }
    return 0;
}

} // namespace app
