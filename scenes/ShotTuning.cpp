/*
 * Puts together the shot tuning screen: the keeper stage and its recorders, then a canvas with the
 * shot feedback and two columns of controls. Column hands out rows from the top down; the widgets
 * it returns are stored in fields of the debug components and bound to their methods through
 * onFloat, onBool and onClick. Those wrappers hold a Ref, so a widget that outlives its component
 * does nothing. A backing board takes its height from its column's final y, so it is fitted only
 * after the last row is in.
 */
#include "scenes/ShotTuning.h"

#include "engine/core/GameObject.h"
#include "engine/input/TouchButton.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIKit.h"
#include "engine/ui/Widgets.h"
#include "game/shot/DemoShoot.h"
#include "game/tools/DebugPanels.h"
#include "game/tools/DemoDrivers.h"
#include "game/tools/ReplayTool.h"
#include "game/tools/WidgetBinding.h"
#include "scenes/KeeperDemoKit.h"
#include "scenes/ShotFeedback.h"

#include <functional>
#include <string>

namespace scenes {
namespace {
using engine::GameObject;
using game::WidgetBinding;

/// Lays a panel's rows out from the top of one screen column: caption, control, value label.
struct Column {
    GameObject *parent = nullptr;
    float x = 0.0f;       ///< left edge, canvas units from the anchor
    float anchorX = 0.0f; ///< 0: left edge of the screen, 1: right edge
    // Top of the next free row, negative downwards; it is lowered as rows are added, so the order
    // of calls is the order on screen.
    float y = -20.0f;
    static constexpr float kRow = 32.0f;

