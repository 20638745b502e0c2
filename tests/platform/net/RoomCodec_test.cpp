/*
 * Checks both directions of the room protocol at byte level. Lobby listings are built with a small
 * msgpack writer and passed to DecodeLobbyMessage inside a frame; client payloads are compared
 * with their expected hex; server messages are written mostly as hex and passed to
 * DecodeServerMessage. The refusal tests matter as much as the good ones, since a payload of the
 * wrong shape must give no message.
 */
#include "platform/net/RoomCodec.h"

#include "platform/net/ValueCodec.h"
#include "tests/platform/net/NetBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace vm::net::room {
namespace {

using test::Hex;
using test::ToHex;

// Just enough msgpack to write what msgpackr sends: maps always as map16, as it does.
struct Mp {
    std::string out;
    // Only the low byte of the 16-bit count is written, so n must stay below 256. The caller then
    // has to write exactly n keys, each followed by its value.
    Mp& map(int n) { return raw(Hex("de 00") + char(n)); }
    // The count shares a byte with the type tag, so n can be at most 15.
    Mp& arr(int n) { return raw(std::string(1, char(0x90 | n))); }
    // Holds at most 31 bytes of text. A length of 32 would vanish into the tag, as 0xa0 | 0x20 is
    // still 0xa0, and the text would be read as further values.
    Mp& str(const std::string& s) { return raw(std::string(1, char(0xa0 | s.size())) + s); }
    Mp& num(int v) { return raw(std::string(1, char(v))); }  // 0..127
    Mp& f64(double v) {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        std::string b = Hex("cb");
        // Most significant byte first, as msgpack requires, whatever the byte order of the host.
        for (int i = 7; i >= 0; --i) b += char((u >> (8 * i)) & 0xff);
        return raw(b);
    }
    Mp& boolean(bool b) { return raw(b ? Hex("c3") : Hex("c2")); }
    Mp& nil() { return raw(Hex("c0")); }
    Mp& raw(const std::string& b) {
        out += b;
        return *this;
    }
};

colyseus::DataFrame Frame(std::string type, std::string payload) {
    colyseus::DataFrame f;
    f.type = std::move(type);
    f.payload = std::move(payload);
    return f;
}

// A listing as the local driver writes it; `meta` fills in the metadata map.
std::string LocalListing(const std::string& id, const std::string& name, int clients, int maxClients,
                         bool locked, const std::function<void(Mp&)>& meta) {
    Mp m;
    // The seven entries are clients, locked, maxClients, createdAt, name, roomId and metadata. A
    // key added here needs the count raised too.
    m.map(7).str("clients").num(clients).str("locked").boolean(locked).str("maxClients").num(maxClients);
    // createdAt is a msgpack timestamp extension, a kind of value the room codec has to step over
    // to reach the keys behind it.
    m.str("createdAt").raw(Hex("d7 ff 7d a5 87 00 6b 2a f6 6b")).str("name").str(name).str("roomId").str(id);
    m.str("metadata");
    // The callback must write exactly one value, a map or nil, to complete the seventh entry.
    meta(m);
    return m.out;
}

TEST(NetRoomCodec, ListingsBecomeRoomInfoAndFullRoomsAreHidden) {
    // Four display properties: a text, three numbers mixing integers and a float64, a single
    // integer, and a pair of numbers that matches no room value.
    auto shown = [](Mp& m) {
        m.map(3).str("roomName").str("Den").str("maxPlayers").num(4).str("shown").map(4);
        m.str("map")
            .str("SP")
            .str("aim")
            .arr(3)
            .num(1)
            .f64(2.5)
            .num(3)
            .str("owner")
            .num(7)
            .str("odd")
            .arr(2)
            .num(1)
            .num(2);
    };
    struct Case {
        const char* what;
        std::string listing;
        // False when the room is full, locked, of another type or without metadata; such a listing
        // is still decoded and returned.
        bool open;
        // An empty name marks a listing whose player counts are not compared.
        const char* name;
        int players;
        int maxPlayers;
    };
    const Case cases[] = {
        {"open room", LocalListing("r1", "velmora", 2, 4, false, shown), true, "Den", 2, 4},
        {"full room", LocalListing("r1", "velmora", 4, 4, false, shown), false, "Den", 4, 4},
        {"locked room", LocalListing("r1", "velmora", 1, 4, true, shown), false, "Den", 1, 4},
        {"another room type", LocalListing("r1", "relay", 1, 4, false, shown), false, "", 0, 0},
        {"no metadata yet", LocalListing("r1", "velmora", 1, 4, false, [](Mp& m) { m.nil(); }), false, "", 0,
         0},
        // The Redis driver: no locked, createdAt as text, no limit as nil, our limit in the metadata.
        {"redis driver listing",
         [] {
             Mp m;
             m.map(6)
                 .str("clients")
                 .num(1)
                 .str("createdAt")
                 .str("2026-12-22T22:14:48.793Z")
                 .str("maxClients")
                 .nil();
             // A limit of 0 in the metadata means no limit, so this room is open with one client
             // in it.
             m.str("name").str("velmora").str("roomId").str("r2").str("metadata");
             m.map(3).str("roomName").str("Far").str("shown").map(0).str("maxPlayers").num(0);
             return m.out;
         }(),
         true, "Far", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mp list;
        // The "rooms" payload is an array of listings, here with a single one.
        list.arr(1).raw(c.listing);
        std::string why;
        auto m = DecodeLobbyMessage(Frame("rooms", list.out), "velmora", &why);
        ASSERT_TRUE(m) << why;
        const auto& rooms = std::get<RoomList>(*m).rooms;
        ASSERT_EQ(rooms.size(), 1u);
        EXPECT_EQ(rooms[0].open, c.open);
        EXPECT_EQ(rooms[0].info.name, c.name);
        if (!*c.name) continue;
        EXPECT_EQ(rooms[0].info.playerCount, c.players);
        EXPECT_EQ(rooms[0].info.maxPlayers, c.maxPlayers);
    }
    // The first case again, this time for its display properties.
    Mp list;
    list.arr(1).raw(cases[0].listing);
    auto m = DecodeLobbyMessage(Frame("rooms", list.out), "velmora");
    const RoomInfo& info = std::get<RoomList>(*m).rooms[0].info;
    // Display values come back as the nearest room values; one that is none is left out.
    EXPECT_EQ(info.shownProperties, (std::vector<std::string>{"map", "aim", "owner"}));
    // The properties print in key order, while shownProperties keeps the order in which they were
    // sent: map, aim, owner. The three numbers of aim have become one vector.
    EXPECT_EQ(Describe(info.properties), "{aim: (1, 2.5, 3), map: \"SP\", owner: 7}");
}

TEST(NetRoomCodec, ListingUpdatesAndRemovals) {
    Mp add;
    // The "+" payload is a pair of room id and listing.
    add.arr(2).str("r1").raw(
        LocalListing("r1", "velmora", 1, 0, false, [](Mp& m) { m.map(1).str("roomName").str("Den"); }));
    auto m = DecodeLobbyMessage(Frame("+", add.out), "velmora");
    ASSERT_TRUE(m);
    EXPECT_EQ(std::get<RoomAdded>(*m).listing.info.name, "Den");
    EXPECT_TRUE(std::get<RoomAdded>(*m).listing.open);

    Mp mismatch;
    // The id in front says r9 but the listing says r1, so the message is refused.
    mismatch.arr(2).str("r9").raw(LocalListing("r1", "velmora", 1, 0, false, [](Mp& m) { m.nil(); }));
    std::string why;
    EXPECT_FALSE(DecodeLobbyMessage(Frame("+", mismatch.out), "velmora", &why));

    Mp remove;
    // The "-" payload is the bare room id, with no array around it.
    remove.str("r1");
    m = DecodeLobbyMessage(Frame("-", remove.out), "velmora");
    ASSERT_TRUE(m);
    EXPECT_EQ(std::get<RoomRemoved>(*m).roomId, "r1");
}

TEST(NetRoomCodec, ClientPayloadsAreTheDocumentedArrays) {
    EXPECT_EQ(ToHex(NamePayload("Cat")), "81 a4 6e 61 6d 65 a3 43 61 74");
    // 1001 is 0x03e9, too large for a one-byte integer, so it takes the uint16 form behind cd.
    EXPECT_EQ(ToHex(DestroyPayload(1001)), "cd 03 e9");
    // An array of four: id, method name, target (1 for AllBuffered) and the argument list, which
    // is an array of its own even for one argument.
    EXPECT_EQ(ToHex(RpcPayload(1001, "jump", RpcTarget::AllBuffered, {std::int32_t{2}})),
              "94 cd 03 e9 a4 6a 75 6d 70 01 91 02");
    EXPECT_EQ(ToHex(StreamPayload(1001, {true})), "92 cd 03 e9 91 c3");
    // glm::quat takes w first, but the wire has it last: the 1 passed as w is the closing 3f 80 00
    // 00. Position and rotation carry extension types 1 and 2, which tell them apart.
    EXPECT_EQ(ToHex(ObjectPayload(1001, "Cat", glm::vec3(0), glm::quat(1, 0, 0, 0))),
              "94 cd 03 e9 a3 43 61 74 c7 0c 01 00 00 00 00 00 00 00 00 00 00 00 00 "
              "d8 02 00 00 00 00 00 00 00 00 00 00 00 00 3f 80 00 00");
}

TEST(NetRoomCodec, ServerMessagesDecodeStrictly) {
    // "r" and "s": the sender's actor number, then the client's payload verbatim.
    auto call =
        DecodeServerMessage(Frame("r", Hex("02") + RpcPayload(2001, "hit", RpcTarget::Others, {0.5f})));
    ASSERT_TRUE(call);
    const auto& c = std::get<Called>(*call);
    EXPECT_EQ(c.sender, 2);
    EXPECT_EQ(c.id, 2001);
    EXPECT_EQ(c.method, "hit");
    EXPECT_EQ(c.target, RpcTarget::Others);
    EXPECT_EQ(c.args, (NetValues{0.5f}));

    struct Case {
        const char* what;
        const char* type;
        std::string payload;
    };
    // Most payloads are readable msgpack that breaks a single rule of its message. The call with
    // target 3, for instance, has sender 2, id 1, method "m" and an empty argument list in order,
    // and the limit in the last welcome is 256, the first value over 255.
    const Case cases[] = {
        {"unknown type", "x", Hex("01")},
        {"no payload", "leave", ""},
        {"leave not a number", "leave", Hex("a1 61")},
        {"call without its payload", "r", Hex("02")},
        {"call target 3", "r", Hex("02 94 01 a1 6d 03 90")},
        {"call with nested list", "r", Hex("02 94 01 a1 6d 00 91 91 01")},
        {"stream with trailing bytes", "s", Hex("02 92 01 90 00")},
        {"object with a rotation as a vector", "o",
         Hex("95 01 02 a1 63 c7 0c 01 00 00 00 00 00 00 00 00 00 00 00 00 c7 0c 01 00 00 00 00 00 00 00 00 "
             "00 00 00 00")},
        {"welcome with actor 0", "welcome", Hex("97 00 a1 72 00 80 90 90 90")},
        {"welcome with a limit over 255", "welcome", Hex("97 01 a1 72 cd 01 00 80 90 90 90")},
        {"properties of a table in a table", "p", Hex("01 81 a1 6b 81 a1 6b 01")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::string why;
        EXPECT_FALSE(DecodeServerMessage(Frame(k.type, k.payload), &why));
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
}  // namespace vm::net::room
