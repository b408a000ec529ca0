#include "scenes/FootballMatch.h"

#include "engine/audio/Audio.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/TouchKit.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/Camera.h"
#include "engine/renderdata/Material.h"
#include "engine/renderdata/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIKit.h"
#include "engine/ui/Widgets.h"
#include "game/match/Ball.h"
#include "game/match/CoreGame.h"
#include "game/match/GoalKeeperr.h"
#include "game/match/MatchControls.h"
#include "game/match/MatchHud.h"
#include "game/match/MatchTeams.h"
#include "game/match/MatchUtil.h"
#include "game/match/Player.h"
#include "game/menus/AdGatedLoad.h"
#include "game/menus/AdPlacements.h"
#include "game/menus/Competition.h"
#include "game/menus/PauseScript.h"
#include "game/menus/SelectTeamManager.h"
#include "game/menus/Shop.h"
#include "game/menus/SoundManager.h"
#include "game/menus/StaticValues.h"
#include "game/modes/GiveReward.h"
#include "scenes/MenuKit.h"
#include "scenes/Penalty.h"
#include "scenes/prefabs/CrowdCheer.h"
#include "scenes/prefabs/MatchPrefabs.h"
#include "scenes/prefabs/SetPiecePrefabs.h"
#include "scenes/prefabs/Stadium.h"

#include <array>
#include <cmath>
#include <functional>

