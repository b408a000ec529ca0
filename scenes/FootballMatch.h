#pragma once

namespace scenes {

/// Builds the scene "Football_Match": the pitch with its goals, lines, spots and penalty boxes,
/// ten outfield players and a keeper per side, the ball with its shadow and the selection marker,
/// the controller and match camera on "InGame", the on-screen controls and the HUD with its pause
/// menu and end-of-match panels.
void buildFootballMatch();

} // namespace scenes
