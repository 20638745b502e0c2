// The room's messages (server/PROTOCOL.md): the client's payloads, and the server's payloads and
// lobby listings decoded into plain structs, strictly (a payload off the protocol is refused).
#pragma once

#include "platform/net/ColyseusWire.h"
#include "platform/net/RoomService.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vm::net::room {

inline constexpr int kObjectsPerActor = 999;  ///< ids actor * 1000 + 1 ... actor * 1000 + 999

// Client -> server payloads (the message type travels in the frame).
std::string NamePayload(const std::string& name);  ///< data "name"
std::string ObjectPayload(int id, const std::string& prefab, glm::vec3 position, glm::quat rotation);
std::string DestroyPayload(int id);
std::string RpcPayload(int id, const std::string& method, RpcTarget target, const NetValues& args);
std::string StreamPayload(int id, const NetValues& values);

struct PlayerEntry {
    int actor = 0;
    std::string name;
    NetTable properties;
};

struct ObjectEntry {
    int id = 0;
    int owner = 0;
    std::string prefab;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct Welcome {
    int actor = 0;
    std::string roomName;
    int maxPlayers = 0;
    NetTable properties;
    std::vector<std::string> shown;
    std::vector<PlayerEntry> players;
    std::vector<ObjectEntry> objects;
};
struct Joined {
    PlayerEntry player;
};
struct Left {
    int actor = 0;
};
struct Named {
    int actor = 0;
    std::string name;
};
struct PropertiesChanged {
    int actor = 0;
    NetTable changed;  ///< a nil value: the key was removed
};
struct Created {
    ObjectEntry object;
};
struct Destroyed {
    int id = 0;
};
struct Called {
    int sender = 0;
    int id = 0;
    std::string method;
    RpcTarget target = RpcTarget::All;
    NetValues args;
};
struct Streamed {
    int sender = 0;
    int id = 0;
    NetValues values;
};
struct Refused {
    std::string what;
    std::string reason;
};

using ServerMessage = std::variant<Welcome, Joined, Left, Named, PropertiesChanged, Created, Destroyed,
                                   Called, Streamed, Refused>;

/// nullopt with `why` for an unknown type or a payload off the protocol.
std::optional<ServerMessage> DecodeServerMessage(const colyseus::DataFrame& frame,
                                                 std::string* why = nullptr);

// Lobby ("rooms", "+", "-").
struct Listing {
    std::string roomId;
    RoomInfo info;
    bool open = true;  ///< false when full or locked: kept out of the game's list
};
struct RoomList {
    std::vector<Listing> rooms;
};
struct RoomAdded {
    Listing listing;
};
struct RoomRemoved {
    std::string roomId;
};
using LobbyMessage = std::variant<RoomList, RoomAdded, RoomRemoved>;

/// `roomType` is the room name the game's rooms are defined under ("velmora"): listings of other
/// room types are left out of a list, and read as removals in "+".
std::optional<LobbyMessage> DecodeLobbyMessage(const colyseus::DataFrame& frame, const std::string& roomType,
                                               std::string* why = nullptr);

/// Colyseus ids and tokens: the characters of its nanoids. They go into URLs, so nothing else may.
bool IsColyseusId(std::string_view id);

}  // namespace vm::net::room
