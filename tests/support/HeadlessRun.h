#pragma once
// A whole headless run, as `topbins --headless --trace` makes it, with its trace caught as JSON.
#include "app/Options.h"
#include "app/Runner.h"
#include "engine/core/Trace.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace testsupport {

/// Runs `scene` headless for `seconds` with `seed` and the input `input` (a file of assets/demo/,
/// an absolute path, or none when empty) in a fresh data folder; returns the trace lines, and the run's
/// trace hash in `hash` when given.
inline std::vector<nlohmann::json> runTracedScene(const std::string& scene, const std::string& input,
                                                  std::uint64_t seed, double seconds,
                                                  std::uint64_t* hash = nullptr) {
    std::vector<nlohmann::json> lines;
    engine::Trace::setSink([&](const std::string& l) { lines.push_back(nlohmann::json::parse(l)); });
    app::Options o;
    o.headless = true;
    o.scene = scene;
    o.seed = seed;
    o.seconds = seconds;
    o.trace = true;
    if (!input.empty())
        o.input = input.front() == '/' ? input : std::string(TOPBINS_SOURCE_DIR) + "/assets/demo/" + input;
    o.dataDir =
        (std::filesystem::temp_directory_path() / ("topbins-run-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(o.dataDir);
    app::RunTotals totals;
    EXPECT_EQ(app::runHeadless(o, &totals), 0);
    if (hash)
        *hash = totals.traceHash;
    engine::Trace::setSink(nullptr);
    engine::Trace::setOn(false);
    std::filesystem::remove_all(o.dataDir);
    return lines;
}

} // namespace testsupport
