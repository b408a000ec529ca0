// The platform file (`--platform FILE`): any bytes give the described machine or the sound
// desktop with a warning, never a fault.
#include "engine/core/Log.h"
#include "platform/Platform.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    platform::Platform::loadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    (void)platform::Platform::device();
    (void)platform::Platform::networkUp();
    (void)platform::Platform::section("ads", {"enabled"});
    int free = 0;
    (void)platform::freeMemoryMB(free);
    (void)platform::redactUrl(platform::Platform::backend().url, true);
    (void)platform::redactUrl(platform::Platform::remoteConfig().url);
    platform::Platform::useDefaults();
    return 0;
}
