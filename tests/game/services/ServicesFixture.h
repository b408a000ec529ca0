/*
 * Sets up an engine for the service tests and collects log and trace lines in two lists that the
 * tests search by text. The sinks are global and write into this object, so the destructor removes
 * them.
 */
#pragma once
#include "engine/core/Engine.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "platform/Platform.h"

#include <string>
#include <vector>

namespace testsupport {

/// A bare engine (a fresh device: its own platform, SDK and services), recording log lines (all
/// levels) and trace lines.
class ServicesFixture : public CoreFixture {
public:
    ServicesFixture() {
        engine::Log::setMinLevel(engine::LogLevel::Info);
        engine::Log::setSink([this](engine::LogLevel, std::string_view m) { logs.emplace_back(m); });
        engine::Trace::setSink([this](const std::string& l) { trace.push_back(l); });
        engine::Trace::setOn(true);
    }
    // This body runs before the lists and the base class are destroyed, so later teardown output
    // cannot reach dead lists.
    ~ServicesFixture() {
        engine::Trace::setOn(false);
        engine::Trace::setSink(nullptr);
        engine::Log::setSink(nullptr);
        engine::Log::setMinLevel(engine::LogLevel::Warning);
    }
    // Counts matching lines, not occurrences within a line.
    int logCount(const std::string& part) const {
        int n = 0;
        for (auto& l : logs)
            n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // The search includes the closing quote, so longer event names with the same beginning do not
    // match.
    std::vector<std::string> traced(const std::string& event) const {
        std::vector<std::string> out;
        for (auto& l : trace)
            if (l.find("\"event\":\"" + event + "\"") != std::string::npos)
                out.push_back(l);
        return out;
    }

    std::vector<std::string> logs;
    std::vector<std::string> trace;
};

} // namespace testsupport
