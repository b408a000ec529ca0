/*
 * Turns the events of a kick into sounds, a verdict banner and a score line. A kick clears the
 * history and marks the shot live; collision events and a check each frame then record what the
 * ball met and where it went. The finish event turns that history into a verdict and ends the live
 * phase. `buildShotFeedback` creates the widgets and hands them to the component, which skips any
 * that are not set.
 */
#include "scenes/ShotFeedback.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIKit.h"
#include "game/menus/SoundManager.h"
#include "game/shot/GoalDetermine.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/Shoot.h"
#include "scenes/prefabs/SetPiecePrefabs.h"

#include <cmath>

namespace scenes {

// A goal is described by its area. A miss is explained by what the ball met, in fixed priority:
// keeper, wall, frame, then position. A shot that brushes the wall and is then held by the keeper
// reads "SAVED".
ShotVerdictText verdictText(bool isGoal, game::Area area, const ShotHistory& shot, float goalHalfWidth,
                            float goalHeight) {
    using game::Area;
    if (isGoal) {
        switch (area) {
        case Area::CornerLeft:
        case Area::CornerRight: return {"GOAL!", "TOP CORNER!"};
        case Area::Top: return {"GOAL!", "UNDER THE BAR!"};
        case Area::Left:
        case Area::Right: return {"GOAL!", "INSIDE THE POST!"};
        default: return {"GOAL!", ""};
        }
    }
    if (shot.keeperTouched)
        return {"SAVED", ""};
    if (shot.wallTouched)
        return {"WALL", ""};
    if (shot.frameTouched)
        return {"POST", ""};
    // A ball that never got to the goal line is judged by its last recorded position.
    const glm::vec3 p = shot.reachedLine ? shot.atLine : shot.last;
    // Counts as over up to 1 beyond each post. With a half width of 3.5 and a height of 2.4, a
    // ball at x = 4.2, y = 3 is "OVER", and one at x = 4.8 is "WIDE".
    if (p.y >= goalHeight && std::abs(p.x) < goalHalfWidth + 1.0f)
        return {"OVER", ""};
    return {"WIDE", ""};
}

namespace {
// Looked up at each use and may be null, so callers check it before playing.
game::SoundManager* sounds() { return game::SoundManager::share.get(); }
} // namespace

void ShotFeedback::start() {
    kick_ = game::Shoot::EventShoot.subscribe([this] {
        // Wiped at the kick, not after the verdict, so late contacts from the previous shot cannot
        // leak into this one.
        shot_ = ShotHistory{};
        live_ = true;
        netHeard_ = false;
        // Shots count at the kick and goals at the verdict, so the line already includes the shot
        // while the ball is in flight.
        ++shots_;
        refreshScore();
        if (auto* sm = sounds())
            sm->playSoundSFX(game::SOUND_NAME::Shoot);
    });
    keeper_ = game::GoalKeeper::EventBallHitGK.subscribe([this] { shot_.keeperTouched = true; });
    collide_ = game::Shoot::EventOnCollisionEnter.subscribe([this](const engine::Collision& c) {
        // the net is met after the verdict (the goal is given at the line): heard once a kick
        if (!c.gameObject)
            return;
        // `hitSounds` silences only the sounds; the contacts are still recorded for the verdict.
        auto* sm = hitSounds ? sounds() : nullptr;
        if (c.gameObject->compareTag("Wall")) {
            // Once true it stays true for the kick, and a wall hit after the verdict is not added.
            shot_.wallTouched = shot_.wallTouched || live_;
            if (sm)
                sm->playSoundSFX(game::SOUND_NAME::Ball_Hit_Player_Wall);
        } else if (c.gameObject->compareTag("Net") && !netHeard_) {
            netHeard_ = true;
            if (sm)
                sm->playSoundSFX(game::SOUND_NAME::Ball_Hit_Net);
        }
    });
    finish_ = game::GoalDetermine::EventFinishShoot.subscribe([this](bool isGoal, game::Area area) {
        // Read here again because the verdict can arrive before `update` has seen a frame contact
        // from the same step.
        if (auto* judge = game::GoalDetermine::share.get())
            shot_.frameTouched = shot_.frameTouched || judge->_poleArea != game::Area::None;
        // Stops `update` from following the ball once the verdict is being made.
        live_ = false;
        if (isGoal)
            ++goals_;
        refreshScore();
        const ShotVerdictText t = verdictText(isGoal, area, shot_, kGoalHalfWidth, kGoalHeight);
        TB_TRACE("ShotBanner", {"headline", engine::Trace::v(t.headline)},
                 {"detail", engine::Trace::v(t.detail)}, {"shots", engine::Trace::v(shots_)},
                 {"goals", engine::Trace::v(goals_)});
        if (auto* h = headline.get()) {
            h->text = t.headline;
            h->color = isGoal ? engine::skin::kPanelTitle : engine::skin::kText;
        }
        if (auto* d = detail.get())
            d->text = t.detail;
        // one line sits in the middle of the band, two share it
        if (auto* h = headline.get())
            if (auto* r = h->rect())
                r->anchoredPosition.y = t.detail.empty() ? 0.0f : 22.0f;
        if (auto* b = banner.get()) {
            b->setActive(true);
            // The countdown starts only if there is a banner, and a new verdict starts it afresh.
            bannerLeft_ = bannerSeconds;
        }
    });
    // Fills the score line before the first kick, since it is built with empty text.
    refreshScore();
    if (crowdLoop)
        if (auto* sm = sounds())
            sm->playSoundBackGround(game::SOUND_NAME::BG_Crowd);
}

// The handlers capture `this` and the events are static, so they would go on calling a destroyed
// component without these resets.
void ShotFeedback::onDestroy() {
    kick_.reset();
    finish_.reset();
    collide_.reset();
    keeper_.reset();
}

void ShotFeedback::refreshScore() {
    // Without a score panel the counts still run; only the text is skipped.
    if (auto* s = score.get())
        s->text = "SHOTS " + std::to_string(shots_) + "     GOALS " + std::to_string(goals_);
}

void ShotFeedback::update() {
    if (bannerLeft_ > 0.0f) {
        // Unscaled time lets the banner close on schedule even when the game is slowed or paused.
        // This comes before the `live_` check because the banner shows after the shot has ended.
        bannerLeft_ -= engine::Time::unscaledDeltaTime();
        if (bannerLeft_ <= 0.0f)
            if (auto* b = banner.get())
                b->setActive(false);
    }
    if (!live_)
        return;
    auto* judge = game::GoalDetermine::share.get();
    engine::Transform* ball = judge ? judge->_ball.get() : nullptr;
    if (!ball)
        return;
    const glm::vec3 p = ball->position();
    shot_.last = p;
    // Keeps the first sample at or past z = 0. Sampling is once a frame, so the point can lie
    // slightly beyond the line: up to about 0.4 for a ball at 25 units a second and 60 frames.
    if (!shot_.reachedLine && p.z >= 0.0f) {
        shot_.reachedLine = true;
        shot_.atLine = p;
    }
    // Remembered for the rest of the kick, even if the judge's value changes later.
    if (judge->_poleArea != game::Area::None)
        shot_.frameTouched = true;
}

ShotFeedback* buildShotFeedback(engine::GameObject* canvasParent, bool withScore) {
    namespace kit = engine::uikit;
    auto* banner = kit::panel("ShotBanner", canvasParent, {{0.5f, 0.5f}, {0.0f, -150.0f}, {620.0f, 150.0f}});
    banner->getComponent<engine::Image>()->raycastTarget = false;
    // The 22 here is the two-line position that the finish handler restores; with no detail it
    // moves the headline to 0.
    auto* head = kit::text("ShotBannerHeadline", banner, {{0.5f, 0.5f}, {0.0f, 22.0f}, {600.0f, 90.0f}}, "",
                           engine::skin::kTextBanner);
    head->bold = true;
    auto* detail =
        kit::text("ShotBannerDetail", banner, {{0.5f, 0.5f}, {0.0f, -42.0f}, {600.0f, 44.0f}}, "",
                  engine::skin::kTextTitle, engine::TextAlignment::MiddleCenter, engine::skin::kTextDim);
    detail->bold = true;
    banner->setActive(false);
    engine::Text* score = nullptr;
    if (withScore) {
        auto* board = kit::panel("ScorePanel", canvasParent, {{0.5f, 1.0f}, {0.0f, -40.0f}, {380.0f, 56.0f}});
        board->getComponent<engine::Image>()->raycastTarget = false;
        score = kit::text("ScoreLine", board, {{0.5f, 0.5f}, {0.0f, 0.0f}, {360.0f, 50.0f}}, "",
                          engine::skin::kTextBody);
        score->bold = true;
    }
    // Lives on its own object, not on the banner, because `update` must keep running while the
    // banner is inactive.
    auto* fb = engine::GameObject::create("ShotFeedback")->addComponent<ShotFeedback>();
    fb->banner = banner;
    fb->headline = head;
    fb->detail = detail;
    if (score)
        fb->score = score;
    return fb;
}

} // namespace scenes
