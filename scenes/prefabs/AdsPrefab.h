#pragma once

namespace scenes {

/// Registers the "AdsController" template: the ad controller with its consent and format
/// controllers (the unit ids of this game, normal and low-RAM), its loading screens, the
/// internet warning, the notification panel, the update prompt and the toast, on one persistent
/// object. `AdsController::Instance()` builds it when no scene has one.
void registerAdsPrefab();

} // namespace scenes
