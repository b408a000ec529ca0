#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

/// The end-of-match screen of the match scene: the result panels and their buttons, the
/// celebration effects, the in-play controls and sounds the end hides, the two shield images and
/// the tournament's schedule chart. Scene values, each optional: a missing one is skipped (the
/// controls and the ambience are looked up by name when the scene left them unset).
struct MatchEndPanels {
    engine::Ref<engine::GameObject> DrawPanel, completepanel, Youwin, Youlose, winaudio, nextButton,
        againButton, normalButtons, congratsMessage, scorerPanel, celebratingMY, celebratingEnemy;
    engine::Ref<engine::GameObject> DualJoystick, fifaaudio;
    engine::Ref<engine::GameObject> spriteShieldLocal, spriteShieldVisit, sheduleChart;

    /// Hides the score strip and the in-play controls ("DualJoysticks").
    void hidePlay();
    /// The win: its sound and title; the tournament keeps only its own buttons, and after its
    /// last match (`tournamentWon`) the congratulations replace them.
    void showWin(bool tournament, bool tournamentWon);
    /// The loss's title, without the next-match button.
    void showLoss();
    /// The result panel with the draw's title.
    void showDraw();
    /// Shows the celebration of the side that won.
    void celebrate(bool localWon);
    /// Removes both celebrations.
    void endCelebration();
    /// Silences the crowd's ambience ("fifaaudio").
    void muteAmbience();
    /// Shows the result panel.
    void showResult();
    /// Swaps the result panel for the schedule chart.
    void showSchedule();
    /// Both shield images back to scale 1.
    void finishShieldTween();
};

} // namespace game
