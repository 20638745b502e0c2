// The room client's I/O half: its own thread and io_context, the lobby and room sockets, seat
// reservations, reconnection with backoff. It speaks to the main thread only through two bounded
// queues (frames out, events in) and a few posted commands. platform/net's sources only.
#pragma once

#include "platform/core/Log.h"
#include "platform/net/NetQueue.h"
#include "platform/net/RoomCodec.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <variant>

namespace vm::net {

class ColyseusSocket;

namespace link {
/// The lobby is open (first time, or again after a room or a dropped connection).
struct LobbyJoined {};
struct Lobby {
    room::LobbyMessage message;
};
/// A message of the room. `rejoined` marks the welcome that follows a reconnection.
struct Room {
    room::ServerMessage message;
    bool rejoined = false;
};
struct JoinFailed {
    bool create = false;
    int code = 0;
    std::string message;
};
/// The room is behind us: a consented leave (`consented`) or a seat that could not be regained.
struct RoomEnded {
    bool consented = false;
    std::string why;
};
/// The room connection dropped; reconnection is under way.
struct RoomDropped {};
/// The lobby connection dropped; reconnection is under way.
struct LobbyDropped {};
/// No connection any more: a Disconnect, or a lobby that could not be reached again.
struct Disconnected {
    bool asked = false;
    std::string why;
};
struct LogLine {
    LogLevel level = LogLevel::Debug;
    std::string text;
};
}  // namespace link

using LinkEvent = std::variant<link::LobbyJoined, link::Lobby, link::Room, link::JoinFailed, link::RoomEnded,
                               link::RoomDropped, link::LobbyDropped, link::Disconnected, link::LogLine>;

struct LinkDef {
    std::string host = "127.0.0.1";
    std::uint16_t port = 2567;
    std::string roomType = "velmora";
    std::size_t incomingLimit = 8192;
    std::size_t outgoingLimit = 2048;
    double seatSeconds = 20;         ///< how long the server keeps a dropped player's seat
    double lobbyRetrySeconds = 30;   ///< how long a dropped lobby connection is tried again
    double firstConnectSeconds = 5;  ///< how long the first connection is tried
};

struct OutFrame {
    std::string frame;
};

class ColyseusLink {
public:
    explicit ColyseusLink(LinkDef def);
    ~ColyseusLink();
    ColyseusLink(const ColyseusLink&) = delete;
    ColyseusLink& operator=(const ColyseusLink&) = delete;

    // Main thread: commands, carried out on the I/O thread in the order given.
    void Connect();
    void Disconnect();
    void JoinById(const std::string& roomId, nlohmann::json options);
    void Create(nlohmann::json options);
    void Leave();
    /// Cuts the current connections as a failing network would (reconnection follows).
    void Drop();
    /// A frame for the room; stream updates may be dropped when the queue is full. False when
    /// the frame was refused.
    bool Send(std::string frame, bool stream);
    void ClearOutgoing() { outbox_.Clear(); }

    NetQueue<LinkEvent>& inbox() { return inbox_; }
    NetQueue<OutFrame>& outbox() { return outbox_; }
    /// Log lines of the I/O thread; never held back by a dispatch pause.
    NetQueue<link::LogLine>& logs() { return logs_; }

private:
    struct Io;
    LinkDef def_;
    NetQueue<LinkEvent> inbox_;
    NetQueue<OutFrame> outbox_;
    NetQueue<link::LogLine> logs_{512};
    std::unique_ptr<Io> io_;
    std::thread thread_;
};

}  // namespace vm::net
