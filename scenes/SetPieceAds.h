#pragma once
// The ads of the set-piece scenes (hurdles, penalties): where the banner sits, the once-per-run
// preload, and the result panel's interstitial and video-for-coins button.
#include "platform/ads/AdViews.h"

#include <vector>

namespace engine {
class Button;
class GameObject;
} // namespace engine

namespace scenes {

/// Coins a watched video pays on a set-piece result panel.
inline constexpr int kSetPieceVideoCoins = 100;

/// Puts the banner at `bannerAt` (a corner clear of the scene's controls and of the ball) and
/// shows it when the scene opens. When `resultPanel` opens, its `buttons` wait while an
/// interstitial may play; its "VideoCoinsButton" plays a rewarded video that pays
/// `kSetPieceVideoCoins` once per watched video. Call with `resultPanel` still inactive.
void placeSetPieceAds(engine::GameObject* canvas, platform::AdPosition bannerAt,
                      engine::GameObject* resultPanel, std::vector<engine::Button*> buttons);

} // namespace scenes
