// Triangle meshes of the renderer's primitive shapes, built once on the CPU. Each fills the unit box
// [-0.5, 0.5]^3 so that a draw only needs a matrix; the capsule also marks its two halves so a vertex
// shader can pull them apart into a long capsule without stretching the round ends.
#pragma once

#include "platform/render/MeshRenderer.h"

#include <glm/vec3.hpp>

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

/// The unit mesh of `shape`: box and plane exactly fill their box (the plane is the x-z square at
/// y 0, with a face on each side); sphere, cylinder and capsule have radius 0.5 about the y axis,
/// the cylinder and the unstretched capsule reaching y = ±0.5.
MeshData BuildShapeMesh(MeshShape shape);

}  // namespace vm
