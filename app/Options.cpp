#include "app/Options.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"

#include <charconv>
#include <cmath>

namespace app {
namespace {
template <class T> bool num(const std::string& s, T& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
} // namespace

const char* usage() {
    return "usage: topbins [--headless] [--scene NAME] [--seconds S | --frames N] [--fps F] [--seed N]\n"
           "               [--input FILE] [--data DIR] [--trace] [--verbose] [--portrait] [--gles]\n"
           "               [--platform FILE.json] [--record FILE]\n"
           "               [--screenshot FILE.png --at SECONDS] [--help]\n";
}

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                err = "missing value after " + a;
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--trace")
            o.trace = true;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--portrait")
            o.portrait = true;
        else if (a == "--gles")
            o.gles = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--scene") {
            if (!value(o.scene))
                return false;
        } else if (a == "--input") {
            if (!value(o.input))
                return false;
        } else if (a == "--data") {
            if (!value(o.dataDir))
                return false;
        } else if (a == "--platform") {
            if (!value(o.platformFile))
                return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot))
                return false;
        } else if (a == "--record") {
            if (!value(o.record))
                return false;
        } else if (a == "--seconds" || a == "--at") {
            double d = 0;
            if (!value(v) || !num(v, d) || !std::isfinite(d) || d < 0) {
                err = a + " takes a number of seconds, got '" + engine::printable(v) + "'";
                return false;
            }
            if (d > kMaxRunSeconds) {
                err = a;
                err += " " + v + " is longer than a day (";
                err += std::to_string(static_cast<long long>(kMaxRunSeconds));
                err += " s), the longest run there is";
                return false;
            }
            (a == "--seconds" ? o.seconds : o.at) = d;
        } else if (a == "--frames") {
            if (!value(v) || !num(v, o.frames) || o.frames < 0) {
                err = "--frames takes a whole number, got '" + engine::printable(v) + "'";
                return false;
            }
        } else if (a == "--fps") {
            if (!value(v) || !num(v, o.fps) || o.fps <= 0 || o.fps > 1000) {
                err = "--fps takes a frame rate from 1 to 1000, got '" + engine::printable(v) + "'";
                return false;
            }
        } else if (a == "--seed") {
            if (!value(v) || !num(v, o.seed)) {
                err = "--seed takes a whole number, got '" + engine::printable(v) + "'";
                return false;
            }
            o.seedGiven = true;
        } else {
            err = "unknown option '" + engine::printable(a) + "'";
            return false;
        }
    }
    // a day of frames at the rate asked for
    if (o.frames > static_cast<long long>(kMaxRunSeconds) * o.fps) {
        err = "--frames " + std::to_string(o.frames) + " at " + std::to_string(o.fps) +
              " fps is longer than a day, the longest run there is";
        return false;
    }
    if (o.headless && !o.screenshot.empty()) {
        err = "--screenshot needs a window; it cannot be taken with --headless";
        return false;
    }
    if (o.headless && !o.record.empty()) {
        err = "--record records a window session; a headless run's input is its --input file";
        return false;
    }
    return true;
}

} // namespace app
