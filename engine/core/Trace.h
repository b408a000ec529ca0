#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

/// A value that is already JSON text (an array or object), written into the line as it stands.
struct TraceJson {
    std::string json;
};
/// A pair of numbers in a trace line, written as a two-element array ([x, y]).
struct TracePoint {
    double x = 0.0, y = 0.0;
};
/// A value in a trace line.
using TraceValue = std::variant<bool, std::int64_t, double, std::string, TraceJson, TracePoint>;
using TraceField = std::pair<const char*, TraceValue>;

/// Gameplay trace: one JSON object per line,
/// {"t":<game s>,"rt":<real s>,"frame":<n>,"event":<name>, fields...}.
/// Costs one branch when off: call sites guard with `Trace::on()` (or use TB_TRACE).
class Trace {
public:
    static bool on() { return on_; }
    static void setOn(bool on) { on_ = on; }
    /// Where lines go (standard output by default).
    static void setSink(std::function<void(const std::string&)> sink);
    static void emit(std::string_view event, std::initializer_list<TraceField> fields = {});
    static void emit(std::string_view event, const TraceField* begin, const TraceField* end);
    /// As `emit`, with the fields given as one JSON object's text (for lists and nested values);
    /// text that is not a JSON object is written as the field "raw".
    static void emitJson(std::string_view event, std::string_view fieldsObject);
    /// As `emitJson`, for a fields object the game wrote itself in the trace's own form: numbers
    /// as `appendNumber` writes them, strings that need no escaping, no spaces. Written as it
    /// stands, without parsing it again (a match's snapshot every second); the line is the one
    /// `emitJson` would write for the same text.
    static void emitFormatted(std::string_view event, std::string_view fieldsObject);
    /// Appends `value` rounded to `decimals` places (0 to 9) as a trace line writes a number:
    /// the shortest form, at least one decimal ("1.5", "2.0", "-0.0"). False, with nothing
    /// appended, for infinities and NaN, which have no such form.
    [[nodiscard]] static bool appendNumber(std::string& out, double value, int decimals);
    /// Number of lines written, and a running hash of them (FNV-1a 64).
    static std::uint64_t lines();
    static std::uint64_t hash();
    static void resetCounters();

    static TraceValue v(bool b) { return TraceValue(b); }
    static TraceValue v(int i) { return TraceValue(static_cast<std::int64_t>(i)); }
    static TraceValue v(std::int64_t i) { return TraceValue(i); }
    static TraceValue v(float f) { return TraceValue(static_cast<double>(f)); }
    static TraceValue v(double d) { return TraceValue(d); }
    static TraceValue v(const char* s) { return TraceValue(std::string(s)); }
    static TraceValue v(std::string s) { return TraceValue(std::move(s)); }
    static TraceValue v(std::string_view s) { return TraceValue(std::string(s)); }
    /// A pair of numbers, written as [x, y] (a screen position, a point on the pitch).
    static TraceValue point(double x, double y) { return TraceValue(TracePoint{x, y}); }

private:
    static inline bool on_ = false;
};

} // namespace engine

/// Reports a game event to the trace; arguments are {"name", value} pairs, values through Trace::v.
/// `TB_TRACE("EventChangeSpeedZ", {"value", engine::Trace::v(speed)})`
#define TB_TRACE(name, ...)                                                                                  \
    do {                                                                                                     \
        if (::engine::Trace::on())                                                                           \
            ::engine::Trace::emit(name, {__VA_ARGS__});                                                      \
    } while (0)
