#pragma once
#include "engine/core/GameObject.h"

namespace game {

/// Pays a reward whenever its panel is shown: "TotalCOins" + `Reward` each time the component
/// becomes enabled, and one more "Matchwon" when that happens in the full-match scene on a win
/// panel (`countsWin`). It sits on the win panels of the hurdle levels and of the match, and on
/// the objects that a watched video switches on to pay its coins.
class GiveReward : public engine::Component {
public:
    int Reward = 0;
    /// The match's win panel counts the won match; a video's reward pays coins only, so that a
    /// video watched on the win panel never counts the match a second time.
    bool countsWin = true;
    /// Optional "no video" panel of the level screens; kept for the scenes that set it.
    engine::Ref<engine::GameObject> novideo;

    void onEnable() override;
    /// The watch-a-video button of the level panels does nothing.
    void watchvideo() {}
};

} // namespace game
