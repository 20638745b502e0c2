// Colyseus matchmaking over HTTP: POST /matchmake/<method>/<arg> with the options as JSON, read
// the seat it reserves (or its error). Runs on the room client's I/O thread; platform/net's own
// sources include it, the game's layers never see Asio.
#pragma once

#include <utility>  // before Asio's awaitable, which uses std::exchange without it

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vm::net {

/// A reserved seat: where the WebSocket goes next.
struct Seat {
    std::string roomId;
    std::string processId;
    std::string sessionId;
    std::string host;  ///< from the room's public address, else the matchmaking host
    std::uint16_t port = 0;
    std::string pathPrefix;  ///< from a public address with a path, else empty
};

struct MatchResult {
    std::optional<Seat> seat;
    int code = 0;  ///< Colyseus's error code; 0 with no seat: the server was not reached or answered nonsense
    std::string error;
};

/// Reads a matchmaking answer. The ids must be Colyseus ids (they go into the WebSocket's URL),
/// and a public address must be host:port with an optional path.
MatchResult ParseMatchAnswer(std::string_view body, const std::string& host, std::uint16_t port);

/// Asks the server; `method` and `arg` must be Colyseus ids. Bounded by `timeoutSeconds`.
boost::asio::awaitable<MatchResult> Matchmake(const std::string& host, std::uint16_t port,
                                              const std::string& method, const std::string& arg,
                                              const nlohmann::json& options, double timeoutSeconds = 5.0);

}  // namespace vm::net
