#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "game/shot/GoalKeeperLevel.h"

#include <string>

namespace engine {
class GameObject;
class Slider;
class Text;
struct Collision;
} // namespace engine

namespace game {

/// "00.00": at least two whole digits and two decimals (24 -> "24.00", 5.5 -> "05.50").
std::string formatTwoTwo(float v);
/// "0.0000": four decimals.
std::string formatFourDecimals(float v);
/// The whole part (towards zero) of a value read off a slider. A hair of tolerance keeps a slider
/// set to n/13 on n despite float rounding (1/13 x 13 may read 0.99999994).
int wholePartOfSliderValue(float v);
/// A slider value limited to [0, 1].
float clampSlider(float v);

/// Flick tuning: forward speed, ball spot and control limit of the flick controller, shown as
/// they change; plays the wall and net hit sounds.
class ShootDebug : public engine::Component {
public:
    engine::Ref<engine::Slider> _sliderVelocityZ;
    engine::Ref<engine::Text> _labelSpeedZ;
    engine::Ref<engine::Slider> _sliderBallZ;
    engine::Ref<engine::Text> _labelBallZ;
    engine::Ref<engine::Slider> _sliderBallX;
    engine::Ref<engine::Text> _labelBallX;
    engine::Ref<engine::Slider> _sliderBallControlLimit;
    engine::Ref<engine::Text> _labelBallControlLimit;

    void start() override;
    void onDestroy() override;

    void onChangeSpeedZ(float v);
    void OnChange_SlideSpeedZ(float v);
    void OnChange_SliderBallZ(float v);
    void OnChange_SliderBallX(float v);
    void onChangeBallLimit(float v);
    void OnChange_SliderBallControlLimit(float v);
    void onCollisionEnterBall(const engine::Collision &c);

private:
    void showSpeed();
    engine::Subscription speedSub_, limitSub_, collisionSub_;
};

/// Computer shooter tuning: side, bend and aim of `shoot()`, the chosen bend of every plan.
class ShootAIDebug : public engine::Component {
public:
    engine::Ref<engine::Text> _labelCurve;
    engine::Ref<engine::Text> _labelYMiddle;
    engine::Ref<engine::Text> _labelYEnd;
    engine::Ref<engine::Slider> _sliderCurveRange;
    /// Display values of the two height sliders (the planner does not read them).
    float yMiddle = 0.0f;
    float yEnd = 0.0f;

    void start() override;
    void onDestroy() override;

    void onChangeCurveRange(float v);
    /// 1: Right, 0: Left, anything else: Both.
    void onValueChanged_PopupShootDirection(int i);
    void onChange_CurveLevel(float v);
    void onChange_Difficulty(float v);
    void onChange_TestForceGKAI(bool b);
    void onChange_yMiddle(float v);
    void onChange_yEnd(float v);
    void OnClick_Shoot();

private:
    engine::Subscription curveSub_;
};

/// Keeper tuning: the dive's head start and the keeper level.
class GKDebug : public engine::Component {
public:
    engine::Ref<engine::Text> _labelPredictFactor;
    engine::Ref<engine::Slider> _sliderPredictFactor;
    engine::Ref<engine::Text> _labelLevelGK;
    engine::Ref<engine::Slider> _sliderLevelGK;

    /// In the duel scene the panel applies level 1 this long after its first frame.
    static constexpr float kDuelLevelDelaySeconds = 3.0f;

    void start() override;
    void onDestroy() override;

    void onChangeLevel(LevelGK entry, int level);
    void onValueChange_PredictFactor(float v);
    void onValueChanged_LevelGK(float v);

private:
    engine::Routine firstFrame();
    engine::Routine duelLevelLater();
    engine::Subscription levelSub_;
};

/// The steered keeper's panel: who keeps goal, fly distance, the player's left and right controls.
class GKHorizontalFlyDebug : public engine::Component {
public:
    static inline engine::PerEngine<engine::Ref<GKHorizontalFlyDebug>> share;

    engine::Ref<engine::Slider> _sliderGKDeltaDistance;
    engine::Ref<engine::Text> _labelGKDeltaDistance;
    engine::Ref<engine::GameObject> _buttonGKLeft;
    engine::Ref<engine::GameObject> _buttonGKRight;
    engine::Ref<engine::GameObject> _buttonShoot;

    static constexpr float kShowShootButtonAfterSeconds = 0.25f;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void onChangeIsAIControl(bool b);
    void onChangeFlyDistance(float v);
    /// The player keeps goal (true) or the computer does.
    void OnToggle_BeGoalKeeper(bool b);
    void onValueChange_GKDeltaDistance(float v);
    void OnClick_GKMoveLeft();
    void OnClick_GKMoveRight();

private:
    engine::Routine showShootLater();
    engine::Subscription aiSub_, flySub_;
};

} // namespace game