    // dx and width read left to right in both columns. Adding width * anchorX turns the left edge
    // into the pivot's position: in the right column x = -300 and width = 245 give -55, so the
    // widget spans -300 to -55 from the screen's right edge.
    WidgetPlace at(float dx, float width, float height = 26.0f) const {
        // The pivot sits at the anchor: the top-left corner on the left column, the top-right one
        // on the right column.
        return {{anchorX, 1.0f}, {x + dx + width * anchorX, y}, {width, height}};
    }
    void title(const std::string &name, const std::string &text) {
        panelLabel(name, parent, at(0.0f, 300.0f), text, 20);
        y -= kRow;
    }
    // Measured from x, the caption takes 0 to 110, the slider 115 to 245 and the value label 252
    // to 332. The value label is made in any case; null for value only means that the caller gets
    // no pointer to it.
    engine::Slider *slider(const std::string &name, const std::string &caption, engine::Text **value,
                           float minValue = 0.0f, float maxValue = 1.0f, bool whole = false) {
        panelLabel(name + "Caption", parent, at(0.0f, 110.0f), caption, 16);
        engine::Slider *s = panelSlider(name, parent, at(115.0f, 130.0f, 22.0f), minValue, maxValue, whole);
        engine::Text *v = panelLabel(name + "Value", parent, at(252.0f, 80.0f), "", 16);
        if (value)
            *value = v;
        y -= kRow;
        return s;
    }
    engine::Toggle *toggle(const std::string &name, const std::string &caption, bool on) {
        engine::Toggle *t = panelToggle(name, parent, at(0.0f, 245.0f), caption, on);
        y -= kRow;
        return t;
    }
    // With advance false, y stays put and the next button lands on the same row: width 120 at dx 0
    // and again at dx 125 fill the usual 245. A button row takes 36 units instead of 32.
    engine::Button *button(const std::string &name, const std::string &caption, float dx = 0.0f,
                           float width = 245.0f, bool advance = true) {
        engine::Button *b = panelButton(name, parent, at(dx, width, 28.0f), caption);
        if (advance)
            y -= kRow + 4.0f;
        return b;
    }
};

// Binds a float value to a panel's member function. The lambda keeps a Ref, not the raw pointer,
// and asks it on each change, so a change that arrives after the panel was destroyed is dropped.
// onBool and onClick work the same way.
template <class P, class Fn> std::function<void(float)> onFloat(P *panel, Fn fn) {
    engine::Ref<P> ref(panel);
    return [ref, fn](float v) {
        if (P *p = ref.get())
            (p->*fn)(v);
    };
}

template <class P, class Fn> std::function<void(bool)> onBool(P *panel, Fn fn) {
    engine::Ref<P> ref(panel);
    return [ref, fn](bool v) {
        if (P *p = ref.get())
            (p->*fn)(v);
    };
}

template <class P, class Fn> std::function<void()> onClick(P *panel, Fn fn) {
    engine::Ref<P> ref(panel);
    return [ref, fn] {
        if (P *p = ref.get())
            (p->*fn)();
    };
}

void buildShotPanels(GameObject *canvas) {
    auto *root = GameObject::create("ShotPanels", canvas);
    root->addComponent<engine::UIRect>()->stretchToParent();
    // opaque boards behind the two columns (sized once their rows are laid out), so that no
    // label sits on the moving picture
    GameObject *leftBoard = engine::uikit::panel("LeftBoard", root, {});
    GameObject *rightBoard = engine::uikit::panel("RightBoard", root, {});
    // x is the column's left edge and bottom the y its height is taken from. The board stands out
    // 10 units on either side: x = 20 and width = 325 give a board from 10 to 355. It relies on
    // uikit::panel having put a UIRect and an Image on the object.
    auto fitBoard = [](GameObject *board, float anchorX, float x, float width, float bottom) {
        auto *r = board->getComponent<engine::UIRect>();
        r->place({anchorX, 1.0f}, {x - 10.0f + (width + 20.0f) * anchorX, -6.0f}, {width + 20.0f, -bottom});
        board->getComponent<engine::Image>()->raycastTarget = false;
    };
    Column col{root, 20.0f, 0.0f};

    // ---- ShootDebug ----
    col.title("TitleShootDebug", "Flick");
    engine::Text *speedLabel = nullptr, *ballZLabel = nullptr, *ballXLabel = nullptr, *limitLabel = nullptr;
    engine::Slider *speed = col.slider("SliderVelocityZ", "Speed z", &speedLabel);
    engine::Slider *ballZ = col.slider("SliderBallZ", "Ball z", &ballZLabel);
    engine::Slider *ballX = col.slider("SliderBallX", "Ball x", &ballXLabel);
    engine::Slider *limit = col.slider("SliderBallControlLimit", "Control", &limitLabel);
    // The setup lambda takes the locals by reference, so it has to run within this call, and the
    // widgets must exist before it.
    auto *shootDebug = root->addComponentWith<game::ShootDebug>([&](game::ShootDebug &d) {
        d._sliderVelocityZ = speed;
        d._labelSpeedZ = speedLabel;
        d._sliderBallZ = ballZ;
        d._labelBallZ = ballZLabel;
        d._sliderBallX = ballX;
        d._labelBallX = ballXLabel;
        d._sliderBallControlLimit = limit;
        d._labelBallControlLimit = limitLabel;
    });
    WidgetBinding::onValueChanged(speed, onFloat(shootDebug, &game::ShootDebug::OnChange_SlideSpeedZ));
    WidgetBinding::onValueChanged(ballZ, onFloat(shootDebug, &game::ShootDebug::OnChange_SliderBallZ));
    WidgetBinding::onValueChanged(ballX, onFloat(shootDebug, &game::ShootDebug::OnChange_SliderBallX));
    WidgetBinding::onValueChanged(limit,
                                  onFloat(shootDebug, &game::ShootDebug::OnChange_SliderBallControlLimit));

    // ---- ShootAIDebug ----
    col.y -= 8.0f;
    col.title("TitleShootAIDebug", "Computer shot");
    engine::Text *dirLabel = nullptr, *curveRangeLabel = nullptr, *yMidLabel = nullptr, *yEndLabel = nullptr;
    engine::Slider *direction =
        col.slider("SliderShootDirection", "Side L/R/Both", &dirLabel, 0.0f, 2.0f, true);
    // No label pointer is kept for this slider or the next, so nothing here writes their value
    // labels.
    engine::Slider *curveLevel = col.slider("SliderCurveLevel", "Curve level", nullptr);
    engine::Slider *difficulty = col.slider("SliderDifficulty", "Difficulty", nullptr);
    engine::Slider *curveRange = col.slider("SliderCurveRange", "Bend", &curveRangeLabel);
    // The player cannot drag this one and no handler is bound to it; ShootAIDebug receives it as
    // _sliderCurveRange.
    curveRange->interactable = false;
    engine::Slider *yMiddle = col.slider("SliderYMiddle", "y middle", &yMidLabel);
    engine::Slider *yEnd = col.slider("SliderYEnd", "y end", &yEndLabel);
    engine::Toggle *userFlick = col.toggle("ToggleTestForceGKAI", "Player may flick", false);
    engine::Button *shoot = col.button("ButtonShoot", "Computer shoots");
    auto *aiDebug = root->addComponentWith<game::ShootAIDebug>([&](game::ShootAIDebug &d) {
        d._labelCurve = curveRangeLabel;
        d._labelYMiddle = yMidLabel;
        d._labelYEnd = yEndLabel;
        d._sliderCurveRange = curveRange;
    });
    // Set without notifying, and before the handler is bound, so the label has to be written by
    // hand to agree with position 2.
    direction->setValueWithoutNotify(2.0f);
    dirLabel->text = "Both";
    {
        engine::Ref<game::ShootAIDebug> ref(aiDebug);
        engine::Ref<engine::Text> label(dirLabel);
        WidgetBinding::onValueChanged(direction, [ref, label](float v) {
            // The slider moves in whole steps, so the cast loses nothing: 0 is Left, 1 is Right, 2
            // is Both. Panel and label have separate Refs, so either can be gone without stopping
            // the other.
            const int i = static_cast<int>(v);
            if (game::ShootAIDebug *p = ref.get())
                p->onValueChanged_PopupShootDirection(i);
            if (engine::Text *t = label.get())
                t->text = i == 0 ? "Left" : i == 1 ? "Right" : "Both";
        });
    }
    WidgetBinding::onValueChanged(curveLevel, onFloat(aiDebug, &game::ShootAIDebug::onChange_CurveLevel));
    WidgetBinding::onValueChanged(difficulty, onFloat(aiDebug, &game::ShootAIDebug::onChange_Difficulty));
    WidgetBinding::onValueChanged(yMiddle, onFloat(aiDebug, &game::ShootAIDebug::onChange_yMiddle));
    WidgetBinding::onValueChanged(yEnd, onFloat(aiDebug, &game::ShootAIDebug::onChange_yEnd));
    WidgetBinding::onValueChanged(userFlick, onBool(aiDebug, &game::ShootAIDebug::onChange_TestForceGKAI));
    WidgetBinding::onClick(shoot, onClick(aiDebug, &game::ShootAIDebug::OnClick_Shoot));
    // Moves the handle to the middle without running onChange_Difficulty, although that handler is
    // already bound.
    difficulty->setValueWithoutNotify(0.5f);
    // After the rows above col.y is -480, so bottom is -476 and the board reaches from -6 to -482,
    // 10 units below the last button's lower edge at -472.
    fitBoard(leftBoard, 0.0f, col.x, 325.0f, col.y + 4.0f);

    // ---- GKDebug ----
    Column right{root, -300.0f, 1.0f};
    right.title("TitleGKDebug", "Keeper");
    engine::Text *predictLabel = nullptr, *levelLabel = nullptr;
    engine::Slider *predict = right.slider("SliderPredictFactor", "Head start", &predictLabel);
    engine::Slider *level = right.slider("SliderLevelGK", "Level", &levelLabel);
    auto *gkDebug = root->addComponentWith<game::GKDebug>([&](game::GKDebug &d) {
        d._labelPredictFactor = predictLabel;
        d._sliderPredictFactor = predict;
        d._labelLevelGK = levelLabel;
        d._sliderLevelGK = level;
    });
    WidgetBinding::onValueChanged(predict, onFloat(gkDebug, &game::GKDebug::onValueChange_PredictFactor));
    WidgetBinding::onValueChanged(level, onFloat(gkDebug, &game::GKDebug::onValueChanged_LevelGK));

    // ---- GKHorizontalFlyDebug ----
    right.y -= 8.0f;
    right.title("TitleGKHorizontalFlyDebug", "Steered keeper");
    engine::Toggle *beKeeper = right.toggle("ToggleBeGoalKeeper", "I keep goal", false);
    engine::Text *flyLabel = nullptr;
    engine::Slider *fly = right.slider("SliderGKDeltaDistance", "Fly", &flyLabel);
    // The arrows hang on the canvas itself, in its bottom corners, and take no row of a column.
    engine::TouchButton *gkLeft =
        panelTouchButton("GKLeft", canvas, {{0.0f, 0.0f}, {95.0f, 95.0f}, {150.0f, 150.0f}}, "<");
    engine::TouchButton *gkRight =
        panelTouchButton("GKRight", canvas, {{1.0f, 0.0f}, {-95.0f, 95.0f}, {150.0f, 150.0f}}, ">");
    gkLeft->gameObject()->setActive(false);
    gkRight->gameObject()->setActive(false);
    shoot->gameObject()->setActive(false);
    auto *flyDebug = root->addComponentWith<game::GKHorizontalFlyDebug>([&](game::GKHorizontalFlyDebug &d) {
        d._sliderGKDeltaDistance = fly;
        d._labelGKDeltaDistance = flyLabel;
        d._buttonGKLeft = gkLeft->gameObject();
        d._buttonGKRight = gkRight->gameObject();
        d._buttonShoot = shoot->gameObject();
    });
    WidgetBinding::onValueChanged(beKeeper,
                                  onBool(flyDebug, &game::GKHorizontalFlyDebug::OnToggle_BeGoalKeeper));
    WidgetBinding::onValueChanged(
        fly, onFloat(flyDebug, &game::GKHorizontalFlyDebug::onValueChange_GKDeltaDistance));
    bindKeeperArrows(gkLeft, gkRight);

    // ---- turns, wall, replay, automatic computer shot ----
    right.y -= 8.0f;
    right.title("TitleTurn", "Turn");
    engine::Button *newRandom = right.button("ButtonNewTurnRandom", "New spot", 0.0f, 120.0f, false);
    engine::Button *newSame = right.button("ButtonNewTurnSame", "Same spot", 125.0f, 120.0f);
    // Created on, but setIsWallKick runs only when the toggle changes; nothing is sent for the
    // starting state.
    engine::Toggle *wall = right.toggle("ToggleWall", "Wall", true);
    engine::Button *replay = right.button("ButtonReplay", "Replay", 0.0f, 120.0f, false);
    engine::Button *stop = right.button("ButtonStopReplay", "Stop", 125.0f, 120.0f);
    engine::Toggle *autoShoot = right.toggle("ToggleAutoShoot", "Computer shoots by itself", false);
    // right.y is now -396, so the board is 392 high; x = -300 and width = 290 put its right side
    // exactly on the screen's edge.
    fitBoard(rightBoard, 1.0f, right.x, 290.0f, right.y + 4.0f);

    // DemoShoot is looked up through share on each press instead of being captured, so the button
    // follows whichever instance is set there and does nothing when there is none.
    WidgetBinding::onClick(newRandom, [] {
        if (game::DemoShoot *d = game::DemoShoot::share.get())
            d->OnClick_NewTurnRandomPosition();
    });
    WidgetBinding::onClick(newSame, [] {
        if (game::DemoShoot *d = game::DemoShoot::share.get())
            d->OnClick_NewTurnSamePosition();
    });
    WidgetBinding::onValueChanged(wall, [](bool on) {
        if (game::DemoShoot *d = game::DemoShoot::share.get())
            d->setIsWallKick(on);
    });
    auto *tool = root->addComponent<game::ReplayTool>();
    WidgetBinding::onClick(replay, onClick(tool, &game::ReplayTool::OnClick_Replay));
    WidgetBinding::onClick(stop, onClick(tool, &game::ReplayTool::OnClick_StopReplay));

    // Created last: its end-of-first-frame settings follow the steered keeper's own start.
    auto *demoAI =
        GameObject::create("DemoShootAI")->addComponentWith<game::DemoShootAI>([](game::DemoShootAI &d) {
            // Agrees with the "Computer shoots by itself" toggle, which is created off.
            d.forceShootByAI = false;
        });
    WidgetBinding::onValueChanged(autoShoot, onBool(demoAI, &game::DemoShootAI::setAutoShoot));
}
} // namespace

void buildShotTuning() {
    // The stage comes first because the recorders need its keeper.
    const KeeperStage stage = buildKeeperStage(kShotTuningBallControlLimit);
    addShotRecorders(stage.keeper);
    auto *canvas = buildCanvas("ShotTuningCanvas");
    // the flick panel plays the net and wall sounds itself
    buildShotFeedback(canvas, false)->hitSounds = false;
    buildShotPanels(canvas);
}

} // namespace scenes