namespace scenes {
namespace {
using engine::Color;
using engine::GameObject;
using P = MatchPitch;

constexpr int kMatchWinReward = 100;
// The out-of-play volumes reach this far from the centre and this high: well past the boards
// and above any kick.
constexpr float kOutBeyond = 50.0f;
constexpr float kOutHeight = 60.0f;
// How much of the on-screen controls and the score strip shows over the play (1 opaque).
constexpr float kControlsAlpha = 0.5f;
constexpr float kKnobAlpha = 0.75f;
constexpr float kScoreStripAlpha = 0.6f;
// Where the local kick-off taker stands, and the point on the half-way line he faces.
constexpr glm::vec3 kKickOffTakerAt{-0.75f, 0.0f, 0.65f};
constexpr float kKickOffBallX = 0.25f;

/// Holds the scene's button wiring so that it ends with the scene.
class MatchButtonWiring : public engine::Component {
public:
    MatchButtonWiring() = default;
    MatchButtonWiring(const MatchButtonWiring&) = delete;
    engine::SubscriptionBag bag;
};

GameObject* staticBox(const char* name, const glm::vec3& centre, const glm::vec3& size, const char* tag,
                      bool trigger, GameObject* parent = nullptr) {
    auto* go = GameObject::create(name, parent);
    go->setLayer(P::kSceneryLayer);
    go->transform()->setPosition(centre);
    if (tag)
        go->setTag(tag);
    auto* box = go->addComponent<engine::BoxCollider>();
    box->setSize(size);
    box->setIsTrigger(trigger);
    return go;
}

GameObject* visual(const char* name, engine::PrimitiveMesh mesh, const glm::vec3& pos, const glm::vec3& scale,
                   Color c, GameObject* parent = nullptr) {
    auto* go = GameObject::create(name, parent);
    go->transform()->setPosition(pos);
    go->transform()->setLocalScale(scale);
    auto* mr = go->addComponent<engine::MeshRenderer>();
    mr->mesh = mesh;
    mr->setSharedMaterial(engine::Material::create("Standard", c));
    return go;
}

namespace uikit = engine::uikit;

GameObject* uiText(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                   const std::string& text, int fontSize) {
    return uikit::text(name, parent, {anchor, pos, size}, text, fontSize)->gameObject();
}

GameObject* uiPanel(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                    Color c = engine::skin::kPanel, const std::string& title = {}) {
    return uikit::panel(name, parent, {anchor, pos, size}, c, title);
}

engine::Button* uiButton(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                         glm::vec2 size, const std::string& label, MatchButtonWiring& wiring,
                         std::function<void()> onClick, Color c = engine::skin::kButton) {
    auto* b = uikit::button(name, parent, {anchor, pos, size}, label, c);
    // A button whose handler is wired later gets none here (an empty one would throw on a click).
    if (onClick)
        wiring.bag.add(b->onClick.subscribe(std::move(onClick)));
    return b;
}

/// The goal celebration: when the match enters its goal state the crowd jumps, the confetti
/// flies and a "GOAL!" banner names the side that scored. Watches the match; changes nothing.
class MatchCelebration : public engine::Component {
public:
    engine::Ref<game::CoreGame> core;
    engine::Ref<CrowdCheer> crowd;
    engine::Ref<GameObject> banner;
    engine::Ref<engine::Text> who;
    void update() override {
        const game::CoreGame* c = core.get();
        const bool goal = c && c->state == game::CoreGame::GOAL;
        if (goal && !inGoal_) {
            if (CrowdCheer* cc = crowd.get())
                cc->cheer(4.0f);
            if (engine::Text* t = who.get())
                t->text = c->scoredbylocal ? "YOUR SIDE SCORES" : "THE VISITORS SCORE";
            if (GameObject* b = banner.get())
                b->setActive(true);
            left_ = 2.5f;
        }
        inGoal_ = goal;
        if (left_ > 0.0f) {
            left_ -= engine::Time::unscaledDeltaTime();
            if (left_ <= 0.0f)
                if (GameObject* b = banner.get())
                    b->setActive(false);
        }
    }

private:
    bool inGoal_ = false;
    float left_ = 0.0f;
};

/// The tournament's next-match button shows only while there is a next match to play.
class TournamentNextGuard : public engine::Component {
public:
    void onEnable() override {
        if (game::StaticValues::SelectTeamManager::myIndex > 3)
            gameObject()->setActive(false);
    }
};

struct Side {
    std::vector<engine::Ref<game::Player>> players;
    std::vector<engine::Ref<GameObject>> objects;
};

// Home points of one side in its own half, as (distance from its goal line, z). Ten outfield
// players: four defenders, four midfielders, two forwards; the first forward takes the kick-off.
struct Slot {
    float fromGoal;
    float z;
    game::Player::TypePlayer type;
};
constexpr std::array<Slot, 10> kSlots = {{{10.0f, -12.0f, game::Player::DEFENDER},
                                          {10.0f, -4.0f, game::Player::DEFENDER},
                                          {10.0f, 4.0f, game::Player::DEFENDER},
                                          {10.0f, 12.0f, game::Player::DEFENDER},
                                          {20.0f, -14.0f, game::Player::MIDDLER},
                                          {20.0f, -5.0f, game::Player::MIDDLER},
                                          {20.0f, 5.0f, game::Player::MIDDLER},
                                          {20.0f, 14.0f, game::Player::MIDDLER},
                                          {31.4f, 0.0f, game::Player::ATTACKER},
                                          {32.5f, -7.0f, game::Player::ATTACKER}}};

void buildPitch() {
    auto* ground = GameObject::create("Pitch");
    ground->setLayer(P::kGroundLayer);
    ground->addComponent<engine::PlaneCollider>()->setFriction(0.6f);
    auto* grass = visual("Grass", engine::PrimitiveMesh::Plane, {0, 0, 0},
                         {(P::kHalfLength + 8.0f) / 5.0f, 1.0f, (P::kHalfWidth + 8.0f) / 5.0f},
                         Color(0.18f, 0.52f, 0.2f, 1.0f), ground); // the stadium's look lights it
    (void)grass;
    const Color white(0.95f, 0.95f, 0.95f, 1.0f);
    for (float s : {-1.0f, 1.0f}) {
        visual("SideLineMark", engine::PrimitiveMesh::Box, {0, 0.01f, s * P::kHalfWidth},
               {2 * P::kHalfLength, 0.02f, 0.12f}, white, ground);
        visual("GoalLineMark", engine::PrimitiveMesh::Box, {s * P::kHalfLength, 0.01f, 0},
               {0.12f, 0.02f, 2 * P::kHalfWidth}, white, ground);
    }
    visual("HalfwayMark", engine::PrimitiveMesh::Box, {0, 0.01f, 0}, {0.12f, 0.02f, 2 * P::kHalfWidth}, white,
           ground);
    // Boards around the pitch keep a ball that left it from rolling away.
    const float bx = P::kHalfLength + 4.0f, bz = P::kHalfWidth + 4.0f;
    for (float s : {-1.0f, 1.0f}) {
        staticBox("Board", {0, 0.5f, s * bz}, {2 * bx + 1, 1.0f, 0.5f}, "Scenary", false);
        staticBox("Board", {s * bx, 0.5f, 0}, {0.5f, 1.0f, 2 * bz + 1}, "Scenary", false);
    }
}

GameObject* buildGoalFrame(float s) {
    // s = +1: the visitors' goal at +x; s = -1: the local goal at -x.
    const float x = s * P::kHalfLength;
    const Color white(1.0f);
    auto* root = GameObject::create(s > 0 ? "GoalFrameVisit" : "GoalFrameLocal");
    for (float side : {-1.0f, 1.0f}) {
        staticBox("Post", {x, P::kGoalHeight * 0.5f, side * (P::kGoalHalfWidth + 0.06f)},
                  {0.12f, P::kGoalHeight, 0.12f}, "Scenary", false, root);
        visual("PostMesh", engine::PrimitiveMesh::Box,
               {x, P::kGoalHeight * 0.5f, side * (P::kGoalHalfWidth + 0.06f)}, {0.12f, P::kGoalHeight, 0.12f},
               white, root);
        staticBox("NetSide",
                  {x + s * P::kGoalDepth * 0.5f, P::kGoalHeight * 0.5f, side * (P::kGoalHalfWidth + 0.2f)},
                  {P::kGoalDepth, P::kGoalHeight, 0.1f}, "Scenary", false, root);
        buildNetSheet(
            root, {x + s * P::kGoalDepth * 0.5f, P::kGoalHeight * 0.5f, side * (P::kGoalHalfWidth + 0.2f)},
            {P::kGoalDepth, P::kGoalHeight, 0.1f});
    }
    staticBox("Crossbar", {x, P::kGoalHeight + 0.06f, 0}, {0.12f, 0.12f, 2 * P::kGoalHalfWidth + 0.24f},
              "Scenary", false, root);
    visual("CrossbarMesh", engine::PrimitiveMesh::Box, {x, P::kGoalHeight + 0.06f, 0},
           {0.12f, 0.12f, 2 * P::kGoalHalfWidth + 0.24f}, white, root);
    staticBox("NetBack", {x + s * (P::kGoalDepth + 0.05f), P::kGoalHeight * 0.5f, 0},
              {0.1f, P::kGoalHeight, 2 * P::kGoalHalfWidth + 0.4f}, "Scenary", false, root);
    buildNetSheet(root, {x + s * (P::kGoalDepth + 0.05f), P::kGoalHeight * 0.5f, 0},
                  {0.1f, P::kGoalHeight, 2 * P::kGoalHalfWidth + 0.4f});
    staticBox("NetTop", {x + s * P::kGoalDepth * 0.5f, P::kGoalHeight + 0.1f, 0},
              {P::kGoalDepth, 0.1f, 2 * P::kGoalHalfWidth + 0.4f}, "Scenary", false, root);
    buildNetSheet(root, {x + s * P::kGoalDepth * 0.5f, P::kGoalHeight + 0.1f, 0},
                  {P::kGoalDepth, 0.1f, 2 * P::kGoalHalfWidth + 0.4f});
    return root;
}

/// What the sections of the match scene hand on to the ones built after them.
struct MatchBuild {
    GameObject* stadium = nullptr;
    game::CoreGame* core = nullptr;
    game::MyCamera* myCam = nullptr;
    GameObject* markVisit = nullptr;
    GameObject* markLocal = nullptr;
    Side local, visit;
    game::SideKit localKit;
    game::Player* taker = nullptr;
    glm::vec3 kickOffBall{0.0f};
    GameObject* keeperLocal = nullptr;
    GameObject* keeperVisit = nullptr;
    game::Ball* ball = nullptr;
    GameObject* canvasGo = nullptr;
    MatchButtonWiring* wiring = nullptr;
    game::PauseScript* pauseScript = nullptr;
    GameObject* joy = nullptr;
};

void setUpMatchLayers() {
    // A dive sensor looks for the ball only: players and other sensors pass through it unseen.
    engine::Physics::ignoreLayerCollision(P::kSensorLayer, P::kPlayerLayer, true);
    engine::Physics::ignoreLayerCollision(P::kSensorLayer, P::kSensorLayer, true);
    engine::Physics::ignoreLayerCollision(P::kSensorLayer, 0, false);
    // Nor the scenery: a sensor lying across a goal's posts and nets would otherwise be tested
    // against each of their boxes every step.
    engine::Physics::ignoreLayerCollision(P::kSensorLayer, P::kSceneryLayer, true);
    // The ground carries the ball only. A sensor box standing on it and a keeper's capsule, which
    // reaches a little into it, would each be tested against it every step for contacts nobody
    // reads (the game moves both and places them on the ground itself).
    engine::Physics::ignoreLayerCollision(P::kSensorLayer, P::kGroundLayer, true);
    engine::Physics::ignoreLayerCollision(P::kPlayerLayer, P::kGroundLayer, true);
}

/// The match controller and the camera on the object "InGame".
void buildController(MatchBuild& m) {
    auto* inGame = GameObject::create("InGame");
    inGame->setTag("MainCamera");
    inGame->transform()->setPosition(glm::vec3(-14.0f, 11.0f, 0.0f));
    inGame->transform()->lookAt(glm::vec3(0.0f));
    auto* cam = inGame->addComponent<engine::Camera>();
    cam->fieldOfView = 50.0f;
    auto* crowd = inGame->addComponent<engine::AudioSource>();
    crowd->playOnAwake = false;
    auto* core = inGame->addComponent<game::CoreGame>();
    core->setup.field.halfLength = P::kHalfLength;
    core->setup.field.halfWidth = P::kHalfWidth;
    core->setup.field.boardX = P::kHalfLength + 4.0f - 0.25f;
    core->setup.field.boardZ = P::kHalfWidth + 4.0f - 0.25f;
    core->setup.field.goalHalfWidth = P::kGoalHalfWidth;
    core->setup.field.goalHeight = P::kGoalHeight;
    core->setup.field.goalDepth = P::kGoalDepth;
    core->state = game::CoreGame::CAMERA_SHOW;
    auto* myCam = inGame->addComponent<game::MyCamera>();
    myCam->coreGame = core;
    m.core = core;
    m.myCam = myCam;
}

/// The goal markers the players attack: on the goal line, facing into the pitch.
void buildGoalMarkers(MatchBuild& m) {
    auto* markVisit = GameObject::create("GoalPositionVisit");
    markVisit->transform()->setPosition(glm::vec3(P::kHalfLength, 0, 0));
    markVisit->transform()->setEulerAngles(glm::vec3(0, -90, 0));
    auto* markLocal = GameObject::create("GoalPositionLocal");
    markLocal->transform()->setPosition(glm::vec3(-P::kHalfLength, 0, 0));
    markLocal->transform()->setEulerAngles(glm::vec3(0, 90, 0));
    m.markVisit = markVisit;
    m.markLocal = markLocal;
}

/// Both sides' outfield players in their kits, the kick-off taker and the two keepers.
void buildSides(MatchBuild& m, const MatchClips& outfieldClips, const MatchClips& keeperClips) {
    Side& local = m.local;
    Side& visit = m.visit;
    // Both sides wear the kits of the teams chosen for them.
    m.localKit = game::sideKit("Local", "EEUU", {{0.15f, 0.3f, 0.85f, 1.0f}, Color(1.0f), {}});
    const game::SideKit& localKit = m.localKit;
    const game::SideKit visitKit =
        game::sideKit("Visit", "Germany", {{0.85f, 0.15f, 0.15f, 1.0f}, Color(1.0f), {}}, localKit.shirt);
    for (int s = 0; s < 2; ++s) {
        const bool isLocal = s == 0;
        Side& side = isLocal ? local : visit;
        for (std::size_t i = 0; i < kSlots.size(); ++i) {
            const Slot& slot = kSlots[i];
            // The visitors' forwards wait outside the centre circle for the local kick-off.
            const float fromGoal =
                !isLocal && slot.type == game::Player::ATTACKER ? slot.fromGoal - 9.0f : slot.fromGoal;
            const float x = isLocal ? -P::kHalfLength + fromGoal : P::kHalfLength - fromGoal;
            const float z = isLocal ? slot.z : -slot.z;
            const std::string name = std::string(isLocal ? "Local_" : "Visit_") + std::to_string(i + 2);
            GameObject* go = makeMatchPlayer(
                name, isLocal, glm::vec3(x, 0, z), outfieldClips, isLocal ? localKit.shirt : visitKit.shirt,
                isLocal ? localKit.shorts : visitKit.shorts, static_cast<int>(i + 2));
            auto* p = go->getComponent<game::Player>();
            p->type = slot.type;
            // Everybody but the kick-off taker positions himself from the first frame: a player
            // left in the default PREPARE_TO_KICK_OFF would stand still and let go of any held
            // ball every frame (a keeper's throw or a throw-in would just drop).
            p->state = game::Player::MOVE_AUTOMATIC;
            p->goalPosition = (isLocal ? m.markVisit : m.markLocal)->transform();
            side.players.emplace_back(p);
            side.objects.emplace_back(go);
        }
    }
    // The local kick-off taker stands behind the centre spot with the ball at his feet, a little
    // to one side and turned to it, so that the camera behind him sees the ball beside him.
    game::Player* taker = local.players[8].get();
    taker->state = game::Player::KICK_OFFER;
    taker->transform()->setPosition(kKickOffTakerAt);
    game::faceFlat(*taker->transform(), glm::vec3(kKickOffBallX, 0.0f, 0.0f));
    m.taker = taker;
    m.kickOffBall = kKickOffTakerAt + taker->transform()->forward();

    m.keeperLocal = makeMatchKeeper("Keeper_Local", true, glm::vec3(-P::kHalfLength + 0.8f, 0, 0), 90.0f,
                                    keeperClips, Color(0.95f, 0.8f, 0.1f, 1.0f));
    m.keeperVisit = makeMatchKeeper("Keeper_Visit", false, glm::vec3(P::kHalfLength - 0.8f, 0, 0), -90.0f,
                                    keeperClips, Color(0.2f, 0.8f, 0.3f, 1.0f));
}

/// The ball, its shadow and the selection marker; then everybody is handed the ball and the
/// match controller.
void buildBall(MatchBuild& m) {
    game::CoreGame* core = m.core;
    auto* ballGo = makeMatchBall(glm::vec3(m.kickOffBall.x, P::kBallRadius, m.kickOffBall.z));
    auto* ball = ballGo->getComponent<game::Ball>();
    ball->owner = m.taker->gameObject();
    ball->coreGame = core;
    auto* shadow = visual("BallShadow", engine::PrimitiveMesh::Quad, {0.4f, 0.1f, 0}, {0.3f, 0.3f, 0.3f},
                          Color(0, 0, 0, 0.5f));
    shadow->setTag("ShadowBall");
    // The selection marker: a flat ring just above the grass and a pointer that shows the stick's
    // direction. The direction marker turns its object by a look rotation followed by 90 degrees
    // about x and 180 about y (the turn of an upright sprite); the ring's frame undoes those two.
    auto* marker = GameObject::create("PlayerSelected");
    marker->setTag("PlayerSelected");
    const glm::quat spriteTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)) *
                                 glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
    marker->transform()->setPosition(glm::vec3(0.0f, 0.05f, 0.0f));
    marker->transform()->setRotation(spriteTurn);
    auto* ringFrame = GameObject::create("RingFrame", marker);
    ringFrame->transform()->setLocalRotation(glm::inverse(spriteTurn));
    auto* ring = visual("Ring", engine::PrimitiveMesh::Cylinder, {0, 0, 0}, {1.1f, 0.02f, 1.1f},
                        Color(1.0f, 1.0f, 0.2f, 0.75f), ringFrame);
    ring->transform()->setLocalPosition(glm::vec3(0.0f));
    auto* pointer = visual("Pointer", engine::PrimitiveMesh::Box, {0, 0, 0}, {0.18f, 0.03f, 0.5f},
                           Color(1.0f, 0.9f, 0.1f, 0.9f), ringFrame);
    pointer->transform()->setLocalPosition(glm::vec3(0.0f, 0.0f, 0.8f));
    marker->addComponent<game::RotateSelector>()->coreGame = core;

