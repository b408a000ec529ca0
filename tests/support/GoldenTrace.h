#pragma once
// Committed trace hashes of seeded headless runs (tests/support/golden_traces.txt, one
// "<name> <hash> <lines>" a line). A run that no longer matches fails with the new values and
// how to take them; a change that is meant to change the game's course takes them on purpose:
//   TOPBINS_UPDATE_GOLDEN=1 ctest --preset dev -R Determinism
// rewrites the file with what this build produced.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace testsupport {

inline std::string goldenTracePath() {
    return std::string(TOPBINS_SOURCE_DIR) + "/tests/support/golden_traces.txt";
}

inline std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> readGoldenTraces() {
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> out;
    std::ifstream in(goldenTracePath());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        std::string name;
        std::uint64_t hash = 0, lines = 0;
        if (ls >> name >> hash >> lines)
            out[name] = {hash, lines};
    }
    return out;
}

inline void writeGoldenTrace(const std::string& name, std::uint64_t hash, std::uint64_t lines) {
    auto all = readGoldenTraces();
    all[name] = {hash, lines};
    std::ofstream out(goldenTracePath(), std::ios::trunc);
    out << "# Trace hashes of seeded headless runs: <name> <hash> <lines> (see "
           "tests/support/GoldenTrace.h).\n";
    for (const auto& [n, v] : all)
        out << n << ' ' << v.first << ' ' << v.second << '\n';
}

/// Whether the run `name` produced the committed trace.
inline ::testing::AssertionResult matchesGoldenTrace(const std::string& name, std::uint64_t hash,
                                                     std::uint64_t lines) {
    if (const char* update = std::getenv("TOPBINS_UPDATE_GOLDEN"); update && *update == '1') {
        writeGoldenTrace(name, hash, lines);
        return ::testing::AssertionSuccess() << "golden trace of " << name << " updated";
    }
    const auto all = readGoldenTraces();
    const auto it = all.find(name);
    if (it != all.end() && it->second.first == hash && it->second.second == lines)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    if (it == all.end())
        failure << "no golden trace for " << name << " in " << goldenTracePath();
    else
        failure << "the trace of " << name << " changed: golden hash " << it->second.first << " over "
                << it->second.second << " lines, now " << hash << " over " << lines << " lines";
    return failure << ".\nIf this change is meant to change the game's course, put the line\n  " << name
                   << ' ' << hash << ' ' << lines << "\ninto tests/support/golden_traces.txt (or run "
                   << "TOPBINS_UPDATE_GOLDEN=1 ctest --preset dev -R Determinism) and say so in the commit.";
}

} // namespace testsupport
