/*
 * Generates primitive shapes as vertex and index lists, returned by value with no state shared
 * between calls. Round shapes describe their profile one ring at a time to lathe, which sweeps it
 * about the y axis; cap closes flat ends, and gridPlane serves both plane builders. The helpers
 * append to the mesh they are given and offset their indices by its current vertex count, so
 * several can build one mesh. The rounded box is a finished sphere whose vertices are moved while
 * its triangles stay. Winding is chosen in each builder to be counter-clockwise from outside.
 */
#include "engine/render/Meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;

std::uint32_t idx(std::size_t i) { return static_cast<std::uint32_t>(i); }

// Splits the quad along a-c, so the corners must be passed in order round its edge; both triangles
// keep the winding of that order.
void addQuadIndices(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

/// A grid of rings round the y axis: ring k at height y(k) with radius r(k); normals given.
template <class Ring> void lathe(MeshData& m, int slices, int rings, Ring ring) {
    const std::uint32_t base = idx(m.vertices.size());
    for (int k = 0; k <= rings; ++k) {
        // One vertex more than there are slices: the last lies where the first does but has u = 1
        // instead of 0, so the texture does not run backwards across the closing slice. slices
        // must be at least 1, as u divides by it.
        for (int s = 0; s <= slices; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(slices);
            const float a = u * 2.0f * kPi;
            // Unpacked by position, so the order of RingPoint's fields matters here.
            const auto [y, r, ny, nr, v] = ring(k);
            const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
            MeshVertex vx;
            vx.position = glm::vec3(dir.x * r, y, dir.z * r);
            vx.normal = glm::normalize(glm::vec3(dir.x * nr, ny, dir.z * nr));
            vx.uv = glm::vec2(u, v);
            m.vertices.push_back(vx);
        }
    }
    // Vertices per ring, seam included: with 32 slices a row is 33, and the vertex above base + 5
    // is base + 38.
    const auto row = static_cast<std::uint32_t>(slices + 1);
    for (int k = 0; k < rings; ++k)
        for (int s = 0; s < slices; ++s) {
            const std::uint32_t a =
                base + static_cast<std::uint32_t>(k) * row + static_cast<std::uint32_t>(s);
            // ring k is below ring k + 1; angles grow from +x towards +z, which seen from outside
            // runs clockwise, so the winding goes a, a+row, a+row+1, a+1
            addQuadIndices(m, a, a + row, a + row + 1, a + 1);
        }
}

// A fan round a centre vertex. It adds its own rim instead of reusing the lathe's, because the
// normals here are vertical and sharing vertices would smooth the hard edge.
void cap(MeshData& m, int slices, float y, float r, bool up) {
    const std::uint32_t centre = idx(m.vertices.size());
    m.vertices.push_back({glm::vec3(0, y, 0), glm::vec3(0, up ? 1.0f : -1.0f, 0), glm::vec2(0.5f)});
    for (int s = 0; s <= slices; ++s) {
        const float a = static_cast<float>(s) / static_cast<float>(slices) * 2.0f * kPi;
        m.vertices.push_back({glm::vec3(std::cos(a) * r, y, std::sin(a) * r),
                              glm::vec3(0, up ? 1.0f : -1.0f, 0),
                              glm::vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a))});
    }
    for (int s = 0; s < slices; ++s) {
        const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(s);
        // Angles grow clockwise seen from above, so the upward fan takes the rim backwards and the
        // downward one forwards.
        if (up)
            m.indices.insert(m.indices.end(), {centre, a + 1, a});
        else
            m.indices.insert(m.indices.end(), {centre, a, a + 1});
    }
}

// One ring of a lathe profile: height, radius, the normal's vertical and radial parts, and the
// texture's v.
struct RingPoint {
    float y, r, ny, nr, v;
};

MeshData gridPlane(int nx, int nz) {
    MeshData m;
    for (int z = 0; z <= nz; ++z)
        for (int x = 0; x <= nx; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(nx);
            const float v = static_cast<float>(z) / static_cast<float>(nz);
            m.vertices.push_back(
                {glm::vec3(-5.0f + 10.0f * u, 0.0f, -5.0f + 10.0f * v), glm::vec3(0, 1, 0), glm::vec2(u, v)});
        }
    // With nx = nz = 1 a row is 2, and the single quad is wound 0, 2, 3, 1.
    const auto row = static_cast<std::uint32_t>(nx + 1);
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            const std::uint32_t a = static_cast<std::uint32_t>(z) * row + static_cast<std::uint32_t>(x);
            // seen from +y, +x then +z turns clockwise: wind a, a+row, a+row+1, a+1
            addQuadIndices(m, a, a + row, a + row + 1, a + 1);
        }
    return m;
}
} // namespace

MeshData planeMesh(int segments) {
    // At least one square, since gridPlane divides by the count.
    const int n = segments < 1 ? 1 : segments;
    return gridPlane(n, n);
}

MeshData planeBandsMesh(int bands) { return gridPlane(1, bands < 1 ? 1 : bands); }

MeshData quadMesh() {
    MeshData m;
    const glm::vec3 n(0, 0, -1);
    m.vertices = {{glm::vec3(-0.5f, -0.5f, 0), n, glm::vec2(0, 0)},
                  {glm::vec3(0.5f, -0.5f, 0), n, glm::vec2(1, 0)},
                  {glm::vec3(0.5f, 0.5f, 0), n, glm::vec2(1, 1)},
                  {glm::vec3(-0.5f, 0.5f, 0), n, glm::vec2(0, 1)}};
    // seen from -z, +x is to the left: x then y turns clockwise, so wind 0, 3, 2, 1
    addQuadIndices(m, 0, 3, 2, 1);
    return m;
}

