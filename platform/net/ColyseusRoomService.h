// The room service on our Colyseus room server: matchmaking over HTTP, one WebSocket for the
// lobby or the room, its I/O on a thread of its own. Everything the server sends reaches the game
// in `Poll`, on the main thread, in arrival order.
#pragma once

#include "platform/core/Log.h"
#include "platform/net/RoomCodec.h"
#include "platform/net/RoomService.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vm::net {

class ColyseusLink;

/// Where the room server listens: `http://host:port` or `ws://host:port` (port 2567 when left out).
struct ServerAddress {
    std::string host;
    std::uint16_t port = 2567;
};
/// nullopt, with `why`, for anything but a plain http/ws address of a host and a port (TLS and
/// paths are not spoken).
std::optional<ServerAddress> ParseServerUrl(std::string_view url, std::string* why = nullptr);

/// Join failures found before asking the server, in Colyseus's numbering.
inline constexpr int kErrorNoSuchRoom = 4211;  ///< no open room of that name in the list
inline constexpr int kErrorRoomFull = 4212;

struct ColyseusDef {
    ServerAddress server;
    std::size_t incomingLimit = 8192;  ///< events waiting for the game (stream updates dropped first)
    std::size_t outgoingLimit = 2048;  ///< frames waiting for the socket (stream updates dropped first)
    double seatSeconds = 20;           ///< the server keeps a dropped player's seat this long
    double lobbyRetrySeconds = 30;     ///< a dropped lobby is tried again this long, then `disconnected`
};

class ColyseusRoomService final : public RoomService {
public:
    ColyseusRoomService(ColyseusDef def, Log& log);
    ~ColyseusRoomService() override;

    void SetEvents(RoomEvents events) override { events_ = std::move(events); }
    void Connect(const std::string& gameVersion) override;
    void Disconnect() override;
    ClientState state() const override;
    DetailedState detailedState() const override { return detailed_; }
    const std::vector<RoomInfo>& roomList() const override { return roomList_; }
    void JoinRoom(const std::string& name) override;
    void CreateRoom(const std::string& name, int maxPlayers, const NetTable& properties,
                    const std::vector<std::string>& shownProperties) override;
    const RoomInfo* currentRoom() const override { return inRoom() ? &room_ : nullptr; }
    void LeaveRoom() override;
    const Player& localPlayer() const override { return local_; }
    void SetLocalPlayerName(const std::string& name) override;
    void SetLocalPlayerProperties(const NetTable& changed) override;
    std::vector<Player> players() const override;
    void SetDispatchPaused(bool paused) override { paused_ = paused; }
    bool dispatchPaused() const override { return paused_; }
    std::optional<int> Instantiate(const std::string& prefab, glm::vec3 position,
                                   glm::quat rotation) override;
    const NetObject* Object(int objectId) const override;
    std::vector<NetObject> Objects() const override;
    void Destroy(int objectId) override;
    void Rpc(int objectId, const std::string& method, RpcTarget target, const NetValues& args) override;
    void Stream(int objectId, const NetValues& values) override;
    void Poll() override;

    /// Cuts the connection as a failing network would; the client reconnects by itself.
    void DropConnection();

private:
    void Send(std::string_view type, std::string payload, bool bytes, bool stream = false);
    void RebuildRoomList();
    void ReportLosses();
    void ClearRoom();
    void OnLobby(room::LobbyMessage message);
    void OnRoom(room::ServerMessage message, bool rejoined);
    void OnWelcome(room::Welcome welcome, bool rejoined);
    void OnCall(room::Called call);
    Player ToPlayer(const room::PlayerEntry& entry) const;
    NetObject ToObject(const room::ObjectEntry& entry) const;

    ColyseusDef def_;
    Log& log_;
    std::unique_ptr<ColyseusLink> link_;
    RoomEvents events_;
    DetailedState detailed_ = DetailedState::Disconnected;
    bool paused_ = false;
    bool reportedConnected_ = false;
    std::string gameVersion_;

    std::vector<room::Listing> listings_;  ///< every listing of the lobby, open or not
    std::vector<RoomInfo> roomList_;

    RoomInfo room_;
    Player local_;
    std::map<int, Player> players_;
    std::map<int, NetObject> objects_;
    std::set<int> pendingObjects_;  ///< created here, not yet confirmed by the server
    int nextObjectSlot_ = 1;
    /// Buffered calls seen per object, and how many of the replay after a reconnection to skip.
    std::map<int, int> bufferedSeen_;
    std::map<int, int> bufferedSkip_;
    bool inLossBurst_ = false;
    std::size_t burstDropped_ = 0;
};

}  // namespace vm::net
