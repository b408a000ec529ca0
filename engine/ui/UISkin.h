#pragma once
#include "engine/core/Geometry.h"

namespace engine {

/// The game's one look for its interface: the palette, the type scale and the shapes the
/// desktop renderer gives every flat widget. Scene builders take colours and sizes from here so
/// that every scene matches; the renderer applies the shapes to any widget, built with these or
/// not.
namespace skin {

// Palette.
inline constexpr Color kPanel{0.07f, 0.11f, 0.20f, 0.96f};      // panels and boards
inline constexpr Color kPanelTitle{0.98f, 0.80f, 0.18f, 1.0f};  // panel titles, highlights
inline constexpr Color kButton{0.13f, 0.36f, 0.72f, 1.0f};      // ordinary buttons
inline constexpr Color kButtonGo{0.14f, 0.62f, 0.30f, 1.0f};    // the main action (play, pass)
inline constexpr Color kButtonAlert{0.80f, 0.22f, 0.18f, 1.0f}; // shoot, quit
inline constexpr Color kTrack{0.18f, 0.23f, 0.34f, 1.0f};       // slider tracks, toggles off
inline constexpr Color kText{0.97f, 0.97f, 0.97f, 1.0f};
inline constexpr Color kTextDim{0.72f, 0.78f, 0.88f, 1.0f};
inline constexpr Color kGood{0.20f, 0.80f, 0.35f, 1.0f};
inline constexpr Color kBad{0.90f, 0.25f, 0.22f, 1.0f};

// Type scale, in canvas units (the canvas scales them with the screen).
inline constexpr int kTextSmall = 18;
inline constexpr int kTextBody = 22;
inline constexpr int kTextButton = 24;
inline constexpr int kTextTitle = 30;
inline constexpr int kTextScore = 36;
inline constexpr int kTextBanner = 64;

// Shapes the renderer gives flat widgets (an Image without a sprite).
/// Corner radius, canvas units (never more than half the shorter side).
inline constexpr float kCornerRadius = 12.0f;
/// A flat widget at least this opaque is drawn fully opaque: panels and buttons never let the
/// 3D scene show through their text. Fainter ones (touch zones, overlays) keep their alpha.
inline constexpr float kOpaqueFrom = 0.5f;
/// How far a pressed button sinks, canvas units.
inline constexpr float kPressDepth = 3.0f;

} // namespace skin
} // namespace engine
