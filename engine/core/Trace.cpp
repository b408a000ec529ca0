#include "engine/core/Trace.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace engine {
namespace {
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}

// Rounds to 6 decimals so that a line reads well and stays stable across builds.
double tidy(double v) {
    if (!std::isfinite(v))
        return v;
    return std::round(v * 1e6) / 1e6;
}
} // namespace

void Trace::setSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

void Trace::emit(std::string_view event, std::initializer_list<TraceField> fields) {
    emit(event, fields.begin(), fields.end());
}

namespace {
nlohmann::ordered_json lineHead(std::string_view event) {
    nlohmann::ordered_json j;
    if (auto* e = Engine::tryCurrent()) {
        j["t"] = tidy(e->time().time);
        j["rt"] = tidy(e->time().unscaledTime);
        j["frame"] = e->time().frameCount;
    }
    j["event"] = std::string(event);
    return j;
}

void write(const nlohmann::ordered_json& j);
void writeLine(const std::string& line);
} // namespace

void Trace::emitJson(std::string_view event, std::string_view fieldsObject) {
    nlohmann::ordered_json j = lineHead(event);
    auto fields = nlohmann::ordered_json::parse(fieldsObject, nullptr, false);
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it)
            j[it.key()] = it.value();
    else
        j["raw"] = std::string(fieldsObject);
    write(j);
}

void Trace::emitFormatted(std::string_view event, std::string_view fieldsObject) {
    if (fieldsObject.size() < 2 || fieldsObject.front() != '{' || fieldsObject.back() != '}') {
        emitJson(event, fieldsObject);
        return;
    }
    std::string line = lineHead(event).dump();
    line.pop_back(); // the head's closing brace
    if (fieldsObject.size() > 2)
        line += ',';
    line.append(fieldsObject.substr(1));
    writeLine(line);
}

bool Trace::appendNumber(std::string& out, double value, int decimals) {
    if (!std::isfinite(value))
        return false;
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 9), value);
    if (n <= 0 || n >= static_cast<int>(sizeof buf))
        return false;
    // The shortest form of a number written to a few decimals is that text without its trailing
    // zeros; JSON's writer keeps one decimal, so a whole number reads "2.0".
    std::string_view text(buf, static_cast<std::size_t>(n));
    if (text.find('.') == std::string_view::npos) {
        out.append(text);
        out += ".0";
        return true;
    }
    while (text.back() == '0')
        text.remove_suffix(1);
    out.append(text);
    if (text.back() == '.')
        out += '0';
    return true;
}

void Trace::emit(std::string_view event, const TraceField* begin, const TraceField* end) {
    nlohmann::ordered_json j = lineHead(event);
    for (const TraceField* f = begin; f != end; ++f) {
        const auto& [k, v] = *f;
        switch (v.index()) {
        case 0: j[k] = std::get<bool>(v); break;
        case 1: j[k] = std::get<std::int64_t>(v); break;
        case 2: {
            const double d = std::get<double>(v);
            if (std::isfinite(d))
                j[k] = tidy(d);
            else
                j[k] = std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity");
            break;
        }
        case 3: j[k] = std::get<std::string>(v); break;
        case 5: {
            const TracePoint& pt = std::get<TracePoint>(v);
            j[k] = nlohmann::ordered_json::array({tidy(pt.x), tidy(pt.y)});
            break;
        }
        default: {
            // Not per frame (a screen listing): parsing again keeps the line valid JSON.
            auto parsed = nlohmann::ordered_json::parse(std::get<TraceJson>(v).json, nullptr, false);
            j[k] = parsed.is_discarded() ? nlohmann::ordered_json(std::get<TraceJson>(v).json) : parsed;
            break;
        }
        }
    }
    write(j);
}

namespace {
void write(const nlohmann::ordered_json& j) {
    // Text from outside (a damaged save, a typed name) may not be UTF-8: such bytes are written
    // as U+FFFD rather than losing the line (or the run) to an exception.
    writeLine(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void writeLine(const std::string& line) {
    EngineState& state = EngineState::current();
    ++state.traceLines;
    std::uint64_t h = state.traceHash;
    for (unsigned char c : line) {
        h ^= c;
        h *= 1099511628211ull;
    }
    h ^= '\n';
    h *= 1099511628211ull;
    state.traceHash = h;
    if (sink())
        sink()(line);
    else {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
}
} // namespace

std::uint64_t Trace::lines() { return EngineState::current().traceLines; }
std::uint64_t Trace::hash() { return EngineState::current().traceHash; }
void Trace::resetCounters() {
    EngineState& state = EngineState::current();
    state.traceLines = 0;
    state.traceHash = EngineState::kTraceHashStart;
}

} // namespace engine
