/*
 * Turns the game's dynamic values (scalars, tables of scalars, and lists of either) into
 * MessagePack bytes and back, and renders tables and values as readable text. Writing goes through
 * the Pack overloads, which nest from list to value to scalar. Reading goes the other way in two
 * stages: Unpack parses bytes into a msgpack object under size bounds, then the Read functions
 * check that object's types and limits and build the typed result. A refused input yields false or
 * nullopt plus a reason, which outer levels prefix with where it happened. No state is kept
 * between calls.
 */
#include "platform/net/ValueCodec.h"

#include "platform/net/MsgpackValues.h"

#include <fmt/format.h>

#include <bit>
#include <cstring>

namespace vm::net {

namespace detail {

namespace {

// Extension type numbers are part of the wire format: Pack writes them and ReadScalar matches on
// them together with the body size (12, 16 and 4 bytes in this order). Changing one makes bytes
// from peers using the old number unreadable.
constexpr std::int8_t kExtVec3 = 1;
constexpr std::int8_t kExtQuat = 2;
constexpr std::int8_t kExtPlayer = 3;

// Shifts take the bytes from the top down, so the result is big-endian whatever the host's byte
// order. For 1.0f the bits are 0x3f800000 and the bytes written are 3f 80 00 00.
void PutFloatBE(char* at, float f) {
    const std::uint32_t u = std::bit_cast<std::uint32_t>(f);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((u >> (24 - 8 * i)) & 0xff);
}

// Inverse of PutFloatBE. The cast to uint8_t matters: where char is signed, a byte such as 0x80
// would otherwise sign-extend and overwrite the higher bits already gathered in u.
float GetFloatBE(const char* at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u = (u << 8) | static_cast<std::uint8_t>(at[i]);
    return std::bit_cast<float>(u);
}

// Writes one extension whose body is the floats back to back, 4 bytes each. The buffer holds 16
// bytes, so at most four values may be passed; a larger type needs a larger buffer.
void PackFloats(Packer& pk, std::int8_t type, std::initializer_list<float> values) {
    char body[16];
    std::size_t n = 0;
    for (float f : values) PutFloatBE(body + 4 * n++, f);
    pk.pack_ext(4 * n, type);
    pk.pack_ext_body(body, static_cast<std::uint32_t>(4 * n));
}

// Words for the error messages. Both integer signs and both float widths share a name, since the
// readers treat them alike.
const char* KindName(msgpack::type::object_type t) {
    switch (t) {
        case msgpack::type::NIL:
            return "nil";
        case msgpack::type::BOOLEAN:
            return "bool";
        case msgpack::type::POSITIVE_INTEGER:
        case msgpack::type::NEGATIVE_INTEGER:
            return "integer";
        case msgpack::type::FLOAT32:
        case msgpack::type::FLOAT64:
            return "float";
        case msgpack::type::STR:
            return "string";
        case msgpack::type::BIN:
            return "binary";
        case msgpack::type::ARRAY:
            return "array";
        case msgpack::type::MAP:
            return "map";
        case msgpack::type::EXT:
            return "extension";
    }
    return "unknown";
}

}  // namespace

// Walks the text one code point at a time: the lead byte gives the number of continuation bytes n
// and the top bits of cp, then each continuation byte adds six bits. Empty text is valid.
bool ValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xe0) == 0xc0) {
            n = 1;
            cp = b & 0x1f;
        } else if ((b & 0xf0) == 0xe0) {
            n = 2;
            cp = b & 0x0f;
        } else if ((b & 0xf8) == 0xf0) {
            n = 3;
            cp = b & 0x07;
        } else {
            // Reached by a continuation byte with no lead before it (0x80 to 0xbf) and by 0xf8 and
            // above, which start no UTF-8 sequence.
            return false;
        }
        // The lead at i needs n more bytes, so at least n + 1 must remain. With a three-byte lead
        // (n = 2) and only two bytes left, 2 <= 2 refuses it before s[i + k] could run past the
        // end.
        if (s.size() - i <= n) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto c = static_cast<std::uint8_t>(s[i + k]);
            if ((c & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3f);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by n and holds the smallest code point that needs that many continuation
        // bytes. The pair c0 80 decodes to 0, below kMin[1] = 0x80, so this long spelling of NUL
        // is refused.
        if (cp < kMin[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += n + 1;
    }
    return true;
}

// Picks the encoding from the alternative held, at compile time for each type. The final else
// takes the one remaining alternative, the player reference, so a new scalar type needs its own
// branch above it as well as a case in ReadScalar.
void Pack(Packer& pk, const NetScalar& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                pk.pack_nil();
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                pk.pack_int32(v);
            } else if constexpr (std::is_same_v<T, float>) {
                // Always a float 32: the packer writes a float with a whole value as an integer,
                // which reads back as an int, and past the int32 range not at all.
                char body[5];
                // 0xca is MessagePack's marker for a float 32; the four big-endian bytes follow
                // it, so 1.0f goes out as ca 3f 80 00 00.
                body[0] = static_cast<char>(0xca);
                PutFloatBE(body + 1, v);
                pk.pack_str_body(body, 5);  // a string's body goes out as it is, with no header
            } else if constexpr (std::is_same_v<T, bool>) {
                if (v)
                    pk.pack_true();
                else
                    pk.pack_false();
            } else if constexpr (std::is_same_v<T, std::string>) {
                pk.pack_str(static_cast<std::uint32_t>(v.size()));
                pk.pack_str_body(v.data(), static_cast<std::uint32_t>(v.size()));
            } else if constexpr (std::is_same_v<T, glm::vec3>) {
                PackFloats(pk, kExtVec3, {v.x, v.y, v.z});
            } else if constexpr (std::is_same_v<T, glm::quat>) {
                // The body order is x, y, z, w, unlike glm's constructor, and ReadScalar has to
                // undo exactly this order.
                PackFloats(pk, kExtQuat, {v.x, v.y, v.z, v.w});
            } else {
                char body[4];
                // Going through uint32_t keeps the bit pattern of a negative number: -1 is sent as
                // ff ff ff ff and ReadScalar casts it back to -1.
                const auto u = static_cast<std::uint32_t>(v.actorNumber);
                for (int i = 0; i < 4; ++i) body[i] = static_cast<char>((u >> (24 - 8 * i)) & 0xff);
                pk.pack_ext(4, kExtPlayer);
                pk.pack_ext_body(body, 4);
            }
        },
        value);
}

