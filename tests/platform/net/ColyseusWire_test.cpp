/*
 * Checks the wire helpers byte for byte against hex literals. Strings and numbers are written,
 * compared with the expected bytes and read back. Whole frames are then parsed into the variant's
 * alternatives or refused with a reason, and the client's own frames are built and compared. Hex
 * and ToHex convert between spaced hex text and raw bytes, and the readers move a caller-owned
 * cursor, which has to start at 0 for each new buffer.
 */
#include "platform/net/ColyseusWire.h"

#include "tests/platform/net/NetBytes.h"

#include <gtest/gtest.h>

namespace vm::net::colyseus {
namespace {

using test::Hex;
using test::ToHex;

// The lengths sit on both sides of each prefix change: 31 still fits in one byte (a0 + 1f = bf),
// while 32 needs d9 and a length byte. 70000 is 0x00011170, so its low byte comes first: 70 11 01
// 00.
TEST(NetColyseusWire, StringsUseTheShortestPrefixWithLittleEndianLengths) {
    struct Case {
        std::size_t length;
        std::string prefix;
    };
    const Case cases[] = {
        {1, "a1"},
        {31, "bf"},
        {32, "d9 20"},
        {254, "d9 fe"},
        // Colyseus writes 255 as a zero length in str8: str16 keeps it readable.
        {255, "da ff 00"},
        {300, "da 2c 01"},
        {70000, "db 70 11 01 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text(c.length, 'x');
        std::string out;
        WriteString(out, text);
        EXPECT_EQ(ToHex(out.substr(0, out.size() - c.length)), c.prefix);
        std::size_t at = 0;
        std::string back;
        ASSERT_TRUE(ReadString(out, at, back));
        EXPECT_EQ(back, text);
        // The cursor has to stop right behind the text, since the next field of a frame is read
        // from there.
        EXPECT_EQ(at, out.size());
    }
}

// Each value takes its shortest form: -32 is still a single byte, -100 needs d0, and 200 takes the
// unsigned cc. -1000 is 0xfc18 in 16 bits, hence 18 fc.
TEST(NetColyseusWire, NumbersReadAndWriteLittleEndian) {
    struct Case {
        std::int64_t value;
        std::string bytes;
    };
    const Case cases[] = {
        {0, "00"},
        {127, "7f"},
        {-1, "ff"},
        {-32, "e0"},
        {200, "cc c8"},
        {300, "cd 2c 01"},
        {4999, "cd 87 13"},
        {70000, "ce 70 11 01 00"},
        {-100, "d0 9c"},
        {-1000, "d1 18 fc"},
        {-70000, "d2 90 ee fe ff"},
        {1LL << 40, "cf 00 00 00 00 00 01 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string out;
        WriteNumber(out, c.value);
        EXPECT_EQ(ToHex(out), c.bytes);
        std::size_t at = 0;
        double back = 0;
        ASSERT_TRUE(ReadNumber(out, at, back));
        // Reading yields a double, which holds these integers exactly, 2^40 included, so plain
        // equality works.
        EXPECT_EQ(back, static_cast<double>(c.value));
    }
    // Floats only ever arrive (a type or code the server wrote as a non-integer).
    double f = 0;
    std::size_t at = 0;
    ASSERT_TRUE(ReadNumber(Hex("cb 00 00 00 00 00 00 f8 3f"), at, f));
    EXPECT_EQ(f, 1.5);
    at = 0;
    ASSERT_TRUE(ReadNumber(Hex("ca 00 00 c0 3f"), at, f));
    EXPECT_EQ(f, 1.5);
}

TEST(NetColyseusWire, ParsesTheCapturedFrames) {
    // The token and serializer id carry a bare length byte (09, 04), not the string prefix used in
    // the other frames. Whatever follows them is the handshake, here nothing.
    auto join = ParseFrame(Hex("0a 09 53 77 43 61 45 34 59 49 46 04 6e 6f 6e 65"));
    ASSERT_TRUE(join);
    const auto& j = std::get<JoinRoomFrame>(*join);
    EXPECT_EQ(j.reconnectionToken, "SwCaE4YIF");
    EXPECT_EQ(j.serializerId, "none");
    EXPECT_TRUE(j.handshake.empty());

    // cd 87 13 is 0x1387 = 4999, and ac is a0 + 12, the length of the message.
    auto error = ParseFrame(Hex("0b cd 87 13 ac") + "custom error");
    ASSERT_TRUE(error);
    EXPECT_EQ(std::get<ErrorFrame>(*error).code, 4999);
    EXPECT_EQ(std::get<ErrorFrame>(*error).message, "custom error");

    auto expired = ParseFrame(Hex("0b 00 b9") + "seat reservation expired.");
    ASSERT_TRUE(expired);
    EXPECT_EQ(std::get<ErrorFrame>(*expired).code, 0);

    // Only the type is decoded; the rest stays encoded in the payload for the receiver to unpack.
    auto data = ParseFrame(Hex("0d a5 72 65 6c 61 79 82 a1 61 01 a1 62 a1 78"));
    ASSERT_TRUE(data);
    const auto& d = std::get<DataFrame>(*data);
    EXPECT_FALSE(d.bytes);
    EXPECT_EQ(d.type, "relay");
    EXPECT_EQ(ToHex(d.payload), "82 a1 61 01 a1 62 a1 78");

    auto numbered = ParseFrame(Hex("0d 07 93 01 02 03"));
    ASSERT_TRUE(numbered);
    EXPECT_FALSE(std::get<DataFrame>(*numbered).textType);
    EXPECT_EQ(std::get<DataFrame>(*numbered).numberType, 7);

    auto bytes = ParseFrame(Hex("11 a5 62 79 74 65 73 de ad be ef"));
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(std::get<DataFrame>(*bytes).bytes);
    EXPECT_EQ(ToHex(std::get<DataFrame>(*bytes).payload), "de ad be ef");

    EXPECT_TRUE(std::holds_alternative<StateFrame>(*ParseFrame(Hex("0e 80 05"))));
    EXPECT_TRUE(std::holds_alternative<LeaveRoomFrame>(*ParseFrame(Hex("0c"))));
}

TEST(NetColyseusWire, RefusesMalformedFrames) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // NaN, infinity and 2^64 - 1 are well-formed numbers, yet none fits a signed 64-bit code, so
    // they are refused like cut-off input.
    const Case cases[] = {
        {"empty", ""},
        {"unknown code", Hex("63 00")},
        {"join token longer than the frame", Hex("0a 09 53 77")},
        {"join without a serializer", Hex("0a 01 53")},
        {"data without a type", Hex("0d")},
        {"data type string cut short", Hex("0d a5 72 65")},
        {"data type with an unknown prefix", Hex("0d c1 00")},
        {"error without a code", Hex("0b")},
        {"error code cut short", Hex("0b cd 87")},
        {"error message not text", Hex("0b 01 92 01 02")},
        {"error code past 64 bits", Hex("0b cf ff ff ff ff ff ff ff ff")},
        {"error code NaN", Hex("0b cb 00 00 00 00 00 00 f8 7f")},
        {"error code infinite", Hex("0b ca 00 00 80 ff")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(ParseFrame(c.bytes, &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(NetColyseusWire, BuildsTheClientFrames) {
    EXPECT_EQ(ToHex(JoinAck()), "0a");
    EXPECT_EQ(ToHex(LeaveRoom()), "0c");
    // The payload is appended as given, so it must already be encoded; an empty one ends the frame
    // after the type.
    EXPECT_EQ(ToHex(MakeData("relay", Hex("82 a1 61 01 a1 62 a1 78"))),
              "0d a5 72 65 6c 61 79 82 a1 61 01 a1 62 a1 78");
    EXPECT_EQ(ToHex(MakeData("chat", "")), "0d a4 63 68 61 74");
    EXPECT_EQ(ToHex(MakeBytes("s", Hex("92 01 90"))), "11 a1 73 92 01 90");
}

}  // namespace
}  // namespace vm::net::colyseus