    core->setup.Ball = ball;
    core->setup.center = glm::vec3(0.0f);
    core->setup.playersLocal = m.local.players;
    core->setup.playersVisit = m.visit.players;
    core->setup.players = m.local.objects;
    core->setup.oponents = m.visit.objects;
    for (auto* side : {&m.local, &m.visit})
        for (auto& p : side->players) {
            p->Ball = ball;
            p->coreGame = core;
        }
    m.myCam->Ball = ball;
    for (GameObject* k : {m.keeperLocal, m.keeperVisit}) {
        auto* gk = k->getComponent<game::GoalKeeperr>();
        gk->Ball = ball;
        gk->coreGame = core;
        gk->centro_campo = glm::vec3(0.0f);
    }
    m.ball = ball;
}

/// The goals, the goal and side lines' out-of-play volumes, the spots, the penalty boxes and
/// the keepers' areas.
void buildGoalsAndLines(const MatchBuild& m) {
    game::CoreGame* core = m.core;
    game::Ball* ball = m.ball;
    for (float s : {-1.0f, 1.0f}) {
        const bool visitorsGoal = s > 0;
        GameObject* keeper = visitorsGoal ? m.keeperVisit : m.keeperLocal;
        buildGoalFrame(s);
        const float x = s * P::kHalfLength;
        // The ball touches the goal's volume once its centre is a radius past the line (the whole
        // ball is over it); the volume ends inside the back net, so that a ball resting against
        // the net from outside is not in it.
        constexpr float kGoalFront = 2.0f * P::kBallRadius;
        constexpr float kGoalVolumeDepth = P::kGoalDepth - 0.15f - kGoalFront;
        auto* goalGo =
            staticBox(visitorsGoal ? "GoalVisit" : "GoalLocal",
                      {x + s * (kGoalFront + kGoalVolumeDepth * 0.5f), P::kGoalHeight * 0.5f, 0},
                      {kGoalVolumeDepth, P::kGoalHeight - 0.1f, 2 * P::kGoalHalfWidth - 0.1f}, nullptr, true);
        goalGo->transform()->setEulerAngles(glm::vec3(0, visitorsGoal ? -90.0f : 90.0f, 0));
        // The box was sized in world axes; after the turn its local x/z swap.
        goalGo->getComponent<engine::BoxCollider>()->setSize(
            {2 * P::kGoalHalfWidth - 0.1f, P::kGoalHeight - 0.1f, kGoalVolumeDepth});
        goalGo->addComponent<engine::AudioSource>()->playOnAwake = false;
        auto* goal = goalGo->addComponent<game::Goal>();
        goal->goalKeeper = keeper->getComponent<game::GoalKeeperr>();
        goal->ingame = core;
        goal->Ball = ball;

        auto* area = staticBox(visitorsGoal ? "PenaltyAreaVisit" : "PenaltyAreaLocal",
                               {x - s * P::kPenaltyDepth * 0.5f, 1.0f, 0},
                               {P::kPenaltyDepth, 2.0f, 2 * P::kPenaltyHalfWidth}, nullptr, true);
        // Only its bounds are used (corner placement); it takes no part in the physics.
        area->getComponent<engine::BoxCollider>()->setEnabled(false);
        auto* spot = GameObject::create(visitorsGoal ? "GoalKickSpotVisit" : "GoalKickSpotLocal");
        spot->transform()->setPosition(glm::vec3(x - s * P::kGoalKickSpotDistance, P::kBallRadius, 0));
        spot->transform()->setEulerAngles(glm::vec3(0, visitorsGoal ? -90.0f : 90.0f, 0));

        const glm::vec3 up(x - s * 0.5f, P::kBallRadius, P::kHalfWidth - 0.5f);
        const glm::vec3 down(x - s * 0.5f, P::kBallRadius, -P::kHalfWidth + 0.5f);
        // A ball is out once it is wholly over the line: the volumes begin a ball's diameter
        // beyond it and fill everything past it, on the ground, high in the air and beyond the
        // boards, except the goal itself. The wings begin at the posts' outer faces, so a shot
        // inside the posts never touches a goal line on its way into the net.
        const float lineIn = P::kHalfLength + 2.0f * P::kBallRadius;
        const float lineDepth = kOutBeyond - lineIn;
        const float lineMidX = s * 0.5f * (lineIn + kOutBeyond);
        const float wingInner = P::kGoalHalfWidth + 0.12f;
        const float wingMid = 0.5f * (wingInner + kOutBeyond);
        const float wing = kOutBeyond - wingInner;
        const float overBar = P::kGoalHeight + 0.3f;
        const float behindNet = P::kHalfLength + P::kGoalDepth + 0.2f;
        struct Part {
            glm::vec3 centre, size;
        };
        const std::array<Part, 4> parts = {{
            {{lineMidX, kOutHeight * 0.5f, wingMid}, {lineDepth, kOutHeight, wing}},
            {{lineMidX, kOutHeight * 0.5f, -wingMid}, {lineDepth, kOutHeight, wing}},
            {{lineMidX, 0.5f * (overBar + kOutHeight), 0.0f},
             {lineDepth, kOutHeight - overBar, 2 * wingInner}},
            {{s * 0.5f * (behindNet + kOutBeyond), overBar * 0.5f, 0.0f},
             {kOutBeyond - behindNet, overBar, 2 * wingInner}},
        }};
        for (const Part& part : parts) {
            auto* line = staticBox(visitorsGoal ? "GoalLineVisit" : "GoalLineLocal", part.centre, part.size,
                                   visitorsGoal ? "Corner_Oponent" : "Corner", true);
            auto* cs = line->addComponent<game::Corner_Script>();
            cs->sphere = ball;
            cs->upPosition = up;
            cs->downPosition = down;
            cs->area = area;
            cs->punto_saque_puerta = spot;
            cs->goalKeeper = keeper;
        }
        auto* watcher = GameObject::create(visitorsGoal ? "KeeperAreaVisit" : "KeeperAreaLocal");
        watcher->transform()->setPosition(glm::vec3(x - s * 3.0f, 0, 0));
        auto* ar = watcher->addComponent<game::Areaa>();
        ar->goalkeeper = keeper->getComponent<game::GoalKeeperr>();
        ar->coreGame = core;
    }
    for (float s : {-1.0f, 1.0f}) {
        const float lineIn = P::kHalfWidth + 2.0f * P::kBallRadius;
        auto* line = staticBox("SideLine", {0, kOutHeight * 0.5f, s * 0.5f * (lineIn + kOutBeyond)},
                               {2 * kOutBeyond, kOutHeight, kOutBeyond - lineIn}, "Banda", true);
        line->addComponent<game::Banda_Script>()->sphere = ball;
    }
}

