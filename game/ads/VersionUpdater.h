#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ads/RemoteConfigAdsData.h"

namespace game {

/// The update prompt: shown when the published version ("VersionUpdate") is newer than the game's.
class VersionUpdater : public engine::Component {
public:
    RemoteConfigAdsData* remoteConfigAdsData = nullptr;
    engine::Ref<engine::GameObject> _Pannel;

    /// Shows the prompt when the game's version is smaller than the published one, hides it
    /// when equal or larger; changes nothing when either does not read as a decimal number.
    void IsUpdateVersionAvailable();
    void Status(bool isActive);
    /// The prompt's update button: the store page of this game.
    void VersionUpdateLink();
};

} // namespace game
