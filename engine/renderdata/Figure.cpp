/*
 * Builds one table of bones at rest and turns it, with an optional pose, into world matrices for
 * joints and drawn primitives. The table is indexed by bone, and a pose's rotations are read with
 * the same index. boneTransforms walks it once from front to back, chaining each joint onto its
 * parent's finished matrix. segmentTransforms and bonePosition both start from that result.
 * Nothing is kept between calls except the table.
 */
#include "engine/renderdata/Figure.h"

#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

using B = HumanBone;
using M = PrimitiveMesh;
using P = FigurePart;

// Laid out for a 1.8 m figure with its feet at the origin (hips 0.95 m, shoulders 1.46 m, top of
// the head 1.805 m); "Right" bones sit on +x.
//
//          O        head   1.59 .. 1.805
//        --+--      shoulders 1.46, elbows 1.17, wrists 0.90
//          |        chest 1.25, spine 1.05
//         / \       hips 0.95, knees 0.47, ankles 0.06
//
FigureBone bone(B b, B parent, glm::vec3 joint, M mesh, glm::vec3 size, glm::vec3 center, P part) {
    return FigureBone{b, parent, joint, mesh, size, center, part};
}

// Each bone needs an entry here: a slot left at its default has Count as parent and would be
// placed as a second root.
std::array<FigureBone, kFigureBoneCount> makeSkeleton() {
    std::array<FigureBone, kFigureBoneCount> s{};
    // The slot comes from the bone's own value, so the order of the put calls doesn't matter; the
    // order of the enum does, because boneTransforms needs parents at lower indices.
    auto put = [&](FigureBone fb) { s[static_cast<std::size_t>(fb.bone)] = fb; };
    put(bone(B::Hips, B::Count, {0, 0.95f, 0}, M::Box, {0.32f, 0.16f, 0.2f}, {0, 0.02f, 0}, P::Shorts));
    put(bone(B::Spine, B::Hips, {0, 0.10f, 0}, M::Box, {0.30f, 0.20f, 0.18f}, {0, 0.10f, 0}, P::Shirt));
    put(bone(B::Chest, B::Spine, {0, 0.20f, 0}, M::Box, {0.38f, 0.25f, 0.20f}, {0, 0.125f, 0}, P::Shirt));
    put(bone(B::Neck, B::Chest, {0, 0.25f, 0}, M::Cylinder, {0.08f, 0.045f, 0.08f}, {0, 0.045f, 0}, P::Skin));
    put(bone(B::Head, B::Neck, {0, 0.09f, 0}, M::Sphere, {0.20f, 0.215f, 0.22f}, {0, 0.1075f, 0}, P::Skin));
    for (float side : {-1.0f, 1.0f}) {
        const bool left = side < 0.0f;
        const B upperArm = left ? B::LeftUpperArm : B::RightUpperArm;
        const B lowerArm = left ? B::LeftLowerArm : B::RightLowerArm;
        const B hand = left ? B::LeftHand : B::RightHand;
        const B upperLeg = left ? B::LeftUpperLeg : B::RightUpperLeg;
        const B lowerLeg = left ? B::LeftLowerLeg : B::RightLowerLeg;
        const B foot = left ? B::LeftFoot : B::RightFoot;
        // Capsules are 2 units tall, so size.y is half the length: 0.145 gives 0.29 m, and a
        // centre at -0.145 makes the arm end at the elbow joint, 0.29 below.
        put(bone(upperArm, B::Chest, {side * 0.21f, 0.21f, 0}, M::Capsule, {0.09f, 0.145f, 0.09f},
                 {0, -0.145f, 0}, P::Shirt));
        put(bone(lowerArm, upperArm, {0, -0.29f, 0}, M::Capsule, {0.075f, 0.135f, 0.075f}, {0, -0.135f, 0},
                 P::Skin));
        put(bone(hand, lowerArm, {0, -0.27f, 0}, M::Box, {0.07f, 0.10f, 0.04f}, {0, -0.05f, 0}, P::Skin));
        put(bone(upperLeg, B::Hips, {side * 0.10f, -0.05f, 0}, M::Capsule, {0.14f, 0.215f, 0.14f},
                 {0, -0.215f, 0}, P::Shorts));
        put(bone(lowerLeg, upperLeg, {0, -0.43f, 0}, M::Capsule, {0.11f, 0.205f, 0.11f}, {0, -0.205f, 0},
                 P::Socks));
        // The ankle is at 0.06 m, so a 0.07 m high box centred 0.025 below it spans 0 to 0.07 and
        // the sole rests on the ground. The z offset pushes the toes forward.
        put(bone(foot, lowerLeg, {0, -0.41f, 0}, M::Box, {0.10f, 0.07f, 0.25f}, {0, -0.025f, 0.06f},
                 P::Boots));
    }
    return s;
}

} // namespace

const std::array<FigureBone, kFigureBoneCount> &Figure::skeleton() {
    // Built on the first call and kept for the program's life, so callers may hold the reference.
    static const std::array<FigureBone, kFigureBoneCount> s = makeSkeleton();
    return s;
}

Color Figure::partColor(FigurePart p) const {
    switch (p) {
    case FigurePart::Skin: return skinColor;
    case FigurePart::Shirt: return shirtColor;
    case FigurePart::Shorts: return shortsColor;
    case FigurePart::Socks: return socksColor;
    case FigurePart::Boots: return bootsColor;
    case FigurePart::Hair: return hairColor;
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return skinColor;
}

void Figure::boneTransforms(const Pose *pose, BoneMatrices &out) const {
    const auto &sk = skeleton();
    const float s = height / kRestHeight;
    // Scaling the root frame scales joints, segments and the pose's root offset alike: at a height
    // of 0.9 the factor is 0.5 and the hips sit at 0.475 m.
    const glm::mat4 root = glm::scale(transform()->localToWorld(), glm::vec3(s));
    for (std::size_t i = 0; i < sk.size(); ++i) {
        const FigureBone &fb = sk[i];
        glm::vec3 joint = fb.joint;
        glm::quat rot(1.0f, 0.0f, 0.0f, 0.0f);
        if (pose) {
            rot = pose->bones[i];
            if (fb.parent == HumanBone::Count)
                joint += pose->rootOffset;
        }
        // Refers to an element written earlier in this loop, so a parent must come before its
        // children in the table.
        const glm::mat4 &parent =
            fb.parent == HumanBone::Count ? root : out[static_cast<std::size_t>(fb.parent)];
        // Translating first makes the bone turn about its own joint, and its children inherit the
        // turn.
        out[i] = glm::translate(parent, joint) * glm::mat4_cast(rot);
    }
}

void Figure::segmentTransforms(const Pose *pose, BoneMatrices &out) const {
    boneTransforms(pose, out);
    const auto &sk = skeleton();
    // This needs its own loop after all joints are done: a segment's size written earlier would be
    // inherited by the child bones.
    for (std::size_t i = 0; i < sk.size(); ++i)
        out[i] = glm::scale(glm::translate(out[i], sk[i].center), sk[i].size);
}

// Works out the whole skeleton for one joint, so call boneTransforms once when several are needed.
// Passing Count would index past the end.
glm::vec3 Figure::bonePosition(HumanBone b, const Pose *pose) const {
    BoneMatrices m;
    boneTransforms(pose, m);
    return glm::vec3(m[static_cast<std::size_t>(b)][3]);
}

} // namespace engine
