#include "engine/core/Trace.h"

#include "engine/core/Engine.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace engine {
namespace {
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
std::uint64_t gLines = 0;
std::uint64_t gHash = 1469598103934665603ull;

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

void Trace::emit(std::string_view event, const TraceField* begin, const TraceField* end) {
    nlohmann::ordered_json j;
    if (auto* e = Engine::tryCurrent()) {
        j["t"] = tidy(e->time().time);
        j["rt"] = tidy(e->time().unscaledTime);
        j["frame"] = e->time().frameCount;
    }
    j["event"] = std::string(event);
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
        default: {
            // Not per frame (a screen listing): parsing again keeps the line valid JSON.
            auto parsed = nlohmann::ordered_json::parse(std::get<TraceJson>(v).json, nullptr, false);
            j[k] = parsed.is_discarded() ? nlohmann::ordered_json(std::get<TraceJson>(v).json) : parsed;
            break;
        }
        }
    }
    // Text from outside (a damaged save, a typed name) may not be UTF-8: such bytes are written
    // as U+FFFD rather than losing the line (or the run) to an exception.
    const std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    ++gLines;
    for (unsigned char c : line) {
        gHash ^= c;
        gHash *= 1099511628211ull;
    }
    gHash ^= '\n';
    gHash *= 1099511628211ull;
    if (sink())
        sink()(line);
    else {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
}

std::uint64_t Trace::lines() { return gLines; }
std::uint64_t Trace::hash() { return gHash; }
void Trace::resetCounters() {
    gLines = 0;
    gHash = 1469598103934665603ull;
}

} // namespace engine
