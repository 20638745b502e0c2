// The in-process room server that loopback clients share: rooms, actors, merged property tables,
// networked objects, buffered calls and the room list, with the same rules and refusals as the
// real room server. Clients queue what it sends them; each client hands its queue over in Poll.
#pragma once

#include "platform/net/RoomService.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vm {
class Log;
}

namespace vm::net {

/// The bounds a room enforces (the real server's figures).
struct LoopbackLimits {
    int maxObjectsPerActor = 64;
    int maxBufferedCalls = 256;  ///< per room
    std::size_t maxTableKeys = 64;
    std::size_t maxValues = 64;  ///< per call argument list or stream update
    std::size_t maxShown = 16;
    std::size_t maxString = 1024;  ///< bytes
    std::size_t maxKey = 64;       ///< bytes
    int objectRange = 1000;        ///< actor n owns ids n * range + 1 ... n * range + range - 1
};

/// The naming rule of rooms and players: 1 to 32 characters of letters, digits, spaces and
/// `_ - . ! ? ' #`, not only spaces. Letters outside ASCII count as letters.
bool ValidRoomName(std::string_view name);

/// Why a value list breaks the value rules, or "" when it keeps them.
std::string ValuesProblem(const NetValues& values, const LoopbackLimits& limits = {});
/// Why a table breaks the value rules, or "" when it keeps them.
std::string TableProblem(const NetTable& table, const LoopbackLimits& limits = {});

namespace loopback {

// What the hub sends a client, in order.
struct Connected {};
struct Disconnected {};
struct JoinedLobby {};
struct RoomList {
    std::vector<RoomInfo> rooms;
};
struct Welcome {
    int actor = 0;
    RoomInfo room;
    std::vector<Player> players;  ///< the joiner included
    std::vector<NetObject> objects;
};
struct JoinFailed {
    int code = 0;
    std::string message;
};
struct CreateFailed {
    int code = 0;
    std::string message;
};
struct LeftRoom {};
struct PlayerJoined {
    Player player;
};
struct PlayerLeft {
    int actor = 0;
};
struct PlayerName {
    int actor = 0;
    std::string name;
};
struct PlayerProps {
    int actor = 0;
    NetTable changed;
};
struct ObjectCreated {
    NetObject object;
};
struct ObjectDestroyed {
    int id = 0;
};
struct Call {
    int id = 0;
    std::string method;
    NetValues args;
    int sender = 0;
};
struct StreamUpdate {
    int id = 0;
    NetValues values;
    int sender = 0;
};

using Message = std::variant<Connected, Disconnected, JoinedLobby, RoomList, Welcome, JoinFailed,
                             CreateFailed, LeftRoom, PlayerJoined, PlayerLeft, PlayerName, PlayerProps,
                             ObjectCreated, ObjectDestroyed, Call, StreamUpdate>;

}  // namespace loopback

/// Shared by every loopback client of one process (or of one test). Thread-safe, so engines on
/// different threads may share it; what it sends waits in each client's queue.
class LoopbackHub {
public:
    explicit LoopbackHub(LoopbackLimits limits = {});
    LoopbackHub(const LoopbackHub&) = delete;
    LoopbackHub& operator=(const LoopbackHub&) = delete;

    /// The hub of this process: offline play and several engines in one program meet here.
    static std::shared_ptr<LoopbackHub> Process();

    /// While unreachable, connecting fails (the client is told it is disconnected once its attempt
    /// times out), as when the network is down; clients already connected stay.
    void SetReachable(bool reachable);
    bool reachable() const;
    /// Every room, full ones included, by name.
    std::vector<RoomInfo> Rooms() const;
    const LoopbackLimits& limits() const { return limits_; }

    // A client's requests; `client` is what Attach returned. Refusals are logged on the
    // client's log and answered as the real server would (a failed event, or nothing).
    int Attach(Log* log);
    void Detach(int client);
    void Connect(int client);
    void Disconnect(int client);
    /// The connection drops: the client leaves its room for good and is told it is disconnected.
    void Drop(int client);
    void Create(int client, const std::string& name, int maxPlayers, const NetTable& properties,
                const std::vector<std::string>& shown, const std::string& playerName,
                const NetTable& playerProps);
    void Join(int client, const std::string& name, const std::string& playerName,
              const NetTable& playerProps);
    void Leave(int client);
    bool SetName(int client, const std::string& name);
    bool SetProperties(int client, const NetTable& changed);
    bool Instantiate(int client, int id, const std::string& prefab, glm::vec3 position, glm::quat rotation);
    void Destroy(int client, int id);
    void Rpc(int client, int id, const std::string& method, RpcTarget target, const NetValues& args);
    void Stream(int client, int id, const NetValues& values);

    /// What waits for `client`, oldest first; the queue is left empty.
    std::deque<loopback::Message> Take(int client);
    /// Puts messages not yet delivered back at the front of the queue, before newer ones.
    void PutBack(int client, std::deque<loopback::Message> rest);
    /// Queues a message for `client` (a refusal the client decided itself, delivered in order).
    void Tell(int client, loopback::Message message);
    /// How many messages wait for `client`.
    std::size_t Waiting(int client) const;

private:
    struct Client {
        Log* log = nullptr;
        std::deque<loopback::Message> inbox;
        bool connected = false;
        std::string room;  // "" outside a room
        int actor = 0;
    };
    struct Member {
        int client = 0;
        std::string name;
        NetTable properties;
    };
    struct Room {
        RoomInfo info;
        int nextActor = 1;
        std::map<int, Member> members;  // by actor
        std::map<int, NetObject> objects;
        std::vector<loopback::Call> buffered;  // in the order made
    };

    void Refuse(const Client& c, std::string_view what, const std::string& reason) const;
    void Send(int client, loopback::Message message);
    void SendRoom(const Room& room, const loopback::Message& message, int exceptActor = 0);
    void LeaveLocked(int client, bool tellClient);
    void SendRoomList(int client);
    void BroadcastRoomList();
    std::vector<RoomInfo> OpenRoomsLocked() const;
    void JoinLocked(int client, Room& room, const std::string& playerName, const NetTable& playerProps);
    Room* RoomOf(int client, Client*& c, std::string_view what);

    LoopbackLimits limits_;
    mutable std::mutex mutex_;
    bool reachable_ = true;
    int nextClient_ = 1;
    std::map<int, Client> clients_;
    std::map<std::string, Room, std::less<>> rooms_;
};

}  // namespace vm::net