/// The canvas of the on-screen controls and the HUD, with its ad placements and the pause script.
void buildCanvas(MatchBuild& m) {
    auto* canvasGo = GameObject::create("MatchCanvas");
    canvasGo->addComponent<engine::Canvas>();
    auto* wiring = canvasGo->addComponent<MatchButtonWiring>();
    // The banner along the bottom between the stick and the pass button.
    canvasGo->addComponentWith<game::BannerPlacement>(
        [](game::BannerPlacement& b) { b.position = platform::AdPosition::Bottom; });
    canvasGo->addComponent<game::AdRequestRemaining>();
    // The pause script's first frame sets time to 1 and the pass button's freezes the match until
    // the first touch; first frames run in creation order, so the pause script comes first.
    auto* pauseScriptGo = GameObject::create("PauseScript", canvasGo);
    auto* pauseScript = pauseScriptGo->addComponent<game::PauseScript>();
    m.canvasGo = canvasGo;
    m.wiring = wiring;
    m.pauseScript = pauseScript;
}

/// The stick and the pass and shoot buttons.
void buildControls(MatchBuild& m) {
    GameObject* canvasGo = m.canvasGo;
    game::Ball* ball = m.ball;
    // The in-play controls live under "DualJoysticks", which the end of the match hides: the
    // stick, the pass and shoot buttons and the two pause buttons (a finished match is not
    // resumed behind its result panel).
    auto* joy = GameObject::create("DualJoysticks", canvasGo);
    joy->addComponent<engine::UIRect>()->stretchToParent();
    // The stick and the buttons sit in the lower corners, small and see-through: play near
    // either goal runs under them.
    auto* stick = GameObject::create("Stick", joy);
    engine::UIRect* knob = uikit::stickVisual(stick, {{0.0f, 0.0f}, {130, 130}, {190, 190}});
    stick->getComponent<engine::Image>()->color.a = kControlsAlpha;
    knob->gameObject()->getComponent<engine::Image>()->color.a = kKnobAlpha;
    auto* js = stick->addComponent<engine::Joystick>();
    js->radiusPixels = 90.0f;
    js->knob = knob;

    auto seeThrough = [](Color c) {
        c.a = kControlsAlpha;
        return c;
    };
    auto* passGo =
        uiPanel("PassButton", joy, {1.0f, 0.0f}, {-215, 80}, {110, 110}, seeThrough(engine::skin::kButtonGo));
    passGo->getComponent<engine::Image>()->sprite = "Textures/button_round";
    passGo->addComponent<engine::TouchButton>()->buttonName = "Fire1";
    passGo->addComponent<game::Pass>()->Ball = ball;
    uiText("Label", passGo, {0.5f, 0.5f}, {0, 0}, {110, 110}, "PASS", engine::skin::kTextButton);
    auto* shootGo = uiPanel("ShootButton", joy, {1.0f, 0.0f}, {-85, 160}, {120, 120},
                            seeThrough(engine::skin::kButtonAlert));
    shootGo->getComponent<engine::Image>()->sprite = "Textures/button_round";
    shootGo->addComponent<engine::TouchButton>()->buttonName = "Fire2";
    shootGo->addComponent<game::Shoott>()->Ball = ball;
    uiText("Label", shootGo, {0.5f, 0.5f}, {0, 0}, {120, 120}, "SHOOT", engine::skin::kTextButton);
    m.joy = joy;
}

