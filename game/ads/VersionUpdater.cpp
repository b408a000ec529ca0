#include "game/ads/VersionUpdater.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/ads/RemoteConfigAdsData.h"
#include "platform/Platform.h"

#include <cstdlib>
#include <optional>

namespace game {
namespace {
// A version is one decimal number ("1.4"); anything else (such as "1.2.3" or "") does not parse.
std::optional<double> parseVersion(const std::string& s) {
    if (s.empty())
        return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size())
        return std::nullopt;
    return v;
}
} // namespace

void VersionUpdater::IsUpdateVersionAvailable() {
    engine::Log::error("Version Update");
    const std::string own = appVersion.empty() ? engine::Application::version() : appVersion;
    const RemoteConfigAdsData& data = remoteConfigAdsData ? *remoteConfigAdsData : RemoteConfigAdsData::shared();
    const auto mine = parseVersion(own);
    const auto remote = parseVersion(data.UpdateVersionStatus());
    if (!mine || !remote)
        return;
    Status(*mine < *remote);
}

void VersionUpdater::Status(bool isActive) {
    if (_Pannel)
        _Pannel->setActive(isActive);
}

void VersionUpdater::VersionUpdateLink() {
    platform::openStorePage(engine::Application::identifier());
}

} // namespace game
