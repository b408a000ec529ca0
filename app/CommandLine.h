#pragma once
// The command lines of the game and its tools, all read with CLI11: an unknown option or a bad
// value is an error, and --help prints every option and does nothing else.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace app {

/// A parser for `program` with the house rules: an option given twice keeps its last value, and
/// `-h`/`--help` is an ordinary flag bound to `help`, so the caller decides what help does.
void prepareCommandLine(CLI::App& cli, bool& help);

/// Parses `args` (without the program name) with `cli`. False with `error` set when an option is
/// unknown, a value is missing or does not convert; an unknown option is named as
/// "unknown option 'X'".
bool parseCommandLine(CLI::App& cli, const std::vector<std::string>& args, std::string& error);

/// A tool's command line: a parser with the house rules; the tool adds its options, then reads.
class ToolCommandLine : public CLI::App {
public:
    ToolCommandLine(const std::string& tool, const std::string& description);
    /// Parses `argv`; returns -1 to go on, or the status to exit with: 0 after --help (the
    /// options on standard output), 2 after an error (the error and the options on standard
    /// error, under the tool's name).
    int read(int argc, char** argv);

private:
    bool help_ = false;
};

} // namespace app
