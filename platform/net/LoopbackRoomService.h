// The room service without a network: a client of a LoopbackHub in the same process. It keeps
// its own view of the room (players, objects, the room list) and changes it only as the hub's
// messages are delivered in Poll, as a client of the real server would.
#pragma once

#include "platform/net/LoopbackHub.h"
#include "platform/net/RoomService.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vm {
class Log;
}

namespace vm::net {

class LoopbackRoomService : public RoomService {
public:
    /// Polls a connection attempt to an unreachable hub waits before it fails (a second at 60 fps).
    static constexpr int kAttemptPolls = 60;

    /// `log` takes the refusals and must outlive the service.
    LoopbackRoomService(std::shared_ptr<LoopbackHub> hub, Log& log);
    ~LoopbackRoomService() override;
    LoopbackRoomService(const LoopbackRoomService&) = delete;
    LoopbackRoomService& operator=(const LoopbackRoomService&) = delete;

    LoopbackHub& hub() { return *hub_; }
    const std::shared_ptr<LoopbackHub>& sharedHub() const { return hub_; }
    /// The connection drops (as a lost network would): the room is left for good.
    void Drop();

    void SetEvents(RoomEvents events) override;
    void Connect(const std::string& gameVersion) override;
    void Disconnect() override;
    ClientState state() const override { return state_; }
    DetailedState detailedState() const override { return detailed_; }
    const std::vector<RoomInfo>& roomList() const override { return roomList_; }
    void JoinRoom(const std::string& name) override;
    void CreateRoom(const std::string& name, int maxPlayers, const NetTable& properties,
                    const std::vector<std::string>& shownProperties) override;
    const RoomInfo* currentRoom() const override;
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

private:
    void Apply(loopback::Message& message);
    void ClearRoom();
    bool Refuse(bool cond, std::string_view what, const std::string& reason) const;

    std::shared_ptr<LoopbackHub> hub_;
    Log& log_;
    int id_ = 0;
    RoomEvents events_;
    ClientState state_ = ClientState::Disconnected;
    DetailedState detailed_ = DetailedState::Disconnected;
    std::vector<RoomInfo> roomList_;
    std::optional<RoomInfo> room_;
    Player local_;                  // isLocal set on construction
    std::map<int, Player> others_;  // by actor, the local player apart
    std::map<int, NetObject> objects_;
    int nextObject_ = 1;  // within the local actor's range
    bool paused_ = false;
    std::function<void()> pending_;  // a join or create, sent on the next Poll
    int attemptPolls_ = 0;           // > 0: a connection attempt waits for its time-out
};

}  // namespace vm::net