void Pack(Packer& pk, const NetTable& table) {
    // The entry count goes first and must equal the number of key and value pairs written after
    // it, or a reader would take following bytes for part of the map.
    pk.pack_map(static_cast<std::uint32_t>(table.size()));
    for (const auto& [key, value] : table) {
        pk.pack_str(static_cast<std::uint32_t>(key.size()));
        pk.pack_str_body(key.data(), static_cast<std::uint32_t>(key.size()));
        Pack(pk, value);
    }
}

// A value is either a table or one of the scalar types, and no extra tag is written for which: the
// map type on the wire tells ReadValue.
void Pack(Packer& pk, const NetValue& value) {
    if (const auto* table = std::get_if<NetTable>(&value)) {
        Pack(pk, *table);
        return;
    }
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Wrapping in NetScalar selects the scalar overload, as a bare v could convert to
            // NetValue too. The lambda is also compiled for NetTable, which has returned above,
            // hence the constexpr test.
            if constexpr (!std::is_same_v<T, NetTable>) Pack(pk, NetScalar{v});
        },
        value);
}

void Pack(Packer& pk, const NetValues& values) {
    pk.pack_array(static_cast<std::uint32_t>(values.size()));
    for (const NetValue& v : values) Pack(pk, v);
}

// The limit counts bytes, not characters, and is checked before the text is scanned. `out` is
// written only on success.
bool ReadText(const msgpack::object& o, std::string& out, std::string& why, std::size_t maxBytes) {
    if (o.type != msgpack::type::STR) {
        why = fmt::format("a {} where text belongs", KindName(o.type));
        return false;
    }
    if (o.via.str.size > maxBytes) {
        why = fmt::format("text of {} bytes (at most {})", o.via.str.size, maxBytes);
        return false;
    }
    std::string_view text(o.via.str.ptr, o.via.str.size);
    if (!ValidUtf8(text)) {
        why = "text that is not UTF-8";
        return false;
    }
    out.assign(text);
    return true;
}

