/*
 * Packs the client's room actions into msgpack payloads and decodes received frames into typed
 * room or lobby messages. The two public decoders refuse numeric frame types, then pick a reader
 * by the frame's text type and give back a message, or nullopt with a reason. Room messages must
 * have the expected array lengths and no bytes left over, while the fields of a room listing are
 * read leniently apart from its id. Nothing is kept between calls; a Reader lives for one frame
 * and owns the unpacked values its readers point into.
 */
#include "platform/net/RoomCodec.h"

#include "platform/net/MsgpackValues.h"
#include "platform/net/ValueCodec.h"

#include <fmt/format.h>

#include <deque>
#include <functional>

namespace vm::net::room {

using detail::Packer;

namespace {

// Owns the buffer for one payload: `fill` writes into it through the packer, and the finished
// bytes are copied out before the buffer goes.
std::string Packed(const std::function<void(Packer&)>& fill) {
    msgpack::sbuffer buffer;
    Packer pk(buffer);
    fill(pk);
    return detail::ToString(buffer);
}

// The msgpack header counts bytes, not characters, so a two-byte UTF-8 letter adds 2. Header and
// body must use the same size or the values after them are misread.
void PackText(Packer& pk, std::string_view text) {
    pk.pack_str(static_cast<std::uint32_t>(text.size()));
    pk.pack_str_body(text.data(), static_cast<std::uint32_t>(text.size()));
}

// A reader over a payload: each step reads one value and says what went wrong.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    // Unpacks the value at offset_ and moves on, so a second call reads what follows the first.
    // The pointer stays good through later calls but not past the Reader, whose handles own the
    // memory; null means failure, with `why` set.
    const msgpack::object* Next() {
        auto handle = detail::Unpack(bytes_, offset_, why);
        if (!handle) return nullptr;
        handles_.push_back(std::move(*handle));
        return &handles_.back().get();
    }
    bool AtEnd() {
        if (offset_ == bytes_.size()) return true;
        why = fmt::format("{} bytes after the payload", bytes_.size() - offset_);
        return false;
    }

