// Detour's objects behind NavMesh, for the navigation sources only (never included above platform/nav).
#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <vector>

namespace vm {

struct NavMeshNative {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter{};
    std::vector<std::uint8_t> data;  // the tile as built, for Save
    NavMeshNative() = default;
    NavMeshNative(const NavMeshNative&) = delete;
    NavMeshNative& operator=(const NavMeshNative&) = delete;
    ~NavMeshNative() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

}  // namespace vm
