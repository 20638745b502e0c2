// One WebSocket to a Colyseus room: connect, read the JOIN_ROOM and acknowledge it, then binary
// frames both ways with one write in flight and the rest queued. Pings are answered by Beast while
// a read is pending, and an idle socket is probed with pings of its own. I/O thread only.
#pragma once

#include "platform/net/ColyseusWire.h"

#include <utility>  // before Asio's awaitable, which uses std::exchange without it

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vm::net {

class ColyseusSocket : public std::enable_shared_from_this<ColyseusSocket> {
public:
    /// Colyseus's close code of a consented leave.
    static constexpr int kConsented = 4000;
    /// What a connection that ends without a close frame reads as.
    static constexpr int kAbnormal = 1006;

    explicit ColyseusSocket(boost::asio::any_io_executor executor);

    /// Connects, upgrades to a WebSocket at `target`, reads the server's JOIN_ROOM into `join`
    /// and acknowledges it. False, with `why`, on any failure (the socket is then closed).
    boost::asio::awaitable<bool> Open(const std::string& host, std::uint16_t port, const std::string& target,
                                      colyseus::JoinRoomFrame& join, std::string& why,
                                      double timeoutSeconds = 5.0);
    /// The next binary message; nullopt once the socket is closed (see `closeCode`).
    boost::asio::awaitable<std::optional<std::string>> Read();

    /// Queues a frame; `onDrained` runs when the queue has room again.
    void Send(std::string frame);
    std::size_t queued() const { return queue_.size(); }
    std::function<void()> onDrained;

    /// Sends LEAVE_ROOM; the server answers by closing. A server that does not within
    /// `graceSeconds` has the socket closed under it.
    void Leave(double graceSeconds = 2.0);
    /// Cuts the connection as a failing network would.
    void Kill();

    bool open() const { return open_; }
    int closeCode() const { return closeCode_; }
    const std::string& closeReason() const { return closeReason_; }
    /// The code of the ERROR the room answered an Open with; 0 when there was none.
    int refusalCode() const { return refusalCode_; }

private:
    boost::asio::awaitable<void> WriteLoop();

    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    boost::beast::flat_buffer buffer_;
    boost::asio::steady_timer leaveTimer_;
    std::deque<std::string> queue_;
    bool writing_ = false;
    bool open_ = false;
    bool ended_ = false;
    int closeCode_ = 0;
    int refusalCode_ = 0;
    std::string closeReason_;
};

}  // namespace vm::net