    std::string why;

private:
    std::string_view bytes_;
    std::size_t offset_ = 0;
    std::deque<msgpack::object_handle> handles_;  // stable: callers hold pointers into it
};

// Demands the exact size, so callers may index up to size - 1 without further checks. The type is
// tested first because `via` is a union and its array member means nothing for another type.
const msgpack::object* Items(const msgpack::object& o, std::uint32_t size, std::string& why,
                             const char* what) {
    if (o.type != msgpack::type::ARRAY || o.via.array.size != size) {
        why = fmt::format("{} is not an array of {}", what, size);
        return nullptr;
    }
    return o.via.array.ptr;
}

// Reads any scalar first and then checks which kind came out, so a valid value of the wrong kind,
// such as text, is refused with its own reason. `out` is written only on success.
bool ReadVec3(const msgpack::object& o, glm::vec3& out, std::string& why) {
    NetScalar s;
    if (!detail::ReadScalar(o, s, why)) return false;
    if (const auto* v = std::get_if<glm::vec3>(&s)) {
        out = *v;
        return true;
    }
    why = "a position that is not a vector";
    return false;
}

bool ReadQuat(const msgpack::object& o, glm::quat& out, std::string& why) {
    NetScalar s;
    if (!detail::ReadScalar(o, s, why)) return false;
    if (const auto* q = std::get_if<glm::quat>(&s)) {
        out = *q;
        return true;
    }
    why = "a rotation that is not a quaternion";
    return false;
}

bool ReadPlayer(const msgpack::object& o, PlayerEntry& out, std::string& why) {
    const msgpack::object* f = Items(o, 3, why, "a player");
    return f && detail::ReadInt(f[0], out.actor, why) && detail::ReadText(f[1], out.name, why, 256) &&
           detail::ReadTable(f[2], out.properties, why);
}

// Five fields in fixed order: id, owner, prefab, position, rotation. The && chain stops at the
// first bad one, so `why` tells of that field and `out` may be partly filled.
bool ReadObject(const msgpack::object& o, ObjectEntry& out, std::string& why) {
    const msgpack::object* f = Items(o, 5, why, "an object");
    return f && detail::ReadInt(f[0], out.id, why) && detail::ReadInt(f[1], out.owner, why) &&
           detail::ReadText(f[2], out.prefab, why, 256) && ReadVec3(f[3], out.position, why) &&
           ReadQuat(f[4], out.rotation, why);
}

// The order on the wire is actor, room name, player limit, properties, shown keys, players,
// objects. A false return can leave `w` half filled, so the caller must discard it.
bool ReadWelcome(const msgpack::object& o, Welcome& w, std::string& why) {
    const msgpack::object* f = Items(o, 7, why, "the welcome");
    if (!f || !detail::ReadInt(f[0], w.actor, why) || !detail::ReadText(f[1], w.roomName, why, 256) ||
        !detail::ReadInt(f[2], w.maxPlayers, why) || !detail::ReadTable(f[3], w.properties, why))
        return false;
    // The loops below read sizes and pointers from the array member of a union, so the three types
    // have to be settled first.
    if (f[4].type != msgpack::type::ARRAY || f[5].type != msgpack::type::ARRAY ||
        f[6].type != msgpack::type::ARRAY) {
        why = "the welcome's shown keys, players or objects are not arrays";
        return false;
    }
    for (std::uint32_t i = 0; i < f[4].via.array.size; ++i) {
        std::string key;
        if (!detail::ReadText(f[4].via.array.ptr[i], key, why, kMaxKeyBytes)) return false;
        w.shown.push_back(std::move(key));
    }
    w.players.resize(f[5].via.array.size);
    for (std::uint32_t i = 0; i < f[5].via.array.size; ++i)
        if (!ReadPlayer(f[5].via.array.ptr[i], w.players[i], why)) return false;
    w.objects.resize(f[6].via.array.size);
    for (std::uint32_t i = 0; i < f[6].via.array.size; ++i)
        if (!ReadObject(f[6].via.array.ptr[i], w.objects[i], why)) return false;
    // Actor 0 stands for nobody in a PlayerRef, so the local player needs a positive number. A
    // limit of 0 passes; 256 does not.
    if (w.actor <= 0 || w.maxPlayers < 0 || w.maxPlayers > 255) {
        why = "the welcome's actor or player limit is out of range";
        return false;
    }
    return true;
}

std::optional<ServerMessage> Decode(const colyseus::DataFrame& frame, std::string& why) {
    Reader r(frame.payload);
    const std::string& type = frame.type;
    const msgpack::object* o = r.Next();
    if (!o) return std::nullopt;
    // Branches end here rather than testing for the end up front, because some messages hold one
    // value and others two. Leftover bytes turn an otherwise good message into a failure.
    auto done = [&](ServerMessage m) -> std::optional<ServerMessage> {
        if (!r.AtEnd()) {
            why = r.why;
            return std::nullopt;
        }
        return m;
    };
    // The payloads that start with the sender's actor number carry a second value after it.
    auto withSender = [&](int& sender) -> const msgpack::object* {
        if (!detail::ReadInt(*o, sender, why)) return nullptr;
        const msgpack::object* rest = r.Next();
        if (!rest) why = r.why;
        return rest;
    };
    if (type == "welcome") {
        Welcome w;
        if (!ReadWelcome(*o, w, why)) return std::nullopt;
        return done(std::move(w));
    }
    if (type == "join") {
        Joined j;
        if (!ReadPlayer(*o, j.player, why)) return std::nullopt;
        return done(std::move(j));
    }
    if (type == "leave") {
        Left l;
        if (!detail::ReadInt(*o, l.actor, why)) return std::nullopt;
        return done(l);
    }
    if (type == "name") {
        Named n;
        const msgpack::object* f = Items(*o, 2, why, "a name change");
        if (!f || !detail::ReadInt(f[0], n.actor, why) || !detail::ReadText(f[1], n.name, why, 256))
            return std::nullopt;
        return done(std::move(n));
    }
    // Two values in a row, not an array of two: the sender's actor number, then the table of
    // changed properties.
    if (type == "p") {
        PropertiesChanged p;
        const msgpack::object* table = withSender(p.actor);
        if (!table || !detail::ReadTable(*table, p.changed, why)) return std::nullopt;
        return done(std::move(p));
    }
    if (type == "o") {
        Created c;
        if (!ReadObject(*o, c.object, why)) return std::nullopt;
        return done(std::move(c));
    }
    if (type == "d") {
        Destroyed d;
        if (!detail::ReadInt(*o, d.id, why)) return std::nullopt;
        return done(d);
    }
    if (type == "r") {
        Called c;
        const msgpack::object* call = withSender(c.sender);
        if (!call) return std::nullopt;
        const msgpack::object* f = Items(*call, 4, why, "a call");
        // Starts outside the valid range and is read as a plain integer, so the enum is only made
        // from a number already checked: 2 is cast, 3 is refused.
        std::int32_t target = -1;
        if (!f || !detail::ReadInt(f[0], c.id, why) || !detail::ReadText(f[1], c.method, why, 64) ||
            !detail::ReadInt(f[2], target, why) || !detail::ReadValues(f[3], c.args, why))
            return std::nullopt;
        if (target < 0 || target > 2) {
            why = fmt::format("a call with target {}", target);
            return std::nullopt;
        }
        c.target = static_cast<RpcTarget>(target);
        return done(std::move(c));
    }
    if (type == "s") {
        Streamed s;
        const msgpack::object* update = withSender(s.sender);
        if (!update) return std::nullopt;
        const msgpack::object* f = Items(*update, 2, why, "a stream update");
        if (!f || !detail::ReadInt(f[0], s.id, why) || !detail::ReadValues(f[1], s.values, why))
            return std::nullopt;
        return done(std::move(s));
    }
    if (type == "refused") {
        Refused x;
        if (o->type != msgpack::type::MAP) {
            why = "a refusal that is not a map";
            return std::nullopt;
        }
        // Keys other than the two known ones are skipped with their values unread, whatever type
        // those have. A missing key leaves its field as it was constructed, and with a repeated
        // key the last one wins.
        for (std::uint32_t i = 0; i < o->via.map.size; ++i) {
            const auto& kv = o->via.map.ptr[i];
            std::string key, value;
            if (!detail::ReadText(kv.key, key, why, 64)) return std::nullopt;
            if (key != "what" && key != "reason") continue;
            if (!detail::ReadText(kv.val, value, why, 1024)) return std::nullopt;
            (key == "what" ? x.what : x.reason) = std::move(value);
        }
        return done(std::move(x));
    }
    why = "an unknown message type \"" + type + "\"";
    return std::nullopt;
}

// Listing values are msgpackr's output, not value bytes: any field may be missing or of another
// type, so each one is looked up and read leniently.
const msgpack::object* Field(const msgpack::object& map, std::string_view key) {
    // A value that is not a map simply has no fields, so callers can look inside one without
    // testing its type. If a key is repeated, the first match is returned.
    if (map.type != msgpack::type::MAP) return nullptr;
    for (std::uint32_t i = 0; i < map.via.map.size; ++i) {
        const auto& kv = map.via.map.ptr[i];
        if (kv.key.type == msgpack::type::STR &&
            std::string_view(kv.key.via.str.ptr, kv.key.via.str.size) == key)
            return &kv.val;
    }
    return nullptr;
}

std::optional<double> Number(const msgpack::object* o) {
    if (!o) return std::nullopt;
    switch (o->type) {
        case msgpack::type::POSITIVE_INTEGER:
            return static_cast<double>(o->via.u64);
        case msgpack::type::NEGATIVE_INTEGER:
            return static_cast<double>(o->via.i64);
        // msgpack-cxx widens a float32 into the same f64 member while unpacking, so both types are
        // read alike.
        case msgpack::type::FLOAT32:
        case msgpack::type::FLOAT64:
            return o->via.f64;
        default:
            return std::nullopt;
    }
}

int ClampedInt(double v, int lo, int hi) {
    // Written as a negated comparison so that NaN also gives `lo`. With the range 0 to 255, -3
    // gives 0, 300 gives 255 and 7.9 gives 7; the cast sees only values that fit.
    if (!(v >= lo)) return lo;
    if (v > hi) return hi;
    return static_cast<int>(v);
}

// The shown properties travel for display: vectors as arrays of numbers, players as numbers.
std::optional<NetScalar> DisplayValue(const msgpack::object& o) {
    if (o.type == msgpack::type::ARRAY && (o.via.array.size == 3 || o.via.array.size == 4)) {
        // Three numbers make a vector and four a rotation. The wire order is x, y, z, w but
        // glm::quat's constructor takes w first, hence c[3] in front: [0, 0, 0, 1] becomes the
        // identity. One element that is not a number rejects the whole value.
        float c[4] = {0, 0, 0, 0};
        for (std::uint32_t i = 0; i < o.via.array.size; ++i) {
            auto n = Number(&o.via.array.ptr[i]);
            if (!n) return std::nullopt;
            c[i] = static_cast<float>(*n);
        }
        if (o.via.array.size == 3) return NetScalar{glm::vec3(c[0], c[1], c[2])};
        return NetScalar{glm::quat(c[3], c[0], c[1], c[2])};
    }
    NetScalar s;
    std::string ignored;
    // The strict reader goes first so that values it accepts keep their own type; the float
    // fallback would otherwise turn whole numbers into floats too.
    if (detail::ReadScalar(o, s, ignored)) return s;
    // msgpackr writes whole numbers past 32 bits and other numbers as float64.
    if (auto n = Number(&o)) return NetScalar{static_cast<float>(*n)};
    return std::nullopt;
}

std::optional<Listing> ReadListing(const msgpack::object& o, const std::string& roomType, std::string& why) {
    Listing l;
    const msgpack::object* id = Field(o, "roomId");
    // The id is the one field a listing cannot do without, since updates and removals refer to
    // rooms by it. Its absence is an error, unlike the gaps tolerated below.
    if (!id || id->type != msgpack::type::STR || !IsColyseusId({id->via.str.ptr, id->via.str.size})) {
        why = "a listing without a room id";
        return std::nullopt;
    }
    l.roomId.assign(id->via.str.ptr, id->via.str.size);
    const msgpack::object* name = Field(o, "name");
    const msgpack::object* meta = Field(o, "metadata");
    const msgpack::object* roomName = meta ? Field(*meta, "roomName") : nullptr;
    std::string ignored;
    // Here `name` is compared with the room type, while the name shown to players comes from
    // metadata.roomName. A mismatch is no error: the listing returns with its id and open = false,
    // so one foreign room does not spoil a whole list.
    if (!name || name->type != msgpack::type::STR ||
        std::string_view(name->via.str.ptr, name->via.str.size) != roomType || !roomName ||
        !detail::ReadText(*roomName, l.info.name, ignored, 256) || l.info.name.empty()) {
        l.open = false;  // another room type, or one of ours without a name: nothing to list
        return l;
    }
    l.info.playerCount = ClampedInt(Number(Field(o, "clients")).value_or(0), 0, 1 << 20);
    // The limit in the metadata wins over the room's own maxClients, even when it is 0. Only a
    // missing or non-numeric value falls back, and without either the limit is 0.
    if (auto maxPlayers = Number(Field(*meta, "maxPlayers")))
        l.info.maxPlayers = ClampedInt(*maxPlayers, 0, 255);
    else
        l.info.maxPlayers = ClampedInt(Number(Field(o, "maxClients")).value_or(0), 0, 255);
    if (const msgpack::object* shown = Field(*meta, "shown"); shown && shown->type == msgpack::type::MAP) {
        // The bound counts entries looked at, including those skipped for a bad key or value, so
        // an oversized map costs limited work.
        for (std::uint32_t i = 0; i < shown->via.map.size && i < kMaxTableEntries; ++i) {
            const auto& kv = shown->via.map.ptr[i];
            std::string key;
            if (!detail::ReadText(kv.key, key, ignored, kMaxKeyBytes) || key.empty()) continue;
            auto value = DisplayValue(kv.val);
            if (!value) continue;
            // emplace keeps the first value of a repeated key, and testing its result keeps that
            // key from being listed twice.
            if (l.info.properties.emplace(key, std::move(*value)).second)
                l.info.shownProperties.push_back(key);
        }
    }
    const msgpack::object* locked = Field(o, "locked");
    const bool isLocked = locked && locked->type == msgpack::type::BOOLEAN && locked->via.boolean;
    // A limit of 0 counts as no limit: 4 players of 4 is full, 4 of 0 is not. A missing or
    // non-boolean `locked` counts as unlocked.
    const bool full = l.info.maxPlayers > 0 && l.info.playerCount >= l.info.maxPlayers;
    l.open = !isLocked && !full;
    return l;
}

std::optional<LobbyMessage> DecodeLobby(const colyseus::DataFrame& frame, const std::string& roomType,
                                        std::string& why) {
    Reader r(frame.payload);
    const msgpack::object* o = r.Next();
    if (!o) {
        why = r.why;
        return std::nullopt;
    }
    // Lobby messages are a single value, so the end can be checked once here, before the type is
    // looked at.
    if (!r.AtEnd()) {
        why = r.why;
        return std::nullopt;
    }
    if (frame.type == "rooms") {
        if (o->type != msgpack::type::ARRAY) {
            why = "a room list that is not an array";
            return std::nullopt;
        }
        RoomList list;
        for (std::uint32_t i = 0; i < o->via.array.size; ++i) {
            auto l = ReadListing(o->via.array.ptr[i], roomType, why);
            // One listing without a valid id rejects the whole list. Closed and foreign rooms are
            // kept in it, so whoever shows the list must look at `open`.
            if (!l) return std::nullopt;
            list.rooms.push_back(std::move(*l));
        }
        return list;
    }
    if (frame.type == "+") {
        const msgpack::object* f = Items(*o, 2, why, "a listing update");
        if (!f) return std::nullopt;
        auto l = ReadListing(f[1], roomType, why);
        if (!l) return std::nullopt;
        // The id travels twice, beside the listing and inside it. They must agree, or a later
        // removal by id could miss the room that was added.
        if (f[0].type != msgpack::type::STR ||
            std::string_view(f[0].via.str.ptr, f[0].via.str.size) != l->roomId) {
            why = "a listing update whose ids differ";
            return std::nullopt;
        }
        return RoomAdded{std::move(*l)};
    }
    if (frame.type == "-") {
        if (o->type != msgpack::type::STR || !IsColyseusId({o->via.str.ptr, o->via.str.size})) {
            why = "a listing removal without a room id";
            return std::nullopt;
        }
        return RoomRemoved{std::string(o->via.str.ptr, o->via.str.size)};
    }
    why = "an unknown lobby message \"" + frame.type + "\"";
    return std::nullopt;
}

}  // namespace

