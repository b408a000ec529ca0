#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/Figure.h"
#include "engine/renderdata/Material.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/GoalKeeperRecord.h"
#include "scenes/prefabs/FigureBody.h"
#include "scenes/prefabs/SetPiecePrefabs.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>

namespace scenes {
namespace {
using engine::GameObject;
using engine::HumanBone;
using engine::Pose;

// Clip lengths: the twin's idle length is the dive duration the keeper plans with, and a
// 18-30 m/s free kick from 16.5-30 m needs 0.9-1.0 s, so a dive planned at the kick meets it.
constexpr float kIdleSeconds = 1.0f;
constexpr float kMoveSeconds = 0.6f;
constexpr float kSaveSeconds = 1.1f;
constexpr float kSaveCenterSeconds = 0.9f;

// Share of the clip in which the dive reaches full stretch.
constexpr float kReachTime = 0.55f;
// Body capsule: feet to raised hands, about the hips.
constexpr float kBodyLength = 2.2f;
constexpr float kBodyRadius = 0.24f;
constexpr float kHipHeight = 0.95f;

Pose crouch() {
    return Pose::fromEuler({{HumanBone::LeftUpperLeg, {-25, 0, 0}},
                            {HumanBone::RightUpperLeg, {-25, 0, 0}},
                            {HumanBone::LeftLowerLeg, {35, 0, 0}},
                            {HumanBone::RightLowerLeg, {35, 0, 0}},
                            {HumanBone::Spine, {12, 0, 0}},
                            {HumanBone::LeftUpperArm, {-30, 0, -25}},
                            {HumanBone::RightUpperArm, {-30, 0, 25}},
                            {HumanBone::LeftLowerArm, {-30, 0, 0}},
                            {HumanBone::RightLowerArm, {-30, 0, 0}}});
}

Pose armsUp(float spread) {
    return Pose::fromEuler({{HumanBone::LeftUpperArm, {0, 0, -spread}},
                            {HumanBone::RightUpperArm, {0, 0, spread}},
                            {HumanBone::LeftUpperLeg, {-10, 0, -10}},
                            {HumanBone::RightUpperLeg, {-10, 0, 10}},
                            {HumanBone::LeftLowerLeg, {15, 0, 0}},
                            {HumanBone::RightLowerLeg, {15, 0, 0}}});
}

float reachAt(float normalizedTime) {
    const float t = std::clamp(normalizedTime / kReachTime, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

/// Moves the keeper's collision body and the drawn figure through the dive that the animation
/// state and the blend parameters describe: sideways by the reach, up by the height, tilted
/// towards the side. Brain and body stay apart: GoalKeeper only sets parameters and states.
class KeeperDiveBody : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<game::GoalKeeper> keeper;
    /// The arm bones as transforms (upper arm, lower arm, hand; left then right): they carry the
    /// drawn pose's arm rotations, so the keeper recorder can record them, and during a replay
    /// the figure's arms are drawn from them.
    std::array<engine::Ref<engine::Transform>, 6> arms;
    static constexpr std::array<HumanBone, 6> kArmBones{HumanBone::LeftUpperArm,  HumanBone::LeftLowerArm,
                                                        HumanBone::LeftHand,      HumanBone::RightUpperArm,
                                                        HumanBone::RightLowerArm, HumanBone::RightHand};

    void awake() override {
        if (auto* fig = getComponent<engine::Figure>()) {
            engine::Ref<KeeperDiveBody> self(this);
            fig->setPoseProvider([self]() -> const Pose* { return self ? &self->drawnPose() : nullptr; });
        }
    }

    // The physics step needs only the body; the drawn pose and the arm bones (which the keeper
    // recorder reads in its late update) are set once a frame, after the animation stage.
    void fixedUpdate() override {
        if (const std::optional<Dive> d = dive())
            placeBody(*d);
    }
    void lateUpdate() override {
        // The pose and the arms are for the eye (the recorder keeps the arms only for the replay's
        // picture): a headless run blends no pose, which was about a sixth of its frame. Nor does it
        // move the body here: the next physics step's own placing comes first.
        if (engine::Application::isHeadless())
            return;
        if (const std::optional<Dive> d = dive()) {
            placeBody(*d);
            placePose(*d);
        }
    }

private:
    struct Dive {
        float side = 0.0f;
        glm::vec3 worldOffset{0.0f};
        float phi = 0.0f;
    };

    std::optional<Dive> dive() const {
        const engine::Animator* a = animator.get();
        if (!a)
            return std::nullopt;
        const engine::AnimatorStateTime s = a->currentStateTime(0);
        const float maxReach = keeper ? keeper->_maxDistance : 2.4f;
        float side = 0.0f, lateral = 0.0f, lift = 0.0f, tilt = 0.0f;
        const float r = reachAt(s.normalizedTime);
        if (s.isName("save")) {
            side = a->getFloat("direction") < 1.0f ? -1.0f : 1.0f;
            const float dist = a->getFloat("distance");
            lateral = side * dist * std::max(0.0f, maxReach - 0.7f) * r;
            lift = a->getFloat("height") * 0.8f * r;
            tilt = (25.0f + 55.0f * dist) * r;
        } else if (s.isName("save center")) {
            lift = a->getFloat("height") * 0.45f * r;
        }
        return Dive{side, glm::vec3(lateral, lift, 0.0f), glm::radians(tilt)};
    }

    void placeBody(const Dive& d) {
        engine::Rigidbody* b = body.get();
        if (!b)
            return;
        const glm::vec3 origin = transform()->position();
        const glm::vec3 upDir(d.side * std::sin(d.phi), std::cos(d.phi), 0.0f);
        const glm::vec3 hips = origin + d.worldOffset + glm::vec3(0.0f, kHipHeight, 0.0f);
        const glm::vec3 at = hips + upDir * 0.15f;
        const glm::quat turn = glm::angleAxis(-d.side * d.phi, glm::vec3(0, 0, 1));
        // A keeper standing still asks for no move (the body is where the last one put it): a
        // kinematic body left alone rests through the physics step instead of being moved on the
        // spot at every step.
        if (placed_ && at == placedAt_ && turn == placedTurn_ && b->position() == at)
            return;
        b->movePosition(at);
        b->moveRotation(turn);
        placed_ = true;
        placedAt_ = at;
        placedTurn_ = turn;
    }

    void placePose(const Dive& d) {
        pose_ = animator->currentPose();
        const glm::quat inv = glm::inverse(transform()->rotation());
        pose_.rootOffset = inv * d.worldOffset;
        // Tilt about the keeper's own forward axis; seen from the keeper, world +x is his -x.
        const glm::vec3 localSide = inv * glm::vec3(d.side, 0.0f, 0.0f);
        const float sign = localSide.x < 0.0f ? 1.0f : -1.0f;
        pose_[HumanBone::Hips] = glm::angleAxis(sign * d.phi, glm::vec3(0, 0, 1)) * pose_[HumanBone::Hips];
        if (!replaying())
            for (std::size_t i = 0; i < arms.size(); ++i)
                if (engine::Transform* bone = arms[i].get())
                    bone->setLocalRotation(pose_[kArmBones[i]]);
    }

    static bool replaying() {
        const game::GoalKeeperRecord* rec = game::GoalKeeperRecord::share.get();
        return rec && rec->shouldReplay;
    }

    // What the figure draws: during a replay its arms come from the bones the recorder has just
    // put back (read when the frame is drawn, after every late update).
    const Pose& drawnPose() {
        if (replaying())
            for (std::size_t i = 0; i < arms.size(); ++i)
                if (engine::Transform* bone = arms[i].get())
                    pose_[kArmBones[i]] = bone->localRotation();
        return pose_;
    }

    Pose pose_;
    bool placed_ = false;
    glm::vec3 placedAt_{0.0f};
    glm::quat placedTurn_{1.0f, 0.0f, 0.0f, 0.0f};
};

/// Hands the ball's touches of the keeper's body to the keeper.
class KeeperBodyContact : public engine::Component {
public:
    engine::Ref<game::GoalKeeper> keeper;
    void onCollisionEnter(const engine::Collision& c) override {
        if (game::GoalKeeper* k = keeper.get())
            k->onCollisionEnter(c);
    }
};
} // namespace

engine::AnimatorControllerPtr keeperController() {
    auto c = engine::AnimatorController::create("GoalKeeper");
    c->addFloat("direction", 1.0f);
    c->addFloat("distance", 0.0f);
    c->addFloat("height", 0.0f);
    c->addBool("newJump", false);
    // Read by the penalty kickers (the lean to the shot's side) and the hurdle levels' planes.
    c->addBool("left", false);
    c->addBool("Jumpup", false);
    c->addBool("jumpmiddle", false);
    c->addBool("jumplow", false);
    const Pose stand = crouch();
    Pose leanL = crouch(), leanR = crouch();
    leanL.rootOffset = glm::vec3(-0.15f, 0.0f, 0.0f);
    leanR.rootOffset = glm::vec3(0.15f, 0.0f, 0.0f);
    c->addState("idle",
                engine::AnimationClip::create("idle", kIdleSeconds, true, engine::evenPoseKeys({stand})));
    c->addState("move left", engine::AnimationClip::create("move left", kMoveSeconds, true,
                                                           engine::swingPoseKeys(stand, leanL)));
    c->addState("move right", engine::AnimationClip::create("move right", kMoveSeconds, true,
                                                            engine::swingPoseKeys(stand, leanR)));
    c->addState("save",
                engine::AnimationClip::create("save", kSaveSeconds, false,
                                              engine::evenPoseKeys({stand, armsUp(150.0f), armsUp(165.0f)})));
    c->addState("save center",
                engine::AnimationClip::create("save center", kSaveCenterSeconds, false,
                                              engine::evenPoseKeys({stand, armsUp(120.0f), armsUp(140.0f)})));
    c->setDefaultState("idle");
    return c;
}

KeeperRig buildKeeper(const GoalRig& goal, std::string_view countryName, GameObject* backCam) {
    KeeperRig rig;
    auto controller = keeperController();
    const std::string kit = "Uniform/UniformFootball_" + std::string(countryName);

    auto* keeper = GameObject::create("GoalKeeper");
    keeper->setTag("GoalKeeper");
    keeper->transform()->setPosition(glm::vec3(0.0f, 0.0f, -0.5f));
    keeper->transform()->setEulerAngles(glm::vec3(0.0f, 180.0f, 0.0f)); // facing the kicker
    auto* animator = keeper->addComponent<engine::Animator>();
    animator->setController(controller);
    FigureLook look;
    look.height = 1.88f;
    look.shirt = engine::Color(0.1f, 0.75f, 0.3f, 1.0f);
    look.shorts = engine::Color(0.05f, 0.05f, 0.05f, 1.0f);
    look.kit = kit;
    look.number = 1;
    look.variant = 3;
    auto* fig = addFigureBody(keeper, look);

    auto* bodyGo = GameObject::create("GoalKeeperBody");
    bodyGo->setTag("Player");
    bodyGo->setLayer(kLayerKeeperBody);
    engine::Physics::ignoreLayerCollision(kLayerKeeperBody, 0, true);
    auto* rb = bodyGo->addComponent<engine::Rigidbody>();
    rb->setIsKinematic(true);
    rb->setUseGravity(false);
    auto* cap = bodyGo->addComponent<engine::CapsuleCollider>();
    cap->setRadius(kBodyRadius);
    cap->setHeight(kBodyLength);
    cap->setBounciness(0.3f);

    auto gkMat = engine::Material::create("Diffuse", fig->shirtColor);
    gkMat->name = "GoalKeeperKit";
    gkMat->mainTexture = kit;
    game::GoalKeeper* gk = keeper->addComponentWith<game::GoalKeeper>([&](game::GoalKeeper& k) {
        k.freeHitWeight = game::Curve{{0.0f, 0.0f}, {0.3f, 1.0f}, {0.8f, 1.0f}, {1.0f, 0.0f}};
        k.distanceWeight = game::Curve{{0.0f, 1.0f}, {6.0f, 1.0f}, {12.0f, 0.0f}};
        k.backCam = backCam;
        k._matGK = gkMat;
    });
    // The arm chains as bone objects under the keeper, at their joints on the figure.
    const glm::vec3 jointAt[6] = {{-0.2f, 1.45f, 0.0f}, {-0.2f, 1.15f, 0.0f}, {-0.2f, 0.9f, 0.0f},
                                  {0.2f, 1.45f, 0.0f},  {0.2f, 1.15f, 0.0f},  {0.2f, 0.9f, 0.0f}};
    for (std::size_t i = 0; i < rig.armBones.size(); ++i) {
        auto* bone = GameObject::create(
            std::string(engine::kHumanBoneNames[static_cast<std::size_t>(KeeperDiveBody::kArmBones[i])]),
            keeper);
        bone->transform()->setLocalPosition(jointAt[i]);
        rig.armBones[i] = bone->transform();
    }
    keeper->addComponentWith<KeeperDiveBody>([&](KeeperDiveBody& d) {
        d.animator = animator;
        d.body = rb;
        d.keeper = gk;
        for (std::size_t i = 0; i < d.arms.size(); ++i)
            d.arms[i] = rig.armBones[i];
    });
    bodyGo->addComponentWith<KeeperBodyContact>([&](KeeperBodyContact& c) { c.keeper = gk; });

    auto* twin = GameObject::create("GoalKeeperClone");
    twin->transform()->setPosition(glm::vec3(0.0f, 0.0f, -0.5f));
    twin->addComponent<engine::Animator>()->setController(controller);
    twin->addComponentWith<game::GoalKeeperClone>([&](game::GoalKeeperClone& c) {
        c._pointLeft = goal.leftPost;
        c._pointRight = goal.rightPost;
    });

    rig.keeper = keeper;
    rig.goalKeeper = gk;
    rig.twin = twin;
    rig.body = bodyGo;
    return rig;
}

} // namespace scenes
