// Recast's build of one tile covering the whole level, and Detour's queries on it.
#include "platform/nav/NavMesh.h"

#include "platform/nav/NavMeshNative.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstring>

namespace vm {

namespace {

// Caps the nodes one search may visit. When they run out, Detour returns the best partial route
// instead of failing.
constexpr int kMaxQueryNodes = 4096;
// Sizes both the polygon list and the corner list in FindPath, so a longer route is cut off and
// ends short of its goal.
constexpr int kMaxPathPolys = 256;
constexpr unsigned short kWalkFlag = 1;

// Recast's objects each have their own free function.
struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polys = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    // Runs on every return from Build, early ones included. Recast's free functions accept null,
    // so a partly filled set is fine.
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

}  // namespace

// Appends 8 corners and 12 triangles. Bits 0, 1 and 2 of the corner number choose the positive
// side in x, y and z, so corner 5 is +x, -y, +z.
void NavGeometry::AddBox(const glm::vec3& center, const glm::quat& rotation, const glm::vec3& h) {
    // Indices count from the start of the whole soup, so each box starts after the vertices
    // already there.
    const int base = static_cast<int>(vertices.size() / 3);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        const glm::vec3 p = center + rotation * local;
        vertices.insert(vertices.end(), {p.x, p.y, p.z});
    }
    // Each face as four corners; the winding is checked against the face's outward direction,
    // so a mirrored transform still gives up faces that face up.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    const glm::vec3 c = center;
    for (const auto& f : kFaces) {
        auto at = [&](int k) {
            const int v = (base + f[k]) * 3;
            return glm::vec3(vertices[v], vertices[v + 1], vertices[v + 2]);
        };
        const glm::vec3 a = at(0), b = at(1), d = at(2), e = at(3);
        const glm::vec3 faceCentre = (a + b + d + e) * 0.25f;
        // The cross product gives the facing of the listed order. For a box of half size 1 at the
        // origin, the top face 2, 3, 7, 6 gives (0, -4, 0) against an outward (0, 1, 0), so the
        // dot product is -4 and both its triangles are flipped to face up.
        const bool outward = glm::dot(glm::cross(b - a, d - a), faceCentre - c) >= 0;
        const int q[4] = {base + f[0], base + f[1], base + f[2], base + f[3]};
        if (outward)
            triangles.insert(triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        else
            triangles.insert(triangles.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
    }
}

NavMesh::NavMesh() : native_(std::make_unique<NavMeshNative>()) {}
// Defined here because deleting native_ needs the full NavMeshNative, which the header only
// declares.
NavMesh::~NavMesh() = default;

// Runs Recast's stages in order: voxels, walkable spans, regions, contours, polygons. Detour then
// packs the result into one tile, which Init takes over. Each stage reads what the one before it
// wrote, so they can't be reordered.
std::unique_ptr<NavMesh> NavMesh::Build(const NavGeometry& g, const NavMeshDef& def, std::string& error) {
    if (g.empty()) {
        error = "no solid geometry to walk on";
        return nullptr;
    }
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = def.cellSize;
    cfg.ch = def.cellHeight;
    cfg.walkableSlopeAngle = def.maxSlope;
    // World sizes become whole voxels, rounded against the walker: height and radius up, climb
    // down. With 0.05 cells a height of 1.72 becomes 35 voxels, and a climb of 0.22 becomes 4.
    cfg.walkableHeight = static_cast<int>(std::ceil(def.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(def.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(def.agentRadius / cfg.cs));
    // Recast wants this in cells, so the limit stays at 12 world units whatever the cell size.
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas count cells, not world units: 64 cells of 0.1 by 0.1 cover 0.64 square units. A
    // finer cellSize therefore lets smaller islands survive.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour polygons hold at most 6 vertices by default, and it refuses a mesh with more.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6 * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    const int nverts = static_cast<int>(g.vertices.size() / 3);
    const int ntris = static_cast<int>(g.triangles.size() / 3);
    rcCalcBounds(g.vertices.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    RecastParts r;
    r.solid = rcAllocHeightfield();
    if (!r.solid ||
        !rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "the voxel grid could not be made";
        return nullptr;
    }
    // Starts as not walkable, since the marking call only sets triangles within the slope limit.
    // Steeper ones are still rasterised and act as obstacles.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), nverts, g.triangles.data(),
                            ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nverts, g.triangles.data(), areas.data(), ntris,
                              *r.solid, cfg.walkableClimb)) {
        error = "the geometry could not be voxelised";
        return nullptr;
    }
    // These filters change the spans in place, so they must run before the compact field is built
    // from them. The first makes low steps walkable, and the next two remove ledges and spots
    // without headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);
    r.compact = rcAllocCompactHeightfield();
    // The chain stops at the first failure. Erosion comes before the regions so that polygons
    // already keep the agent's radius from walls, and the regions are grown from the distance
    // field.
    if (!r.compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.compact) ||
        !rcBuildDistanceField(&ctx, *r.compact) ||
        !rcBuildRegions(&ctx, *r.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "the walkable regions could not be found";
        return nullptr;
    }
    r.contours = rcAllocContourSet();
    r.polys = rcAllocPolyMesh();
    r.detail = rcAllocPolyMeshDetail();
    if (!r.contours || !r.polys || !r.detail ||
        !rcBuildContours(&ctx, *r.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.contours) ||
        !rcBuildPolyMesh(&ctx, *r.contours, cfg.maxVertsPerPoly, *r.polys) ||
        !rcBuildPolyMeshDetail(&ctx, *r.polys, *r.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *r.detail)) {
        error = "the walkable polygons could not be made";
        return nullptr;
    }
    if (r.polys->npolys == 0) {
        error = "nothing is walkable";
        return nullptr;
    }
    // Recast leaves the flags at zero, and Detour's default filter rejects a polygon with no flag
    // set, so without this every query would find nothing.
    for (int i = 0; i < r.polys->npolys; ++i) r.polys->flags[i] = kWalkFlag;

    // These pointers are borrowed from r. Detour copies what it needs into data, so r may be freed
    // when Build returns.
    dtNavMeshCreateParams p{};
    p.verts = r.polys->verts;
    p.vertCount = r.polys->nverts;
    p.polys = r.polys->polys;
    p.polyAreas = r.polys->areas;
    p.polyFlags = r.polys->flags;
    p.polyCount = r.polys->npolys;
    p.nvp = r.polys->nvp;
    p.detailMeshes = r.detail->meshes;
    p.detailVerts = r.detail->verts;
    p.detailVertsCount = r.detail->nverts;
    p.detailTris = r.detail->tris;
    p.detailTriCount = r.detail->ntris;
    // Detour takes the walker's size in world units here, unlike the voxel counts in cfg.
    p.walkableHeight = def.agentHeight;
    p.walkableRadius = def.agentRadius;
    p.walkableClimb = def.agentClimb;
    rcVcopy(p.bmin, r.polys->bmin);
    rcVcopy(p.bmax, r.polys->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        error = "Detour refused the polygons (too many vertices for one tile?)";
        return nullptr;
    }
    auto mesh = std::unique_ptr<NavMesh>(new NavMesh());
    mesh->def_ = def;
    if (!mesh->Init(data, size, error)) return nullptr;
    return mesh;
}

bool NavMesh::Init(std::uint8_t* data, int size, std::string& error) {
    // Copied before init, because Detour writes its links into the tile once it owns it and Save
    // must return the tile as built.
    native_->data.assign(data, data + size);
    native_->mesh = dtAllocNavMesh();
    if (!native_->mesh || dtStatusFailed(native_->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);  // not taken by the mesh when init fails
        error = "the navigation data is not a mesh of this build";
        return false;
    }
    native_->query = dtAllocNavMeshQuery();
    // From here the mesh owns data, so a failure must not free it again; the destructor of native_
    // does that.
    if (!native_->query || dtStatusFailed(native_->query->init(native_->mesh, kMaxQueryNodes))) {
        error = "the path finder could not be made";
        return false;
    }
    return true;
}

std::vector<std::uint8_t> NavMesh::Save() const { return native_->data; }

std::unique_ptr<NavMesh> NavMesh::Load(const std::vector<std::uint8_t>& bytes, const NavMeshDef& def,
                                       std::string& error) {
    if (bytes.empty()) {
        error = "no navigation data";
        return nullptr;
    }
    // Detour releases the tile with its own free function, so the bytes must sit in memory from
    // dtAlloc and not in the caller's vector. The def is not part of the bytes; the caller's is
    // kept as given.
    auto* data = static_cast<std::uint8_t*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
    if (!data) {
        error = "out of memory";
        return nullptr;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    auto mesh = std::unique_ptr<NavMesh>(new NavMesh());
    mesh->def_ = def;
    if (!mesh->Init(data, static_cast<int>(bytes.size()), error)) return nullptr;
    return mesh;
}

int NavMesh::polygonCount() const {
    const dtNavMesh* m = native_->mesh;
    int n = 0;
    for (int i = 0; m && i < m->getMaxTiles(); ++i) {
        // Tile slots may be empty, and an empty one has no header.
        const dtMeshTile* t = m->getTile(i);
        if (t && t->header) n += t->header->polyCount;
    }
    return n;
}

std::optional<glm::vec3> NavMesh::Nearest(const glm::vec3& point, float reach, float reachUp) const {
    dtPolyRef ref = 0;
    // Half sizes of the box in which Detour looks for polygons, not a radius.
    const float extents[3] = {reach, reachUp, reach};
    float nearest[3];
    // Finding no polygon is not an error for Detour: the call succeeds and leaves ref at zero,
    // hence the separate test.
    if (!native_->query ||
        dtStatusFailed(native_->query->findNearestPoly(&point.x, extents, &native_->filter, &ref, nearest)) ||
        !ref)
        return std::nullopt;
    return glm::vec3(nearest[0], nearest[1], nearest[2]);
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls it tight into
// corners. The result starts at the snapped point, not at from itself. The query object holds its
// search state, so calls on one mesh must not overlap across threads.
std::vector<glm::vec3> NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to) const {
    dtNavMeshQuery* q = native_->query;
    const float extents[3] = {1.0f, 2.0f, 1.0f};
    dtPolyRef start = 0, end = 0;
    float s[3], e[3];
    if (!q || dtStatusFailed(q->findNearestPoly(&from.x, extents, &native_->filter, &start, s)) || !start ||
        dtStatusFailed(q->findNearestPoly(&to.x, extents, &native_->filter, &end, e)) || !end)
        return {};
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    // An unreachable goal still counts as success, with a chain that ends at the polygon closest
    // to it.
    if (dtStatusFailed(q->findPath(start, end, s, e, &native_->filter, polys, &count, kMaxPathPolys)) ||
        count == 0)
        return {};
    float corners[kMaxPathPolys * 3];
    int ncorners = 0;
    if (dtStatusFailed(
            q->findStraightPath(s, e, polys, count, corners, nullptr, nullptr, &ncorners, kMaxPathPolys)))
        return {};
    std::vector<glm::vec3> out;
    for (int i = 0; i < ncorners; ++i)
        out.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    return out;
}

}  // namespace vm
