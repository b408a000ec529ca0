/*
 * Switches the end-of-match objects of the scene on and off, and destroys the two celebrations
 * when they are over. Showing and hiding go through one null-tolerant helper, so an unset panel is
 * simply skipped. A win or a loss only picks titles and buttons, and showResult turns on the
 * panel; a draw turns it on by itself.
 */
#include "game/match/MatchEndPanels.h"

#include <glm/glm.hpp>

namespace game {
namespace {
using engine::GameObject;
using engine::Ref;

void show(const Ref<GameObject>& go, bool on) {
    if (go)
        go->setActive(on);
}

} // namespace

void MatchEndPanels::hidePlay() {
    show(scorerPanel, false);
    // The object found is kept in the member, so later calls reuse it.
    if (!DualJoystick)
        DualJoystick = GameObject::find("DualJoysticks");
    show(DualJoystick, false);
}

void MatchEndPanels::showWin(bool tournament, bool tournamentWon) {
    show(winaudio, true);
    show(Youwin, true);
    if (tournament)
        show(normalButtons, false);
    else
        show(nextButton, false);
    // Comes after the branch above: a tournament's last win ends with normalButtons, againButton
    // and nextButton all hidden, and the congratulations shown.
    if (tournamentWon) {
        show(againButton, false);
        show(nextButton, false);
        show(congratsMessage, true);
    }
}

void MatchEndPanels::showLoss() {
    show(Youlose, true);
    show(nextButton, false);
}

void MatchEndPanels::showDraw() {
    show(completepanel, true);
    show(DrawPanel, true);
}

void MatchEndPanels::celebrate(bool localWon) {
    if (localWon)
        show(celebratingMY, true);
    else
        show(celebratingEnemy, true);
}

void MatchEndPanels::endCelebration() {
    if (celebratingMY)
        GameObject::destroy(celebratingMY.get());
    if (celebratingEnemy)
        GameObject::destroy(celebratingEnemy.get());
}

void MatchEndPanels::muteAmbience() {
    if (!fifaaudio)
        fifaaudio = GameObject::find("fifaaudio");
    show(fifaaudio, false);
}

void MatchEndPanels::showResult() { show(completepanel, true); }

void MatchEndPanels::showSchedule() {
    show(completepanel, false);
    show(sheduleChart, true);
}

void MatchEndPanels::finishShieldTween() {
    for (auto* s : {spriteShieldLocal.get(), spriteShieldVisit.get()})
        if (s)
            s->transform()->setLocalScale(glm::vec3(1.0f));
}

} // namespace game
