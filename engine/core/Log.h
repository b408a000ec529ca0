#pragma once
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

/// Severity of a log line.
enum class LogLevel { Info, Warning, Error };

/// The engine's log. Lines go to standard error unless a sink is set (the sink and the lowest level
/// are the process's). `setEnabled(false)` silences everything the current engine writes (the
/// game's logs manager uses it); a new engine starts with its log on. Safe to call from the main
/// thread only.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view msg) { write(LogLevel::Info, msg); }
    static void warning(std::string_view msg) { write(LogLevel::Warning, msg); }
    static void error(std::string_view msg) { write(LogLevel::Error, msg); }
    static void write(LogLevel level, std::string_view msg);

    /// Switches the current engine's log output on or off (with no engine: the process default's).
    static void setEnabled(bool on);
    static bool enabled();
    /// Replaces the output (tests capture lines with this); an empty sink restores standard error.
    static void setSink(Sink sink);
    /// Lowest level written; Info by default.
    static void setMinLevel(LogLevel level);
};

/// `text` made safe to print: control bytes, C1 controls and bytes that are not UTF-8 are
/// written as \xNN escapes, so that a name from a file cannot move the cursor or recolour a
/// terminal.
std::string printable(std::string_view text);

/// Builds a message from streamable parts: `Log::warning(str("level ", n, " out of range"))`.
template <class... Parts> std::string str(const Parts&... parts) {
    std::ostringstream os;
    (os << ... << parts);
    return os.str();
}

} // namespace engine
