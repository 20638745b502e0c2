/*
 * Carries one room connection from name lookup to close, as coroutines over a Beast WebSocket.
 * Open resolves, connects, upgrades and takes the room's first frame, and on success queues the
 * acknowledgement. After that the owner keeps calling Read, which is also where a close is noticed
 * and its code recorded, while Send fills a queue that a single WriteLoop empties. Kill closes
 * just the TCP socket and leaves the bookkeeping to the Read that then fails. The flags and the
 * queue have no lock, so callers must stay on the executor's one thread.
 */
#include "platform/net/ColyseusSocket.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>

namespace vm::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

// Colyseus pings every 3 s; a socket silent for 8 s (after a ping of ours at 4 s) is dead.
constexpr auto kIdleTimeout = std::chrono::seconds(8);
// The room takes frames of at most 16 KiB from a client; what comes back is bounded here so a
// runaway server cannot fill memory (a full room's welcome is well under it).
constexpr std::size_t kMaxIncoming = 4u << 20;

}  // namespace

ColyseusSocket::ColyseusSocket(asio::any_io_executor executor) : ws_(executor), leaveTimer_(executor) {}

asio::awaitable<bool> ColyseusSocket::Open(const std::string& host, std::uint16_t port,
                                           const std::string& target, colyseus::JoinRoomFrame& join,
                                           std::string& why, double timeoutSeconds) {
    auto executor = co_await asio::this_coro::executor;
    const auto timeout = std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
    beast::error_code ec;
    asio::ip::tcp::resolver resolver(executor);
    auto endpoints = co_await resolver.async_resolve(host, std::to_string(port),
                                                     asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
        why = "cannot resolve " + host + ": " + ec.message();
        co_return false;
    }
    auto& tcp = beast::get_lowest_layer(ws_);
    // One deadline covers the TCP connect and the upgrade together, counted from here; name lookup
    // has already finished by then.
    tcp.expires_after(timeout);
    co_await tcp.async_connect(endpoints, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
        why = "cannot reach " + host + ":" + std::to_string(port) + ": " + ec.message();
        co_return false;
    }
    tcp.socket().set_option(asio::ip::tcp::no_delay(true), ec);
    // The handshake is bounded by the stream's deadline; the WebSocket's own timeouts take over after.
    co_await ws_.async_handshake(host + ":" + std::to_string(port), target,
                                 asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
        why = "WebSocket handshake failed: " + ec.message();
        co_return false;
    }
    // Beast wants the TCP stream's own deadline off before the WebSocket's timeouts are used; left
    // running, it would cut the connection once the connect time ran out.
    tcp.expires_never();
    websocket::stream_base::timeout t;
    t.handshake_timeout = timeout;
    t.idle_timeout = kIdleTimeout;
    t.keep_alive_pings = true;
    ws_.set_option(t);
    ws_.binary(true);
    ws_.read_message_max(kMaxIncoming);
    // Read returns nullopt at once while open_ is false, so the flag must be set before the first
    // frame is awaited.
    open_ = true;

    // The first frame must be the JOIN_ROOM (or an ERROR saying why there is no seat).
    asio::steady_timer deadline(executor, timeout);
    bool timedOut = false;
    // On expiry Kill makes the pending Read fail, and timedOut tells that apart from the room
    // closing by itself. Cancelling the timer arrives here as an error and does nothing.
    deadline.async_wait([this, &timedOut](beast::error_code e) {
        if (!e) {
            timedOut = true;
            Kill();
        }
    });
    std::optional<std::string> first = co_await Read();
    deadline.cancel();
    if (!first) {
        why = timedOut
                  ? "no JOIN_ROOM from the room in time"
                  : "the room closed the socket (" + std::to_string(closeCode_) + " " + closeReason_ + ")";
        co_return false;
    }
    std::string problem;
    auto frame = colyseus::ParseFrame(*first, &problem);
    if (frame && std::holds_alternative<colyseus::ErrorFrame>(*frame)) {
        const auto& e = std::get<colyseus::ErrorFrame>(*frame);
        why = e.message.empty() ? "the room refused the seat" : e.message;
        refusalCode_ = static_cast<int>(e.code);
        Kill();
        co_return false;
    }
    if (!frame || !std::holds_alternative<colyseus::JoinRoomFrame>(*frame)) {
        why = "the room's first frame is not a JOIN_ROOM" + (problem.empty() ? "" : ": " + problem);
        Kill();
        co_return false;
    }
    join = std::get<colyseus::JoinRoomFrame>(*frame);
    Send(colyseus::JoinAck());
    co_return true;
}

asio::awaitable<std::optional<std::string>> ColyseusSocket::Read() {
    if (!open_) co_return std::nullopt;
    buffer_.clear();
    beast::error_code ec;
    co_await ws_.async_read(buffer_, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
        open_ = false;
        if (!ended_) {
            ended_ = true;
            // A close frame supplies the peer's code and reason; any other failure, such as a
            // reset or the idle timeout, reads as kAbnormal with the error's own message.
            if (ec == websocket::error::closed) {
                closeCode_ = ws_.reason().code;
                closeReason_ = std::string(ws_.reason().reason.c_str());
            } else {
                closeCode_ = kAbnormal;
                closeReason_ = ec.message();
            }
        }
        leaveTimer_.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        co_return std::nullopt;
    }
    co_return beast::buffers_to_string(buffer_.data());
}

void ColyseusSocket::Send(std::string frame) {
    if (!open_) return;
    queue_.push_back(std::move(frame));
    if (!writing_) {
        writing_ = true;
        // The captured shared_ptr keeps the socket alive until the loop ends, even if the owner
        // lets go.
        asio::co_spawn(
            ws_.get_executor(), [self = shared_from_this()] { return self->WriteLoop(); }, asio::detached);
    }
}

asio::awaitable<void> ColyseusSocket::WriteLoop() {
    while (!queue_.empty() && open_) {
        // The frame is moved out first because async_write needs its bytes to stay put while it is
        // suspended, and Send may grow the queue meanwhile.
        std::string frame = std::move(queue_.front());
        queue_.pop_front();
        beast::error_code ec;
        co_await ws_.async_write(asio::buffer(frame), asio::redirect_error(asio::use_awaitable, ec));
        if (ec) {
            // The read side sees the same failure and reports the close.
            Kill();
            break;
        }
        // Runs after each write that leaves fewer than 16 frames waiting, so it can fire many
        // times in a row, not just once per backlog.
        if (queue_.size() < 16 && onDrained) onDrained();
    }
    writing_ = false;
    if (!open_) queue_.clear();
}

void ColyseusSocket::Leave(double graceSeconds) {
    if (!open_) return;
    Send(colyseus::LeaveRoom());
    leaveTimer_.expires_after(std::chrono::milliseconds(static_cast<long>(graceSeconds * 1000)));
    // The timer holds a weak pointer, so a waiting grace period does not keep a released socket
    // alive.
    leaveTimer_.async_wait([weak = weak_from_this()](beast::error_code e) {
        if (auto self = weak.lock(); self && !e) self->Kill();
    });
}

void ColyseusSocket::Kill() {
    beast::error_code ignored;
    auto& socket = beast::get_lowest_layer(ws_).socket();
    if (socket.is_open()) {
        socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }
}

}  // namespace vm::net
