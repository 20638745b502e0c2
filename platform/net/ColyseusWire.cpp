/*
 * Turns Colyseus frames into typed values and back without touching a socket. ParseFrame switches
 * on the first byte and walks the rest with one cursor, using ReadString, ReadNumber and raw
 * length bytes; MakeData, MakeBytes and the one-byte frames go the other way. The readers share
 * one rule: the cursor is advanced only when a whole value was read, and it must not lie past the
 * end of the input. Payloads and handshakes are copied out still encoded.
 */
#include "platform/net/ColyseusWire.h"

#include <bit>
#include <cstring>

namespace vm::net::colyseus {

namespace {

void Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

template <class T>
void PutLE(std::string& out, T value) {
    using U = std::make_unsigned_t<T>;
    // Unsigned, so negative values shift without sign bits; 300 as a 16-bit value comes out as 2c
    // 01.
    U u = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

template <class T>
bool GetLE(std::string_view in, std::size_t& at, T& value) {
    // Needs at to be no larger than the input size, or the unsigned subtraction would wrap. A
    // short input leaves both at and value untouched.
    if (in.size() - at < sizeof(T)) return false;
    std::make_unsigned_t<T> u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        u |= static_cast<std::make_unsigned_t<T>>(static_cast<std::uint8_t>(in[at + i])) << (8 * i);
    at += sizeof(T);
    value = static_cast<T>(u);
    return true;
}

std::uint8_t Byte(std::string_view in, std::size_t at) { return static_cast<std::uint8_t>(in[at]); }

// The server's decoder reads a string only when the first byte announces one; anything else is
// a number, so that is the test used here too.
bool IsStringStart(std::uint8_t b) { return (b >= 0xa1 && b <= 0xbf) || b == 0xd9 || b == 0xda || b == 0xdb; }

// A first byte of a0, the short form of an empty string, does not count as a string start, and
// ReadNumber knows no such prefix either, so a frame whose type is written that way is refused.
bool ReadType(std::string_view in, std::size_t& at, DataFrame& out) {
    if (at >= in.size()) return false;
    if (IsStringStart(Byte(in, at))) {
        out.textType = true;
        return ReadString(in, at, out.type);
    }
    out.textType = false;
    return ReadNumber(in, at, out.numberType);
}

}  // namespace

// Chooses the prefix by byte length, not character count: 5 bytes give a5, 40 give d9 28, and 255
// give da ff 00.
void WriteString(std::string& out, std::string_view text) {
    const std::size_t n = text.size();
    if (n < 32) {
        out.push_back(static_cast<char>(0xa0 | n));
    } else if (n < 255) {
        // 255 itself goes as str16: Colyseus's own encoder writes that length as 0 in str8.
        out.push_back(static_cast<char>(0xd9));
        out.push_back(static_cast<char>(n));
    } else if (n < 65536) {
        out.push_back(static_cast<char>(0xda));
        PutLE(out, static_cast<std::uint16_t>(n));
    } else {
        out.push_back(static_cast<char>(0xdb));
        PutLE(out, static_cast<std::uint32_t>(n));
    }
    out.append(text);
}

// Tries the ranges from narrow to wide, so the first match is the smallest encoding. 200 becomes
// cc c8, 300 becomes cd 2c 01, -5 is the single byte fb, and -200 becomes d1 38 ff.
void WriteNumber(std::string& out, std::int64_t v) {
    if (v >= 0 && v <= 0x7f) {
        out.push_back(static_cast<char>(v));
    } else if (v < 0 && v >= -32) {
        out.push_back(static_cast<char>(static_cast<std::int8_t>(v)));
    } else if (v >= 0 && v <= 0xff) {
        out.push_back(static_cast<char>(0xcc));
        out.push_back(static_cast<char>(v));
    } else if (v >= 0 && v <= 0xffff) {
        out.push_back(static_cast<char>(0xcd));
        PutLE(out, static_cast<std::uint16_t>(v));
    } else if (v >= 0 && v <= 0xffffffffLL) {
        out.push_back(static_cast<char>(0xce));
        PutLE(out, static_cast<std::uint32_t>(v));
    } else if (v >= 0) {
        out.push_back(static_cast<char>(0xcf));
        PutLE(out, static_cast<std::uint64_t>(v));
    } else if (v >= -128) {
        out.push_back(static_cast<char>(0xd0));
        out.push_back(static_cast<char>(static_cast<std::int8_t>(v)));
    } else if (v >= -32768) {
        out.push_back(static_cast<char>(0xd1));
        PutLE(out, static_cast<std::int16_t>(v));
    } else if (v >= INT32_MIN) {
        out.push_back(static_cast<char>(0xd2));
        PutLE(out, static_cast<std::int32_t>(v));
    } else {
        out.push_back(static_cast<char>(0xd3));
        PutLE(out, v);
    }
}

bool ReadString(std::string_view in, std::size_t& at, std::string& text) {
    if (at >= in.size()) return false;
    // Works on a copy of the cursor, so a string cut short leaves at where it was for the caller.
    std::size_t p = at;
    const std::uint8_t b = Byte(in, p++);
    std::size_t n = 0;
    if ((b & 0xe0) == 0xa0) {
        n = b & 0x1f;
    } else if (b == 0xd9) {
        std::uint8_t len = 0;
        if (!GetLE(in, p, len)) return false;
        n = len;
    } else if (b == 0xda) {
        std::uint16_t len = 0;
        if (!GetLE(in, p, len)) return false;
        n = len;
    } else if (b == 0xdb) {
        std::uint32_t len = 0;
        if (!GetLE(in, p, len)) return false;
        n = len;
    } else {
        return false;
    }
    // Compares against the bytes left rather than adding n to p, so a huge announced length cannot
    // wrap around.
    if (in.size() - p < n) return false;
    text.assign(in.substr(p, n));
    at = p + n;
    return true;
}

// Integer and float forms alike end up in one double, so integers beyond 2^53 may be rounded.
// Prefixes that are no number, such as nil, booleans, strings and arrays, return false.
bool ReadNumber(std::string_view in, std::size_t& at, double& number) {
    if (at >= in.size()) return false;
    std::size_t p = at;
    const std::uint8_t b = Byte(in, p++);
    bool ok = true;
    if (b <= 0x7f) {
        number = b;
    } else if (b >= 0xe0) {
        // The top 32 byte values are the small negatives: ff is -1 and e0 is -32.
        number = static_cast<std::int8_t>(b);
    } else {
        switch (b) {
            case 0xcc: {
                std::uint8_t v;
                ok = GetLE(in, p, v);
                number = v;
                break;
            }
            case 0xcd: {
                std::uint16_t v;
                ok = GetLE(in, p, v);
                number = v;
                break;
            }
            case 0xce: {
                std::uint32_t v;
                ok = GetLE(in, p, v);
                number = v;
                break;
            }
            case 0xcf: {
                std::uint64_t v;
                ok = GetLE(in, p, v);
                number = static_cast<double>(v);
                break;
            }
            case 0xd0: {
                std::int8_t v;
                ok = GetLE(in, p, v);
                number = v;
                break;
            }
            case 0xd1: {
                std::int16_t v;
                ok = GetLE(in, p, v);
                number = v;
                break;
            }
            case 0xd2: {
                std::int32_t v;
                ok = GetLE(in, p, v);
                number = v;
                break;
            }
            case 0xd3: {
                std::int64_t v;
                ok = GetLE(in, p, v);
                number = static_cast<double>(v);
                break;
            }
            case 0xca: {
                std::uint32_t v;
                ok = GetLE(in, p, v);
                // The bits are reassembled as an integer first and then reinterpreted, so the
                // result does not depend on the host's byte order.
                number = std::bit_cast<float>(v);
                break;
            }
            case 0xcb: {
                std::uint64_t v;
                ok = GetLE(in, p, v);
                number = std::bit_cast<double>(v);
                break;
            }
            default:
                return false;
        }
    }
    if (!ok) return false;
    at = p;
    return true;
}

std::optional<Frame> ParseFrame(std::string_view in, std::string* why) {
    if (in.empty()) {
        Fail(why, "an empty frame");
        return std::nullopt;
    }
    // Byte 0 is the frame code, so the cursor starts just behind it.
    std::size_t at = 1;
    switch (static_cast<Code>(Byte(in, 0))) {
        case Code::JoinRoom: {
            JoinRoomFrame join;
            for (std::string* field : {&join.reconnectionToken, &join.serializerId}) {
                // These two fields carry a plain one-byte length instead of a msgpack prefix.
                // Testing at against the size first keeps the subtraction from wrapping. For 0a 02
                // 61 62 00 the token is "ab", the serializer is empty and the handshake is empty
                // too.
                if (at >= in.size() || in.size() - at - 1 < Byte(in, at)) {
                    Fail(why, "a join frame cut short");
                    return std::nullopt;
                }
                const std::size_t n = Byte(in, at);
                field->assign(in.substr(at + 1, n));
                at += 1 + n;
            }
            join.handshake.assign(in.substr(at));
            return join;
        }
        case Code::Error: {
            ErrorFrame error;
            double code = 0;
            if (!ReadNumber(in, at, code)) {
                Fail(why, "an error frame without a code");
                return std::nullopt;
            }
            // A code past what a whole number of 64 bits holds (or NaN) has no conversion.
            if (!(code >= -0x1p63 && code < 0x1p63)) {
                Fail(why, "an error frame whose code is not a 64-bit number");
                return std::nullopt;
            }
            error.code = static_cast<std::int64_t>(code);
            // A message is optional in practice: a frame that ends after the code still says what it can.
            if (at < in.size() && !ReadString(in, at, error.message)) {
                Fail(why, "an error frame whose message is not text");
                return std::nullopt;
            }
            return error;
        }
        case Code::LeaveRoom:
            return LeaveRoomFrame{};
        case Code::RoomData:
        case Code::RoomDataBytes: {
            DataFrame data;
            // Both codes share one layout, a type and then the rest; this flag is what tells the
            // two payload kinds apart.
            data.bytes = Byte(in, 0) == static_cast<std::uint8_t>(Code::RoomDataBytes);
            if (!ReadType(in, at, data)) {
                Fail(why, "a data frame without a readable type");
                return std::nullopt;
            }
            data.payload.assign(in.substr(at));
            return data;
        }
        // The state bytes are dropped; the caller learns only that such a frame came.
        case Code::RoomState:
        case Code::RoomStatePatch:
            return StateFrame{};
        // RoomDataSchema also ends here, because no case handles it.
        default:
            Fail(why, "an unknown frame code " + std::to_string(Byte(in, 0)));
            return std::nullopt;
    }
}

std::string JoinAck() { return std::string(1, static_cast<char>(Code::JoinRoom)); }
std::string LeaveRoom() { return std::string(1, static_cast<char>(Code::LeaveRoom)); }

// The payload is appended untouched, so it must already be encoded; an empty one leaves a frame
// that ends after the type.
std::string MakeData(std::string_view type, std::string_view payload) {
    std::string out(1, static_cast<char>(Code::RoomData));
    WriteString(out, type);
    out.append(payload);
    return out;
}

std::string MakeBytes(std::string_view type, std::string_view bytes) {
    std::string out(1, static_cast<char>(Code::RoomDataBytes));
    WriteString(out, type);
    out.append(bytes);
    return out;
}

}  // namespace vm::net::colyseus
