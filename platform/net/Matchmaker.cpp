/*
 * Asks a Colyseus server for a seat in a room and turns its JSON answer into a MatchResult.
 * Matchmake checks the names, then resolves, connects, posts and reads in that order, leaving at
 * the first error. The body of a 200 answer goes to ParseMatchAnswer, which needs no network
 * itself. Failures come back as a result without a seat, so a caller has to test `seat` before
 * using it.
 */
#include "platform/net/Matchmaker.h"

#include "platform/net/RoomCodec.h"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <chrono>

namespace vm::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

MatchResult Failure(int code, std::string why) {
    MatchResult r;
    r.code = code;
    r.error = std::move(why);
    return r;
}

// Accepts up to 253 letters, digits, dots, hyphens and underscores, so a stray colon, bracket or
// slash is refused. The cast matters: std::isalnum is undefined for a negative char.
bool ValidHost(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')) return false;
    return true;
}

}  // namespace

MatchResult ParseMatchAnswer(std::string_view body, const std::string& host, std::uint16_t port) {
    // With exceptions off, malformed text gives a discarded value, which fails the object test
    // below just as an array or a bare number does.
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (!answer.is_object()) return Failure(0, "the matchmaking answer is not JSON");
    if (answer.contains("error")) {
        // A code that is missing or not an integer becomes 0, and an error that is not text gets a
        // stock message.
        const auto& code = answer.value("code", nlohmann::json());
        const auto& error = answer["error"];
        return Failure(code.is_number_integer() ? code.get<int>() : 0,
                       error.is_string() ? error.get<std::string>() : "the server refused");
    }
    const auto room = answer.find("room");
    const auto session = answer.find("sessionId");
    if (room == answer.end() || !room->is_object() || session == answer.end() || !session->is_string())
        return Failure(0, "the matchmaking answer holds no seat");
    Seat seat;
    seat.sessionId = session->get<std::string>();
    // A missing or non-text field reads as empty: the id check then refuses it, while an empty
    // publicAddress keeps the matchmaking host and port.
    const auto text = [&](const char* key) {
        auto it = room->find(key);
        return it != room->end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    seat.roomId = text("roomId");
    seat.processId = text("processId");
    if (!room::IsColyseusId(seat.roomId) || !room::IsColyseusId(seat.processId) ||
        !room::IsColyseusId(seat.sessionId))
        return Failure(0, "the matchmaking answer's ids are not Colyseus ids");
    seat.host = host;
    seat.port = port;
    if (std::string address = text("publicAddress"); !address.empty()) {
        // host:port or host:port/path; anything else would aim the socket somewhere unintended.
        const std::size_t slash = address.find('/');
        // "h:443/a/" splits into "h:443" and the prefix "/a", its trailing slash trimmed. Without
        // a slash, npos makes substr take the whole text.
        std::string hostPort = address.substr(0, slash);
        seat.pathPrefix = slash == std::string::npos ? "" : address.substr(slash);
        while (!seat.pathPrefix.empty() && seat.pathPrefix.back() == '/') seat.pathPrefix.pop_back();
        const std::size_t colon = hostPort.rfind(':');
        seat.host = hostPort.substr(0, colon);
        int p = 80;
        // No colon leaves port 80. At most five digits reach std::stoi, so it cannot overflow:
        // 99999 converts and then fails the range test, as does the -1 for malformed digits.
        if (colon != std::string::npos) {
            const std::string digits = hostPort.substr(colon + 1);
            p = digits.empty() || digits.size() > 5 ||
                        digits.find_first_not_of("0123456789") != std::string::npos
                    ? -1
                    : std::stoi(digits);
        }
        bool pathOk = true;
        for (char c : seat.pathPrefix)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '-' || c == '_' ||
                  c == '.'))
                pathOk = false;
        if (!ValidHost(seat.host) || p < 1 || p > 65535 || !pathOk)
            return Failure(0, "the room's public address \"" + address + "\" is not host:port");
        seat.port = static_cast<std::uint16_t>(p);
    }
    MatchResult r;
    r.seat = std::move(seat);
    return r;
}

asio::awaitable<MatchResult> Matchmake(const std::string& host, std::uint16_t port, const std::string& method,
                                       const std::string& arg, const nlohmann::json& options,
                                       double timeoutSeconds) {
    // Both names go unescaped into the request path, so they are checked before anything is sent.
    if (!room::IsColyseusId(method) || !room::IsColyseusId(arg))
        co_return Failure(0, "a matchmaking request with a name that is not a Colyseus id");
    auto executor = co_await asio::this_coro::executor;
    beast::tcp_stream stream(executor);
    const auto timeout = std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
    beast::error_code ec;
    asio::ip::tcp::resolver resolver(executor);
    auto endpoints = co_await resolver.async_resolve(host, std::to_string(port),
                                                     asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return Failure(0, "cannot resolve " + host + ": " + ec.message());
    // This deadline serves the connect; it is set anew below for the write and the read, which
    // share one.
    stream.expires_after(timeout);
    co_await stream.async_connect(endpoints, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return Failure(0, "cannot reach " + host + ":" + std::to_string(port) + ": " + ec.message());

    http::request<http::string_body> request{http::verb::post, "/matchmake/" + method + "/" + arg, 11};
    request.set(http::field::host, host + ":" + std::to_string(port));
    request.set(http::field::content_type, "application/json");
    request.set(http::field::accept, "application/json");
    // Null options would dump as "null", so an empty object is sent instead.
    request.body() = options.is_null() ? "{}" : options.dump();
    // Derives Content-Length from the body, so it must follow the line that fills it.
    request.prepare_payload();
    stream.expires_after(timeout);
    co_await http::async_write(stream, request, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return Failure(0, "matchmaking request failed: " + ec.message());

    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(1 << 20);  // a seat is a few hundred bytes; a flood is not read into memory
    co_await http::async_read(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return Failure(0, "matchmaking answer failed: " + ec.message());
    beast::error_code ignored;
    stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    const auto& response = parser.get();
    // Under another status the body is not parsed, so the result has code 0 and names the HTTP
    // status.
    if (response.result() != http::status::ok)
        co_return Failure(0, "matchmaking answered HTTP " + std::to_string(response.result_int()));
    co_return ParseMatchAnswer(response.body(), host, port);
}

}  // namespace vm::net
