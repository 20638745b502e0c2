// A navigation mesh: walkable polygons built by Recast from a triangle soup of solid geometry, and
// Detour's queries on them (nearest point, paths). Detour's types stay behind this header.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vm {

/// What the mesh is built for: the walker's size and how fine the voxels are (world units).
struct NavMeshDef {
    float cellSize = 0.1f;     ///< horizontal voxel size
    float cellHeight = 0.05f;  ///< vertical voxel size
    float agentHeight = 1.7f;  ///< a walker needs this much room above the floor
    float agentRadius = 0.3f;  ///< walkable areas keep this far from walls and furniture
    float agentClimb = 0.2f;   ///< steps up to this height are walked over
    float maxSlope = 45;       ///< degrees
};

/// Solid geometry in world space: triangles wound counter-clockwise seen from outside (the up
/// faces of floors face up), three indices each.
struct NavGeometry {
    std::vector<float> vertices;  ///< x, y, z per vertex
    std::vector<int> triangles;

    /// Adds a box of `halfExtents` turned by `rotation` about `center`, wound outward.
    void AddBox(const glm::vec3& center, const glm::quat& rotation, const glm::vec3& halfExtents);
    bool empty() const { return triangles.empty(); }
};

struct NavMeshNative;

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Builds the mesh of `geometry`; null with `error` set when nothing is walkable or Recast
    /// fails (the error says which step).
    static std::unique_ptr<NavMesh> Build(const NavGeometry& geometry, const NavMeshDef& def,
                                          std::string& error);
    /// The mesh as Detour's tile data, to be stored and read back with Load.
    std::vector<std::uint8_t> Save() const;
    /// Reads what Save wrote; null with `error` set when the data is not a mesh of this build.
    static std::unique_ptr<NavMesh> Load(const std::vector<std::uint8_t>& data, const NavMeshDef& def,
                                         std::string& error);

    const NavMeshDef& def() const { return def_; }
    int polygonCount() const;

    /// The nearest point of the mesh within `reach` (horizontal) and `reachUp` (vertical) of `point`.
    std::optional<glm::vec3> Nearest(const glm::vec3& point, float reach = 1.0f, float reachUp = 2.0f) const;
    /// The corners of the shortest walk from `from` to `to`, both ends included; empty when either
    /// end is off the mesh or the two are not connected (a walk to the nearest reachable point is
    /// given then instead, ending short of `to`).
    std::vector<glm::vec3> FindPath(const glm::vec3& from, const glm::vec3& to) const;

    NavMeshNative& native() const { return *native_; }

private:
    bool Init(std::uint8_t* data, int size, std::string& error);  // takes ownership of data
    NavMeshDef def_{};
    std::unique_ptr<NavMeshNative> native_;
};

}  // namespace vm
