// The input-script parser and the input queue it feeds: any text parses or names its line, and
// a parsed script replays without fault.
#include "engine/core/Input.h"
#include "engine/core/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string err;
    auto script = engine::ScriptedInput::parse(text, "fuzz.input", err);
    if (!script) {
        if (err.rfind("fuzz.input:", 0) != 0)
            std::abort(); // every refusal names the file and line
        return 0;
    }
    engine::InputState input;
    auto resolve = [](std::string_view name) -> std::optional<glm::vec2> {
        if (name.size() % 2)
            return std::nullopt;
        return glm::vec2(static_cast<float>(name.size()), 10.0f);
    };
    // a few hundred frames at 60 fps, then the rest at once
    double now = 0.0;
    for (int f = 0; f < 300 && !script->finished(); ++f) {
        now += 1.0 / 60.0;
        script->feed(now, input, resolve);
        input.beginFrame();
        (void)input.touchCount();
    }
    script->feed(engine::ScriptedInput::kMaxSeconds + 1.0, input, resolve);
    for (int f = 0; f < 8; ++f)
        input.beginFrame();
    return 0;
}
