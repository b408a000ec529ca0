#pragma once
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/renderdata/MeshRenderer.h"
#include "engine/renderdata/RenderRegistry.h"

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <string>

namespace engine {

struct Pose; // engine/anim/AnimationClip.h

inline constexpr int kFigureBoneCount = static_cast<int>(HumanBone::Count);

/// Which kit colour a body segment wears.
enum class FigurePart { Skin, Shirt, Shorts, Socks, Boots, Hair };

/// One bone of the figure's skeleton at rest, for a figure of Figure::kRestHeight metres.
/// Joint frames follow the object's axes: +y up, +z forward (the way the figure faces), +x along
/// Transform::right(); "Left" bones sit on the -x side.
struct FigureBone {
    HumanBone bone = HumanBone::Hips;
    /// Parent bone; HumanBone::Count for the root (hips).
    HumanBone parent = HumanBone::Count;
    /// Joint position relative to the parent's joint at rest (the hips: relative to the
    /// object's origin, which is at the figure's feet), metres.
    glm::vec3 joint{0.0f};
    /// The primitive drawn for this bone, its size (before the primitive's own unit size, see
    /// PrimitiveMesh; e.g. a Capsule of size (0.12, 0.2, 0.12) is 0.12 m wide and 0.4 m long) and
    /// its centre relative to the joint, in the bone's frame.
    PrimitiveMesh mesh = PrimitiveMesh::Capsule;
    glm::vec3 size{0.1f};
    glm::vec3 center{0.0f};
    FigurePart part = FigurePart::Skin;
};

/// An articulated figure of primitives (a player, a keeper, a wall man) on the HumanBone
/// skeleton, in kit colours, with a shirt number. The object's origin is at the figure's feet.
/// The renderer draws one primitive per bone from `segmentTransforms`, posed from `pose()`:
/// the pose provider when one is set (the animation layer or a scene builder sets it to the
/// Animator's current pose), else the renderer may ask the object's Animator itself; no pose
/// draws the rest pose (standing, arms down).
class Figure : public Component, public RenderRegistered<Figure> {
public:
    /// Height the skeleton table is laid out for, metres.
    static constexpr float kRestHeight = 1.8f;

    /// Standing height in metres; the skeleton is scaled uniformly from kRestHeight.
    float height = kRestHeight;
    Color shirtColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color shortsColor{0.1f, 0.1f, 0.1f, 1.0f};
    Color socksColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color skinColor{0.87f, 0.68f, 0.53f, 1.0f};
    Color bootsColor{0.05f, 0.05f, 0.05f, 1.0f};
    Color hairColor{0.15f, 0.1f, 0.05f, 1.0f};
    /// Shirt number shown on the back (0: none) and its texture ("Numbers/7").
    int shirtNumber = 0;
    std::string numberTexture;
    /// Kit texture drawn on the shirt ("Uniform/UniformFootball_Brazil"); empty for flat colour.
    std::string kitTexture;
    bool visible = true;
    bool castShadows = true;

    /// The colour of a body part.
    Color partColor(FigurePart p) const;

    using PoseProvider = std::function<const Pose *()>;
    /// Sets where the current pose comes from; the provider is called by `pose()` and must
    /// return a pointer valid until the next frame (or nullptr for the rest pose).
    void setPoseProvider(PoseProvider p) { poseProvider_ = std::move(p); }
    bool hasPoseProvider() const { return static_cast<bool>(poseProvider_); }
    /// The current pose, or nullptr (rest pose).
    const Pose *pose() const { return poseProvider_ ? poseProvider_() : nullptr; }

    /// The skeleton table, indexed by HumanBone, parents before children.
    static const std::array<FigureBone, kFigureBoneCount> &skeleton();

    using BoneMatrices = std::array<glm::mat4, kFigureBoneCount>;
    /// World matrices of the bone joints for a pose (nullptr: rest), including the object's
    /// transform and the height scale. Each bone rotates by its pose rotation about its joint;
    /// the pose's root offset moves the hips (metres at kRestHeight, in the object's frame).
    void boneTransforms(const Pose *pose, BoneMatrices &out) const;
    /// World matrices of the drawn primitives: joint frame * segment centre * segment size.
    void segmentTransforms(const Pose *pose, BoneMatrices &out) const;
    /// World position of a bone's joint.
    glm::vec3 bonePosition(HumanBone b, const Pose *pose = nullptr) const;

private:
    PoseProvider poseProvider_;
};

} // namespace engine
