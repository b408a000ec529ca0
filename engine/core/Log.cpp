/*
 * Filters log lines by level and by the current engine's switch, then hands them to a replaceable
 * sink or prints them to standard error. The lowest level and the sink are shared by the whole
 * process, while the switch lives in the current EngineState. Text is escaped only on the standard
 * error path; a sink gets the message as it was written.
 */
#include "engine/core/Log.h"

#include "engine/core/EngineState.h"

#include <cstdio>

namespace engine {
namespace {
// Where lines go and how low they go is the process's (one standard error, one test's capture);
// whether they are written at all is the engine's switch.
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

std::string printable(std::string_view t) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(t.size());
    auto escape = [&](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    };
    for (std::size_t i = 0; i < t.size();) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f)
                escape(c);
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        // a well-formed UTF-8 sequence passes whole, unless it is a C1 control (U+0080..U+009F)
        const std::size_t n = c >= 0xf0 && c < 0xf5 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
        // Lead bytes 0xf5 and up were given length 3 by the line above, and the last test turns
        // them away.
        bool ok = n > 0 && i + n <= t.size() && c < 0xf5;
        for (std::size_t k = 1; ok && k < n; ++k)
            ok = (static_cast<unsigned char>(t[i + k]) & 0xc0) == 0x80;
        if (ok && n == 3) {
            const auto c1 = static_cast<unsigned char>(t[i + 1]);
            ok = !(c == 0xe0 && c1 < 0xa0) && !(c == 0xed && c1 >= 0xa0); // overlong, surrogates
        }
        if (ok && n == 4) {
            const auto c1 = static_cast<unsigned char>(t[i + 1]);
            // f0 followed by less than 90 is overlong, and f4 followed by 90 or more would pass
            // U+10FFFF.
            ok = !(c == 0xf0 && c1 < 0x90) && !(c == 0xf4 && c1 >= 0x90);
        }
        if (ok && n == 2 && c == 0xc2 && static_cast<unsigned char>(t[i + 1]) < 0xa0)
            ok = false;
        if (!ok) {
            // Only the lead byte is consumed and the bytes after it are judged afresh, so the
            // bytes e2 41 come out as \xe2 and then a plain A.
            escape(c);
            ++i;
            continue;
        }
        out.append(t.substr(i, n));
        i += n;
    }
    return out;
}

void Log::write(LogLevel level, std::string_view msg) {
    if (level < gMin || !EngineState::current().logEnabled)
        return;
    if (sink()) {
        sink()(level, msg);
        return;
    }
    const std::string safe = printable(msg);
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(safe.size()), safe.data());
}

void Log::setEnabled(bool on) { EngineState::current().logEnabled = on; }
bool Log::enabled() { return EngineState::current().logEnabled; }
void Log::setSink(Sink s) { sink() = std::move(s); }
void Log::setMinLevel(LogLevel level) { gMin = level; }

} // namespace engine
