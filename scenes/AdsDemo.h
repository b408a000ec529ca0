#pragma once

namespace scenes {

inline constexpr const char* kAdsDemoSceneName = "AdsDemo";

/// A small screen to see the advertising layer at work: it starts the ads as the services chain
/// would, and its buttons show an interstitial, a rewarded video (the reward counter goes up
/// only for a video watched to its end), an app-open ad on a return from the background, the
/// notification and the update prompt, and play the free kick through an ad-gated load.
void buildAdsDemo();

} // namespace scenes
