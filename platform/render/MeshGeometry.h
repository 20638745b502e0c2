// Triangle meshes of the renderer's primitive shapes, built once on the CPU. Each fills the unit box
// [-0.5, 0.5]^3 so that a draw only needs a matrix; the capsule also marks its two halves so a vertex
// shader can pull them apart into a long capsule without stretching the round ends. Round shapes
// come in levels of detail: a far prop needs fewer triangles than a close cat.
#pragma once

#include "platform/render/MeshRenderer.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace vm {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    /// Capsule only: +1 on the upper half, -1 on the lower half; 0 elsewhere.
    float half = 0;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  ///< triangles, counter-clockwise seen from outside
};

/// Segments around the y axis of sphere, capsule and cylinder at each level of detail, finest
/// first; a sphere or capsule has half as many rings from pole to pole.
inline constexpr std::array<int, 4> kRoundSegments{24, 16, 12, 8};
inline constexpr int kRoundDetails = static_cast<int>(kRoundSegments.size());
/// How far, in pixels, a coarser outline may fall inside the true circle before a finer level is used.
inline constexpr float kOutlineTolerancePixels = 0.5f;

/// The coarsest level of detail for a round outline of `pixelRadius` pixels on screen (0, the
/// finest, for anything large or not a number).
int RoundDetailFor(float pixelRadius);

/// The unit mesh of `shape`: box and plane exactly fill their box (the plane is the x-z square at
/// y 0, with a face on each side); sphere, cylinder and capsule have radius 0.5 about the y axis,
/// the cylinder and the unstretched capsule reaching y = ±0.5. `detail` indexes kRoundSegments
/// (clamped) and only changes the round shapes.
MeshData BuildShapeMesh(MeshShape shape, int detail = 0);

}  // namespace vm
