#pragma once
#include "engine/core/Component.h"
#include "engine/renderdata/Material.h"
#include "engine/renderdata/RenderRegistry.h"

#include <memory>

namespace engine {

/// The built-in meshes. Sizes before the object's scale (metres, object space):
/// - Plane: 10 x 10 in x/z, facing +y.           - Quad: 1 x 1 in x/y, facing -z.
/// - Box: 1 x 1 x 1 cube centred on the origin.  - Sphere: diameter 1.
/// - Cylinder: diameter 1, height 2 along y.     - Capsule: diameter 1, height 2 along y.
enum class PrimitiveMesh { Plane, Box, Sphere, Cylinder, Capsule, Quad };

/// Draws a primitive mesh at the object's transform with a material. Drawn when the component
/// is enabled, its object active in the hierarchy and `visible` is set (see RenderWorld).
class MeshRenderer : public Component, public RenderRegistered<MeshRenderer> {
public:
    MeshRenderer() = default;
    /// A copy (prefab instance) shares the original's material; its own instance is made on demand.
    MeshRenderer(const MeshRenderer &other);

    PrimitiveMesh mesh = PrimitiveMesh::Box;
    /// Casts shadows / receives shadows (hints for the renderer).
    bool castShadows = true;
    bool receiveShadows = true;
    /// Drawn at all (game code hides a renderer without disabling it).
    bool visible = true;

    /// The material the renderer draws, possibly shared with other renderers; may be null
    /// (drawn with a plain white material).
    const MaterialPtr &sharedMaterial() const { return material_; }
    /// Sets the shared material; a later `material()` makes a new instance copy of it.
    void setSharedMaterial(MaterialPtr m);
    /// This renderer's own material: on the first call the shared material is copied (a white
    /// "Standard" one when none is set) and the copy becomes this renderer's material, so changes
    /// touch only this renderer. Later calls return the same instance.
    const MaterialPtr &material();
    /// Sets this renderer's own material (no copy is made by later `material()` calls).
    void setMaterial(MaterialPtr m);
    /// True once `material()` or `setMaterial` gave this renderer its own material.
    bool hasInstanceMaterial() const { return instanced_; }

private:
    MaterialPtr material_;
    bool instanced_ = false;
};

} // namespace engine
