#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/menus/StaticValues.h"

#include <string>

namespace engine {
class Text;
}

namespace game {

/// The friendly flow's buttons: to team selection, quick play, the next hurdle level, the
/// penalty restart, and the reset of the set-piece counters.
class FriendlyMatch : public engine::Component {
public:
    /// The loading overlay.
    engine::Ref<engine::GameObject> loading;

    /// "KindCompetition" = "Friendly"; 0.1 s later team selection loads.
    void OnClick();
    /// The ad-gated load of `s`.
    void QuickPlay(const std::string& s);
    /// `loading` shown, `s` loaded in the background (no advert).
    void QuickPlayNew(const std::string& s);
    /// The next hurdle level.
    void NextMatch();
    /// The ad-gated load of `s`, or of "Football_Match" when the penalty scene came from a match.
    void PaneltyRestart(const std::string& s);
    /// The duel's counters, the hurdle points and the visible ball's follow flag back to 0.
    static void ResetValues();
    /// Resets the duel's own counters (the duel registers it: the menus sit below the modes).
    static inline void (*resetDuelCounters)() = nullptr;
    /// An interstitial with the ad controller's loading screen (nothing while ads are unavailable).
    void Showad();

private:
    engine::Routine toTeamSelection();
};

/// The main menu's manager: the age question (asked once), the tournament switch, the balance.
class Tournament_Manager : public engine::Component {
public:
    /// A tournament is being played (shared across scenes).
    static inline auto& Tournament = StaticValues::Tournament_Manager::Tournament;

    engine::Ref<engine::GameObject> Confirmation_Panel;
    engine::Ref<engine::GameObject> mainmenu;
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::Text> TotalCoins;

    void start() override;
    void update() override;
    /// The age question answered: "AgeConfirm" = 1, the menu shows 2 s later.
    void COnnfirm_Age();
    /// A tournament starts: counted in "TOurnamentPLayed".
    void tournament();
    void simpleGame();

private:
    engine::Routine menuReveal();
    int shownCoins_ = -1;
};

/// The tournament's start scene: the stage back to 1.
class starttournament : public engine::Component {
public:
    void start() override;
};

/// On the champion screen: one more tournament won.
class TournamentCounter : public engine::Component {
public:
    void start() override;
};

/// The match intro ("matchstart"): after 10 s (or a tap) the match's camera, loading overlay
/// and team are shown. A scene puts a loader for "Football_Match" under `loadingGamePlay`.
class matchStart : public engine::Component {
public:
    engine::Ref<engine::GameObject> team1, loadingGamePlay, firstCamera, mainSceneCamera;
    static constexpr double kIntroSeconds = 10.0;
    void start() override;
    void update() override;
    /// Ends the intro now (a tap); once only.
    void skip();

private:
    engine::Routine intro();
    void finish(bool skipped);
    bool done_ = false;
};

/// Loads a scene in the background as soon as its object is shown (the intro's loading overlay).
class LoadSceneOnEnable : public engine::Component {
public:
    std::string sceneName;
    void onEnable() override;
};

} // namespace game