MeshData boxMesh() {
    MeshData m;
    struct Face {
        glm::vec3 n, u, v;
    };
    // In each row u x v equals n, for example (0, 0, -1) x (0, 1, 0) = (1, 0, 0), so u points
    // right and v up for a viewer outside the face.
    const Face faces[] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                          {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                          {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    for (const Face& f : faces) {
        // Corners are not shared between faces, as each face needs its own normal and uv: 24
        // vertices in all.
        const std::uint32_t b = idx(m.vertices.size());
        const glm::vec3 c = f.n * 0.5f;
        for (int k = 0; k < 4; ++k) {
            // k = 0..3 walks the corners (-,-), (+,-), (+,+), (-,+) in u and v.
            const float su = (k == 1 || k == 2) ? 0.5f : -0.5f;
            const float sv = (k >= 2) ? 0.5f : -0.5f;
            m.vertices.push_back({c + f.u * su + f.v * sv, f.n, glm::vec2(su + 0.5f, sv + 0.5f)});
        }
        // u x v points along n for the faces where the corners run counter-clockwise from outside
        if (glm::dot(glm::cross(f.u, f.v), f.n) > 0.0f)
            addQuadIndices(m, b, b + 1, b + 2, b + 3);
        else
            addQuadIndices(m, b, b + 3, b + 2, b + 1);
    }
    return m;
}

MeshData sphereMesh(int slices, int stacks) {
    MeshData m;
    lathe(m, slices, stacks, [&](int k) {
        const float t = static_cast<float>(k) / static_cast<float>(stacks);
        // Latitude runs from the bottom pole to the top: with 16 stacks, k = 8 gives t = 0.5,
        // latitude 0 and the full radius 0.5. The normal is the same direction without the 0.5.
        const float lat = -kPi / 2 + t * kPi;
        return RingPoint{0.5f * std::sin(lat), 0.5f * std::cos(lat), std::sin(lat), std::cos(lat), t};
    });
    return m;
}

MeshData roundedBoxMesh(float roundness, int slices, int stacks) {
    // the sphere's points pushed out towards the box's corners: each coordinate c of the unit
    // sphere becomes sign(c) |c|^e (e < 1 squares the shape off); normals from the surface's
    // gradient, sign(p) |p|^(2/e - 1)
    MeshData m = sphereMesh(slices, stacks);
    // The lower bound keeps 2 / e finite for a roundness of 0; at e = 1 both exponents are 1 and
    // the sphere is unchanged.
    const float e = std::clamp(roundness, 0.05f, 1.0f);
    // The power is taken of the absolute value because a negative base with a fractional exponent
    // gives NaN. With e = 0.4, a coordinate of 0.707 becomes about 0.871, moving the vertex from
    // 0.354 to 0.435.
    auto shape = [&](float c) { return std::copysign(std::pow(std::abs(c), e), c); };
    auto grad = [&](float c) { return std::copysign(std::pow(std::abs(c), 2.0f / e - 1.0f), c); };
    for (MeshVertex& v : m.vertices) {
        const glm::vec3 d = v.position * 2.0f; // on the unit sphere
        const glm::vec3 p(shape(d.x), shape(d.y), shape(d.z));
        v.position = p * 0.5f;
        const glm::vec3 n(grad(p.x), grad(p.y), grad(p.z));
        const float len = glm::length(n);
        // A gradient too short to divide by leaves the sphere's normal in place.
        v.normal = len > 1e-6f ? n / len : v.normal;
    }
    return m;
}

MeshData cylinderMesh(int slices) {
    MeshData m;
    // Two rings with purely radial normals make the side; the caps then add their own vertices.
    lathe(m, slices, 1, [](int k) {
        return RingPoint{k == 0 ? -1.0f : 1.0f, 0.5f, 0.0f, 1.0f, static_cast<float>(k)};
    });
    cap(m, slices, 1.0f, 0.5f, true);
    cap(m, slices, -1.0f, 0.5f, false);
    return m;
}

MeshData capsuleMesh(int slices, int stacks) {
    MeshData m;
    // Bands per hemisphere, at least 1 because the latitudes divide by it; an odd count rounds
    // down, so 5 stacks give 2.
    const int half = stacks < 2 ? 1 : stacks / 2;
    // rings 0..half: bottom hemisphere, half+1..2*half+1: top hemisphere
    lathe(m, slices, 2 * half + 1, [&](int k) {
        float lat = 0.0f, yc = 0.0f;
        if (k <= half) {
            lat = -kPi / 2 + static_cast<float>(k) / static_cast<float>(half) * (kPi / 2);
            yc = -0.5f;
        } else {
            // Latitude 0 occurs twice, at y = -0.5 and y = 0.5, and the band between those rings
            // is the straight tube. With 12 stacks these are rings 6 and 7.
            lat = static_cast<float>(k - half - 1) / static_cast<float>(half) * (kPi / 2);
            yc = 0.5f;
        }
        const float y = yc + 0.5f * std::sin(lat);
        // v follows height, not ring number, so the tube takes the middle half of the texture,
        // 0.25 to 0.75.
        return RingPoint{y, 0.5f * std::cos(lat), std::sin(lat), std::cos(lat), (y + 1.0f) * 0.5f};
    });
    return m;
}

MeshData discMesh(int slices) {
    MeshData m;
    // Only the upper side gets triangles, so back-face culling hides the disc from below.
    cap(m, slices, 0.0f, 0.5f, true);
    return m;
}

} // namespace engine
