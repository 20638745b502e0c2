// Base64 decoding and encoding: the RFC 4648 vectors, whitespace, malformed text and binary data.
#include "platform/content/Base64.h"

#include <gtest/gtest.h>

#include <numeric>

namespace vm {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, Rfc4648VectorsBothWays) {
    struct Case {
        const char* plain;
        const char* encoded;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(EncodeBase64(Bytes(c.plain)), c.encoded);
        EXPECT_EQ(DecodeBase64(c.encoded), Bytes(c.plain));
    }
}

TEST(Base64, WhitespaceAnywhereIsSkipped) {
    struct Case {
        const char* encoded;
        const char* plain;
    };
    const Case cases[] = {
        {"Zm9v\nYmFy\n", "foobar"},  {"Zm9v\r\nYmFy\r\n", "foobar"}, {"  Zm9vYg==  ", "foob"},
        {"Z m 9 v Y g = =", "foob"}, {"\tZm8=\v\f", "fo"},           {" \n ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(DecodeBase64(c.encoded), Bytes(c.plain));
    }
}

TEST(Base64, MalformedTextIsRejected) {
    const std::string_view cases[] = {
        "Zm9",                             // length not a multiple of four
        "Zm9vY",                           // one character past a group
        "Zg",                              // unpadded
        "Zg=",                             // padding short
        "Zg===",                           // too much padding
        "Z===",                            // padding after one sextet
        "====",                            // padding only
        "=Zg=",                            // padding first
        "Zm9v=",                           // padding after a full group
        "Zg==Zm8=",                        // data after padding
        "Zg= =Zm8=",                       // data after padding, whitespace between
        "Zm9v!mFy",                        // character outside the alphabet
        "Zm-_",                            // the URL-safe alphabet is not this one
        "Zm9v\xffmFy",                     // byte outside ASCII
        std::string_view("Zm9v\0mFy", 8),  // NUL inside
    };
    for (const std::string_view text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DecodeBase64(text), std::nullopt);
    }
}

TEST(Base64, EveryByteValueAndTailLengthSurvivesARoundTrip) {
    std::vector<std::uint8_t> all(256 + 2);
    std::iota(all.begin(), all.begin() + 256, std::uint8_t{0});
    all[256] = 0xff;
    all[257] = 0x00;
    for (std::size_t length : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{256},
                               std::size_t{257}, std::size_t{258}}) {
        SCOPED_TRACE(length);
        const std::vector<std::uint8_t> bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
        const std::string encoded = EncodeBase64(bytes);
        EXPECT_EQ(encoded.size() % 4, 0u);
        EXPECT_EQ(DecodeBase64(encoded), bytes);
    }
    EXPECT_EQ(EncodeBase64(std::vector<std::uint8_t>{0xfb, 0xff, 0xfe}), "+//+");
}

}  // namespace
}  // namespace vm
