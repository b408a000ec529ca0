/*
 * Carries the player between the menus and the matches. Buttons write a preference or a static in
 * StaticValues and then load a scene, so what the next scene needs is set before the load begins.
 * Waits run as routines: the age question, or a saved answer to it, leads through one shared
 * reveal to the main menu, and the match intro ends by its timer or by a tap, whichever comes
 * first. Scene references are tested before use, so a scene may leave them unassigned.
 */
#include "game/menus/Competition.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/Widgets.h"
#include "game/menus/AdGatedLoad.h"
#include "game/menus/GameData.h"

namespace game {

// ---- FriendlyMatch ----

void FriendlyMatch::OnClick() {
    engine::Prefs::setString(keys::KindCompetition, "Friendly");
    startRoutine(toTeamSelection());
}

engine::Routine FriendlyMatch::toTeamSelection() {
    co_await engine::wait::seconds(0.1);
    if (sceneExists("SelectTeams"))
        engine::SceneManager::loadScene("SelectTeams");
}

void FriendlyMatch::QuickPlay(const std::string& s) {
    // Put back before the load starts, so that a slowed or stopped pace does not carry over into
    // the next scene.
    engine::Time::setTimeScale(1.0f);
    startAdGatedLoad(*this, loading, s, LoadMode::Background);
}

void FriendlyMatch::QuickPlayNew(const std::string& s) {
    engine::Time::setTimeScale(1.0f);
    // Tested before the overlay is shown: with an unknown scene name the overlay would otherwise
    // stay up with no load to replace it.
    if (!sceneExists(s))
        return;
    if (loading)
        loading->setActive(true);
    engine::SceneManager::loadSceneAsync(s);
}

void FriendlyMatch::NextMatch() {
    engine::Time::setTimeScale(1.0f);
    ResetValues();
    // The level number is static and outlives the load, so the same scene name opens one level
    // further on, level 3 becoming level 4.
    ++StaticValues::Level_manager::levelNum;
    if (sceneExists("soccer hurdles"))
        engine::SceneManager::loadScene("soccer hurdles");
}

void FriendlyMatch::PaneltyRestart(const std::string& s) {
    // A reference, so that clearing it below changes the shared flag. The detour to the match is
    // used up by one restart; the next one loads `s` again.
    bool& fromMatch = StaticValues::SinglePlayerPanelties::isFromSingleMatch;
    engine::Log::info(engine::str("PaneltyRestart: from a single match = ", fromMatch ? "True" : "False"));
    std::string scene = s;
    if (fromMatch) {
        fromMatch = false;
        scene = "Football_Match";
    }
    startAdGatedLoad(*this, loading, scene, LoadMode::Background);
}

void FriendlyMatch::ResetValues() {
    // The pointer stays null until a duel registers its reset; the other values are cleared either
    // way.
    if (resetDuelCounters)
        resetDuelCounters();
    StaticValues::LevelTarget::PerfectShot = 0;
    StaticValues::My_ballkick::kick = false;
}

void FriendlyMatch::Showad() {
    // The ad controller's interstitial with its loading screen; without ads there is nothing to show.
    if (AdGate::adsReady && AdGate::adsReady() && AdGate::showInterstitial)
        AdGate::showInterstitial();
}

// ---- Tournament_Manager ----

void Tournament_Manager::start() {
    if (TotalCoins) {
        shownCoins_ = GameData::coins();
        TotalCoins->text = std::to_string(shownCoins_);
    }
    // The answer is stored as a float and must equal 1 exactly, which is what COnnfirm_Age writes.
    // An absent key reads 0 and leaves the panels as the scene set them.
    if (engine::Prefs::getFloat(keys::AgeConfirm, 0.0f) == 1.0f) {
        if (Confirmation_Panel)
            Confirmation_Panel->setActive(false);
        if (loading)
            loading->setActive(true);
        startRoutine(menuReveal());
    }
    StaticValues::SinglePlayerPanelties::isFromSingleMatch = false;
}

void Tournament_Manager::update() {
    if (!TotalCoins)
        return;
    const int c = GameData::coins();
    // The text is rebuilt only when the amount changes, not on each frame. The initial -1 can
    // never equal a balance, since coins() is at least 0.
    if (c != shownCoins_) {
        shownCoins_ = c;
        TotalCoins->text = std::to_string(c);
    }
}

engine::Routine Tournament_Manager::menuReveal() {
    co_await engine::wait::seconds(2.0);
    if (mainmenu)
        mainmenu->setActive(true);
    if (loading)
        loading->setActive(false);
    if (Confirmation_Panel)
        Confirmation_Panel->setActive(false);
    TB_TRACE("MenuShown", {"panel", engine::Trace::v(mainmenu ? mainmenu->name() : std::string())});
}

void Tournament_Manager::COnnfirm_Age() {
    // Saved before the two-second wait, so the answer stands even if the menu is left before the
    // reveal.
    engine::Prefs::setFloat(keys::AgeConfirm, 1.0f);
    if (loading)
        loading->setActive(true);
    startRoutine(menuReveal());
}

void Tournament_Manager::tournament() {
    Tournament = true;
    GameData::incrementFloatCounter(keys::TOurnamentPLayed);
}

void Tournament_Manager::simpleGame() { Tournament = false; }

// ---- tournament scenes ----

void starttournament::start() { StaticValues::SelectTeamManager::myIndex = 1; }

void TournamentCounter::start() { GameData::incrementFloatCounter(keys::TOurnamentwon); }

// ---- matchStart ----

void matchStart::start() {
    engine::Log::info("Auto next");
    startRoutine(intro());
}

// The wait is not cancelled by a tap. After a tap at 4 seconds it still wakes at 10 and calls
// finish, which then returns at once.
engine::Routine matchStart::intro() {
    co_await engine::wait::seconds(kIntroSeconds);
    finish(false);
}

void matchStart::update() {
    // A tap (or a key) skips the intro, as a player expects of a cut-scene.
    if (!done_ && (engine::Input::mouseButtonDown(0) || engine::Input::keyDown("space") ||
                   engine::Input::keyDown("return")))
        skip();
}

void matchStart::skip() { finish(true); }

void matchStart::finish(bool skipped) {
    if (done_)
        return;
    done_ = true;
    // The match camera goes on before the intro camera goes off, so there is no moment without a
    // camera between the two.
    if (mainSceneCamera)
        mainSceneCamera->setActive(true);
    if (firstCamera)
        firstCamera->setActive(false);
    if (loadingGamePlay)
        loadingGamePlay->setActive(true);
    if (team1)
        team1->setActive(true);
    TB_TRACE("MatchIntroEnd", {"skipped", engine::Trace::v(skipped)});
}

void LoadSceneOnEnable::onEnable() {
    if (!sceneName.empty() && sceneExists(sceneName))
        engine::SceneManager::loadSceneAsync(sceneName);
}

} // namespace game
