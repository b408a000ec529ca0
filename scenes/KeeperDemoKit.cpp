/*
 * Assembles a set-piece stage with a keeper who can be walked sideways, plus the panel widgets and
 * input that go with it. buildKeeperStage creates pitch, goal, ball, cameras and keeper in
 * dependency order, then equipSteeredKeeper gives keeper and twin a controller with walking
 * states. Shot recorders, widgets and arrow bindings are separate calls, so a scene adds only what
 * it needs. At run time a press goes through walkKeeper, which turns a screen direction into a
 * world direction using the current camera. Shoot, SwitchCamera and the keeper's fly component are
 * reached through their `share` handles, which are checked for null at each use.
 */
#include "scenes/KeeperDemoKit.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/input/TouchButton.h"
#include "engine/renderdata/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIKit.h"
#include "engine/ui/Widgets.h"
#include "game/menus/SoundManager.h"
#include "game/shot/CameraManager.h"
#include "game/shot/DemoShoot.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/GoalKeeperHorizontalFly.h"
#include "game/shot/GoalKeeperLevel.h"
#include "game/shot/GoalKeeperRecord.h"
#include "game/shot/ShootAI.h"
#include "game/shot/ShootRecord.h"
#include "game/tools/DebugPanels.h"
#include "game/tools/DemoDrivers.h"
#include "game/tools/WidgetBinding.h"
#include "scenes/prefabs/Stadium.h"

#include <string>

