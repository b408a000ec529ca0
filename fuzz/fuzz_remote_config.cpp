// The remote configuration's values (a file or a server's answer): any bytes give the shipped
// values with the good ones overlaid, or nothing, and never a value of another kind.
#include "engine/core/Log.h"
#include "game/ads/FirebaseRemoteConfigInitializer.h"
#include "game/ads/RemoteConfigAdsData.h"
#include "platform/RemoteConfig.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const nlohmann::json shipped = [] {
        engine::Log::setSink([](engine::LogLevel, std::string_view) {});
        nlohmann::json t =
            game::FirebaseRemoteConfigInitializer::serverTemplate(game::RemoteConfigAdsData::authored());
        platform::RemoteConfig::setServerTemplate(t);
        return t;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json got = platform::RemoteConfig::checkValues(text, "fuzz.json");
    if (got.is_null())
        return 0;
    if (!got.is_object())
        std::abort();
    for (auto it = shipped.begin(); it != shipped.end(); ++it) {
        auto v = got.find(it.key());
        if (v == got.end() || v->type() != it->type())
            std::abort(); // a shipped switch lost, or read as another kind
    }
    for (const auto& v : got)
        if (!v.is_boolean() && !v.is_string())
            std::abort();
    return 0;
}
