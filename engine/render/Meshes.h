#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

/// A vertex of the renderer's meshes: position, unit normal, texture coordinate (v up).
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

/// Triangles of a mesh; faces wind counter-clockwise seen from outside (normals point out).
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

/// The primitive meshes, in object units:
/// - plane: 10 x 10 in x/z at y = 0, facing +y, `segments` squares a side, uv 0..1 over it;
/// - quad: 1 x 1 in x/y at z = 0, facing -z (towards a camera that looks along +z);
/// - box: 1 x 1 x 1 centred, each face uv 0..1;
/// - sphere: diameter 1, uv u = longitude / 360 deg, v = 0 at the bottom pole, 1 at the top;
/// - cylinder: diameter 1, height 2 (y from -1 to 1), capped;
/// - capsule: diameter 1, height 2 overall (hemispheres of radius 0.5 on a 1 unit tube).
MeshData planeMesh(int segments = 10);
/// The plane cut into `bands` strips along z only (one square across x), uv as the plane's.
MeshData planeBandsMesh(int bands);
MeshData quadMesh();
MeshData boxMesh();
MeshData sphereMesh(int slices = 32, int stacks = 16);
MeshData cylinderMesh(int slices = 24);
MeshData capsuleMesh(int slices = 20, int stacks = 12);
/// A box with rounded edges filling the unit box (a superellipsoid of `roundness` 0..1: 0 is the
/// sharp box, 1 the sphere); uv as the sphere's. For bodies that should read smooth.
MeshData roundedBoxMesh(float roundness = 0.45f, int slices = 16, int stacks = 10);
/// A flat disc of radius 0.5 in x/z facing +y (blob shadows, markers).
MeshData discMesh(int slices = 24);

} // namespace engine
