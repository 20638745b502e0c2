// Mesh building for the primitive shapes: rings of vertices joined into triangles whose winding
// (by the right-hand rule) points along the outward normal.
#include "platform/render/MeshGeometry.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>

namespace vm {

namespace {

constexpr int kSegments = 24;  // around the y axis
constexpr int kRings = 12;     // pole to pole of a sphere

using Index = std::uint32_t;

Index Add(MeshData& m, glm::vec3 p, glm::vec3 n, float half = 0) {
    m.vertices.push_back({p, n, half});
    return static_cast<Index>(m.vertices.size() - 1);
}

/// Appends triangle a-b-c, reversing it when its right-hand normal points inwards.
void Triangle(MeshData& m, Index a, Index b, Index c, glm::vec3 outward) {
    const glm::vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
    if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0)
        m.indices.insert(m.indices.end(), {a, c, b});
    else
        m.indices.insert(m.indices.end(), {a, b, c});
}

void OrientedQuad(MeshData& m, Index a, Index b, Index c, Index d, glm::vec3 outward) {
    Triangle(m, a, b, c, outward);
    Triangle(m, a, c, d, outward);
}

MeshData Box() {
    MeshData m;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3 n : normals) {
        // Two axes spanning the face.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        const glm::vec3 c = n * 0.5f;
        const Index a = Add(m, c - u * 0.5f - v * 0.5f, n);
        const Index b = Add(m, c + u * 0.5f - v * 0.5f, n);
        const Index d = Add(m, c + u * 0.5f + v * 0.5f, n);
        const Index e = Add(m, c - u * 0.5f + v * 0.5f, n);
        OrientedQuad(m, a, b, d, e, n);
    }
    return m;
}

MeshData Plane() {
    MeshData m;
    for (const float side : {1.0f, -1.0f}) {
        const glm::vec3 n(0, side, 0);
        const Index a = Add(m, {-0.5f, 0, -0.5f}, n);
        const Index b = Add(m, {0.5f, 0, -0.5f}, n);
        const Index c = Add(m, {0.5f, 0, 0.5f}, n);
        const Index d = Add(m, {-0.5f, 0, 0.5f}, n);
        OrientedQuad(m, a, b, c, d, n);
    }
    return m;
}

glm::vec3 Around(int segment, float radius, float y) {
    const float a = glm::two_pi<float>() * static_cast<float>(segment) / kSegments;
    return {std::cos(a) * radius, y, std::sin(a) * radius};
}

/// A sphere of radius 0.5. With `splitHalves` the equator ring is doubled, each copy belonging to
/// one half, and a band of (for now zero-height) quads joins them: the capsule's straight part.
MeshData Sphere(bool splitHalves) {
    MeshData m;
    std::vector<std::vector<Index>> rings;
    for (int r = 0; r <= kRings; ++r) {
        const float polar = glm::pi<float>() * static_cast<float>(r) / kRings;  // 0 at the top
        const float y = 0.5f * std::cos(polar);
        const float radius = 0.5f * std::sin(polar);
        const bool equator = r * 2 == kRings;
        for (int copy = 0; copy < (equator && splitHalves ? 2 : 1); ++copy) {
            const float half = !splitHalves                                 ? 0.0f
                               : (r * 2 < kRings || (equator && copy == 0)) ? 1.0f
                                                                            : -1.0f;
            std::vector<Index> ring;
            for (int s = 0; s <= kSegments; ++s) {
                const glm::vec3 p = Around(s, radius, y);
                const glm::vec3 n = r == 0        ? glm::vec3(0, 1, 0)
                                    : r == kRings ? glm::vec3(0, -1, 0)
                                                  : p * 2.0f;
                ring.push_back(Add(m, p, n, half));
            }
            rings.push_back(std::move(ring));
        }
    }
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
        for (int s = 0; s < kSegments; ++s) {
            const Index a = rings[r][static_cast<std::size_t>(s)],
                        b = rings[r][static_cast<std::size_t>(s) + 1];
            const Index c = rings[r + 1][static_cast<std::size_t>(s) + 1],
                        d = rings[r + 1][static_cast<std::size_t>(s)];
            // Outward is away from the axis point at the quad's height; the pole triangles
            // degenerate on one side, which costs nothing.
            const glm::vec3 mid = (m.vertices[a].position + m.vertices[c].position) * 0.5f;
            const glm::vec3 outward =
                m.vertices[a].normal + m.vertices[c].normal + glm::vec3(mid.x, 0, mid.z);
            if (r == 0)
                Triangle(m, a, c, d, outward);
            else if (r + 2 == rings.size())
                Triangle(m, a, b, c, outward);
            else
                OrientedQuad(m, a, b, c, d, outward);
        }
    }
    return m;
}

MeshData Cylinder() {
    MeshData m;
    // Side: its own vertices with normals pointing away from the axis.
    for (int s = 0; s < kSegments; ++s) {
        const glm::vec3 p0 = Around(s, 0.5f, 0), p1 = Around(s + 1, 0.5f, 0);
        const glm::vec3 n0 = p0 * 2.0f, n1 = p1 * 2.0f;
        const Index a = Add(m, p0 + glm::vec3(0, -0.5f, 0), n0);
        const Index b = Add(m, p1 + glm::vec3(0, -0.5f, 0), n1);
        const Index c = Add(m, p1 + glm::vec3(0, 0.5f, 0), n1);
        const Index d = Add(m, p0 + glm::vec3(0, 0.5f, 0), n0);
        OrientedQuad(m, a, b, c, d, n0 + n1);
    }
    // Caps: a fan around a centre vertex each.
    for (const float y : {0.5f, -0.5f}) {
        const glm::vec3 n(0, y * 2, 0);
        const Index centre = Add(m, {0, y, 0}, n);
        const Index first = static_cast<Index>(m.vertices.size());
        for (int s = 0; s <= kSegments; ++s) Add(m, Around(s, 0.5f, y), n);
        for (int s = 0; s < kSegments; ++s)
            Triangle(m, centre, first + static_cast<Index>(s), first + static_cast<Index>(s) + 1, n);
    }
    return m;
}

}  // namespace

MeshData BuildShapeMesh(MeshShape shape) {
    switch (shape) {
        case MeshShape::Box:
            return Box();
        case MeshShape::Sphere:
            return Sphere(false);
        case MeshShape::Capsule:
            return Sphere(true);
        case MeshShape::Cylinder:
            return Cylinder();
        case MeshShape::Plane:
            return Plane();
    }
    return Box();
}

}  // namespace vm
