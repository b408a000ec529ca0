#include "scenes/Hurdles.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/Figure.h"
#include "engine/renderdata/Material.h"
#include "engine/renderdata/MeshRenderer.h"
#include "game/menus/Competition.h"
#include "game/menus/SoundManager.h"
#include "game/modes/Hurdles.h"
#include "game/modes/Penalty.h"
#include "game/modes/ShotEngineStage.h"
#include "game/modes/SimpleMatchLogic.h"
#include "game/shot/GoalDetermine.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/Shoot.h"
#include "scenes/Duel.h"
#include "scenes/KeeperDemoKit.h"
#include "scenes/LevelMenu.h"
#include "scenes/Penalty.h"
#include "scenes/SceneUI.h"
#include "scenes/ScoreBoard.h"
#include "scenes/SetPieceAds.h"
#include "scenes/SetPiecePause.h"
#include "scenes/prefabs/SetPiecePrefabs.h"
#include "scenes/prefabs/Stadium.h"

#include <cmath>
#include <string>
#include <vector>

namespace scenes {

// The table is built at the first call and lives until the program ends, so the reference may be
// kept. The points asked for must be within reach of five shots: level 10 asks for 6 and both its
// targets give 3, so two hits are enough.
const std::vector<HurdleLevel>& hurdleLevels() {
    // Spot, keeper glide rate, targets (x, y, size, points), fixed obstacles (x, z, width,
    // height) and obstacles that take a random side. Each level moves the spot back, shrinks the
    // targets, quickens the keeper or adds obstacles.
    static const std::vector<HurdleLevel> levels = {
        {0, {0.0f, -18.0f}, 0.02f, 1, {{-2.2f, 0.7f, 1.4f, 1}, {2.2f, 0.7f, 1.4f, 1}}, {}, 0},
        {1, {0.0f, -18.0f}, 0.02f, 1, {{-2.3f, 0.8f, 1.3f, 1}, {2.3f, 0.8f, 1.3f, 1}}, {}, 0},
        {2,
         {-3.0f, -19.0f},
         0.04f,
         2,
         {{-2.3f, 1.2f, 1.2f, 1}, {2.3f, 1.2f, 1.2f, 1}},
         {{0.0f, -9.0f, 1.2f, 1.0f}},
         0},
        {3,
         {3.0f, -20.0f},
         0.06f,
         2,
         {{-2.6f, 1.6f, 1.0f, 1}, {2.6f, 0.6f, 1.0f, 1}},
         {{-1.5f, -9.0f, 1.2f, 1.1f}, {1.5f, -9.0f, 1.2f, 1.1f}},
         0},
        {4,
         {0.0f, -21.0f},
         0.08f,
         3,
         {{-2.7f, 1.8f, 0.9f, 1}, {2.7f, 1.8f, 0.9f, 2}},
         {{-1.8f, -9.0f, 1.0f, 1.2f}, {1.8f, -9.0f, 1.0f, 1.2f}},
         1},
        {5,
         {-5.0f, -22.0f},
         0.10f,
         3,
         {{-2.8f, 1.9f, 0.8f, 2}, {2.8f, 0.5f, 0.8f, 1}},
         {{-2.0f, -9.0f, 1.0f, 1.2f}, {0.5f, -9.0f, 1.0f, 1.2f}, {2.5f, -11.0f, 1.0f, 1.2f}},
         1},
        {6,
         {5.0f, -23.0f},
         0.12f,
         4,
         {{-2.9f, 1.9f, 0.8f, 2}, {2.9f, 1.9f, 0.8f, 2}},
         {{-2.2f, -9.0f, 1.0f, 1.3f}, {0.0f, -10.0f, 1.0f, 1.3f}, {2.2f, -9.0f, 1.0f, 1.3f}},
         1},
        {7,
         {0.0f, -24.0f},
         0.15f,
         4,
         {{-2.9f, 2.0f, 0.7f, 2}, {2.9f, 2.0f, 0.7f, 2}},
         {{-2.5f, -9.0f, 1.0f, 1.3f},
          {-0.8f, -9.0f, 1.0f, 1.3f},
          {0.8f, -9.0f, 1.0f, 1.3f},
          {2.5f, -9.0f, 1.0f, 1.3f}},
         2},
        {8,
         {-6.0f, -25.0f},
         0.18f,
         5,
         {{-3.0f, 2.0f, 0.6f, 2}, {3.0f, 2.0f, 0.6f, 3}},
         {{-2.5f, -9.0f, 1.0f, 1.4f},
          {-0.8f, -9.5f, 1.0f, 1.4f},
          {0.8f, -9.5f, 1.0f, 1.4f},
          {2.5f, -9.0f, 1.0f, 1.4f}},
         2},
        {9,
         {6.0f, -26.0f},
         0.21f,
         5,
         {{-3.05f, 2.05f, 0.55f, 3}, {3.05f, 2.05f, 0.55f, 2}},
         {{-2.6f, -9.0f, 1.0f, 1.4f},
          {-0.9f, -9.0f, 1.0f, 1.4f},
          {0.9f, -9.0f, 1.0f, 1.4f},
          {2.6f, -9.0f, 1.0f, 1.4f},
          {0.0f, -12.0f, 1.2f, 1.4f}},
         2},
        {10,
         {0.0f, -28.0f},
         0.25f,
         6,
         {{-3.1f, 2.1f, 0.5f, 3}, {3.1f, 2.1f, 0.5f, 3}},
         {{-2.7f, -9.0f, 1.0f, 1.5f},
          {-0.9f, -9.0f, 1.0f, 1.5f},
          {0.9f, -9.0f, 1.0f, 1.5f},
          {2.7f, -9.0f, 1.0f, 1.5f},
          {-1.5f, -12.0f, 1.2f, 1.5f},
          {1.5f, -12.0f, 1.2f, 1.5f}},
         2},
    };
    return levels;
}

namespace {

using engine::GameObject;
using engine::MeshRenderer;
using engine::PrimitiveMesh;

/// Lets the finger flick once the shot camera has settled.
class HurdleTouchOn : public engine::Component {
public:
    void start() override { startRoutine(later()); }

private:
    engine::Routine later() {
        // The Shoot instance is looked up after the wait, not before it, so the pointer is fresh
        // when used; without an instance nothing happens.
        co_await engine::wait::seconds(0.5);
        if (game::Shoot* s = game::Shoot::share.get())
            s->enableTouch();
    }
};

/// Says how each shot of a level went, in a banner over the pitch for a moment: a shot that
/// touched no target says so (a hit also lights its target and counts its points).
class HurdleShotBanner : public engine::Component {
public:
    engine::Ref<engine::GameObject> banner;
    engine::Ref<engine::Text> line;
    static constexpr float kShownSeconds = 1.5f;

