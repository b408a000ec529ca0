/*
 * Drives the match's on-screen readouts and its pause, home and play buttons. The readouts poll
 * the controller or the ball each frame instead of being notified, and touch their widgets mostly
 * when the value has changed. The clock is the exception in timing: it advances in the fixed step,
 * so its speed doesn't depend on the frame rate. Readouts that find their controller unset search
 * for it by type, but the user marker works only with the references it was given. The pause and
 * home buttons write the global time scale.
 */
#include "game/match/MatchHud.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/renderdata/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/match/Ball.h"
#include "game/match/CoreGame.h"
#include "game/match/MatchUtil.h"
#include "game/match/Player.h"

#include <cmath>
#include <cstdio>

namespace game {
namespace {
// With the default option 5, a second of play adds 450 / 5 = 90 game seconds, so 45:00 is reached
// after 30 seconds; option 10 takes twice as long.
constexpr double kGameSecondsPerStepUnit = 450.0;
// The clock is a sum of float steps; without a little slack, 1500 steps of 1.8 s land a hair
// under 45:00 and show 44:59.
constexpr double kClockSlackHundredths = 0.01;
} // namespace

// ---- score line ----

std::string ScoreHUD::scoreLine(int local, int visiting) {
    return std::to_string(local) + "    " + std::to_string(visiting);
}

void ScoreHUD::start() {
    if (!coreGame)
        coreGame = engine::GameObject::findObjectOfType<CoreGame>();
    if (!label)
        label = getComponent<engine::Text>();
}

void ScoreHUD::lateUpdate() {
    if (coreGame && label) {
        std::string s = scoreLine(coreGame->score_local, coreGame->score_visiting);
        if (label->text != s)
            label->text = std::move(s);
    }
}

// ---- match clock ----

int ScorerTimeHUD::readTimeMatchOption() {
    if (!engine::Prefs::hasKey("TimeMatch"))
        return 5;
    // The fallback -1 lies in the refused range, so it ends in the warning below like a stored
    // zero or negative. The result is therefore at least 1, which the clock relies on when it
    // divides by it.
    const int v = engine::Prefs::getInt("TimeMatch", -1);
    if (v <= 0) {
        engine::Log::warning("Saved \"TimeMatch\" is not a positive whole number; the match clock uses 5");
        return 5;
    }
    return v;
}

void ScorerTimeHUD::split(double timeMatchSeconds, int& minutesOut, int& secondsOut) {
    const auto t = static_cast<long long>(std::floor(timeMatchSeconds * 100.0 + kClockSlackHundredths));
    minutesOut = static_cast<int>(t / 6000);
    secondsOut = static_cast<int>((t % 6000) / 100);
}

std::string ScorerTimeHUD::format(int m, int s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", m, s);
    return buf;
}

void ScorerTimeHUD::start() {
    if (!coreGame)
        coreGame = engine::GameObject::findObjectOfType<CoreGame>();
    if (!label)
        label = getComponent<engine::Text>();
    // The option is read once here; a change to the stored value doesn't alter the speed of a
    // clock already running.
    timeMatchOptions = readTimeMatchOption();
    exact_ = timeMatch;
}

void ScorerTimeHUD::fixedUpdate() {
    // The running sum is kept in double and timeMatch is its rounded copy. The comparison is made
    // in float because a double comparison would see the rounding itself as an outside change and
    // throw the extra precision away.
    if (static_cast<float>(exact_) != timeMatch)
        exact_ = timeMatch; // set from outside
    if (coreGame && coreGame->state == CoreGame::PLAYING) {
        exact_ += static_cast<double>(engine::Time::fixedDeltaTime()) * kGameSecondsPerStepUnit /
                  static_cast<double>(timeMatchOptions);
        timeMatch = static_cast<float>(exact_);
    }
    // Runs in every state, so the label stays right while the clock stands still and a value set
    // from outside shows at once.
    split(exact_, minutes, seconds);
    // tracedMinute_ starts at -1, so minute 0 is traced as well, then each change of minute once.
    if (minutes != tracedMinute_) {
        tracedMinute_ = minutes;
        TB_TRACE("Clock", {"minute", engine::Trace::v(minutes)});
    }
    if (label) {
        std::string s = format(minutes, seconds);
        if (label->text != s)
            label->text = std::move(s);
    }
}

// ---- pause toggle ----

void PauseResumeHUD::start() {
    if (!sprite)
        sprite = getComponent<engine::Image>();
    bPaused = false;
}

void PauseResumeHUD::OnClick() {
    if (bPaused) {
        bPaused = false;
        if (sprite)
            sprite->sprite = pauseSprite;
        engine::Time::setTimeScale(1.0f);
    } else {
        bPaused = true;
        engine::Time::setTimeScale(0.0f);
        if (sprite)
            sprite->sprite = continueSprite;
    }
    TB_TRACE("PauseToggle", {"paused", engine::Trace::v(bPaused)});
}

// ---- home and play buttons ----

void HomeButtonHUD::OnClick() {
    // A build without the scene logs it and stays where it is.
    engine::SceneManager::loadSceneAsync("MainMenu");
    // The time scale is global, so a match left while paused would otherwise keep its scale of 0.
    engine::Time::setTimeScale(1.0f);
}

void PlayMatchHUD::OnClick() {
    // Stored before the load is requested, so the value is in place when the next scene starts.
    engine::Prefs::setString("KindCompetition", "Friendly");
    if (loading)
        loading->setActive(true);
    engine::SceneManager::loadSceneAsync("matchstart");
}

void PlatformsWithoutDPad::start() {
    gos.clear();
    // Depth-first walk with an explicit stack. Children are pushed in reverse so that they pop in
    // their own order, parents first: for children A (holding B) and C, gos becomes A, B, C. The
    // object itself is not included.
    std::vector<engine::Transform*> open(transform()->children().rbegin(), transform()->children().rend());
    while (!open.empty()) {
        engine::Transform* t = open.back();
        open.pop_back();
        gos.emplace_back(t);
        open.insert(open.end(), t->children().rbegin(), t->children().rend());
    }
}

// ---- direction marker ----

void RotateSelector::start() {
    if (!coreGame)
        coreGame = engine::GameObject::findObjectOfType<CoreGame>();
}

void RotateSelector::update() {
    CoreGame* core = coreGame.get();
    if (!core || !core->setup.Ball)
        return;
    const float h = core->setup.Ball->fHorizontal, v = core->setup.Ball->fVertical;
    // A centred stick keeps the last heading; without this the target would be the marker's own
    // position and give no direction.
    if (h == 0.0f && v == 0.0f)
        return;
    engine::Transform* t = transform();
    engine::Transform* ct = core->transform();
    // The stick is read along the controller's axes, so the same push points another way in the
    // world once that object has turned.
    glm::vec3 target = t->position() + ct->right() * h + ct->forward() * v;
    // Levelled to the marker's own height, because the controller's forward may tilt up or down.
    target.y = t->position().y;
    t->lookAt(target, glm::vec3(0, 1, 0));
    // These turns must follow lookAt, which sets the rotation afresh and would discard them.
    t->rotate(glm::vec3(90.0f, 0.0f, 0.0f));
    t->rotate(glm::vec3(0.0f, 180.0f, 0.0f));
}

// ---- side names and the wait prompt ----

void TeamNameHUD::start() {
    if (!coreGame)
        coreGame = engine::GameObject::findObjectOfType<CoreGame>();
    if (auto* t = getComponent<engine::Text>(); t && coreGame)
        t->text = local ? coreGame->setup.nameLocal : coreGame->setup.nameVisit;
}

bool MatchPrompt::waitingForPass(const CoreGame& core) {
    switch (core.state) {
    case CoreGame::CAMERA_SHOW:
        // The kick-off counts as waiting as soon as one listed player is in KICK_OFFER; empty
        // entries and objects without a Player are passed over.
        for (const auto& r : core.setup.players)
            if (const Player* p = r ? r->getComponent<Player>() : nullptr;
                p && p->state == Player::KICK_OFFER)
                return true;
        return false;
    case CoreGame::SAQUE_BANDA_APUNTANDO:
    // Only the local side's restart waits for the user, and only once the timer has dropped below
    // zero; at exactly 0 the prompt is still hidden.
    case CoreGame::CORNER_APUNTANDO: return core.restarts.isLocal() && core.timeToChangeState < 0.0f;
    default: return false;
    }
}

void MatchPrompt::lateUpdate() {
    // Searched for here rather than in a start method, so a controller that appears later is still
    // picked up.
    if (!coreGame)
        coreGame = engine::GameObject::findObjectOfType<CoreGame>();
    if (!coreGame || !label)
        return;
    const bool on = waitingForPass(*coreGame) && !coreGame->end;
    if (label->activeSelf() != on)
        label->setActive(on);
}

std::optional<glm::vec2> UserMarkerHUD::edgePoint(const glm::vec3& viewport) {
    // The marker stays this far inside the screen's edges (a fraction of the screen).
    constexpr float kInset = 0.04f;
    glm::vec2 v(viewport.x, viewport.y);
    if (viewport.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f)
        return std::nullopt;
    // Behind the camera the projection mirrors: he is on the other side, below the view.
    if (viewport.z <= 0.0f)
        v = glm::vec2(1.0f - v.x, 0.0f);
    // A player off to the right at (1.3, 0.5) in front of the camera gives (0.96, 0.5). One behind
    // it at (0.3, 0.7) is first mirrored to (0.7, 0) and then lifted to (0.7, 0.04).
    return glm::clamp(v, glm::vec2(kInset), glm::vec2(1.0f - kInset));
}

void UserMarkerHUD::lateUpdate() {
    engine::GameObject* m = marker.get();
    if (!m)
        return;
    const CoreGame* core = coreGame.get();
    const game::Ball* b = ball.get();
    const engine::Camera* cam = engine::Camera::main();
    const engine::GameObject* user = b ? b->inputPlayer.get() : nullptr;
    // Stays empty unless every condition below holds, so a missing camera or user, a stopped game
    // or a finished match hides the marker just as a visible player does.
    std::optional<glm::vec2> at;
    if (core && cam && user && core->state == CoreGame::PLAYING && !core->end)
        at =
            edgePoint(cam->worldToViewportPoint(user->transform()->position() + glm::vec3(0.0f, 0.9f, 0.0f)));
    if (m->activeSelf() != at.has_value())
        m->setActive(at.has_value());
    // The widget's own sizeDelta is passed back in, so only its place changes.
    if (at)
        if (auto* r = m->getComponent<engine::UIRect>())
            r->place(*at, glm::vec2(0.0f), r->sizeDelta);
}

} // namespace game