std::string NamePayload(const std::string& name) {
    return Packed([&](Packer& pk) {
        pk.pack_map(1);
        PackText(pk, "name");
        PackText(pk, name);
    });
}

// Four values, without the owner that a received object has as its second field. The count given
// to pack_array must match the values packed after it. Wrapping the vectors in NetScalar selects
// the shared Pack, which matches what ReadVec3 and ReadQuat read through ReadScalar.
std::string ObjectPayload(int id, const std::string& prefab, glm::vec3 position, glm::quat rotation) {
    return Packed([&](Packer& pk) {
        pk.pack_array(4);
        pk.pack_int32(id);
        PackText(pk, prefab);
        detail::Pack(pk, NetScalar{position});
        detail::Pack(pk, NetScalar{rotation});
    });
}

std::string DestroyPayload(int id) {
    return Packed([&](Packer& pk) { pk.pack_int32(id); });
}

// The same four fields the "r" branch reads as its second value; the sender's number that comes
// before them there is not written here.
std::string RpcPayload(int id, const std::string& method, RpcTarget target, const NetValues& args) {
    return Packed([&](Packer& pk) {
        pk.pack_array(4);
        pk.pack_int32(id);
        PackText(pk, method);
        pk.pack_int32(static_cast<int>(target));
        detail::Pack(pk, args);
    });
}

