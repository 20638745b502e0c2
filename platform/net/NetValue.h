// The values that cross the room service: whole numbers, floats, bools, text, vectors, rotations,
// player references and flat tables of these keyed by text.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace vm::net {

/// A player as seen in calls and tables: equal references name the same player of one room.
struct PlayerRef {
    int actorNumber = 0;  ///< 0: nobody
    friend bool operator==(PlayerRef, PlayerRef) = default;
};

using NetScalar =
    std::variant<std::monostate, std::int32_t, float, bool, std::string, glm::vec3, glm::quat, PlayerRef>;
/// Tables are flat: their values are scalars, never tables.
using NetTable = std::map<std::string, NetScalar>;
using NetValue = std::variant<std::monostate, std::int32_t, float, bool, std::string, glm::vec3, glm::quat,
                              PlayerRef, NetTable>;
using NetValues = std::vector<NetValue>;

}  // namespace vm::net
