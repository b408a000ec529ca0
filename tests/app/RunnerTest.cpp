/*
 * Drives the command-line parser and the headless runner inside the test process and judges them
 * by their results: a bool and error text from parsing, an exit status and trace lines from a run.
 * The trace sink and its switch are global, so a traced test installs a sink that writes to a
 * local, runs, then clears the sink and turns tracing off before that local goes out of scope.
 * Files and data folders under the temp directory carry the process id, which keeps test processes
 * running side by side apart.
 */
#include "app/Runner.h"

#include "app/Options.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

// Each row must fail by itself and leave a reason in `err`. The pair `--fps 10 --frames 864001`
// comes to 86400.1 s, although neither value looks odd alone. `--headless` with `--screenshot` is
// listed in both orders because the conflict must be found whichever flag is read first.
TEST(Options, UnknownFlagsAndBadValuesAreErrors) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--bogus"},
                                               {"--seconds", "abc"},
                                               {"--fps", "0"},
                                               {"--frames", "-3"},
                                               {"--scene"},
                                               {"--seconds", "1e30"},
                                               {"--seconds", "86401"},
                                               {"--at", "1e300"},
                                               {"--frames", "99999999999"},
                                               {"--fps", "10", "--frames", "864001"},
                                               {"--headless", "--screenshot", "shot.png"},
                                               {"--screenshot", "shot.png", "--headless"}}) {
        SCOPED_TRACE(args[0]);
        // Fresh for each row, so neither a value nor an error text left by one row can decide the
        // next.
        app::Options o;
        std::string err;
        EXPECT_FALSE(app::parseOptions(args, o, err));
        EXPECT_FALSE(err.empty());
    }
    app::Options o;
    std::string err;
    ASSERT_TRUE(
        app::parseOptions({"--headless", "--scene", "7.SimpleMatchLogic", "--seed", "9", "--trace"}, o, err));
    EXPECT_EQ(o.scene, "7.SimpleMatchLogic");
    EXPECT_EQ(o.seed, 9u);
}