/// The score strip, the team names and shield, the user's marker, the restart prompt and the clock.
void buildHud(const MatchBuild& m) {
    GameObject* canvasGo = m.canvasGo;
    game::CoreGame* core = m.core;
    game::Ball* ball = m.ball;
    const game::SideKit& localKit = m.localKit;
    // A slim, see-through strip along the top, wide enough for both sides' names either side of
    // the score and the clock: the far end of the pitch shows under it.
    Color strip = engine::skin::kPanel;
    strip.a = kScoreStripAlpha;
    auto* scorer = uiPanel("ScorerPanel", canvasGo, {0.5f, 1.0f}, {0, -22}, {540, 38}, strip);
    auto* scoreText = uiText("Score", scorer, {0.5f, 0.5f}, {-45, 0}, {120, 34}, "0    0", 24);
    scoreText->addComponent<game::ScoreHUD>()->coreGame = core;
    for (bool localSide : {true, false}) {
        auto* name = uiText(localSide ? "TeamLocal" : "TeamVisit", scorer, {0.5f, 0.5f},
                            {localSide ? -190.0f : 195.0f, 0}, {150, 34},
                            localSide ? core->setup.nameLocal : core->setup.nameVisit, 20);
        auto* hud = name->addComponent<game::TeamNameHUD>();
        hud->coreGame = core;
        hud->local = localSide;
    }
    // The player's own side's shield, just outside the strip's left end beside its name (clear
    // of the pause buttons further left).
    auto* myShieldGo = GameObject::create("MyTeamShield", scorer);
    uikit::rect(myShieldGo, {{0.5f, 0.5f}, {-292, 0}, {30, 38}});
    auto* myShield = myShieldGo->addComponent<engine::Image>();
    myShield->preserveAspect = true;
    myShield->raycastTarget = false;
    myShield->sprite = game::shieldSprite(localKit.team);
    // The edge marker of the user's player, shown while the camera cannot show him.
    auto* userMarker =
        uiPanel("UserMarker", canvasGo, {0.5f, 0.5f}, {0, 0}, {34, 34}, Color(1.0f, 0.9f, 0.1f, 0.9f));
    userMarker->getComponent<engine::Image>()->sprite = "Textures/button_round";
    userMarker->setActive(false);
    auto* markerHud = canvasGo->addComponent<game::UserMarkerHUD>();
    markerHud->coreGame = core;
    markerHud->ball = ball;
    markerHud->marker = userMarker;
    auto* prompt = uiText("PassPrompt", canvasGo, {0.5f, 0.0f}, {0, 90}, {520, 60}, "Press PASS (Z)", 34);
    auto* promptHud = canvasGo->addComponent<game::MatchPrompt>();
    promptHud->coreGame = core;
    promptHud->label = prompt;
    auto* clockText = uiText("Clock", scorer, {0.5f, 0.5f}, {80, 0}, {90, 34}, "00:00", 22);
    auto* clock = clockText->addComponent<game::ScorerTimeHUD>();
    clock->coreGame = core;
    core->setup.scorerTime = clock;
    core->panels.scorerPanel = scorer;
}

