#include "scenes/KeeperDemoKit.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/input/TouchButton.h"
#include "engine/renderdata/Camera.h"
#include "engine/ui/Canvas.h"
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

#include <string>

namespace scenes {
namespace {
using engine::AnimatorConditionMode;
using engine::GameObject;

constexpr float kWalkBlendSeconds = 0.1f;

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
    c->addInt("move", 0);
    addWalkTransitions(*c);
    return c;
}

game::Shoot *attachShootAI(GameObject *ball) {
    auto *marks = ball->addComponent<game::MyMultiSelection>();
    (void)marks;
    return ball->addComponentWith<game::ShootAI>([](game::ShootAI &s) {
        // A close free kick cannot bend far on the side of its end point; from 32 m it bends freely.
        s._animationCurve = game::Curve{{0.0f, 0.35f}, {0.5f, 0.6f}, {1.0f, 1.0f}};
    });
}

void equipSteeredKeeper(const KeeperRig &rig) {
    if (!rig.keeper)
        return;
    std::vector<engine::AnimatorControllerPtr> own, twin;
    // Every level plays the same clips; the level table does the rest.
    for (int level = 0; level < game::kKeeperLevelCount; ++level) {
        own.push_back(steeredKeeperController());
        twin.push_back(steeredKeeperController());
    }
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
            auto *left = GameObject::create("HandReachLeft", rig.twin);
            left->transform()->setLocalPosition(glm::vec3(-kSaveHandReach, 1.2f, 0.0f));
            auto *right = GameObject::create("HandReachRight", rig.twin);
            right->transform()->setLocalPosition(glm::vec3(kSaveHandReach, 1.2f, 0.0f));
            clone->_pointLeft = left->transform();
            clone->_pointRight = right->transform();
        }
}

void addShotRecorders(const KeeperRig &rig) {
    if (rig.keeper)
        rig.keeper->addComponent<game::GoalKeeperRecord>();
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
        if (game::Shoot *s = game::Shoot::share.get())
            s->enableTouch();
    }
};
} // namespace

KeeperStage buildKeeperStage(float ballControlLimit) {
    KeeperStage st;
    buildSetPiecePitch();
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

namespace {
engine::UIRect *placeWidget(GameObject *go, const WidgetPlace &at) {
    auto *r = go->addComponent<engine::UIRect>();
    r->place(at.anchor, at.pos, at.size);
    return r;
}

engine::Image *backdrop(GameObject *go, engine::Color c) {
    auto *img = go->addComponent<engine::Image>();
    img->color = c;
    return img;
}

void caption(const std::string &name, GameObject *parent, glm::vec2 size, const std::string &text,
             int fontSize) {
    auto *go = GameObject::create(name, parent);
    placeWidget(go, {{0.5f, 0.5f}, {0.0f, 0.0f}, size});
    auto *t = go->addComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = engine::TextAlignment::MiddleCenter;
    t->raycastTarget = false;
}

const engine::Color kPanelGrey{0.15f, 0.15f, 0.2f, 0.75f};
const engine::Color kKnob{0.95f, 0.95f, 0.95f, 1.0f};
const engine::Color kButtonBlue{0.2f, 0.45f, 0.8f, 0.9f};
} // namespace

GameObject *buildCanvas(const std::string &name) {
    auto *go = GameObject::create(name);
    go->addComponent<engine::Canvas>()->referenceResolution = {1280.0f, 720.0f};
    return go;
}

engine::Text *panelLabel(const std::string &name, GameObject *parent, const WidgetPlace &at,
                         const std::string &text, int fontSize) {
    auto *go = GameObject::create(name, parent);
    placeWidget(go, at);
    auto *t = go->addComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = engine::TextAlignment::MiddleLeft;
    t->raycastTarget = false;
    return t;
}

engine::Slider *panelSlider(const std::string &name, GameObject *parent, const WidgetPlace &at,
                            float minValue, float maxValue, bool wholeNumbers) {
    auto *go = GameObject::create(name, parent);
    placeWidget(go, at);
    auto *track = backdrop(go, kPanelGrey);
    auto *handle = GameObject::create(name + "Handle", go);
    auto *handleRect = placeWidget(handle, {{0.0f, 0.5f}, {0.0f, 0.0f}, {14.0f, at.size.y}});
    backdrop(handle, kKnob)->raycastTarget = false;
    return go->addComponentWith<engine::Slider>([&](engine::Slider &s) {
        s.minValue = minValue;
        s.maxValue = maxValue;
        s.wholeNumbers = wholeNumbers;
        s.handleRect = handleRect;
        s.targetGraphic = track;
        s.setValueWithoutNotify(minValue);
    });
}

engine::Toggle *panelToggle(const std::string &name, GameObject *parent, const WidgetPlace &at,
                            const std::string &text, bool on) {
    auto *go = GameObject::create(name, parent);
    placeWidget(go, at);
    auto *box = backdrop(go, kPanelGrey);
    auto *mark = GameObject::create(name + "Check", go);
    placeWidget(mark, {{0.0f, 0.5f}, {at.size.y * 0.5f, 0.0f}, {at.size.y * 0.6f, at.size.y * 0.6f}});
    auto *markImage = backdrop(mark, kKnob);
    markImage->raycastTarget = false;
    caption(name + "Caption", go, at.size, text, 16);
    return go->addComponentWith<engine::Toggle>([&](engine::Toggle &t) {
        t.targetGraphic = box;
        t.graphic = markImage;
        t.setIsOnWithoutNotify(on);
    });
}

engine::Button *panelButton(const std::string &name, GameObject *parent, const WidgetPlace &at,
                            const std::string &text) {
    auto *go = GameObject::create(name, parent);
    placeWidget(go, at);
    auto *img = backdrop(go, kButtonBlue);
    caption(name + "Caption", go, at.size, text, 18);
    return go->addComponentWith<engine::Button>([&](engine::Button &b) { b.targetGraphic = img; });
}

engine::TouchButton *panelTouchButton(const std::string &name, GameObject *parent, const WidgetPlace &at,
                                      const std::string &text) {
    auto *go = GameObject::create(name, parent);
    placeWidget(go, at);
    backdrop(go, engine::Color{1.0f, 1.0f, 1.0f, 0.35f});
    caption(name + "Caption", go, at.size, text, 64);
    auto *b = go->addComponent<engine::TouchButton>();
    b->buttonName = name;
    return b;
}

namespace {
// Whether world +x runs to the left of the screen in the view the player looks through.
bool largerXIsScreenLeft() {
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
    const glm::vec3 a = cam->worldToScreenPoint(glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 b = cam->worldToScreenPoint(glm::vec3(1.0f, 1.0f, 0.0f));
    return b.x < a.x;
}

// "Move left" walks the keeper towards larger x.
void walkKeeper(bool towardsScreenLeft) {
    const bool towardsLargerX = towardsScreenLeft == largerXIsScreenLeft();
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

void bindKeeperArrows(engine::TouchButton *screenLeft, engine::TouchButton *screenRight) {
    game::WidgetBinding::onPress(screenLeft, [] { walkKeeper(true); });
    game::WidgetBinding::onPress(screenRight, [] { walkKeeper(false); });
    auto *keys = GameObject::create("KeeperKeys")->addComponent<game::KeyFingers>();
    keys->bind("left", screenLeft);
    keys->bind("right", screenRight);
}

} // namespace scenes
