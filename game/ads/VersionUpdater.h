#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class GameObject;
}

namespace game {

class RemoteConfigAdsData;

/// The update prompt: shows `_Pannel` when the remote switch "VersionUpdate" names a newer
/// version than the game's own.
class VersionUpdater : public engine::Component {
public:
    RemoteConfigAdsData* remoteConfigAdsData = nullptr;
    engine::Ref<engine::GameObject> _Pannel;
    /// The game's own version text (the application's version unless a scene sets it).
    std::string appVersion;

    /// Compares the versions as numbers; a text that does not parse changes nothing.
    void IsUpdateVersionAvailable();
    void Status(bool isActive);
    /// The prompt's update button: the store page of this game.
    void VersionUpdateLink();
};

} // namespace game