/// The pause menu and the two pause buttons.
void buildPauseMenu(const MatchBuild& m) {
    GameObject* canvasGo = m.canvasGo;
    MatchButtonWiring* wiring = m.wiring;
    game::PauseScript* pauseScript = m.pauseScript;
    GameObject* joy = m.joy;
    // Pause toggle and pause menu (clear of the restart prompt below it).
    auto* pauseMenu =
        uiPanel("PauseMenu", canvasGo, {0.5f, 0.5f}, {0, 0}, {420, 420}, engine::skin::kPanel, "PAUSED");
    pauseScript->pausemenu = pauseMenu;
    engine::Ref<game::PauseScript> ps(pauseScript);
    uiButton("ResumeButton", pauseMenu, {0.5f, 0.5f}, {0, 105}, {300, 60}, "RESUME", *wiring, [ps] {
        if (ps)
            ps->pause();
    });
    uiButton("FastButton", pauseMenu, {0.5f, 0.5f}, {0, 25}, {300, 60}, "x2", *wiring, [ps] {
        if (ps)
            ps->Increasetime();
    });
    uiButton("NormalTimeButton", pauseMenu, {0.5f, 0.5f}, {0, -55}, {300, 60}, "x1", *wiring, [ps] {
        if (ps)
            ps->Normalime();
    });
    uiButton("HomeButton", pauseMenu, {0.5f, 0.5f}, {0, -135}, {300, 60}, "MAIN MENU", *wiring, [ps] {
        if (ps)
            ps->loadScene("MainMenu");
    });
    // The paused match shows the cross-promotion strip; no app-open ad covers it on a return.
    pauseMenu->addComponent<game::OpenAppChecker>();
    pauseMenu->addComponentWith<game::NativeAdScript>([](game::NativeAdScript& n) { n.IsCpBanner = true; });
    pauseMenu->setActive(false);
    auto* menuButton =
        uiButton("PauseMenuButton", joy, {0.0f, 1.0f}, {60, -50}, {90, 60}, "MENU", *wiring, [ps] {
            if (ps)
                ps->pause();
        });
    pauseScript->pauseButton = menuButton->gameObject();
    auto* toggle = uiButton("PauseButton", joy, {0.0f, 1.0f}, {170, -50}, {90, 60}, "II", *wiring, {});
    auto* pr = toggle->gameObject()->addComponent<game::PauseResumeHUD>();
    engine::Ref<game::PauseResumeHUD> prRef(pr);
    wiring->bag.add(toggle->onClick.subscribe([prRef] {
        if (prRef)
            prRef->OnClick();
    }));
}

