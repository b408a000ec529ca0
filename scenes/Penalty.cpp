/*
 * Assembles the penalty shoot-out scene, and a smaller rig with one keeper, one ball and one
 * kicker for ShootTest. The order of building follows the wiring: the ball needs the goal, the
 * cameras need the ball, the keeper needs the goal and a camera rig, and the kickers, second
 * camera and shoot-out logic then take pointers to all of these. The scene opens with the user's
 * kicker active, while the computer's group, its camera, the keeper buttons and the result panel
 * start hidden. Both kickers get their clips from addKickerClips(), whose key and event times have
 * to agree with the run-up settings made in buildPenalty().
 */
#include "scenes/Penalty.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/input/TouchButton.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/Camera.h"
#include "engine/renderdata/Figure.h"
#include "engine/renderdata/MeshRenderer.h"
#include "game/match/Ball.h"
#include "game/match/GoalKeeperr.h"
#include "game/match/Player.h"
#include "game/match/ShootTest.h"
#include "game/menus/Competition.h"
#include "game/menus/SoundManager.h"
#include "game/modes/DuelDrivers.h"
#include "game/modes/Hurdles.h"
#include "game/modes/Penalty.h"
#include "game/modes/ShotEngineStage.h"
#include "game/modes/SimpleMatchLogic.h"
#include "game/shot/Shoot.h"
#include "scenes/KeeperDemoKit.h"
#include "scenes/SceneUI.h"
#include "scenes/ScoreBoard.h"
#include "scenes/SetPieceAds.h"
#include "scenes/SetPiecePause.h"
#include "scenes/ShootOutLogic.h"
#include "scenes/prefabs/FigurePoses.h"
#include "scenes/prefabs/MatchPrefabs.h"
#include "scenes/prefabs/SetPiecePrefabs.h"
#include "scenes/prefabs/Stadium.h"

#include <string>

