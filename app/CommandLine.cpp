/*
 * Reads command lines with CLI11 under one set of rules, so that a bad argument comes back as text
 * and a status, and the caller decides what help does. ToolCommandLine sets the rules up in its
 * constructor, and read parses and turns the outcome into an exit status.
 */
#include "app/CommandLine.h"

#include "engine/core/Log.h"

#include <iostream>

namespace app {

void prepareCommandLine(CLI::App& cli, bool& help) {
    // CLI11 copies these defaults into an option when it is added, so this has to run before the
    // caller adds its own.
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    cli.set_help_flag(); // CLI11's own would print and throw; the flag below only records it
    cli.add_flag("-h,--help", help, "print these options and exit");
}

bool parseCommandLine(CLI::App& cli, const std::vector<std::string>& args, std::string& error) {
    // CLI11 takes the arguments last first
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::ExtrasError&) {
        // ExtrasError is itself a ParseError, so its handler has to come first to be reached.
        const std::vector<std::string> extra = cli.remaining();
        error = "unknown option '" + engine::printable(extra.empty() ? std::string() : extra.front()) + "'";
        return false;
    } catch (const CLI::ParseError& e) {
        error = engine::printable(e.what());
        return false;
    }
    return true;
}

ToolCommandLine::ToolCommandLine(const std::string& tool, const std::string& description)
    : CLI::App(description, tool) {
    prepareCommandLine(*this, help_);
}

int ToolCommandLine::read(int argc, char** argv) {
    // With an argc of 0 there is no program name to skip.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string error;
    if (!parseCommandLine(*this, args, error)) {
        std::cerr << get_name() << ": " << error << "\n" << help();
        return 2;
    }
    if (help_) {
        std::cout << help();
        return 0;
    }
    return -1;
}

} // namespace app