/// The end-of-match panels, their buttons and the tournament's stage.
void buildResultPanels(const MatchBuild& mb) {
    GameObject* canvasGo = mb.canvasGo;
    game::CoreGame* core = mb.core;
    MatchButtonWiring* wiring = mb.wiring;
    engine::Ref<game::PauseScript> ps(mb.pauseScript);
    auto* complete =
        uiPanel("CompletePanel", canvasGo, {0.5f, 0.5f}, {0, 0}, {560, 420}, engine::skin::kPanel);
    // The score line hides with the end of the match; the result panel repeats it.
    auto* finalScore = uiText("FinalScore", complete, {0.5f, 0.5f}, {0, 30}, {300, 70}, "0    0", 44);
    finalScore->addComponent<game::ScoreHUD>()->coreGame = core;
    auto* youWin = uiText("Youwin", canvasGo, {0.5f, 0.5f}, {0, 120}, {500, 80}, "YOU WIN!", 48);
    // The win panel pays the reward when it shows; it is built hidden so the reward waits for it.
    youWin->setActive(false);
    youWin->addComponentWith<game::GiveReward>([](game::GiveReward& g) { g.Reward = kMatchWinReward; });
    // A video doubles the win's coins: the reward object pays each time it is switched on.
    auto* videoReward = GameObject::create("VideoReward", youWin);
    videoReward->setActive(false);
    videoReward->addComponentWith<game::GiveReward>([](game::GiveReward& g) {
        g.Reward = kMatchWinReward;
        g.countsWin = false;
    });
    // Under the result panel, clear of its buttons (the panel spans 210 units either side of the
    // middle; the title sits 120 above it).
    auto* doubleCoins = uiButton("DoubleCoinsButton", youWin, {0.5f, 0.5f}, {0, -370}, {340, 56},
                                 "VIDEO: DOUBLE COINS", *wiring, {});
    engine::Ref<GameObject> rewardRef(videoReward);
    doubleCoins->gameObject()->addComponentWith<game::WatchVideo>([rewardRef](game::WatchVideo& v) {
        v.RewadFunction = [rewardRef] {
            if (!rewardRef)
                return;
            rewardRef->setActive(false);
            rewardRef->setActive(true);
        };
    });
    auto* youLose = uiText("Youlose", canvasGo, {0.5f, 0.5f}, {0, 120}, {500, 80}, "YOU LOSE", 48);
    auto* draw = uiText("DrawPanel", canvasGo, {0.5f, 0.5f}, {0, 120}, {500, 80}, "DRAW", 48);
    auto* congrats =
        uiText("CongratsMessage", canvasGo, {0.5f, 0.5f}, {0, 50}, {500, 50}, "TOURNAMENT WON!", 30);
    auto* buttons = GameObject::create("NormalButtons", complete);
    uikit::rect(buttons, {{0.5f, 0.5f}, {0, -100}, {500, 100}});
    auto* again =
        uiButton("AgainButton", buttons, {0.5f, 0.5f}, {-130, 0}, {220, 64}, "PLAY AGAIN", *wiring, [ps] {
            if (ps)
                ps->loadScene("Football_Match");
        });
    // The menus' scene loader (no button manager here: its first frame would start the clock
    // that the match holds until the first touch): team selection again, or the tournament's
    // screen while one is played.
    auto* flow = GameObject::create("MatchFlow", canvasGo);
    auto* friendly = flow->addComponent<game::FriendlyMatch>();
    engine::Ref<game::FriendlyMatch> fmRef(friendly);
    auto* next = uiButton("NextButton", buttons, {0.5f, 0.5f}, {130, 0}, {220, 64}, "NEXT", *wiring, [fmRef] {
        if (!fmRef)
            return;
        game::StaticValues::SelectTeamManager::myIndex = 2;
        engine::Time::setTimeScale(1.0f);
        const char* scene =
            game::StaticValues::Tournament_Manager::Tournament ? "tournament selection" : "SelectTeams";
        game::startAdGatedLoad(*fmRef, {}, scene, game::LoadMode::Direct);
    });
    // A draw is settled from the spot: the shoot-out's restart leads back to a new match.
    uiButton("PenaltyShootOutButton", draw, {0.5f, 0.5f}, {0, -156}, {300, 48}, "PENALTY SHOOT-OUT", *wiring,
             [fmRef] {
                 if (!fmRef)
                     return;
                 game::FriendlyMatch::ResetValues();
                 game::StaticValues::SinglePlayerPanelties::isFromSingleMatch = true;
                 fmRef->QuickPlay(kPenaltySceneName);
             });
    uiButton("MenuButton", complete, {0.5f, 0.5f}, {0, -175}, {220, 50}, "MAIN MENU", *wiring, [ps] {
        if (ps)
            ps->loadScene("MainMenu");
    });
    if (game::StaticValues::Tournament_Manager::Tournament) {
        // The tournament's stage: the opponent's shield and the stage's title; a won match leads
        // on to the next opponent, and the last one to the champion's screen.
        auto* stage =
            uiPanel("StagePanel", canvasGo, {1.0f, 1.0f}, {-120, -60}, {200, 100}, Color(0, 0, 0, 0.5f));
        auto* stageName = uiText("Matchname", stage, {0.5f, 0.5f}, {0, -30}, {200, 30}, "", 20);
        auto* shieldGo = GameObject::create("StageShield", stage);
        uikit::rect(shieldGo, {{0.5f, 0.5f}, {0, 12}, {50, 62}});
        auto* shieldImg = shieldGo->addComponent<engine::Image>();
        shieldImg->preserveAspect = true;
        auto* group = uiText("Group_Shields", stage, {0.5f, 0.0f}, {0, -14}, {200, 24}, "GROUP STAGE", 16);
        auto* semi = uiText("SemiFinal_Shields", stage, {0.5f, 0.0f}, {0, -38}, {200, 24}, "SEMI FINAL", 16);
        auto* fin = uiText("Final_Shields", stage, {0.5f, 0.0f}, {0, -62}, {200, 24}, "FINAL", 16);
        for (GameObject* g : {group, semi, fin})
            g->setActive(false);
        // created after the match controller, which has read the sides by then
        auto* sel = shieldGo->addComponentWith<game::SelectTeamManager>([&](game::SelectTeamManager& m) {
            m.localOrVisiting_PlayerSetting = "Visit";
            for (auto t : game::kTeamList)
                m.shields.push_back(game::shieldSprite(t));
            m.escudo = shieldImg;
            m.Matchname = stageName->getComponent<engine::Text>();
            m.Group_Shields = group;
            m.Group_Shields1 = group;
            m.SemiFinal_Shields = semi;
            m.Final_Shields = fin;
        });
        engine::Ref<game::SelectTeamManager> selRef(sel);
        auto* nextMatch = uiButton("NextMatchButton", youWin, {0.5f, 0.5f}, {0, -220}, {300, 64},
                                   "NEXT MATCH", *wiring, [selRef, fmRef] {
                                       if (selRef)
                                           selRef->MyDown();
                                       if (fmRef)
                                           fmRef->QuickPlay("matchstart");
                                   });
        nextMatch->gameObject()->addComponent<TournamentNextGuard>();
        congrats->addComponent<game::TournamentCounter>();
        auto* champion = uiText("ChampionTitle", congrats, {0.5f, 0.5f}, {0, 40}, {500, 40}, "CHAMPION", 28);
        (void)champion;
    }
    auto* winAudio = GameObject::create("WinAudio", canvasGo);
    auto* winSrc = winAudio->addComponent<engine::AudioSource>();
    winSrc->clip = engine::AudioClip::load("Sound/crowd_roar");
    winSrc->playOnAwake = true;
    auto* celebMy = GameObject::create("CelebratingMY");
    auto* celebEnemy = GameObject::create("CelebratingEnemy");
    for (GameObject* go : {youWin, youLose, draw, congrats, winAudio, celebMy, celebEnemy, complete})
        go->setActive(false);
    core->panels.completepanel = complete;
    core->panels.Youwin = youWin;
    core->panels.Youlose = youLose;
    core->panels.DrawPanel = draw;
    core->panels.congratsMessage = congrats;
    core->panels.normalButtons = buttons;
    core->panels.againButton = again->gameObject();
    core->panels.nextButton = next->gameObject();
    core->panels.winaudio = winAudio;
    core->panels.celebratingMY = celebMy;
    core->panels.celebratingEnemy = celebEnemy;
    core->panels.DualJoystick = mb.joy;
}

