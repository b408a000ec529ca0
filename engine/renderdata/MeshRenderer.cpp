/*
 * Tracks whether a renderer's material is shared or its own, cloning a shared one when material()
 * first asks for it.
 */
#include "engine/renderdata/MeshRenderer.h"

namespace engine {

// instanced_ starts false so the copy's first material() call clones instead of editing what it
// shares with the original.
MeshRenderer::MeshRenderer(const MeshRenderer &other)
    : Component(other), RenderRegistered<MeshRenderer>(other), mesh(other.mesh),
      castShadows(other.castShadows), receiveShadows(other.receiveShadows), visible(other.visible),
      material_(other.material_), instanced_(false) {}

void MeshRenderer::setSharedMaterial(MaterialPtr m) {
    material_ = std::move(m);
    instanced_ = false;
}

const MaterialPtr &MeshRenderer::material() {
    // The null test covers setMaterial(nullptr), which sets the flag without a material.
    if (!instanced_ || !material_) {
        material_ = material_ ? material_->clone() : Material::create();
        instanced_ = true;
    }
    return material_;
}

void MeshRenderer::setMaterial(MaterialPtr m) {
    material_ = std::move(m);
    instanced_ = true;
}

} // namespace engine