namespace scenes {
namespace {

using engine::GameObject;
using engine::HumanBone;
using engine::Pose;

// The right leg is drawn back with the knee folded, the spine leans the opposite way to strike(),
// and the arms swing against each other for balance.
Pose backSwing() {
    return Pose::fromEuler({{HumanBone::RightUpperLeg, {45, 0, 0}},
                            {HumanBone::RightLowerLeg, {80, 0, 0}},
                            {HumanBone::Spine, {-8, 0, 0}},
                            {HumanBone::LeftUpperArm, {-20, 0, 35}},
                            {HumanBone::RightUpperArm, {20, 0, -35}}});
}

// Blending from backSwing() to this pose carries the right thigh from 45 to -75 degrees while the
// knee opens from 80 to 5, which makes the kick.
Pose strike() {
    return Pose::fromEuler({{HumanBone::RightUpperLeg, {-75, 0, 0}},
                            {HumanBone::RightLowerLeg, {5, 0, 0}},
                            {HumanBone::Spine, {10, 0, 0}},
                            {HumanBone::LeftUpperArm, {-30, 0, 40}},
                            {HumanBone::RightUpperArm, {30, 0, -40}}});
}

} // namespace

// Adds both the Animation and the Figure, so call it once on an object that has neither. Key times
// are fractions of the clip's length, as they run to 1.0 in clips of 0.5 and 1.4; event times are
// on the clip's own scale.
engine::Animation* addKickerClips(GameObject* kicker) {
    auto* anim = kicker->addComponent<engine::Animation>();
    auto rest = engine::AnimationClip::create("rest", 1.0f, true);
    auto shoot = engine::AnimationClip::create("shoot", 0.5f, false,
                                               {{0.0f, backSwing()}, {0.3f, strike()}, {1.0f, Pose()}});
    // Falls on the strike key: 0.3 of a 0.5 clip is 0.15. Move one and the other has to follow, or
    // the event no longer meets the foot's swing.
    shoot->addEvent(0.15f, "Mykick");
    // Four alternating strides fill the first 0.54 of the clip as the run-up; the back swing and
    // strike follow at 0.62 and 0.72.
    auto aikick = engine::AnimationClip::create("Aikick", 1.4f, false,
                                                {{0.0f, stride(1.0f)},
                                                 {0.18f, stride(-1.0f)},
                                                 {0.36f, stride(1.0f)},
                                                 {0.54f, stride(-1.0f)},
                                                 {0.62f, backSwing()},
                                                 {0.72f, strike()},
                                                 {1.0f, Pose()}});
    // The strike key lies at 0.72 * 1.4 = 1.008, so both events come just as the foot arrives.
    aikick->addEvent(1.0f, "Aikick");
    aikick->addEvent(1.0f, "playAudio");
    anim->addClip(rest);
    anim->addClip(shoot);
    anim->addClip(aikick);
    // Starts the looping clip at once, so the kicker has a clip to stand in until a kick is
    // played.
    anim->play("rest");
    auto* fig = kicker->addComponent<engine::Figure>();
    // The provider hands out a pointer, so the pose needs storage that outlives the call. The
    // lambda shares ownership of it, and each call overwrites the same pose, so the pointer shows
    // only the latest one. The Animation is captured raw, which relies on its living on the same
    // object as the Figure.
    auto cache = std::make_shared<Pose>();
    fig->setPoseProvider([cache, anim]() -> const Pose* {
        *cache = anim->currentPose();
        return cache.get();
    });
    return anim;
}

void buildPenalty() {
    using namespace ui;
    buildSetPiecePitch();
    buildStadium(setPieceStadiumFrame(), chosenStadiumLook());
    const GoalRig goal = buildGoal();
    const BallRig ball = buildBall(goal, 4.0f, attachShootAI);
    // The pitch runs from the goal towards -z, hence the minus. The same point is built again as
    // "spot" below, from which the kickers and the second camera are offset; keep the two equal.
    ball.shoot->setFixedSpot(0.0f, -kPenaltySpotDistance);
    const CameraRig cams = buildShotCameras(ball.ball->transform());
    // Takes the goal and the back camera rig, so it has to follow both.
    const KeeperRig keeper = buildKeeper(goal, "Brazil", cams.backCameraRig);
    equipSteeredKeeper(keeper);
    addShotRecorders(keeper);
    GameObject::create("SoundManager")->addComponent<game::SoundManager>();
    const glm::vec3 spot(0.0f, 0.0f, -kPenaltySpotDistance);

    // ---- the kickers ----
    auto* firstPlayers = GameObject::create("firstplayers");
    auto* user = GameObject::create("Userplayer", firstPlayers);
    // He stands 0.8 to the left of the ball and 1.1 behind it, clear of the flick hint, which is
    // placed on the right.
    user->transform()->setPosition(spot + glm::vec3(-0.8f, 0.0f, -1.1f));
    user->transform()->setEulerAngles({0.0f, 25.0f, 0.0f});
    addKickerClips(user);
    // The Figure found here is the one addKickerClips() has just added, so the shirt can be set
    // only after that call.
    if (auto* f = user->getComponent<engine::Figure>()) {
        f->shirtColor = {0.1f, 0.3f, 0.85f, 1.0f};
        f->shirtNumber = 9;
        f->numberTexture = "Numbers/9";
    }
    auto* userKick = user->addComponent<game::Panelty_kick>();
    // Set for the user's kicker alone; the computer's keeps the component's default.
    userKick->strikeOnFlick = true;
    userKick->ball = ball.ball;
    userKick->intersection = ball.target;
    userKick->goalKeeper = keeper.keeper;
    auto* userRun = user->addComponent<game::KickerRunUp>();
    userRun->ball = ball.ball->transform();
    userRun->clipName = "shoot";
    // Equal to the strike key of "shoot", 0.3. Retiming that clip means changing this too.
    userRun->arriveAt = 0.3f;

    // The computer's kicker has a parent of his own, so that his side can be shown or hidden with
    // one switch.
    auto* secondPlayers = GameObject::create("secondplayerss");
    auto* ai = GameObject::create("AI_shot", secondPlayers);
    // He starts 3.2 behind the spot where the user's kicker starts 1.1 behind, as his clip opens
    // with four strides.
    ai->transform()->setPosition(spot + glm::vec3(-1.8f, 0.0f, -3.2f));
    ai->transform()->setEulerAngles({0.0f, 25.0f, 0.0f});
    addKickerClips(ai);
    if (auto* f = ai->getComponent<engine::Figure>()) {
        f->shirtColor = {0.85f, 0.15f, 0.1f, 1.0f};
        f->shirtNumber = 10;
        f->numberTexture = "Numbers/10";
    }
    auto* aiKick = ai->addComponent<game::Panelty_kick>();
    aiKick->ball = ball.ball;
    aiKick->intersection = ball.target;
    aiKick->goalKeeper = keeper.keeper;
    auto* aiRun = ai->addComponent<game::KickerRunUp>();
    aiRun->ball = ball.ball->transform();
    aiRun->clipName = "Aikick";
    // Just short of the strike key of "Aikick" at 0.72, so he is beside the ball when the leg
    // comes through.
    aiRun->arriveAt = 0.7f;
    auto* aiSound = ai->addComponent<engine::AudioSource>();
    // Keeps the source silent when his group is activated.
    aiSound->playOnAwake = false;
    ai->addComponent<game::PLaySoundkick>()->kick = engine::AudioClip::load("Sound/kick");
    // Hidden only once he is fully wired, which leaves the user's kicker alone at the ball when
    // the scene opens.
    secondPlayers->setActive(false);

    // ---- the computer's turn view ----
    auto* second = GameObject::create("SecondCam");
    second->transform()->setPosition(spot + glm::vec3(1.5f, 3.0f, -9.0f));
    // The aim is worked out from the camera's position, so this has to follow setPosition(). It
    // looks from 9 behind the spot at a point 1 above the ground in the middle of the goal.
    second->transform()->lookAt(glm::vec3(0.0f, 1.0f, 0.0f));
    auto* secondCamera = second->addComponent<engine::Camera>();
    secondCamera->fieldOfView = 40.0f;
    secondCamera->depth = 2.0f;
    // Gets both kickers, the keeper, the main camera and the ball's body, so all of them have to
    // exist by now.
    auto* sc = second->addComponent<game::Second_cam>();
    sc->Realbal = ball.ball->getComponent<engine::Rigidbody>();
    sc->KIckplayer = ai;
    sc->Userplayer = user;
    sc->Maincam = cams.mainCamera;
    sc->keeper = keeper.keeper;
    second->setActive(false);

    // The switch sits on an object outside the two player groups and the camera it points to, so
    // hiding any of them does not deactivate the switch itself.
    auto* switcher = GameObject::create("Enable_2ndcam");
    auto* enable = switcher->addComponent<game::Enable_2ndcam>();
    enable->Secondcam = second;
    enable->secondplayerss = secondPlayers;
    enable->firstplayers = firstPlayers;
    GameObject::create("PenaltyTurnCue")->addComponent<game::PenaltyTurnCue>()->view = enable;

    // ---- UI ----
    auto* canvasGo = canvas("PenaltyCanvas");
    auto* hud = canvas("PenaltyHud", canvasGo);
    const ShootOutRows rows = shootOutRows(hud, "PenaltyHudBoard", "Kick", 5);
    // right of the ball: the kicker stands to its left, and words over him went unread
    auto* hint = label("FlickHint", hud, {0.5f, 0.0f}, {230.0f, 200.0f}, {600.0f, 50.0f},
                       "Swipe up across the ball", 30);
    hint->gameObject()->addComponent<game::FlickTutorial>();

    // Both buttons hang under one node, which is what DuelKeeperControls receives below; it starts
    // hidden because the user shoots first.
    auto* keeperButtons = canvas("KeeperButtons", canvasGo);
    auto* left =
        panelTouchButton("GKLeft", keeperButtons, {{0.0f, 0.0f}, {130.0f, 130.0f}, {180.0f, 180.0f}}, "<");
    auto* right =
        panelTouchButton("GKRight", keeperButtons, {{1.0f, 0.0f}, {-130.0f, 130.0f}, {180.0f, 180.0f}}, ">");
    keeperButtons->setActive(false);

    auto* panelResult = panel("PanelResult", canvasGo, {0.5f, 0.5f}, {0.0f, 0.0f}, {560.0f, 320.0f},
                              engine::Color{0.05f, 0.1f, 0.2f, 0.85f});
    engine::Text* result =
        label("TextResult", panelResult, {0.5f, 1.0f}, {0.0f, -40.0f}, {500.0f, 90.0f}, "", 64);
    // The text and the panel are hidden by separate switches and the logic is given both:
    // activating the panel alone would leave the text disabled.
    result->setEnabled(false);
    panelResult->setActive(false);

    // ---- the shoot-out ----
    auto stage = std::make_shared<game::ShotEngineStage>();
    // The logic and the keeper controls below are given the same stage, so that both work on one
    // shot state; a second stage would split them.
    game::SimpleMatchLogic* logic = addShootOutLogic(rows, result, panelResult, ball.ball, stage);
    auto* controls = logic->gameObject()->addComponent<game::DuelKeeperControls>();
    controls->stage = stage;
    controls->logic = logic;
    controls->controls = keeperButtons;
    controls->leftButton = left;
    controls->rightButton = right;

    // A shoot-out that settles a drawn match marks itself so; its restart leads back to the match.
    const bool fromMatch = game::SinglePlayerPanelties::isFromSingleMatch;
    if (fromMatch)
        GameObject::create("SinglePlayerPanelties")->addComponent<game::SinglePlayerPanelties>();
    auto* flow = GameObject::create("FriendlyMatch")->addComponent<game::FriendlyMatch>();
    // The restart handler runs long after this function has returned, so it holds Refs and tests
    // them instead of trusting raw pointers.
    engine::Ref<game::FriendlyMatch> flowRef(flow);
    engine::Ref<game::SimpleMatchLogic> logicRef(logic);
    auto* restart = button("RestartButton", panelResult, {0.5f, 0.0f}, {-130.0f, 80.0f}, {220.0f, 80.0f},
                           fromMatch ? "Next match" : "Restart", [logicRef, flowRef] {
                               // Comes before the choice of route, so the values are reset
                               // whichever way the restart goes.
                               game::SimpleMatchLogic::ResetValues();
                               if (game::SinglePlayerPanelties::isFromSingleMatch) {
                                   if (game::FriendlyMatch* f = flowRef.get())
                                       f->PaneltyRestart(kPenaltySceneName);
                               } else if (game::SimpleMatchLogic* l = logicRef.get()) {
                                   l->OnClick_RestartGame();
                               }
                           });
    auto* menu =
        button("MenuButton", panelResult, {0.5f, 0.0f}, {130.0f, 80.0f}, {220.0f, 80.0f}, "Menu", [] {
            game::SimpleMatchLogic::ResetValues();
            // Where no "MainMenu" scene is registered, the button reloads the penalty scene
            // instead of asking for one that does not exist.
            engine::SceneManager::loadScene(engine::SceneRegistry::has("MainMenu") ? "MainMenu"
                                                                                   : kPenaltySceneName);
        });
    // The banner top right: the score is top left, the keeper's buttons sit in the bottom corners.
    placeSetPieceAds(canvasGo, platform::AdPosition::TopRight, panelResult,
                     {restart->getComponent<engine::Button>(), menu->getComponent<engine::Button>()});
    buildSetPiecePause(canvasGo, {panelResult});
}

// Builds no stadium and no shot cameras, so it adds a light and a tagged main camera by hand. The
// camera stands 3 to the right of the ball and 5 behind it, looking at the goal.
void buildKeeperRig() {
    buildSetPiecePitch();
    buildGoal();
    auto* sun = GameObject::create("Sun");
    sun->transform()->setEulerAngles(glm::vec3(50.0f, -30.0f, 0.0f));
    sun->addComponent<engine::Light>();
    auto* camGo = GameObject::create("Main Camera");
    camGo->setTag("MainCamera");
    camGo->transform()->setPosition({3.0f, 2.5f, -16.0f});
    camGo->transform()->lookAt(glm::vec3(0.0f, 1.0f, 0.0f));
    camGo->addComponent<engine::Camera>()->fieldOfView = 40.0f;

    // The match keeper faces the pitch (-z) from his line.
    auto* keeper = makeMatchKeeper("GoalKeeper", true, {0.0f, 0.0f, 0.3f}, 180.0f, makeKeeperClips(),
                                   {0.95f, 0.8f, 0.1f, 1.0f});
    auto* ball = makeMatchBall({0.0f, 0.11f, -11.0f});
    // He stands 0.4 to the left of the ball and 0.6 behind it.
    auto* kicker = makeMatchPlayer("Kicker", false, {-0.4f, 0.0f, -11.6f}, makeOutfieldClips(),
                                   {0.85f, 0.15f, 0.1f, 1.0f}, {1, 1, 1, 1}, 10);
    // Only the Player component is switched off: he does not act as a match player, while his
    // object and its other components stay for ShootTest to use.
    if (auto* p = kicker->getComponent<game::Player>())
        p->setEnabled(false);
    // Yaw 0 faces the goal along +z, opposite to the keeper's 180.
    kicker->transform()->setEulerAngles({0.0f, 0.0f, 0.0f});
    if (auto* src = kicker->getComponent<engine::AudioSource>())
        src->clip = engine::AudioClip::load("Sound/kick");

    // ShootTest takes a transform as its target, so the aim is a bare object, 0.6 above the ground
    // in the middle of the goal.
    auto* target = GameObject::create("RigTarget");
    target->transform()->setPosition({0.0f, 0.6f, 0.0f});
    auto* rig = GameObject::create("ShootTest");
    // The same point as the ball's start above; move the two together.
    rig->transform()->setPosition({0.0f, 0.11f, -11.0f});
    auto* test = rig->addComponent<game::ShootTest>();
    test->positionTarget = target->transform();
    test->Ball = ball->getComponent<game::Ball>();
    test->goalKeeper = keeper->getComponent<game::GoalKeeperr>();
    test->player = kicker;
}

} // namespace scenes
