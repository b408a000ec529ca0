/*
 * Builds the footballers, keepers and ball of a match entirely in code. The clip makers return
 * maps of named clips, and the caller passes one of these to the player or keeper builder, so the
 * clips have to exist before the bodies. Both builders go through one shared body build and then
 * add their own game component and child objects. From then on the figure asks the clip player on
 * the same object for its pose. The ball needs none of this and is left to the physics.
 */
#include "scenes/prefabs/MatchPrefabs.h"

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/Figure.h"
#include "engine/renderdata/Material.h"
#include "engine/renderdata/MeshRenderer.h"
#include "engine/renderdata/ParticleSystem.h"
#include "game/match/Ball.h"
#include "game/match/GoalKeeperr.h"
#include "game/match/Player.h"
#include "game/menus/Shop.h"
#include "scenes/prefabs/FigureBody.h"
#include "scenes/prefabs/FigurePoses.h"

#include <memory>

namespace scenes {
namespace {
using engine::AnimationClip;
using engine::HumanBone;
using engine::Pose;

// Negative thigh angles point forward, as in stride. A swing of -0.6 puts the thigh 42 degrees
// back with the knee bent 64, and a swing of 1 puts it 70 degrees forward with the knee straight.
// The arms keep one balancing pose throughout, so only the right leg moves between two kick poses.
Pose kickPose(float swing) {
    return Pose::fromEuler({{HumanBone::RightUpperLeg, {-70.0f * swing, 0, 0}},
                            {HumanBone::RightLowerLeg, {40.0f * (1.0f - swing), 0, 0}},
                            {HumanBone::LeftUpperArm, {-20, 0, 30}},
                            {HumanBone::RightUpperArm, {20, 0, -30}}});
}

Pose armsUp() {
    return Pose::fromEuler(
        {{HumanBone::LeftUpperArm, {0, 0, 160}}, {HumanBone::RightUpperArm, {0, 0, -160}}});
}

// Without keys a clip is just a name, a length and a loop flag; the standing clips such as "rest"
// are made that way. The keys are taken by value, so one list can serve several clips.
engine::AnimationClipPtr clip(const char* name, float seconds, bool loop,
                              std::vector<engine::PoseKey> keys = {}) {
    return AnimationClip::create(name, seconds, loop, std::move(keys));
}

void addClips(engine::Animation& a, const MatchClips& clips) {
    for (auto& [name, c] : clips)
        a.addClip(c, name);
}

// The figure shows whatever its clip player poses, read once per frame by the renderer.
void attachPose(engine::Figure& f, engine::Animation* a) {
    // The provider hands out a pointer, so the pose needs storage that outlives the call. The
    // lambda shares ownership of it, which keeps it alive as long as the provider itself. Each
    // call overwrites the same pose, so a caller that wants to keep one must copy it. The clip
    // player is held by plain pointer and has to outlive the provider; here both belong to one
    // body.
    auto cache = std::make_shared<Pose>();
    f.setPoseProvider([cache, a]() -> const Pose* {
        *cache = a->currentPose();
        return cache.get();
    });
}
} // namespace

MatchClips makeOutfieldClips() {
    MatchClips m;
    const auto run = engine::poses::swing(stride(1.0f), stride(-1.0f));
    const auto walk = engine::poses::swing(stride(0.4f), stride(-0.4f));
    // Backswing, strike, then the neutral pose. Every kicking clip below shares these keys, so
    // changing them changes the passes, the shots and "entrada" together.
    const auto kick = engine::poses::evenly({kickPose(-0.6f), kickPose(1.0f), Pose()});
    m["rest"] = clip("rest", 1.0f, true);
    m["tired"] = clip("tired", 1.2f, true);
    m["alert"] = clip("alert", 1.0f, true);
    m["walk"] = clip("walk", 1.0f, true, walk);
    m["running"] = clip("running", 0.7f, true, run);
    // Takes the same keys as "running"; only the name and the longer cycle, 0.8 s against 0.7, set
    // the two apart.
    m["runtired"] = clip("runtired", 0.8f, true, run);
    // The starts and turns reuse the looping gaits' keys but play once, so they come to an end
    // where a run or walk would carry on.
    m["start-run"] = clip("start-run", 0.5f, false, run);
    m["arranque_balon"] = clip("arranque_balon", 0.5f, false, run);
    m["change-direction"] = clip("change-direction", 0.6f, false, walk);
    m["retroceder_bucle"] = clip("retroceder_bucle", 0.8f, true, walk);
    m["entrada"] = clip("entrada", 0.8f, false, kick);
    // Kick moments: "pass" at 0.5 s of 1 s, "shoot" at 0.4 s of 1 s, "shoot2" at 1.3 s of 2 s,
    // "tackle" at 0.5 s of 1.2 s (clip seconds; the players speed the clips up).
    m["pass"] = clip("pass", 1.0f, false, kick);
    m["shoot"] = clip("shoot", 1.0f, false, kick);
    m["shoot2"] = clip("shoot2", 2.0f, false, kick);
    m["tackle"] =
        clip("tackle", 1.2f, false,
             engine::poses::evenly(
                 {Pose::fromEuler({{HumanBone::Hips, {-60, 0, 0}}, {HumanBone::RightUpperLeg, {-80, 0, 0}}}),
                  Pose()}));
    m["win"] = clip("win", 1.0f, true, engine::poses::swing(armsUp(), Pose()));
    // A single key: the head stays bowed for the whole loop instead of moving between two poses.
    m["lose"] =
        clip("lose", 1.0f, true, engine::poses::evenly({Pose::fromEuler({{HumanBone::Neck, {40, 0, 0}}})}));
    m["walk_back"] = clip("walk_back", 1.0f, false, walk);
    return m;
}

MatchClips makeKeeperClips() {
    MatchClips m;
    const auto run = engine::poses::swing(stride(1.0f), stride(-1.0f));
    // Ready stance with arms and thighs brought forward. Most of the keeper's one-shot clips below
    // start from it or return to it, which lets them join "gk_guard_rest" without a jump at that
    // end.
    const Pose guard = Pose::fromEuler({{HumanBone::LeftUpperArm, {-40, 0, 40}},
                                        {HumanBone::RightUpperArm, {-40, 0, -40}},
                                        {HumanBone::LeftUpperLeg, {-20, 0, 0}},
                                        {HumanBone::RightUpperLeg, {-20, 0, 0}}});
    const Pose reach =
        Pose::fromEuler({{HumanBone::LeftUpperArm, {-90, 0, 0}}, {HumanBone::RightUpperArm, {-90, 0, 0}}});
    m["gk_guard_rest"] = clip("gk_guard_rest", 1.0f, true, engine::poses::evenly({guard}));
    m["rest"] = clip("rest", 1.0f, true);
    m["walk"] = clip("walk", 1.0f, true, engine::poses::swing(stride(0.4f), stride(-0.4f)));
    m["running"] = clip("running", 0.7f, true, run);
    m["gk_save"] = clip("gk_save", 0.8f, false, engine::poses::evenly({reach, guard}));
    // Same keys and length as "gk_save". The two names stay separate entries, so either can be
    // asked for, but the figure looks the same in both.
    m["gk_save_down"] = clip("gk_save_down", 0.8f, false, engine::poses::evenly({reach, guard}));
    m["gk_save_up"] = clip("gk_save_up", 0.8f, false, engine::poses::evenly({armsUp(), guard}));
    m["gk_raise_ball"] = clip("gk_raise_ball", 0.8f, false, engine::poses::evenly({reach, armsUp()}));
    m["gk_throw_up"] = clip("gk_throw_up", 1.2f, false, engine::poses::evenly({armsUp(), reach, Pose()}));
    // The hips roll 70 degrees to lay the whole body on its side while both arms stretch past the
    // head. The right-hand dive differs only in the sign of that roll.
    const Pose diveL = Pose::fromEuler({{HumanBone::Hips, {0, 0, 70}},
                                        {HumanBone::LeftUpperArm, {0, 0, 170}},
                                        {HumanBone::RightUpperArm, {0, 0, -170}}});
    const Pose diveR = Pose::fromEuler({{HumanBone::Hips, {0, 0, -70}},
                                        {HumanBone::LeftUpperArm, {0, 0, 170}},
                                        {HumanBone::RightUpperArm, {0, 0, -170}}});
    // The dive pose is given twice so that the clip ends with him stretched out, rather than
    // moving away from the dive as soon as he reaches it. The high and low dives share the same
    // keys.
    for (const char* n : {"gk_clear_left_up", "gk_clear_left_down"})
        m[n] = clip(n, 1.2f, false, engine::poses::evenly({guard, diveL, diveL}));
    for (const char* n : {"gk_clear_right_up", "gk_clear_right_down"})
        m[n] = clip(n, 1.2f, false, engine::poses::evenly({guard, diveR, diveR}));
    m["walk_back"] = clip("walk_back", 1.0f, false, engine::poses::swing(stride(0.4f), stride(-0.4f)));
    m["shoot"] = clip("shoot", 1.0f, false, engine::poses::evenly({kickPose(-0.6f), kickPose(1.0f), Pose()}));
    return m;
}

namespace {
// What sets a player's body apart from a keeper's: the rest of the two is one build.
struct BodySpec {
    // Both builders fill this struct by position in a braced list. Swapping two of the
    // neighbouring floats, or inserting one, would still compile and would quietly give the
    // capsule wrong dimensions.
    const char* tag;
    glm::vec3 position;
    float yawDegrees;
    float capsuleRadius, capsuleHeight, capsuleCentreY;
    FigureLook look;
};

// A kinematic capsule moved by the game, with its clips, audio source and posed figure.
engine::GameObject* makeMatchBody(const std::string& name, const BodySpec& body, const MatchClips& clips) {
    auto* go = engine::GameObject::create(name);
    go->setTag(body.tag);
    go->setLayer(MatchPitch::kPlayerLayer);
    go->transform()->setPosition(body.position);
    go->transform()->setEulerAngles(glm::vec3(0, body.yawDegrees, 0));
    // Comes before the figure because attachPose needs the clip player to read from.
    auto* anim = go->addComponent<engine::Animation>();
    addClips(*anim, clips);
    auto* rb = go->addComponent<engine::Rigidbody>();
    // Kinematic and without gravity, so neither falling nor a hit from the ball moves him; his
    // position comes from the game code alone.
    rb->setIsKinematic(true);
    rb->setUseGravity(false);
    auto* cap = go->addComponent<engine::CapsuleCollider>();
    cap->setRadius(body.capsuleRadius);
    cap->setHeight(body.capsuleHeight);
    cap->setCenter(glm::vec3(0.0f, body.capsuleCentreY, 0.0f));
    auto* src = go->addComponent<engine::AudioSource>();
    src->playOnAwake = false;
    auto* fig = addFigureBody(go, body.look);
    attachPose(*fig, anim);
    // A plain child at a fixed height. It follows his position and yaw, but nothing here ties it
    // to the bowed or diving head of the current clip.
    auto* head = engine::GameObject::create("Bip001 Head", go);
    head->transform()->setLocalPosition(glm::vec3(0.0f, 1.65f, 0.0f));
    return go;
}
} // namespace

engine::GameObject* makeMatchPlayer(const std::string& name, bool local, const glm::vec3& home,
                                    const MatchClips& clips, engine::Color shirt, engine::Color shorts,
                                    int number) {
    FigureLook look;
    look.shirt = shirt;
    look.shorts = shorts;
    look.number = number;
    // The offset of 7 keeps equal numbers on the two sides from looking like the same man: number
    // 9 gets variant 9 on the local side and 16 on the other. The yaw below turns the local side
    // towards +x and the opponents towards -x.
    look.variant = number + (local ? 0 : 7);
    // The capsule is lifted a little (centre 0.92 for 1.8 high) so that it never rests on the
    // ground plane.
    auto* go = makeMatchBody(
        name, {local ? "PlayerTeam1" : "OponentTeam", home, local ? 90.0f : -90.0f, 0.3f, 1.8f, 0.92f, look},
        clips);
    auto* p = go->addComponent<game::Player>();
    // These fields are filled after the component has been added, so its constructor can't rely on
    // them.
    p->Name = name;
    p->initialPosition = home;
    p->skid = engine::AudioClip::load("Sound/ball_hit_player_wall");
    p->pass_sound = engine::AudioClip::load("Sound/kick");
    p->Appriciate = engine::AudioClip::load("Sound/crowd_out");
    // The throw-in hold sits above the head, clear of his own capsule.
    auto* toe = engine::GameObject::create("RightToeBase", go);
    // The capsule ends at 0.92 + 0.9 = 1.82 m. A ball of radius 0.11 centred at 1.95 reaches down
    // to 1.84, which leaves 0.02 to spare; a taller capsule needs a higher hold.
    toe->transform()->setLocalPosition(glm::vec3(0.0f, 1.95f, 0.2f));
    return go;
}

engine::GameObject* makeMatchKeeper(const std::string& name, bool local, const glm::vec3& pos,
                                    float yawDegrees, const MatchClips& clips, engine::Color shirt) {
    FigureLook look;
    look.shirt = shirt;
    look.number = 1;
    look.variant = local ? 2 : 9;
    auto* go = makeMatchBody(
        name, {local ? "GoalKeeper" : "GoalKeeper_Opponent", pos, yawDegrees, 0.35f, 1.85f, 0.91f, look},
        clips);
    go->addComponent<game::GoalKeeperr>();
    // The right hand, just clear of his own capsule (0.35) plus the ball (0.11), and close in:
    // a save holds the ball 0.3 ahead of the hand, about where it touched him, so that a ball
    // he gathers on his own line with his back to the pitch is not carried into the net.
    auto* hand = engine::GameObject::create("Bip001 R Hand", go);
    // Sideways 0.4 and forward 0.25 make about 0.47 from his axis, just over the 0.46 that capsule
    // and ball need together. Reducing either offset would make them overlap.
    hand->transform()->setLocalPosition(glm::vec3(0.4f, 1.2f, 0.25f));
    // The dive sensor: a box in front of him that a shot crosses before it reaches him.
    auto* jumper = engine::GameObject::create("GoalKeeperJumper", go);
    jumper->setLayer(MatchPitch::kSensorLayer);
    jumper->transform()->setLocalPosition(glm::vec3(0.0f, 0.0f, 0.0f));
    auto* jrb = jumper->addComponent<engine::Rigidbody>();
    jrb->setIsKinematic(true);
    jrb->setUseGravity(false);
    auto* box = jumper->addComponent<engine::BoxCollider>();
    box->setIsTrigger(true);
    // With the centre below, the box spans 4.5 m to each side, from the ground to 3 m up, and from
    // 1.5 to 6.5 m ahead of him. That is wider than the 7.32 m goal, and it turns with him because
    // it is his child.
    box->setSize(glm::vec3(9.0f, 3.0f, 5.0f));
    box->setCenter(glm::vec3(0.0f, 1.5f, 4.0f));
    jumper->addComponent<game::GoalKeeperJumper>();
    auto* smoke = engine::GameObject::create("Smoke", go);
    auto* ps = smoke->addComponent<engine::ParticleSystem>();
    // Idle until something plays it, so a new keeper doesn't appear in a puff of smoke.
    ps->playOnAwake = false;
    ps->maxParticles = 40;
    return go;
}

engine::GameObject* makeMatchBall(const glm::vec3& pos) {
    auto* go = engine::GameObject::create("Ball");
    go->setTag("Ball");
    go->transform()->setPosition(pos);
    auto* sphere = go->addComponent<engine::SphereCollider>();
    sphere->setRadius(MatchPitch::kBallRadius);
    sphere->setBounciness(0.5f);
    sphere->setFriction(0.4f);
    // Unlike the bodies, this one isn't made kinematic, so forces, drag and bounces move it.
    auto* rb = go->addComponent<engine::Rigidbody>();
    rb->setMass(MatchPitch::kBallMassKg);
    rb->setDrag(MatchPitch::kBallDragPerSecond);
    rb->setAngularDrag(0.5f);
    auto* src = go->addComponent<engine::AudioSource>();
    src->playOnAwake = false;
    src->clip = engine::AudioClip::load("Sound/bounce");
    go->addComponent<game::Ball>();
    auto* look = engine::GameObject::create("BallMesh", go);
    // Scaling a child to the diameter, 0.22, sizes the visible sphere without also scaling the
    // collider on the parent.
    look->transform()->setLocalScale(glm::vec3(MatchPitch::kBallRadius * 2.0f));
    auto* mr = look->addComponent<engine::MeshRenderer>();
    mr->mesh = engine::PrimitiveMesh::Sphere;
    // the ball put in use in the shop
    mr->setSharedMaterial(game::gameBallMaterial());
    return go;
}

} // namespace scenes
