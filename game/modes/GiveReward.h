#pragma once
#include "engine/core/GameObject.h"

namespace game {

/// Pays a reward whenever its panel is shown: "TotalCOins" + `Reward` each time the component
/// becomes enabled, and one more "Matchwon" when that happens in the full-match scene. It sits on
/// the win panels of the hurdle levels and of the match.
class GiveReward : public engine::Component {
public:
    int Reward = 0;
    /// Optional "no video" panel of the level screens; kept for the scenes that set it.
    engine::Ref<engine::GameObject> novideo;

    void onEnable() override;
    /// The watch-a-video button of the level panels does nothing.
    void watchvideo() {}
};

} // namespace game
