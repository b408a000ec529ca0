/*
 * Ties sliders, labels and buttons to the live values of the shooter, the computer's shot and the
 * keeper, in both directions. Widget handlers scale a slider value to its game range, store it in
 * the shared object and refresh the label. Event handlers go the other way and move the slider
 * without notifying it, so an update from the game does not come back as user input. Shared
 * objects are looked up at the time of use and tested for null, and the subscriptions, whose
 * callbacks capture the panel, are dropped in onDestroy.
 */
#include "game/tools/DebugPanels.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Widgets.h"
#include "game/menus/SoundManager.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/GoalKeeperHorizontalFly.h"
#include "game/shot/ShootAI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

namespace {
// Display ranges of the two height sliders of the shooter's panel.
constexpr float kHeightDisplayMin = 0.145f;
// Added to the minimum, the spans end at 4.3 for the middle height and 3.5 for the end height.
constexpr float kMiddleDisplaySpan = 4.155f;
constexpr float kEndDisplaySpan = 3.355f;
// Slider ranges onto engine values.
constexpr float kControlLimitSpan = 10.0f;
// Minimum plus span gives factors from 1 to 20.
constexpr float kPredictMin = 1.0f;
constexpr float kPredictSpan = 19.0f;
constexpr float kFlyDistanceSpan = 4.0f;
constexpr float kNearestSpotZ = -16.5f;
constexpr float kWholePartTolerance = 1e-4f;
const char *const kDuelSceneName = "7.SimpleMatchLogic";

void setText(const engine::Ref<engine::Text> &t, const std::string &s) {
    if (engine::Text *text = t.get())
        text->text = s;
}

void showValue(const engine::Ref<engine::Slider> &s, float v) {
    // Display only: the slider's own handler would write the value straight back.
    if (engine::Slider *slider = s.get())
        slider->setValueWithoutNotify(v);
}

// Inverse of the scaling in onValueChanged_LevelGK, so a level shown on the slider reads back as
// the same level.
float levelSliderValue(int level) {
    return static_cast<float>(level) / static_cast<float>(kHumanKeeperLevel);
}
} // namespace

// Width five with zero padding: 7.5 becomes "07.50" and 16.5 becomes "16.50". Output too long for
// the buffer is cut off, not written past its end.
std::string formatTwoTwo(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%05.2f", static_cast<double>(v));
    return buf;
}

std::string formatFourDecimals(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
    return buf;
}

// Truncates toward zero after a small push away from zero. A slider product that rounding left at
// 2.99999 therefore counts as 3, while 2.9 still gives 2.
int wholePartOfSliderValue(float v) {
    const float t = std::trunc(v + (v >= 0.0f ? kWholePartTolerance : -kWholePartTolerance));
    return static_cast<int>(t);
}

float clampSlider(float v) { return std::clamp(v, 0.0f, 1.0f); }

// ---- ShootDebug ----

void ShootDebug::start() {
    speedSub_ = Shoot::EventChangeSpeedZ.subscribe([this](float v) { onChangeSpeedZ(v); });
    limitSub_ = Shoot::EventChangeBallLimit.subscribe([this](float v) { onChangeBallLimit(v); });
    collisionSub_ = Shoot::EventOnCollisionEnter.subscribe(
        [this](const engine::Collision &c) { onCollisionEnterBall(c); });
    // Both position sliders are only drawn at the middle; their handlers do not run, so the stored
    // ball spot stays as it is.
    showValue(_sliderBallZ, 0.5f);
    showValue(_sliderBallX, 0.5f);
    // The first turn was announced before this panel listened: show what it set.
    if (Shoot *s = Shoot::share.get()) {
        onChangeSpeedZ(s->_zVelocity);
        onChangeBallLimit(s->_ballControlLimit);
    }
}

void ShootDebug::onDestroy() {
    speedSub_.reset();
    limitSub_.reset();
    collisionSub_.reset();
}