// msgpack keeps non-negative integers in u64 and negative ones in i64, so each sign is tested
// against its own bound. 2147483647 and -2147483648 pass; 2147483648 is refused rather than
// wrapped.
bool ReadInt(const msgpack::object& o, std::int32_t& out, std::string& why) {
    if (o.type == msgpack::type::POSITIVE_INTEGER && o.via.u64 <= static_cast<std::uint64_t>(INT32_MAX)) {
        out = static_cast<std::int32_t>(o.via.u64);
        return true;
    }
    if (o.type == msgpack::type::NEGATIVE_INTEGER && o.via.i64 >= INT32_MIN) {
        out = static_cast<std::int32_t>(o.via.i64);
        return true;
    }
    why = o.type == msgpack::type::POSITIVE_INTEGER || o.type == msgpack::type::NEGATIVE_INTEGER
              ? "an integer outside 32 bits"
              : fmt::format("a {} where an integer belongs", KindName(o.type));
    return false;
}

// Accepts whatever Pack writes for a scalar and refuses arrays, maps and binary. ReadTable uses it
// for the entries' values, which is why a table cannot hold another table.
bool ReadScalar(const msgpack::object& o, NetScalar& out, std::string& why) {
    switch (o.type) {
        case msgpack::type::NIL:
            out = std::monostate{};
            return true;
        case msgpack::type::BOOLEAN:
            out = o.via.boolean;
            return true;
        case msgpack::type::POSITIVE_INTEGER:
        case msgpack::type::NEGATIVE_INTEGER: {
            std::int32_t v = 0;
            if (!ReadInt(o, v, why)) return false;
            out = v;
            return true;
        }
        case msgpack::type::FLOAT32:
        case msgpack::type::FLOAT64:
            // msgpack stores both float widths in f64, so one read serves both; a float 64 from a
            // peer is narrowed to float.
            out = static_cast<float>(o.via.f64);
            return true;
        case msgpack::type::STR: {
            std::string text;
            if (!ReadText(o, text, why, kMaxTextBytes)) return false;
            out = std::move(text);
            return true;
        }
        case msgpack::type::EXT: {
            const std::int8_t type = o.via.ext.type();
            const std::uint32_t size = o.via.ext.size;
            const char* body = o.via.ext.data();
            // Type and size must both match before the body is read, so the fixed offsets stay
            // inside it. A known type with another size falls through to the refusal below.
            if (type == kExtVec3 && size == 12) {
                out = glm::vec3(GetFloatBE(body), GetFloatBE(body + 4), GetFloatBE(body + 8));
                return true;
            }
            if (type == kExtQuat && size == 16) {
                // glm::quat's constructor takes w first.
                out = glm::quat(GetFloatBE(body + 12), GetFloatBE(body), GetFloatBE(body + 4),
                                GetFloatBE(body + 8));
                return true;
            }
            if (type == kExtPlayer && size == 4) {
                std::uint32_t u = 0;
                for (int i = 0; i < 4; ++i) u = (u << 8) | static_cast<std::uint8_t>(body[i]);
                out = PlayerRef{static_cast<int>(static_cast<std::int32_t>(u))};
                return true;
            }
            why = fmt::format("an extension of type {} and {} bytes", type, size);
            return false;
        }
        default:
            why = fmt::format("a {} where a single value belongs", KindName(o.type));
            return false;
    }
}

