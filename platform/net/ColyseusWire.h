// Colyseus 0.16 framing: the first byte names the frame; message types, error codes and error
// texts are written in Colyseus's own msgpack dialect (msgpack prefixes, little-endian numbers).
// Pure bytes in and out; the socket and the room service build on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vm::net::colyseus {

enum class Code : std::uint8_t {
    JoinRoom = 10,
    Error = 11,
    LeaveRoom = 12,
    RoomData = 13,
    RoomState = 14,
    RoomStatePatch = 15,
    RoomDataSchema = 16,
    RoomDataBytes = 17,
};

/// Sent by the server once the socket opens; the client answers with `JoinAck()`.
struct JoinRoomFrame {
    std::string reconnectionToken;
    std::string serializerId;
    std::string handshake;  ///< the serializer's bytes; empty for rooms without state
};

struct ErrorFrame {
    std::int64_t code = 0;
    std::string message;
};

struct LeaveRoomFrame {};

/// ROOM_DATA (`bytes` false: the payload is one msgpack value or nothing) or ROOM_DATA_BYTES.
struct DataFrame {
    bool bytes = false;
    bool textType = true;  ///< false: the type is the number `numberType`
    std::string type;
    double numberType = 0;
    std::string payload;
};

/// ROOM_STATE and its patches: rooms without state never send them; they are skipped.
struct StateFrame {};

using Frame = std::variant<JoinRoomFrame, ErrorFrame, LeaveRoomFrame, DataFrame, StateFrame>;

/// One frame as it came off the socket; nullopt (with `why` set) for anything malformed.
std::optional<Frame> ParseFrame(std::string_view frame, std::string* why = nullptr);

std::string JoinAck();
std::string LeaveRoom();
/// ROOM_DATA with a text type and an already encoded msgpack payload (empty: none).
std::string MakeData(std::string_view type, std::string_view msgpackPayload);
/// ROOM_DATA_BYTES with a text type.
std::string MakeBytes(std::string_view type, std::string_view bytes);

// Colyseus's msgpack dialect, exposed for the frame tests and for the server-side fakes of tests.
void WriteString(std::string& out, std::string_view text);
void WriteNumber(std::string& out, std::int64_t number);
/// Reads a string at `at` (advancing it); false when the bytes there are not a whole string.
bool ReadString(std::string_view in, std::size_t& at, std::string& text);
/// Reads a number at `at` (advancing it); false when the bytes there are not a whole number.
bool ReadNumber(std::string_view in, std::size_t& at, double& number);

}  // namespace vm::net::colyseus
