// The team-file reader (XML copy and value checks): any bytes give a file or a refusal, and what
// is taken stays within what the game can play.
#include "engine/core/Log.h"
#include "engine/xml/Xml.h"
#include "game/match/TeamFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)engine::XmlDocument::parse(text);
    auto team = game::TeamFile::parse(text, "fuzz");
    if (!team)
        return 0;
    for (const auto& c : team->colors)
        if (!(c.r >= 0.0f && c.r <= 1.0f && c.g >= 0.0f && c.g <= 1.0f && c.b >= 0.0f && c.b <= 1.0f))
            std::abort();
    for (const auto& p : team->players)
        if (p.hasSpeed && !(p.speed >= game::TeamFile::kMinSpeed && p.speed <= game::TeamFile::kMaxSpeed))
            std::abort();
    return 0;
}