void ShootDebug::showSpeed() {
    if (Shoot *s = Shoot::share.get())
        setText(_labelSpeedZ, formatTwoTwo(s->_zVelocity) + "m");
}

void ShootDebug::onChangeSpeedZ(float v) {
    Shoot *s = Shoot::share.get();
    if (!s)
        return;
    const float span = s->_speedMax - s->_speedMin;
    // With equal speed limits there is no scale to divide by, so the slider keeps its place and
    // only the label is refreshed.
    if (span != 0.0f)
        showValue(_sliderVelocityZ, (v - s->_speedMin) / span);
    showSpeed();
}

void ShootDebug::OnChange_SlideSpeedZ(float v) {
    Shoot *s = Shoot::share.get();
    if (!s)
        return;
    // Inverse of onChangeSpeedZ: with limits 20 and 40, a slider at 0.25 stores 25.
    s->_zVelocity = s->_speedMin + clampSlider(v) * (s->_speedMax - s->_speedMin);
    showSpeed();
}

void ShootDebug::OnChange_SliderBallZ(float v) {
    Shoot *s = Shoot::share.get();
    if (!s)
        return;
    // Exactly zero selects the fixed nearest spot. Otherwise the whole part of the minimum is the
    // base, and the sign is turned because the spots lie at negative z: with limits 16.5 and 32.5,
    // a slider at 0.5 gives 16 + 8 = 24, stored as -24 and shown as "24.00m".
    const float z =
        v == 0.0f ? kNearestSpotZ
                  : -(std::trunc(s->_distanceMinZ) + clampSlider(v) * (s->_distanceMaxZ - s->_distanceMinZ));
    s->_ballPostitionZ = z;
    setText(_labelBallZ, formatTwoTwo(-z) + "m");
}

void ShootDebug::OnChange_SliderBallX(float v) {
    Shoot *s = Shoot::share.get();
    if (!s)
        return;
    // Only the coordinate is stored; this handler does not move the ball itself.
    s->_ballPostitionX =
        std::trunc(s->_distanceMinX) + clampSlider(v) * (s->_distanceMaxX - s->_distanceMinX);
    setText(_labelBallX, formatTwoTwo(s->_ballPostitionX) + "m");
}

void ShootDebug::onChangeBallLimit(float v) {
    // The slider follows the announced value, while the label reads the shooter's own field and is
    // left alone when there is no shooter.
    showValue(_sliderBallControlLimit, v / kControlLimitSpan);
    if (Shoot *s = Shoot::share.get())
        setText(_labelBallControlLimit, engine::str(s->_ballControlLimit));
}

void ShootDebug::OnChange_SliderBallControlLimit(float v) {
    Shoot *s = Shoot::share.get();
    if (!s)
        return;
    // The limit moves in whole steps from 0 to 10: a slider at 0.37 gives 3.7 and stores 3. The
    // label shows the stored value, not the slider's.
    s->_ballControlLimit = static_cast<float>(wholePartOfSliderValue(clampSlider(v) * kControlLimitSpan));
    setText(_labelBallControlLimit, engine::str(s->_ballControlLimit));
}

void ShootDebug::onCollisionEnterBall(const engine::Collision &c) {
    SoundManager *sm = SoundManager::share.get();
    if (!sm || !c.gameObject)
        return;
    // Objects with other tags make no sound here.
    if (c.gameObject->compareTag("Wall"))
        sm->playSoundSFX(SOUND_NAME::Ball_Hit_Player_Wall);
    else if (c.gameObject->compareTag("Net"))
        sm->playSoundSFX(SOUND_NAME::Ball_Hit_Net);
}

// ---- ShootAIDebug ----

void ShootAIDebug::start() {
    curveSub_ = ShootAI::EventChangeCurveRange.subscribe([this](float v) { onChangeCurveRange(v); });
}

void ShootAIDebug::onDestroy() { curveSub_.reset(); }

