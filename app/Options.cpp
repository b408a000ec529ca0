/*
 * Turns the command line into an Options struct, or into one error message and false. A single
 * table of options serves both parsing and the help text, so the two cannot disagree. Numeric
 * options arrive as text and are converted only after the parser has accepted the line, which lets
 * each check word its own message. Checks that involve two options, such as frames against frame
 * rate, come last, when both values are settled.
 */
#include "app/Options.h"

#include "app/CommandLine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"

#include <charconv>
#include <cmath>

namespace app {
namespace {
// Succeeds only when the whole text is one number: from_chars takes no leading space or plus sign,
// and the end pointer rejects leftovers. "10x" fails although 10 has already been stored in `v`,
// so a caller must not use `v` after false.
template <class T> bool num(const std::string& s, T& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The numbers are read as text and checked below, so each says what it takes in its own words.
struct NumberTexts {
    std::string seconds, at, frames, fps, seed;
};

// Binds each option to a field of `o` or `n` by reference, so both must outlive the parse that
// fills them.
void describe(CLI::App& cli, Options& o, NumberTexts& n) {
    cli.description("Top Bins: free kicks, duels, hurdles, penalties and full matches.");
    prepareCommandLine(cli, o.help);
    cli.add_flag("--headless", o.headless, "run on the simulated clock without a window");
    cli.add_option("--scene", o.scene, "start in this scene (default: the splash)")->type_name("NAME");
    cli.add_option("--seconds", n.seconds, "headless: run this many seconds (at most a day)")->type_name("S");
    cli.add_option("--frames", n.frames, "headless: run this many frames instead")->type_name("N");
    cli.add_option("--fps", n.fps, "frames per simulated second, 1 to 1000 (default 60)")->type_name("F");
    cli.add_option("--seed", n.seed, "seed of the game's random source (default 1, or the recording's)")
        ->type_name("N");
    cli.add_option("--input", o.input, "play this input script")->type_name("FILE");
    cli.add_option("--data", o.dataDir, "keep the saved data in this folder")->type_name("DIR");
    cli.add_flag("--trace", o.trace, "print the game's events as JSON lines");
    cli.add_flag("--verbose", o.verbose, "print the log");
    cli.add_flag("--portrait", o.portrait, "a phone held upright");
    cli.add_flag("--gles", o.gles, "an OpenGL ES 3.0 context, as on a phone");
    cli.add_option("--platform", o.platformFile, "the device, network and services the run believes it has")
        ->type_name("FILE.json");
    cli.add_option("--screenshot", o.screenshot, "window: save the frame at --at seconds and exit")
        ->type_name("FILE.png");
    cli.add_option("--at", n.at, "when --screenshot takes its picture (default 1)")->type_name("SECONDS");
    cli.add_option("--record", o.record, "window: write the session's input to this script")
        ->type_name("FILE");
}

} // namespace

std::string usage() {
    CLI::App cli("", "topbins");
    Options o;
    NumberTexts n;
    describe(cli, o, n);
    return cli.help();
}

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& err) {
    CLI::App cli("", "topbins");
    NumberTexts n;
    describe(cli, o, n);
    if (!parseCommandLine(cli, args, err))
        return false;
    for (const char* name : {"--seconds", "--at"}) {
        // An absent option keeps its default, so `seconds` stays -1, which the headless run reads
        // as "no length given".
        if (!cli.count(name))
            continue;
        const std::string& v = name == std::string("--seconds") ? n.seconds : n.at;
        double d = 0;
        // from_chars accepts "inf" and "nan" for a double, and a NaN passes both range
        // comparisons, hence the isfinite test. Zero is allowed.
        if (!num(v, d) || !std::isfinite(d) || d < 0) {
            err = std::string(name) + " takes a number of seconds, got '" + engine::printable(v) + "'";
            return false;
        }
        if (d > kMaxRunSeconds) {
            err = name;
            err += " " + v + " is longer than a day (";
            err += std::to_string(static_cast<long long>(kMaxRunSeconds));
            err += " s), the longest run there is";
            return false;
        }
        (name == std::string("--seconds") ? o.seconds : o.at) = d;
    }
    if (cli.count("--frames") && (!num(n.frames, o.frames) || o.frames < 0)) {
        err = "--frames takes a whole number, got '" + engine::printable(n.frames) + "'";
        return false;
    }
    // Read as an int, so "59.94" is refused: parsing stops at the point and leaves text over.
    if (cli.count("--fps") && (!num(n.fps, o.fps) || o.fps <= 0 || o.fps > 1000)) {
        err = "--fps takes a frame rate from 1 to 1000, got '" + engine::printable(n.fps) + "'";
        return false;
    }
    if (cli.count("--seed")) {
        if (!num(n.seed, o.seed)) {
            err = "--seed takes a whole number, got '" + engine::printable(n.seed) + "'";
            return false;
        }
        // Tells an explicit `--seed 1` from the default 1; only the default gives way to a
        // recording's seed.
        o.seedGiven = true;
    }
    // a day of frames at the rate asked for
    if (o.frames > static_cast<long long>(kMaxRunSeconds) * o.fps) {
        err = "--frames " + std::to_string(o.frames) + " at " + std::to_string(o.fps) +
              " fps is longer than a day, the longest run there is";
        return false;
    }
    if (o.headless && !o.screenshot.empty()) {
        err = "--screenshot needs a window; it cannot be taken with --headless";
        return false;
    }
    if (o.headless && !o.record.empty()) {
        err = "--record records a window session; a headless run's input is its --input file";
        return false;
    }
    return true;
}

} // namespace app
