// The realtime room service the multiplayer mode talks to: connection, room list, rooms, players
// and their properties, networked objects, remote calls and ordered state streams. Everything is
// called and delivered on the main thread; implementations hand incoming traffic over between
// frames (`Poll`), and hold it back while dispatch is paused.
#pragma once

#include "platform/net/NetValue.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vm::net {

enum class ClientState { Disconnected, Connecting, Connected, Disconnecting, Initialising };

/// Where the client is, in more detail than `ClientState`.
enum class DetailedState { Disconnected, Connecting, InLobby, Joining, InRoom, Leaving, Disconnecting };

enum class RpcTarget {
    All,          ///< every client of the room, the caller included
    AllBuffered,  ///< every client, and replayed to every later joiner until the object goes
    Others,       ///< every client but the caller
};

struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;  ///< 0 to 255; 0: no limit
    NetTable properties;
    /// The properties shown in the room list, in order (a created room's list; listings carry
    /// only these).
    std::vector<std::string> shownProperties;
};

struct Player {
    PlayerRef ref;
    std::string name;
    NetTable properties;
    bool isLocal = false;
};

/// A networked object: created by one client (its owner) and present on every client of the room.
struct NetObject {
    int id = 0;  ///< unique in the room
    PlayerRef owner;
    std::string prefab;  ///< what each client builds for it
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool isLocal = false;  ///< owned by this client
};

/// What the service tells the game, between frames, in arrival order.
struct RoomEvents {
    std::function<void()> connected;
    std::function<void()> disconnected;
    std::function<void()> joinedLobby;
    std::function<void()> joinedRoom;
    std::function<void()> leftRoom;
    std::function<void(int code, const std::string& message)> joinFailed;
    std::function<void(int code, const std::string& message)> createFailed;
    std::function<void(const Player&)> playerConnected;
    std::function<void(const Player&)> playerDisconnected;
    /// `changed` holds only the keys that changed.
    std::function<void(const Player&, const NetTable& changed)> playerPropertiesChanged;
    std::function<void(const NetObject&)> objectCreated;
    std::function<void(int objectId)> objectDestroyed;
    /// A remote call for `objectId`; `sender` is who sent it, as the server saw it.
    std::function<void(int objectId, const std::string& method, const NetValues& args, PlayerRef sender)> rpc;
    /// One stream update of `objectId` from its owner, values in the order written.
    std::function<void(int objectId, const NetValues& values, PlayerRef sender)> stream;
};

class RoomService {
public:
    virtual ~RoomService() = default;

    /// Where events go; replaces the previous set.
    virtual void SetEvents(RoomEvents events) = 0;

    /// Starts connecting with the game's version; `connected` follows (or `disconnected`).
    virtual void Connect(const std::string& gameVersion) = 0;
    virtual void Disconnect() = 0;
    virtual ClientState state() const = 0;
    virtual DetailedState detailedState() const = 0;
    bool connected() const { return state() == ClientState::Connected; }
    bool inRoom() const { return detailedState() == DetailedState::InRoom; }

    /// The last list of open rooms seen in the lobby.
    virtual const std::vector<RoomInfo>& roomList() const = 0;
    virtual void JoinRoom(const std::string& name) = 0;
    virtual void CreateRoom(const std::string& name, int maxPlayers, const NetTable& properties,
                            const std::vector<std::string>& shownProperties) = 0;
    /// The room while in one.
    virtual const RoomInfo* currentRoom() const = 0;
    virtual void LeaveRoom() = 0;

    virtual const Player& localPlayer() const = 0;
    /// Seen by every player of the room (and carried into the next room joined).
    virtual void SetLocalPlayerName(const std::string& name) = 0;
    /// Merged into the local player's table and shared with every player.
    virtual void SetLocalPlayerProperties(const NetTable& changed) = 0;
    /// Everyone in the room, the local player included, by actor number.
    virtual std::vector<Player> players() const = 0;

    /// While paused, incoming events, calls and stream updates wait (in order) until it runs again.
    virtual void SetDispatchPaused(bool paused) = 0;
    virtual bool dispatchPaused() const = 0;

    /// Creates a networked object owned by the local player; `objectCreated` follows on every
    /// client, this one included. nullopt outside a room or when the player owns too many.
    virtual std::optional<int> Instantiate(const std::string& prefab, glm::vec3 position,
                                           glm::quat rotation) = 0;
    virtual const NetObject* Object(int objectId) const = 0;
    /// Every networked object of the room as this client knows it, by id. A scene that starts
    /// after the room was joined builds from this what the join announced before it listened.
    virtual std::vector<NetObject> Objects() const = 0;
    /// Only the owner may destroy an object; `objectDestroyed` follows on every client.
    virtual void Destroy(int objectId) = 0;
    virtual void Rpc(int objectId, const std::string& method, RpcTarget target, const NetValues& args) = 0;
    /// One update of an owned object's state, to every other client.
    virtual void Stream(int objectId, const NetValues& values) = 0;

    /// Delivers what arrived since the last call (unless paused). Called once per frame.
    virtual void Poll() = 0;
};

}  // namespace vm::net