void ShootAIDebug::onChangeCurveRange(float v) {
    if (ShootAI *s = ShootAI::shareAI.get()) {
        const float span = s->_maxRight - s->_maxLeft;
        // Maps the bend limits onto 0 to 1: with limits -3.5 and 3.5, a bend of 1.75 puts the
        // slider at 0.75. The test keeps equal limits from dividing by zero.
        if (span != 0.0f)
            showValue(_sliderCurveRange, (v - s->_maxLeft) / span);
    }
    setText(_labelCurve, formatFourDecimals(v));
}

void ShootAIDebug::onValueChanged_PopupShootDirection(int i) {
    // Any index other than 0 and 1 means both sides. The choice is only stored, and is used when
    // OnClick_Shoot passes it on.
    if (ShootAI *s = ShootAI::shareAI.get())
        s->_shootDirection = i == 1 ? Direction::Right : i == 0 ? Direction::Left : Direction::Both;
}

void ShootAIDebug::onChange_CurveLevel(float v) {
    if (ShootAI *s = ShootAI::shareAI.get())
        s->_curveLevel = v;
}

void ShootAIDebug::onChange_Difficulty(float v) {
    if (ShootAI *s = ShootAI::shareAI.get())
        s->_difficulty = v;
}

void ShootAIDebug::onChange_TestForceGKAI(bool b) {
    if (ShootAI *s = ShootAI::shareAI.get())
        s->willBeShootByUser = b;
}

void ShootAIDebug::onChange_yMiddle(float v) {
    // The height stays in this panel and its label; OnClick_Shoot hands over only direction, curve
    // level and difficulty. A slider at 0.5 gives 2.2225.
    yMiddle = kHeightDisplayMin + clampSlider(v) * kMiddleDisplaySpan;
    setText(_labelYMiddle, formatFourDecimals(yMiddle));
}

void ShootAIDebug::onChange_yEnd(float v) {
    yEnd = kHeightDisplayMin + clampSlider(v) * kEndDisplaySpan;
    setText(_labelYEnd, formatFourDecimals(yEnd));
}

void ShootAIDebug::OnClick_Shoot() {
    if (ShootAI *s = ShootAI::shareAI.get())
        s->shoot(s->_shootDirection, s->_curveLevel, s->_difficulty);
}

// ---- GKDebug ----

void GKDebug::start() { startRoutine(firstFrame()); }

void GKDebug::onDestroy() { levelSub_.reset(); }

engine::Routine GKDebug::firstFrame() {
    // Level changes raised before this wait ends do not reach the panel, so the sliders get
    // explicit starting positions below.
    co_await engine::wait::endOfFrame();
    levelSub_ = GoalKeeperLevel::EventChangeLevel.subscribe(
        [this](LevelGK e, int level) { onChangeLevel(e, level); });
    showValue(_sliderPredictFactor, 0.0f);
    showValue(_sliderLevelGK, levelSliderValue(2));
    // The delayed change runs as its own routine, and only in the duel scene.
    if (engine::SceneManager::activeSceneName() == kDuelSceneName)
        startRoutine(duelLevelLater());
}

engine::Routine GKDebug::duelLevelLater() {
    co_await engine::wait::seconds(kDuelLevelDelaySeconds);
    // Applied through the slider, as a player moving it would.
    if (engine::Slider *s = _sliderLevelGK.get())
        s->setValueWithoutNotify(levelSliderValue(1));
    // Since the slider was moved silently, its handler is called by hand. The level is thus set
    // once, even when the panel has no slider.
    onValueChanged_LevelGK(levelSliderValue(1));
}

void GKDebug::onChangeLevel(LevelGK, int level) {
    showValue(_sliderLevelGK, levelSliderValue(level));
    setText(_labelLevelGK, engine::str(level));
}