// Entries gather in a local table that is moved to `out` at the end, so a refusal halfway leaves
// the caller's table as it was.
bool ReadTable(const msgpack::object& o, NetTable& out, std::string& why) {
    if (o.type != msgpack::type::MAP) {
        why = fmt::format("a {} where a table belongs", KindName(o.type));
        return false;
    }
    if (o.via.map.size > kMaxTableEntries) {
        why = fmt::format("a table of {} entries (at most {})", o.via.map.size, kMaxTableEntries);
        return false;
    }
    NetTable table;
    for (std::uint32_t i = 0; i < o.via.map.size; ++i) {
        const msgpack::object_kv& kv = o.via.map.ptr[i];
        std::string key;
        if (!ReadText(kv.key, key, why, kMaxKeyBytes)) {
            why = "a table key: " + why;
            return false;
        }
        if (key.empty()) {
            why = "an empty table key";
            return false;
        }
        NetScalar value;
        if (!ReadScalar(kv.val, value, why)) {
            // Reasons build up from the inside out: a too large number under key hp reads: table
            // key "hp": an integer outside 32 bits.
            why = fmt::format("table key \"{}\": {}", key, why);
            return false;
        }
        // emplace does not replace an existing entry, and its false result exposes the repeated
        // key. The message omits the key because emplace may already have moved from it.
        if (!table.emplace(std::move(key), std::move(value)).second) {
            why = "a table with a key twice";
            return false;
        }
    }
    out = std::move(table);
    return true;
}

bool ReadValue(const msgpack::object& o, NetValue& out, std::string& why) {
    if (o.type == msgpack::type::MAP) {
        NetTable table;
        if (!ReadTable(o, table, why)) return false;
        out = std::move(table);
        return true;
    }
    NetScalar scalar;
    if (!ReadScalar(o, scalar, why)) return false;
    // Moves whichever alternative the scalar holds into the wider variant, keeping its type: an
    // int32 stays an int32.
    std::visit([&](auto&& v) { out = std::move(v); }, std::move(scalar));
    return true;
}

bool ReadValues(const msgpack::object& o, NetValues& out, std::string& why) {
    if (o.type != msgpack::type::ARRAY) {
        why = fmt::format("a {} where a value list belongs", KindName(o.type));
        return false;
    }
    // Checked before the vector below is sized from the count in the message. An empty list is
    // accepted.
    if (o.via.array.size > kMaxValues) {
        why = fmt::format("a value list of {} values (at most {})", o.via.array.size, kMaxValues);
        return false;
    }
    NetValues values(o.via.array.size);
    for (std::uint32_t i = 0; i < o.via.array.size; ++i) {
        if (!ReadValue(o.via.array.ptr[i], values[i], why)) {
            // The index counts from zero, so the third value's reason starts with "value 2:".
            why = fmt::format("value {}: {}", i, why);
            return false;
        }
    }
    out = std::move(values);
    return true;
}

// Parses one value starting at `offset` and moves `offset` past it; bytes after it are the
// caller's concern. The handle owns the memory of the parsed object, so anything reached through
// get() is valid only while the handle lives.
std::optional<msgpack::object_handle> Unpack(std::string_view bytes, std::size_t& offset, std::string& why) {
    if (offset >= bytes.size()) {
        why = "nothing where a value belongs";
        return std::nullopt;
    }
    // Room messages hold at most a few thousand entries (players, objects, listed rooms); the
    // bounds refuse a header that claims millions before anything is allocated for it.
    const msgpack::unpack_limit limit(/*array*/ 20000, /*map*/ 256, /*str*/ 64 * 1024, /*bin*/ 64 * 1024,
                                      /*ext*/ 64, /*depth*/ 8);
    try {
        // The handlers run from specific to general: depth_size_overflow derives from
        // size_overflow, so catching the latter first would report deep nesting as a size problem.
        return msgpack::unpack(bytes.data(), bytes.size(), offset, nullptr, nullptr, limit);
    } catch (const msgpack::insufficient_bytes&) {
        why = "msgpack cut short";
    } catch (const msgpack::depth_size_overflow&) {
        why = "msgpack nested too deep";
    } catch (const msgpack::size_overflow&) {
        why = "msgpack over the size bounds";
    } catch (const std::exception& e) {
        why = std::string("bytes that are not msgpack (") + e.what() + ")";
    }
    return std::nullopt;
}

}  // namespace detail

