#pragma once
#include "engine/core/Component.h"

namespace scenes {

/// "Splash": the start-up sequence, then "MainMenu".
void buildSplash();
/// "MainMenu": every mode, the shop, statistics, sound switches, share, more games, quit.
void buildMainMenu();
/// "SelectTeams": the two sides and the difficulty of a friendly, then the intro.
void buildSelectTeams();
/// "tournament selection": the player's side against the tournament's computer team.
void buildTournamentSelection();
/// "matchstart": the match intro, then "Football_Match".
void buildMatchStart();

/// Starts the menu music on the scene's sound manager.
class MenuThemeStarter : public engine::Component {
public:
    void start() override;
};

} // namespace scenes
