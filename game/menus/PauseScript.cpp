#include "game/menus/PauseScript.h"

#include "engine/audio/Audio.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/menus/AdGatedLoad.h"

#include <algorithm>

namespace game {

namespace {
constexpr float kStoppedBelow = 0.001f;
}

void PauseScript::start() {
    engine::Time::setTimeScale(1.0f);
    engine::AudioListener::setVolume(1.0f);
    paused = false;
    pace_ = 1.0f;
}

void PauseScript::update() {
    if (loading_)
        return;
    if (pauseButton && !hideWhile.empty()) {
        bool over = false;
        for (auto& p : hideWhile)
            over = over || (p && p->activeInHierarchy());
        if (pauseButton->activeSelf() == over && !paused)
            pauseButton->setActive(!over);
    }
    // A pad's buttons arrive as held states; its start button counts on the frame it goes down.
    const auto& pad = engine::Input::state().padButtons();
    const auto start = pad.find("start");
    const bool startHeld = start != pad.end() && start->second;
    const bool startPressed = startHeld && !padStartHeld_;
    padStartHeld_ = startHeld;
    if (!engine::Input::keyDown("escape") && !engine::Input::buttonDown("start") && !startPressed)
        return;
    // an open panel closes first, also beside a result panel, where the keys do not pause
    for (auto it = closeFirst.rbegin(); it != closeFirst.rend(); ++it)
        if (*it && (*it)->activeInHierarchy()) {
            (*it)->setActive(false);
            return;
        }
    if (pauseButton && !pauseButton->activeInHierarchy())
        return;
    pause();
}

void PauseScript::pause() {
    if (loading_)
        return;
    paused = !paused;
    for (auto& c : stopWhilePaused)
        if (c)
            c->setEnabled(!paused);
    if (paused) {
        engine::Time::setTimeScale(0.0f);
        engine::AudioListener::setVolume(0.0f);
        if (pausemenu)
            pausemenu->setActive(true);
    } else {
        engine::Time::setTimeScale(pace_);
        engine::AudioListener::setVolume(1.0f);
        if (pausemenu)
            pausemenu->setActive(false);
    }
    TB_TRACE("PauseMenu", {"paused", engine::Trace::v(paused)});
}

void PauseScript::setMatchTimeScale(float factor) {
    // A button press is handled before the physics steps of its frame, so without this a pause
    // would last only until the ball's next step.
    // The wait for the first touch (a scale of a millionth) is a stop too: at long frame times
    // the physics steps during it, and its writers must not start the match.
    if (engine::Time::timeScale() > kStoppedBelow)
        engine::Time::setTimeScale(factor * pace_);
}

void PauseScript::Increasetime() {
    // The pace is kept so that the match's own writers (the ball each physics step, a keeper's
    // dive) run at it, and so that a press behind the pause menu (time 0) counts on resume.
    // Without a ceiling, repeated presses would ask for millions of physics steps a frame.
    pace_ = std::min(pace_ * 2.0f, kMaxPace);
    if (!paused)
        engine::Time::setTimeScale(std::min(engine::Time::timeScale() * 2.0f, kMaxPace));
    TB_TRACE("MatchPace", {"pace", engine::Trace::v(pace_)});
}

void PauseScript::Normalime() {
    pace_ = 1.0f;
    // Behind the open pause menu the game stays stopped; the pace applies on resume.
    if (!paused)
        engine::Time::setTimeScale(1.0f);
    TB_TRACE("MatchPace", {"pace", engine::Trace::v(pace_)});
}

void PauseScript::loadScene(const std::string& s) {
    // A scene this build does not have: say so and leave the match (and its pause) as it is.
    if (!engine::SceneRegistry::has(s)) {
        engine::Log::error(engine::str("No scene named '", s, "' in this build; staying in the match"));
        return;
    }
    // The menus' ad-gated load; the loading overlay shows until the new scene replaces this one,
    // and the game behind it does not play on unseen (its real-time waits need no clock).
    loading_ = true;
    startAdGatedLoad(*this, loadingads, s, LoadMode::Background, true);
}

} // namespace game