namespace {

// Decodes a buffer that must hold exactly one value. The readers copy text out of the msgpack
// object, so the result outlives the handle. `why` may be null and is written only on failure.
template <class T, class Read>
std::optional<T> DecodeOne(std::string_view bytes, std::string* why, Read read) {
    std::string reason;
    std::size_t offset = 0;
    auto handle = detail::Unpack(bytes, offset, reason);
    T out{};
    // If a 7-byte input holds a value that ends at offset 5, the reason is "2 bytes after the
    // value" and `read` is not run. Without a handle, the reason from Unpack stands.
    if (handle && offset != bytes.size())
        reason = fmt::format("{} bytes after the value", bytes.size() - offset);
    if (handle && offset == bytes.size() && read(handle->get(), out, reason)) return out;
    if (why) *why = reason;
    return std::nullopt;
}

// T decides which Pack overload runs, so the four encoders below differ only in their argument
// type.
template <class T>
std::string EncodeWith(const T& value) {
    msgpack::sbuffer buffer;
    detail::Packer pk(buffer);
    detail::Pack(pk, value);
    return detail::ToString(buffer);
}

// Text is put in quotes, which tells the string "5" from the integer 5 in the output. A quaternion
// prints as x, y, z, w, the order used on the wire.
std::string DescribeScalar(const NetScalar& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return "nil";
            else if constexpr (std::is_same_v<T, std::int32_t>)
                return std::to_string(v);
            else if constexpr (std::is_same_v<T, float>)
                return fmt::format("{}", v);
            else if constexpr (std::is_same_v<T, bool>)
                return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::string>)
                return "\"" + v + "\"";
            else if constexpr (std::is_same_v<T, glm::vec3>)
                return fmt::format("({}, {}, {})", v.x, v.y, v.z);
            else if constexpr (std::is_same_v<T, glm::quat>)
                return fmt::format("({}, {}, {}, {})", v.x, v.y, v.z, v.w);
            else
                return fmt::format("player {}", v.actorNumber);
        },
        value);
}

}  // namespace

// Encoding does not check the limits on text, tables and lists, nor UTF-8; those rules are applied
// when decoding.
std::string EncodeValue(const NetValue& value) { return EncodeWith(value); }
std::string EncodeScalar(const NetScalar& value) { return EncodeWith(value); }
std::string EncodeTable(const NetTable& table) { return EncodeWith(table); }
std::string EncodeValues(const NetValues& values) { return EncodeWith(values); }

std::optional<NetValue> DecodeValue(std::string_view bytes, std::string* why) {
    return DecodeOne<NetValue>(
        bytes, why, [](const auto& o, auto& out, auto& r) { return detail::ReadValue(o, out, r); });
}
std::optional<NetTable> DecodeTable(std::string_view bytes, std::string* why) {
    return DecodeOne<NetTable>(
        bytes, why, [](const auto& o, auto& out, auto& r) { return detail::ReadTable(o, out, r); });
}
std::optional<NetValues> DecodeValues(std::string_view bytes, std::string* why) {
    return DecodeOne<NetValues>(
        bytes, why, [](const auto& o, auto& out, auto& r) { return detail::ReadValues(o, out, r); });
}

std::string Describe(const NetTable& table) {
    std::string out = "{";
    for (const auto& [key, value] : table) {
        // `out` starts as the single character "{", so a size above 1 means an entry has been
        // written and a comma is due. Two entries give {a: 1, b: true}, an empty table {}.
        if (out.size() > 1) out += ", ";
        out += key + ": " + DescribeScalar(value);
    }
    return out + "}";
}

// Tables go to the overload above; any other alternative is copied into a NetScalar so that
// DescribeScalar can format it.
std::string Describe(const NetValue& value) {
    if (const auto* table = std::get_if<NetTable>(&value)) return Describe(*table);
    NetScalar scalar;
    std::visit(
        [&](const auto& v) {
            // The NetTable case is never reached at run time here, but visit compiles the lambda
            // for each alternative and a table cannot be assigned to a scalar.
            if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, NetTable>) scalar = v;
        },
        value);
    return DescribeScalar(scalar);
}

}  // namespace vm::net