/// The goal banner and the crowd's cheer when a goal is scored.
void buildGoalCelebration(const MatchBuild& m) {
    GameObject* canvasGo = m.canvasGo;
    auto* goalBanner = uiPanel("GoalBanner", canvasGo, {0.5f, 0.5f}, {0, 170}, {560, 150});
    goalBanner->getComponent<engine::Image>()->raycastTarget = false;
    auto* goalWord = uikit::text("GoalBannerHeadline", goalBanner, {{0.5f, 0.5f}, {0, 22}, {540, 90}},
                                 "GOAL!", engine::skin::kTextBanner, engine::TextAlignment::MiddleCenter,
                                 engine::skin::kPanelTitle);
    goalWord->bold = true;
    auto* goalWho =
        uikit::text("GoalBannerDetail", goalBanner, {{0.5f, 0.5f}, {0, -42}, {540, 44}}, "",
                    engine::skin::kTextBody, engine::TextAlignment::MiddleCenter, engine::skin::kTextDim);
    goalBanner->setActive(false);
    auto* celebration = GameObject::create("GoalCelebration")->addComponent<MatchCelebration>();
    celebration->core = m.core;
    celebration->crowd = m.stadium->getComponent<CrowdCheer>();
    celebration->banner = goalBanner;
    celebration->who = goalWho;
}

/// The crowd's ambience, the pause menu's loading overlay and the sound switch.
void buildAmbience(const MatchBuild& m) {
    auto* ambience = GameObject::create("fifaaudio");
    auto* amb = ambience->addComponent<engine::AudioSource>();
    amb->clip = engine::AudioClip::load("Sound/BG_crowd");
    amb->loop = true;
    amb->playOnAwake = true;

    // The pause menu's loads show it over the stopped match, above everything else.
    m.pauseScript->loadingads = menu::loadingOverlay(m.canvasGo, "PauseLoading");

    // The player's sound switch covers the match's own sources too (built above, before it).
    GameObject::create("SoundManager")->addComponent<game::SoundManager>();
}

} // namespace

void buildFootballMatch() {
    setUpMatchLayers();
    buildPitch();
    MatchBuild m;
    m.stadium = buildStadium(matchStadiumFrame(), chosenStadiumLook());
    const MatchClips outfieldClips = makeOutfieldClips();
    const MatchClips keeperClips = makeKeeperClips();
    buildController(m);
    buildGoalMarkers(m);
    buildSides(m, outfieldClips, keeperClips);
    buildBall(m);
    buildGoalsAndLines(m);
    buildCanvas(m);
    buildControls(m);
    buildHud(m);
    buildPauseMenu(m);
    buildResultPanels(m);
    buildGoalCelebration(m);
    buildAmbience(m);
}

} // namespace scenes