void GKDebug::onValueChange_PredictFactor(float v) {
    // A slider at 0.5 gives 10.5 and so factor 10. The label shows the factor even when no keeper
    // is there to take it.
    const int factor = wholePartOfSliderValue(kPredictMin + clampSlider(v) * kPredictSpan);
    if (GoalKeeper *gk = GoalKeeper::share.get())
        gk->_predictFactor = static_cast<float>(factor);
    setText(_labelPredictFactor, engine::str(factor));
}

void GKDebug::onValueChanged_LevelGK(float v) {
    GoalKeeperLevel *l = GoalKeeperLevel::share.get();
    if (!l)
        return;
    // A slider between two steps takes the lower level, and the clamp keeps the result between 0
    // and kHumanKeeperLevel.
    const int level = wholePartOfSliderValue(clampSlider(v) * static_cast<float>(kHumanKeeperLevel));
    l->setLevel(level);
    setText(_labelLevelGK, engine::str(level));
}

// ---- GKHorizontalFlyDebug ----

void GKHorizontalFlyDebug::awake() {
    share = this;
    // Subscribing in awake instead of start lets changes announced while other components start
    // reach this panel.
    aiSub_ =
        GoalKeeperHorizontalFly::EventChangeIsAIControl.subscribe([this](bool b) { onChangeIsAIControl(b); });
    flySub_ = GoalKeeperHorizontalFly::EventChangeFlyDistance.subscribe(
        [this](float v) { onChangeFlyDistance(v); });
}

void GKHorizontalFlyDebug::start() { startRoutine(showShootLater()); }

void GKHorizontalFlyDebug::onDestroy() {
    aiSub_.reset();
    flySub_.reset();
}

engine::Routine GKHorizontalFlyDebug::showShootLater() {
    co_await engine::wait::seconds(kShowShootButtonAfterSeconds);
    // The button is looked up after the wait, because it may have gone in the meantime.
    if (engine::GameObject *b = _buttonShoot.get())
        b->setActive(true);
}

void GKHorizontalFlyDebug::onChangeIsAIControl(bool b) {
    // The move buttons are of use only while the player controls the keeper, so they show exactly
    // when computer control is off.
    for (engine::GameObject *button : {_buttonGKLeft.get(), _buttonGKRight.get()})
        if (button)
            button->setActive(!b);
    // The shoot button comes back with the computer keeper, so that the computer's shot stays
    // reachable after the player has kept goal.
    if (engine::GameObject *shootButton = _buttonShoot.get())
        shootButton->setActive(b);
}

void GKHorizontalFlyDebug::onChangeFlyDistance(float v) { showValue(_sliderGKDeltaDistance, v); }

void GKHorizontalFlyDebug::OnToggle_BeGoalKeeper(bool b) {
    // The toggle asks whether the player keeps goal, the opposite of the flag, hence the negation.
    if (GoalKeeperHorizontalFly *f = GoalKeeperHorizontalFly::share.get())
        f->setIsAIControl(!b);
}

void GKHorizontalFlyDebug::onValueChange_GKDeltaDistance(float v) {
    GoalKeeperHorizontalFly *f = GoalKeeperHorizontalFly::share.get();
    if (!f)
        return;
    // A slider at 0.25 stores a distance of 1, shown as "01.00m"; the clamp holds the range to 0
    // to 4.
    f->_deltaDistance = clampSlider(v) * kFlyDistanceSpan;
    setText(_labelGKDeltaDistance, formatTwoTwo(f->_deltaDistance) + "m");
}

void GKHorizontalFlyDebug::OnClick_GKMoveLeft() {
    if (GoalKeeperHorizontalFly *f = GoalKeeperHorizontalFly::share.get())
        f->MoveGKToLeft();
}

void GKHorizontalFlyDebug::OnClick_GKMoveRight() {
    if (GoalKeeperHorizontalFly *f = GoalKeeperHorizontalFly::share.get())
        f->MoveGKToRight();
}

} // namespace game