// An array of id and values, the layout the "s" branch expects after the sender.
std::string StreamPayload(int id, const NetValues& values) {
    return Packed([&](Packer& pk) {
        pk.pack_array(2);
        pk.pack_int32(id);
        detail::Pack(pk, values);
    });
}

// `why` may be null and is written only on failure, with the message type in front, as in "r: a
// call with target 3". On success it keeps its old content, so test the result and not the text.
std::optional<ServerMessage> DecodeServerMessage(const colyseus::DataFrame& frame, std::string* why) {
    std::string reason;
    if (!frame.textType) {
        reason = fmt::format("a message with the numeric type {}", frame.numberType);
    } else if (auto m = Decode(frame, reason)) {
        return m;
    }
    if (why) *why = frame.type + ": " + reason;
    return std::nullopt;
}

std::optional<LobbyMessage> DecodeLobbyMessage(const colyseus::DataFrame& frame, const std::string& roomType,
                                               std::string* why) {
    std::string reason;
    if (!frame.textType) {
        reason = fmt::format("a message with the numeric type {}", frame.numberType);
    } else if (auto m = DecodeLobby(frame, roomType, reason)) {
        return m;
    }
    if (why) *why = frame.type + ": " + reason;
    return std::nullopt;
}

// Between 1 and 64 letters, digits, underscores or hyphens. With no dot, slash or percent sign, an
// accepted id fits into a URL path as it stands, which the matchmaking request relies on; widening
// the set would mean escaping there.
bool IsColyseusId(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

}  // namespace vm::net::room