    void start() override {
        kick_ = game::Shoot::EventShoot.subscribe([this] {
            pointsAtKick_ = game::LevelTarget::PerfectShot;
            kicked_ = true;
        });
        finish_ = game::GoalDetermine::EventFinishShoot.subscribe([this](bool, game::Area) {
            if (!kicked_)
                return;
            kicked_ = false;
            const int gained = game::LevelTarget::PerfectShot - pointsAtKick_;
            show(gained > 0 ? "TARGET HIT: +" + std::to_string(gained) : std::string("MISSED: NO TARGET"));
        });
    }
    void onDestroy() override {
        kick_.reset();
        finish_.reset();
    }

private:
    void show(const std::string& what) {
        if (line)
            line->text = what;
        if (banner)
            banner->setActive(true);
        TB_TRACE("HurdleShotBanner", {"text", engine::Trace::v(what)});
        stopRoutine(hide_);
        hide_ = startRoutine(hideLater());
    }
    engine::Routine hideLater() {
        co_await engine::wait::realSeconds(kShownSeconds);
        if (banner)
            banner->setActive(false);
    }
    engine::Subscription kick_, finish_;
    engine::RoutineHandle hide_;
    int pointsAtKick_ = 0;
    bool kicked_ = false;
};

/// Puts the kicker behind and to the left of the ball whenever a turn is prepared.
class KickerStance : public engine::Component {
public:
    // Set by the scene builder after the component has been added. While it is empty, place()
    // leaves the kicker where he is.
    engine::Ref<engine::Transform> ball;
    void start() override {
        // Placed once directly, so that the first stance does not depend on a turn event arriving
        // after the subscription below.
        place();
        sub_ = game::Shoot::EventDidPrepareNewTurn.subscribe([this] { place(); });
    }
    // The subscribed lambda holds this component's address, so it has to be dropped before the
    // component goes away.
    void onDestroy() override { sub_.reset(); }

private:
    // Works in the ground plane, from the ball towards the middle of the goal at the origin. For a
    // ball at (0, -18) toGoal is (0, 0, 1) and side is (1, 0, 0), which puts the kicker at x =
    // -0.8, z = -19.1, facing 25 degrees.
    void place() {
        engine::Transform* b = ball.get();
        if (!b)
            return;
        const glm::vec3 p = b->position();
        // Needs a ball away from x = z = 0, because a zero vector has no direction to normalize.
        const glm::vec3 toGoal = glm::normalize(glm::vec3(-p.x, 0.0f, -p.z));
        const glm::vec3 side(toGoal.z, 0.0f, -toGoal.x);
        // The height is set to 0 whatever the ball's height, so the kicker's feet stay on the
        // ground.
        transform()->setPosition(glm::vec3(p.x, 0.0f, p.z) - 1.1f * toGoal - 0.8f * side);
        // atan2 takes x first because a yaw of 0 looks along +z, towards the goal. The extra 25
        // degrees turn him in towards the ball, which lies ahead and to his right.
        transform()->setEulerAngles(
            glm::vec3(0.0f, glm::degrees(std::atan2(toGoal.x, toGoal.z)) + 25.0f, 0.0f));
    }
    engine::Subscription sub_;
};

// Each call makes a new material, so changing one returned here does not recolour objects made
// with another call.
engine::MaterialPtr material(const char* name, engine::Color c, const char* shader = "Standard") {
    auto m = engine::Material::create(shader, c);
    m->name = name;
    return m;
}

// The size goes into the local scale, so a collider added to the box afterwards is measured in
// multiples of that size, not in metres. A null parent puts the box at the top level, and a null
// material leaves the renderer as it was created.
GameObject* box(const std::string& name, GameObject* parent, const glm::vec3& pos, const glm::vec3& size,
                const engine::MaterialPtr& mat) {
    auto* go = GameObject::create(name, parent);
    go->transform()->setLocalPosition(pos);
    go->transform()->setLocalScale(size);
    auto* r = go->addComponent<MeshRenderer>();
    r->mesh = PrimitiveMesh::Box;
    if (mat)
        r->setSharedMaterial(mat);
    return go;
}

/// The three detection planes in front of the goal, high, middle and low.
void detectionPlanes() {
    struct Plane {
        const char* tag;
        float y0, y1;
    };
    // The bands meet at 0.8 and 1.6 without a gap and together cover heights from 0 to 2.6.
    // Position and size follow from the two edges: "endmiddle" is centred at 1.2 and is 0.8 high.
    // Keep the edges joined when moving one.
    for (const Plane& p :
         {Plane{"endup", 1.6f, 2.6f}, Plane{"endmiddle", 0.8f, 1.6f}, Plane{"endlow", 0.0f, 0.8f}}) {
        auto* go = GameObject::create(std::string("Plane_") + p.tag);
        go->setTag(p.tag);
        go->transform()->setPosition({0.0f, 0.5f * (p.y0 + p.y1), -1.5f});
        auto* c = go->addComponent<engine::BoxCollider>();
        // Half a metre wider than the goal on either side, so a ball going just past the post
        // still crosses a plane.
        c->setSize({2.0f * kGoalHalfWidth + 1.0f, p.y1 - p.y0, 0.1f});
        c->setIsTrigger(true);
    }
}

/// The back net as a mesh that bulges under the ball, the goal's trigger volume that drives it,
/// and the flash over the goal mouth.
void goalNet() {
    // Three separate objects work together here: the net mesh, a trigger filling the whole goal
    // that is linked to the mesh, and a thin trigger just behind the line that is linked to the
    // flash.
    auto netMat = material("NetCords", engine::Color(0.95f, 0.95f, 0.95f, 1.0f), "Unlit/Color");
    auto* netGo = GameObject::create("NetMesh");
    netGo->transform()->setPosition({0.0f, 0.0f, kGoalDepth - 0.35f});
    auto* net = netGo->addComponent<game::NetMesh>();
    net->material = netMat;
    net->columns = 19;
    net->rows = 9;
    // Columns and rows are set before this call, which makes the mesh from the goal's width and
    // height. The normals are replaced after it, as there are none to loop over earlier.
    net->build(2.0f * kGoalHalfWidth, kGoalHeight);
    // The net faces away from the pitch: a ball that has gone past its rest place pulls it along.
    for (auto& n : net->normals)
        n = glm::vec3(0.0f, 0.0f, 1.0f);

    auto* volume = GameObject::create("GoalVolume");
    volume->transform()->setPosition({0.0f, 0.5f * kGoalHeight, 0.5f * kGoalDepth});
    auto* trigger = volume->addComponent<engine::BoxCollider>();
    trigger->setSize({2.0f * kGoalHalfWidth, kGoalHeight, kGoalDepth});
    // A trigger reports the ball without stopping it; a solid volume would close the goal mouth.
    trigger->setIsTrigger(true);
    volume->addComponent<game::Goal_Script>()->red = net;

    auto flashMat = material("NetFlash", engine::Color(1.0f, 0.9f, 0.2f, 0.35f), "Transparent/Diffuse");
    flashMat->setTransparent(true);
    auto* flashTrigger = GameObject::create("NetFlashTrigger");
    flashTrigger->transform()->setPosition({0.0f, 0.5f * kGoalHeight, 0.3f});
    auto* ft = flashTrigger->addComponent<engine::BoxCollider>();
    ft->setSize({2.0f * kGoalHalfWidth, kGoalHeight, 0.2f});
    ft->setIsTrigger(true);
    // Kept outside the trigger's object, so switching the flash off does not switch off the
    // trigger that refers to it. It stands 0.05 behind the net mesh and starts hidden.
    auto* capsule = box("NetFlash", nullptr, {0.0f, 0.5f * kGoalHeight, kGoalDepth - 0.3f},
                        {2.0f * kGoalHalfWidth, kGoalHeight, 0.05f}, flashMat);
    capsule->setActive(false);
    flashTrigger->addComponent<game::net_Effect>()->myCapsule = capsule;
}

// Collects the HUD objects that are made early and handed to every target much later. The pointers
// own nothing.
struct HudRefs {
    engine::Text* required = nullptr;
    engine::Text* points = nullptr;
    engine::Text* status = nullptr;
    GameObject* nextButtons = nullptr;
};

} // namespace

void buildHurdles() {
    using namespace ui;
    // The level manager comes first: its first frame shows the layout (and its ball spot) before
    // the ball prepares its first shot.
    auto* managerGo = GameObject::create("Level_manager");
    auto* manager = managerGo->addComponent<game::Level_manager>();

    buildSetPiecePitch();
    buildStadium(setPieceStadiumFrame(), chosenStadiumLook());
    const GoalRig goal = buildGoal();
    const BallRig ball = buildBall(goal, kDuelBallControlLimit, attachShootAI);
    const CameraRig cams = buildShotCameras(ball.ball->transform());
    const KeeperRig keeper = buildKeeper(goal, "Brazil", cams.backCameraRig);
    auto* jump = keeper.keeper->addComponent<game::MyKeeperJump>();
    jump->target = ball.target->transform();
    auto* rays = ball.ball->addComponent<game::Ball_RAycast>();
    rays->playerkeeper = keeper.keeper;
    rays->distance = 6.0f;
    rays->layerMask = ~((1 << kLayerBall) | (1 << kLayerSwipeCatcher));
    detectionPlanes();
    goalNet();

    // The visible ball's follower: the shot camera follows the kicked ball.
    auto* follower = GameObject::create("VisibleBall");
    auto* kick = follower->addComponent<game::My_ballkick>();
    kick->football = ball.ball->transform();
    kick->V = glm::vec3(0.0f);

    // The player's kicker beside the ball: he strikes at the flick, which also retires the hint.
    auto* kicker = GameObject::create("Userplayer");
    addKickerClips(kicker);
    if (auto* fig = kicker->getComponent<engine::Figure>()) {
        fig->shirtColor = {0.1f, 0.3f, 0.85f, 1.0f};
        fig->shirtNumber = 9;
        fig->numberTexture = "Numbers/9";
    }
    auto* kick2 = kicker->addComponent<game::Panelty_kick>();
    kick2->strikeOnFlick = true;
    kick2->ball = ball.ball;
    kick2->intersection = ball.target;
    kick2->goalKeeper = keeper.keeper;
    auto* run = kicker->addComponent<game::KickerRunUp>();
    run->ball = ball.ball->transform();
    run->clipName = "shoot";
    run->arriveAt = 0.3f;
    // Stands behind and to the left of the ball once the level has put the ball on its spot.
    kicker->addComponent<KickerStance>()->ball = ball.ball->transform();

    GameObject::create("SoundManager")->addComponent<game::SoundManager>();
    GameObject::create("TouchOn")->addComponent<HurdleTouchOn>();

    // ---- UI ----
    auto* canvasGo = canvas("HurdleCanvas");
    auto* hud = canvas("HurdleHud", canvasGo);
    scoreBoard(hud, "HurdleHudBoard");
    const int level = game::Level_manager::levelNum;
    label("LevelName", hud, {0.0f, 1.0f}, {140.0f, -40.0f}, {240.0f, 44.0f},
          level > 0 ? "Level " + std::to_string(level) : "Practice", 32, engine::TextAlignment::MiddleLeft)
        ->gameObject()
        ->addComponent<game::Level_name>();
    label("PointsLabel", hud, {0.0f, 1.0f}, {140.0f, -90.0f}, {200.0f, 40.0f}, "Points", 26,
          engine::TextAlignment::MiddleLeft);
    HudRefs refs;
    refs.points = label("TotalShots", hud, {0.0f, 1.0f}, {260.0f, -90.0f}, {60.0f, 40.0f}, "0", 30);
    label("OfLabel", hud, {0.0f, 1.0f}, {310.0f, -90.0f}, {40.0f, 40.0f}, "/", 30);
    refs.required = label("RequireShots", hud, {0.0f, 1.0f}, {360.0f, -90.0f}, {60.0f, 40.0f}, "0", 30);
    label("ShotLabel", hud, {0.5f, 1.0f}, {-40.0f, -40.0f}, {120.0f, 40.0f}, "Shot", 28);
    engine::Text* turn = label("CountTurn", hud, {0.5f, 1.0f}, {40.0f, -40.0f}, {60.0f, 40.0f}, "1", 32);
    turn->text = std::to_string(game::SimpleMatchLogic::_count + 1);
    refs.status = label("StatusText", hud, {0.5f, 1.0f}, {0.0f, -100.0f}, {600.0f, 60.0f}, "", 44);

    auto* hint = label("FlickHint", hud, {0.5f, 0.0f}, {0.0f, 190.0f}, {600.0f, 50.0f},
                       "Swipe up across the ball", 30);
    hint->gameObject()->addComponent<game::FlickTutorial>();

    auto* instructionPanel = panel("Instruction", canvasGo, {0.5f, 0.5f}, {0.0f, 60.0f}, {640.0f, 260.0f},
                                   engine::Color{0.05f, 0.1f, 0.2f, 0.9f});
    label("InstructionText", instructionPanel, {0.5f, 1.0f}, {0.0f, -70.0f}, {600.0f, 100.0f},
          "Five shots: hit the targets past the keeper\nand the walls to reach the level's points.", 26);
    auto* ins = instructionPanel->addComponent<game::instruction>();
    engine::Ref<game::instruction> insRef(ins);
    button("InstructionOk", instructionPanel, {0.5f, 0.0f}, {0.0f, 50.0f}, {200.0f, 64.0f}, "OK", [insRef] {
        if (game::instruction* i = insRef.get())
            i->INs();
    });

    // Shown once the level's points are reached.
    // The next level goes through the competition flow (a fresh level one number up).
    auto* flow = GameObject::create("FriendlyMatch")->addComponent<game::FriendlyMatch>();
    engine::Ref<game::FriendlyMatch> flowRef(flow);
    refs.nextButtons = canvas("NextButtons", canvasGo);
    button("NextLevelButton", refs.nextButtons, {1.0f, 0.0f}, {-150.0f, 70.0f}, {240.0f, 80.0f}, "Next level",
           [flowRef] {
               if (game::FriendlyMatch* f = flowRef.get())
                   f->NextMatch();
           });
    refs.nextButtons->setActive(false);

    auto* finish = panel("FinishLevel", canvasGo, {0.5f, 0.5f}, {0.0f, 0.0f}, {560.0f, 320.0f},
                         engine::Color{0.05f, 0.1f, 0.2f, 0.88f});
    label("FinishText", finish, {0.5f, 1.0f}, {0.0f, -70.0f}, {500.0f, 70.0f}, "Level over", 48);
    auto* retry = button("RetryButton", finish, {0.5f, 0.0f}, {-130.0f, 70.0f}, {220.0f, 80.0f}, "Retry",
                         [] { game::Level_manager::RetryLevel(); });
    auto* menu = button("MenuButton", finish, {0.5f, 0.0f}, {130.0f, 70.0f}, {220.0f, 80.0f}, "Menu", [] {
        // the level is over: coming back starts it fresh
        game::FriendlyMatch::ResetValues();
        engine::Time::setTimeScale(1.0f);
        engine::SceneManager::loadScene(engine::SceneRegistry::has("MainMenu") ? "MainMenu"
                                                                               : "soccer hurdles");
    });
    finish->setActive(false);
    // The banner top right, the level button just under it; the ball and the hint are below.
    placeSetPieceAds(canvasGo, platform::AdPosition::TopRight, finish,
                     {retry->getComponent<engine::Button>(), menu->getComponent<engine::Button>()});

    // How the last shot went, over the pitch, clear of every button and under the level's status
    // line ("Congratulation"), which can show at the same moment.
    auto* shotBanner = panel("ShotBanner", canvasGo, {0.5f, 0.5f}, {0.0f, 130.0f}, {480.0f, 80.0f},
                             engine::Color{0.05f, 0.1f, 0.2f, 0.85f});
    shotBanner->getComponent<engine::Image>()->raycastTarget = false;
    engine::Text* shotLine =
        label("ShotBannerText", shotBanner, {0.5f, 0.5f}, {0.0f, 0.0f}, {460.0f, 70.0f}, "", 36);
    shotBanner->setActive(false);
    auto* bannerLogic = GameObject::create("ShotBannerLogic")->addComponent<HurdleShotBanner>();
    bannerLogic->banner = shotBanner;
    bannerLogic->line = shotLine;

    // The level menu, also from inside the scene.
    auto* levelMenu = buildLevelMenu(canvasGo);
    engine::Ref<GameObject> levelMenuRef(levelMenu);
    button("LevelsButton", hud, {1.0f, 1.0f}, {-110.0f, -150.0f}, {180.0f, 64.0f}, "Levels", [levelMenuRef] {
        if (GameObject* m = levelMenuRef.get())
            m->setActive(true);
    });

    // ---- the layouts ----
    // Unlit: the boards face away from the sun and must read from 20 m.
    auto targetMat = [](int n) {
        return material(("Target" + std::to_string(n)).c_str(), {1.0f, 0.85f, 0.1f, 1.0f}, "Unlit/Texture");
    };
    auto wallMat = material("Cubewall", engine::Color(0.75f, 0.3f, 0.2f, 1.0f));
    auto arrowMat = material("Arrow", engine::Color(1.0f, 0.9f, 0.1f, 1.0f), "Unlit/Color");
    int targetCount = 0;
    for (const HurdleLevel& lv : hurdleLevels()) {
        auto* layout = GameObject::create("Level_" + std::to_string(lv.number));
        auto* spot = layout->addComponent<game::HurdleSpot>();
        spot->x = lv.spot.x;
        spot->z = lv.spot.y;
        GameObject* firstTarget = nullptr;
        for (const HurdleTarget& t : lv.targets) {
            auto mat = targetMat(targetCount++);
            auto* go = box("Target", layout, {t.x, t.y, -0.2f}, {t.size, t.size, 0.1f}, mat);
            auto* c = go->addComponent<engine::BoxCollider>();
            // Deeper than the board (0.8 m): a ball crosses up to 0.6 m in one physics step.
            c->setSize({1.0f, 1.0f, 8.0f});
            c->setIsTrigger(true);
            if (!firstTarget)
                firstTarget = go;
            auto* target = go->addComponent<game::LevelTarget>();
            target->requiredScores = lv.required;
            target->Reward = t.points;
            target->goalkeeperRate = lv.keeperRate;
            target->goalkeeper = keeper.keeper;
            target->NextButtons = refs.nextButtons;
            target->StatusText = refs.status;
            target->requireshots = refs.required;
            target->totalshots = refs.points;
            target->normal = "Textures/target";
            target->Success = "Textures/target_hit";
            target->targetMaterial = mat;
            // The textures carry the colours.
            target->normalColor = target->successColor = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
        }
        // An arrow over the pitch a little ahead of the ball points at the layout's first target.
        if (!lv.targets.empty()) {
            const glm::vec3 spotPos(lv.spot.x, 0.0f, lv.spot.y);
            const glm::vec3 ahead = spotPos + 2.5f * glm::normalize(-spotPos) + glm::vec3(0.0f, 0.5f, 0.0f);
            auto* arrow = GameObject::create("Goal_point_Arrow", layout);
            arrow->transform()->setLocalPosition(ahead);
            box("ArrowShaft", arrow, {0.0f, 0.0f, 0.3f}, {0.1f, 0.05f, 0.8f}, arrowMat);
            box("ArrowHead", arrow, {0.0f, 0.0f, 0.75f}, {0.3f, 0.05f, 0.3f}, arrowMat)
                ->transform()
                ->setLocalEulerAngles({0.0f, 45.0f, 0.0f});
            arrow->addComponent<game::Goal_point_Arrow>()->target = firstTarget;
        }
        int index = 0;
        for (const HurdleWall& w : lv.walls) {
            auto* go = box("cubewall" + std::to_string(index++), layout, {w.x, 0.5f * w.height, w.z},
                           {w.width, w.height, 0.5f}, wallMat);
            go->setTag("cubewall");
            go->addComponent<engine::BoxCollider>();
        }
        // Obstacles that stand on a random side of the middle, a little nearer the goal.
        for (int r = 0; r < lv.randomWalls; ++r) {
            auto* frame = GameObject::create("RandomWallFrame", layout);
            frame->transform()->setLocalPosition({-4.0f, 0.0f, -6.0f - 2.0f * static_cast<float>(r)});
            auto* xMax = GameObject::create("xMax", frame);
            xMax->transform()->setLocalPosition({2.0f, 0.0f, 0.0f});
            auto* xMin = GameObject::create("xMin", frame);
            xMin->transform()->setLocalPosition({6.0f, 0.0f, 0.0f});
            auto* go = box("cubewall_random", frame, {4.0f, 0.6f, 0.0f}, {0.9f, 1.2f, 0.5f}, wallMat);
            go->setTag("cubewall");
            go->addComponent<engine::BoxCollider>();
            auto* rnd = go->addComponent<game::Wall_random_position>();
            rnd->xMax = xMax->transform();
            rnd->xMin = xMin->transform();
        }
        layout->setActive(false);
        manager->levels.emplace_back(layout);
    }

    // ---- the five shots ----
    auto stage = std::make_shared<game::ShotEngineStage>();
    auto* logicGo = GameObject::create("SimpleMatchLogic");
    auto* logic = logicGo->addComponent<game::SimpleMatchLogic>();
    logic->FinishLevel = finish;
    logic->ball = ball.ball;
    logic->maxTurn = 5;
    logic->stage = stage;
    logicGo->addComponent<game::SimpleSoundLogic>()->stage = stage;
    // the level's end offers its own ways on (Next level, or Retry and Menu)
    buildSetPiecePause(canvasGo, {finish, refs.nextButtons}, {levelMenu});
}

} // namespace scenes
