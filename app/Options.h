#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace app {

/// Command line of `topbins`.
struct Options {
    bool headless = false;
    std::string scene;     // empty: the game's first scene
    double seconds = -1.0; // real-clock seconds to run headless (-1: --frames, else 10 s past the input)
    long long frames = -1;
    int fps = 60;
    std::uint64_t seed = 1;
    bool seedGiven = false; // --seed was on the command line (else a recording's seed is used)
    std::string input;      // scripted input file
    std::string dataDir;    // saved data folder (default: XDG data home)
    bool trace = false;
    bool verbose = false;     // log output on whatever the game's logs manager says
    std::string platformFile; // --platform FILE: the device, network and services the run believes it has
    bool portrait = false;
    bool gles = false;      // an OpenGL ES 3.0 context (as on a phone)
    std::string screenshot; // PNG path: render, save the frame at `at` seconds, exit
    std::string record;     // write the window session's input here (an input script)
    double at = 1.0;
    bool help = false;
};

/// Longest run the command line takes (a simulated day): anything longer is a typing slip.
inline constexpr double kMaxRunSeconds = 86400.0;

/// Parses arguments; returns false with `error` set for unknown flags or bad values.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
/// Every option with its meaning, as --help prints it.
std::string usage();

} // namespace app