namespace scenes {
namespace {
using engine::AnimatorConditionMode;
using engine::GameObject;

constexpr float kWalkBlendSeconds = 0.1f;

// The sign of `move` picks the state: -1 leads to "move left", 0 to "idle" and 1 to "move right".
// Each of the three has a direct exit to the other two, so a reversal from -1 to 1 blends straight
// across without passing through idle. No other state is a source here, so these transitions
// cannot cut into a different clip.
void addWalkTransitions(engine::AnimatorController &c) {
    for (const char *from : {"idle", "move right"})
        c.addTransition(from, "move left")
            .when("move", AnimatorConditionMode::Less, 0.0f)
            .withDuration(kWalkBlendSeconds);
    for (const char *from : {"idle", "move left"})
        c.addTransition(from, "move right")
            .when("move", AnimatorConditionMode::Greater, 0.0f)
            .withDuration(kWalkBlendSeconds);
    for (const char *from : {"move left", "move right"})
        c.addTransition(from, "idle")
            .when("move", AnimatorConditionMode::Equals, 0.0f)
            .withDuration(kWalkBlendSeconds);
}
} // namespace

engine::AnimatorControllerPtr steeredKeeperController() {
    auto c = keeperController();
    // Zero satisfies only the idle condition, so neither walk starts until something changes the
    // parameter.
    c->addInt("move", 0);
    addWalkTransitions(*c);
    return c;
}

// Has the shape buildBall expects for its attach callback: it receives the ball object and hands
// back the shooting component as a Shoot pointer.
game::Shoot *attachShootAI(GameObject *ball) {
    auto *marks = ball->addComponent<game::MyMultiSelection>();
    (void)marks;
    return ball->addComponentWith<game::ShootAI>([](game::ShootAI &s) {
        // A close free kick cannot bend far on the side of its end point; from 32 m it bends freely.
        s._animationCurve = game::Curve{{0.0f, 0.35f}, {0.5f, 0.6f}, {1.0f, 1.0f}};
    });
}

// Does nothing without a keeper; the twin is optional and each step that concerns him is guarded
// separately.
void equipSteeredKeeper(const KeeperRig &rig) {
    if (!rig.keeper)
        return;
    // Every level plays the same clips; the level table does the rest. A controller is shared
    // data (each Animator keeps its own state and parameters), so the keeper and his twin share
    // one at every level: building one per level and per figure cost a scene load about a
    // million instructions, which the penalties pay again at every kick.
    const engine::AnimatorControllerPtr steered = steeredKeeperController();
    // Repeats one shared pointer for each level, so editing the controller through any entry
    // changes it for all levels and for both figures. Index 10 is read below, which requires
    // kKeeperLevelCount to be at least 11.
    const std::vector<engine::AnimatorControllerPtr> own(game::kKeeperLevelCount, steered);
    const std::vector<engine::AnimatorControllerPtr> &twin = own;
    // The level component starts at level 10: so do both controllers.
    if (auto *a = rig.keeper->getComponent<engine::Animator>())
        a->setController(own[10]);
    if (rig.twin)
        if (auto *a = rig.twin->getComponent<engine::Animator>())
            a->setController(twin[10]);

    rig.keeper->addComponentWith<game::GoalKeeperLevel>([&](game::GoalKeeperLevel &l) {
        l._animatorControllers = own;
        l._animatorControllerClones = twin;
    });
    rig.keeper->addComponentWith<game::GoalKeeperHorizontalFly>([](game::GoalKeeperHorizontalFly &f) {
        // The slide follows the dive's stretch: done by the time the save reaches full reach.
        f._curve = game::Curve{{0.0f, 0.0f}, {0.15f, 0.2f}, {0.4f, 0.8f}, {0.55f, 1.0f}};
    });
    rig.keeper->addComponent<game::GoalKeeperRootMotion>();

    if (rig.twin)
        if (auto *clone = rig.twin->getComponent<game::GoalKeeperClone>()) {
            // The reach markers are children of the twin, so they follow him as he moves and
            // turns. They sit at local x of -kSaveHandReach and +kSaveHandReach, 1.2 above his
            // origin.
            auto *left = GameObject::create("HandReachLeft", rig.twin);
            left->transform()->setLocalPosition(glm::vec3(-kSaveHandReach, 1.2f, 0.0f));
            auto *right = GameObject::create("HandReachRight", rig.twin);
            right->transform()->setLocalPosition(glm::vec3(kSaveHandReach, 1.2f, 0.0f));
            clone->_pointLeft = left->transform();
            clone->_pointRight = right->transform();
        }
}

// Relies on the order of armBones: entries 0 to 2 are the left arm and 3 to 5 the right. The
// ShootRecord object is created even when the rig has no keeper.
void addShotRecorders(const KeeperRig &rig) {
    if (rig.keeper) {
        auto *rec = rig.keeper->addComponent<game::GoalKeeperRecord>();
        rec->armLeft = {rig.armBones[0], rig.armBones[1], rig.armBones[2]};
        rec->armRight = {rig.armBones[3], rig.armBones[4], rig.armBones[5]};
    }
    GameObject::create("ShootRecord")->addComponent<game::ShootRecord>();
}

namespace {
/// Lets the finger flick once the shot camera has settled.
class TouchOnLater : public engine::Component {
public:
    float delaySeconds = 0.5f;
    void start() override { startRoutine(enableLater()); }

private:
    engine::Routine enableLater() {
        co_await engine::wait::seconds(delaySeconds);
        // Looked up after the wait, not before it, so a Shoot that appeared or went away during
        // the delay is handled correctly.
        if (game::Shoot *s = game::Shoot::share.get())
            s->enableTouch();
    }
};
} // namespace

// The order matters: the ball and keeper need the goal, the cameras follow the ball's transform,
// and the keeper takes the back camera rig. Callers get the pieces back in the returned struct and
// add recorders or UI themselves.
KeeperStage buildKeeperStage(float ballControlLimit) {
    KeeperStage st;
    buildSetPiecePitch();
    buildStadium(setPieceStadiumFrame(), chosenStadiumLook());
    st.goal = buildGoal();
    st.ball = buildBall(st.goal, ballControlLimit, attachShootAI);
    st.cams = buildShotCameras(st.ball.ball->transform());
    st.keeper = buildKeeper(st.goal, "Brazil", st.cams.backCameraRig);
    equipSteeredKeeper(st.keeper);
    buildWall(st.goal, 7, "Germany");
    GameObject::create("SoundManager")->addComponent<game::SoundManager>();
    st.demo = GameObject::create("DemoShoot");
    st.demo->addComponent<game::DemoShoot>();
    st.demo->addComponent<game::AutoResetAfterShootFinish>();
    st.demo->addComponent<TouchOnLater>();
    return st;
}

GameObject *buildCanvas(const std::string &name) { return engine::uikit::canvas(name); }

engine::Text *panelLabel(const std::string &name, GameObject *parent, const WidgetPlace &at,
                         const std::string &text, int fontSize) {
    return engine::uikit::text(name, parent, {at.anchor, at.pos, at.size}, text, fontSize,
                               engine::TextAlignment::MiddleLeft);
}

engine::Slider *panelSlider(const std::string &name, GameObject *parent, const WidgetPlace &at,
                            float minValue, float maxValue, bool wholeNumbers) {
    return engine::uikit::slider(name, parent, {at.anchor, at.pos, at.size}, minValue, maxValue,
                                 wholeNumbers);
}

engine::Toggle *panelToggle(const std::string &name, GameObject *parent, const WidgetPlace &at,
                            const std::string &text, bool on) {
    return engine::uikit::toggle(name, parent, {at.anchor, at.pos, at.size}, text, on);
}

engine::Button *panelButton(const std::string &name, GameObject *parent, const WidgetPlace &at,
                            const std::string &text) {
    return engine::uikit::button(name, parent, {at.anchor, at.pos, at.size}, text, engine::skin::kButton,
                                 engine::skin::kTextSmall);
}

engine::TouchButton *panelTouchButton(const std::string &name, GameObject *parent, const WidgetPlace &at,
                                      const std::string &text) {
    auto *go = engine::uikit::roundButton(name, parent, {at.anchor, at.pos, at.size}, text,
                                          engine::Color(0.13f, 0.36f, 0.72f, 0.9f), 72);
    auto *b = go->addComponent<engine::TouchButton>();
    // The object and the button share one string, so renaming the widget also changes the name the
    // button is known by.
    b->buttonName = name;
    return b;
}

namespace {
// Whether world +x runs to the left of the screen in the view the player looks through.
bool largerXIsScreenLeft() {
    // Prefers the camera SwitchCamera currently shows and falls back to the main camera. With no
    // camera at all the answer is false, meaning larger x counts as screen right.
    engine::Camera *cam = nullptr;
    if (game::SwitchCamera *sc = game::SwitchCamera::share.get()) {
        engine::GameObject *view = sc->IsFront() ? sc->_cameraFront.get() : sc->_cameraBack.get();
        if (view)
            cam = view->getComponent<engine::Camera>();
    }
    if (!cam)
        cam = engine::Camera::main();
    if (!cam)
        return false;
    // Projects two points one unit apart along x and compares them on screen. If x = 0 lands at
    // pixel 400 and x = 1 at pixel 340, larger x lies to the left and the result is true.
    const glm::vec3 a = cam->worldToScreenPoint(glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 b = cam->worldToScreenPoint(glm::vec3(1.0f, 1.0f, 0.0f));
    return b.x < a.x;
}

// "Move left" walks the keeper towards larger x.
void walkKeeper(bool towardsScreenLeft) {
    // Equality covers both views. When larger x is on the screen's right, a right press compares
    // false with false and yields true, so the keeper walks towards larger x; a left press yields
    // false.
    const bool towardsLargerX = towardsScreenLeft == largerXIsScreenLeft();
    // The debug panel takes precedence when present, and the fly component is driven directly
    // otherwise, so one press never moves the keeper twice. With neither, the press is ignored.
    if (game::GKHorizontalFlyDebug *panel = game::GKHorizontalFlyDebug::share.get()) {
        if (towardsLargerX)
            panel->OnClick_GKMoveLeft();
        else
            panel->OnClick_GKMoveRight();
    } else if (game::GoalKeeperHorizontalFly *fly = game::GoalKeeperHorizontalFly::share.get()) {
        if (towardsLargerX)
            fly->MoveGKToLeft();
        else
            fly->MoveGKToRight();
    }
}
} // namespace

// The handlers hold only a screen side, and the view is examined at each press, so the arrows stay
// right after a camera switch. The keys are bound to the same two buttons instead of having
// walking code of their own.
void bindKeeperArrows(engine::TouchButton *screenLeft, engine::TouchButton *screenRight) {
    game::WidgetBinding::onPress(screenLeft, [] { walkKeeper(true); });
    game::WidgetBinding::onPress(screenRight, [] { walkKeeper(false); });
    auto *keys = GameObject::create("KeeperKeys")->addComponent<game::KeyFingers>();
    keys->bind("left", screenLeft);
    keys->bind("right", screenRight);
}

} // namespace scenes
