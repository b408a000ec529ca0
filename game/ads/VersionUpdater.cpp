/*
 * Shows or hides the update panel by comparing the game's version with the remotely published one,
 * both read as decimal numbers. The panel's button leads to the store page.
 */
#include "game/ads/VersionUpdater.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/ads/RemoteConfigAdsData.h"
#include "platform/Platform.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace game {

namespace {
// A version such as "1.4" as a number; "1.2.3", "" or "1.4beta" do not read.
std::optional<double> versionNumber(const std::string& s) {
    double v = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    // The whole text must be used up: "1.2.3" reads as 1.2 and stops at the second dot, so it is
    // refused. The finite test is needed because from_chars also accepts "inf" and "nan".
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}
} // namespace

void VersionUpdater::IsUpdateVersionAvailable() {
    engine::Log::error("Version Update");
    const std::string own = appVersion.empty() ? engine::Application::version() : appVersion;
    const RemoteConfigAdsData& data =
        remoteConfigAdsData ? *remoteConfigAdsData : RemoteConfigAdsData::shared();
    const auto mine = versionNumber(own);
    const auto published = versionNumber(data.UpdateVersionStatus());
    // With either version unreadable, the panel keeps its present state instead of being hidden.
    if (!mine || !published)
        return;
    Status(*mine < *published);
}

void VersionUpdater::Status(bool isActive) {
    if (engine::GameObject* p = _Pannel.get())
        p->setActive(isActive);
}

void VersionUpdater::VersionUpdateLink() { (void)platform::openStorePage(engine::Application::identifier()); }

} // namespace game