TEST(Options, HelpNamesEveryOptionAndAValueGivenTwiceKeepsTheLast) {
    const std::string help = app::usage();
    // This list is kept by hand: a new option is covered only once its name is added here.
    for (const char* name :
         {"--headless", "--scene", "--seconds", "--frames", "--fps", "--seed", "--input", "--data", "--trace",
          "--verbose", "--portrait", "--gles", "--platform", "--screenshot", "--at", "--record", "--help"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(help.find(name), std::string::npos);
    }
    app::Options o;
    std::string err;
    ASSERT_TRUE(app::parseOptions({"--seed", "3", "--seed", "4", "--help"}, o, err)) << err;
    EXPECT_EQ(o.seed, 4u);
    EXPECT_TRUE(o.help);
    // A bare word is refused just like an unknown flag, even after a valid pair; there are no
    // positional arguments.
    EXPECT_FALSE(app::parseOptions({"--seed", "3", "stray"}, o, err));
    EXPECT_EQ(err, "unknown option 'stray'");
}

TEST(Runner, UnknownSceneAndBadInputFileExitWithStatusTwo) {
    app::Options o;
    o.headless = true;
    o.scene = "No Such Scene";
    EXPECT_EQ(app::runHeadless(o), 2);

    namespace fs = std::filesystem;
    const fs::path f = fs::temp_directory_path() / ("topbins-bad-" + std::to_string(::getpid()) + ".input");
    // The first line is a valid event and the second is not: one bad line rejects the whole
    // script.
    std::ofstream(f) << "0.1 down 1 2\nnonsense\n";
    // A scene that loads, so the status 2 below can only come from the input file.
    o.scene = "Sandbox";
    o.input = f.string();
    EXPECT_EQ(app::runHeadless(o), 2);
    fs::remove(f);

    // no folder, device or endless file is read as a script
    const fs::path dir = fs::temp_directory_path() / ("topbins-dir-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path huge = dir / "huge.input";
    // `resize_file` needs an existing file; the temporary stream closes at the end of this
    // statement, before the file is grown to one byte past the limit.
    std::ofstream(huge).put('\n');
    fs::resize_file(huge, engine::ScriptedInput::kMaxFileBytes + 1); // sparse: costs no disk
    // `/dev/zero` never reaches an end, so a reader without a bound would hang here instead of
    // returning 2.
    for (const std::string& path : {dir.string(), std::string("/dev/zero"), huge.string()}) {
        SCOPED_TRACE(path);
        o.input = path;
        EXPECT_EQ(app::runHeadless(o), 2);
    }
    fs::remove_all(dir);
}

TEST(Runner, TraceReportsTheSceneLoadAndASummary) {
    std::vector<std::string> lines;
    engine::Trace::setSink([&](const std::string& l) { lines.push_back(l); });
    app::Options o;
    o.headless = true;
    o.scene = "Sandbox";
    o.frames = 5;
    o.trace = true;
    o.dataDir =
        (std::filesystem::temp_directory_path() / ("topbins-run-" + std::to_string(::getpid()))).string();
    EXPECT_EQ(app::runHeadless(o), 0);
    engine::Trace::setSink(nullptr);
    engine::Trace::setOn(false);
    // Stops the test here if lines are lacking, since `front()`, `lines[1]` and `back()` would be
    // undefined on a shorter vector.
    ASSERT_GE(lines.size(), 2u);
    // The platform the run believes it has comes first, then the scene.
    EXPECT_NE(lines.front().find("\"event\":\"Platform\""), std::string::npos) << lines.front();
    EXPECT_NE(lines[1].find("\"event\":\"SceneLoaded\",\"name\":\"Sandbox\""), std::string::npos) << lines[1];
    EXPECT_NE(lines.back().find("\"event\":\"Summary\""), std::string::npos);
    std::filesystem::remove_all(o.dataDir);
}

TEST(Runner, AScriptedRunWithoutALengthLastsUntilTenSecondsAfterItsLastEvent) {
    namespace fs = std::filesystem;
    const fs::path f = fs::temp_directory_path() / ("topbins-long-" + std::to_string(::getpid()) + ".input");
    std::ofstream(f) << "0.5 down 10 10\n25.0 up\n";
    std::string summary;
    // Each line overwrites the one before, so after the run this holds the last line traced.
    engine::Trace::setSink([&](const std::string& l) { summary = l; });
    app::Options o;
    o.headless = true;
    o.scene = "Sandbox";
    o.trace = true;
    o.input = f.string();
    o.dataDir = (fs::temp_directory_path() / ("topbins-long-" + std::to_string(::getpid()))).string();
    EXPECT_EQ(app::runHeadless(o), 0);
    engine::Trace::setSink(nullptr);
    engine::Trace::setOn(false);
    // The last event is at 25.0 s, and ten more make 35. The search text ends at the digits, so a
    // fraction after 35 passes too.
    EXPECT_NE(summary.find("\"realSeconds\":35"), std::string::npos) << summary;
    fs::remove(f);
    fs::remove_all(o.dataDir);
}

namespace {
// Writes a pref during teardown, which puts a trace line as late in the run as a scene can.
struct SavesOnExit : engine::Component {
    void onDestroy() override { engine::Prefs::setInt("SavedOnExit", 1); }
};
// Asks to quit from `start`, long before the requested frames are used up.
struct QuitsAtOnce : engine::Component {
    void start() override { engine::Application::quit(); }
};

// Runs a scene headless with the trace on; returns the trace lines.
std::vector<std::string> tracedRun(const std::string& scene, long long frames) {
    std::vector<std::string> lines;
    engine::Trace::setSink([&](const std::string& l) { lines.push_back(l); });
    app::Options o;
    o.headless = true;
    o.scene = scene;
    o.frames = frames;
    o.trace = true;
    const std::string folder = "topbins-exit-" + std::to_string(::getpid());
    o.dataDir = (std::filesystem::temp_directory_path() / folder).string();
    EXPECT_EQ(app::runHeadless(o), 0);
    engine::Trace::setSink(nullptr);
    engine::Trace::setOn(false);
    // Both runs of a test share this folder name, so removing it gives the second a fresh start.
    std::filesystem::remove_all(o.dataDir);
    return lines;
}
} // namespace

TEST(Runner, TheSummaryStaysLastWhenTheSceneSavesOnItsWayOut) {
    engine::SceneRegistry::add("RunnerSavesOnExit",
                               [] { engine::GameObject::create("saver")->addComponent<SavesOnExit>(); });
    const auto lines = tracedRun("RunnerSavesOnExit", 3);
    ASSERT_GE(lines.size(), 3u);
    // Holds only if the runner destroys the scene before it writes the summary; the other way
    // round, the PrefSet line would come last.
    EXPECT_NE(lines.back().find("\"event\":\"Summary\""), std::string::npos) << lines.back();
    bool saved = false;
    for (auto& l : lines)
        saved |= l.find("\"event\":\"PrefSet\",\"key\":\"SavedOnExit\"") != std::string::npos;
    EXPECT_TRUE(saved) << "the write made while the scene is torn down is traced too";
}

// The order matters: the quitting run goes first in the same process, so a quit request left
// standing would end the second run before its 5 frames.
TEST(Runner, AQuitInOneRunDoesNotCutTheNextOneShort) {
    engine::SceneRegistry::add("RunnerQuits",
                               [] { engine::GameObject::create("quitter")->addComponent<QuitsAtOnce>(); });
    const auto first = tracedRun("RunnerQuits", 30);
    ASSERT_FALSE(first.empty());
    // 30 frames were asked for and one was run. The comma closes the number, so 10 or 15 would not
    // match.
    EXPECT_NE(first.back().find("\"frames\":1,"), std::string::npos) << first.back();
    const auto second = tracedRun("Sandbox", 5);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second.back().find("\"frames\":5,"), std::string::npos) << second.back();
}
