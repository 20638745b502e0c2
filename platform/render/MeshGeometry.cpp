// Mesh building for the primitive shapes: rings of vertices joined into triangles whose winding
// (by the right-hand rule) points along the outward normal.
#include "platform/render/MeshGeometry.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vm {

namespace {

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

glm::vec3 Around(int segment, int segments, float radius, float y) {
    const float a = glm::two_pi<float>() * static_cast<float>(segment) / static_cast<float>(segments);
    return {std::cos(a) * radius, y, std::sin(a) * radius};
}

/// A sphere of radius 0.5 with `segments` around and half as many rings pole to pole (an even
/// number, so there is an equator ring). With `splitHalves` the equator ring is doubled, each copy
/// belonging to one half, and a band of (for now zero-height) quads joins them: the capsule's
/// straight part.
MeshData Sphere(bool splitHalves, int segments) {
    const int ringCount = segments / 2;
    MeshData m;
    std::vector<std::vector<Index>> rings;
    for (int r = 0; r <= ringCount; ++r) {
        // The polar angle, 0 at the top.
        const float polar = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(ringCount);
        const float y = 0.5f * std::cos(polar);
        const float radius = 0.5f * std::sin(polar);
        const bool equator = r * 2 == ringCount;
        for (int copy = 0; copy < (equator && splitHalves ? 2 : 1); ++copy) {
            const float half = !splitHalves                                    ? 0.0f
                               : (r * 2 < ringCount || (equator && copy == 0)) ? 1.0f
                                                                               : -1.0f;
            std::vector<Index> ring;
            for (int s = 0; s <= segments; ++s) {
                const glm::vec3 p = Around(s, segments, radius, y);
                const glm::vec3 n = r == 0           ? glm::vec3(0, 1, 0)
                                    : r == ringCount ? glm::vec3(0, -1, 0)
                                                     : p * 2.0f;
                ring.push_back(Add(m, p, n, half));
            }
            rings.push_back(std::move(ring));
        }
    }
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
        for (int s = 0; s < segments; ++s) {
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

MeshData Cylinder(int segments) {
    MeshData m;
    // Side: its own vertices with normals pointing away from the axis.
    for (int s = 0; s < segments; ++s) {
        const glm::vec3 p0 = Around(s, segments, 0.5f, 0), p1 = Around(s + 1, segments, 0.5f, 0);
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
        for (int s = 0; s <= segments; ++s) Add(m, Around(s, segments, 0.5f, y), n);
        for (int s = 0; s < segments; ++s)
            Triangle(m, centre, first + static_cast<Index>(s), first + static_cast<Index>(s) + 1, n);
    }
    return m;
}

}  // namespace

int RoundDetailFor(float pixelRadius) {
    if (!(pixelRadius < std::numeric_limits<float>::max())) return 0;  // huge, or not a number
    // How far a chord of a circle of N segments falls inside it, as a share of the radius.
    for (int level = kRoundDetails - 1; level > 0; --level) {
        const float sag = 1.0f - std::cos(glm::pi<float>() / static_cast<float>(kRoundSegments[level]));
        if (pixelRadius * sag <= kOutlineTolerancePixels) return level;
    }
    return 0;
}

MeshData BuildShapeMesh(MeshShape shape, int detail) {
    const int segments = kRoundSegments[static_cast<std::size_t>(std::clamp(detail, 0, kRoundDetails - 1))];
    switch (shape) {
        case MeshShape::Box:
            return Box();
        case MeshShape::Sphere:
            return Sphere(false, segments);
        case MeshShape::Capsule:
            return Sphere(true, segments);
        case MeshShape::Cylinder:
            return Cylinder(segments);
        case MeshShape::Plane:
            return Plane();
    }
    return Box();
}

}  // namespace vm
