#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
bool gEnabled = true;
LogLevel gMin = LogLevel::Info;
Log::Sink& sink() {
    static Log::Sink s;
    return s;
}
const char* levelName(LogLevel l) {
    switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}
} // namespace

void Log::write(LogLevel level, std::string_view msg) {
    if (!gEnabled || level < gMin)
        return;
    if (sink()) {
        sink()(level, msg);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(msg.size()), msg.data());
}

void Log::setEnabled(bool on) { gEnabled = on; }
bool Log::enabled() { return gEnabled; }
void Log::setSink(Sink s) { sink() = std::move(s); }
void Log::setMinLevel(LogLevel level) { gMin = level; }

} // namespace engine
