/*
 * Pins the msgpack subset used for network values. Each kind of value is encoded to exact bytes
 * and decoded again, other encodings of the same values are decoded only, and bytes outside the
 * subset must be refused with a reason. Lists and tables have their own entry points, tested last.
 * Limits are probed one step beyond: 65 entries against 64, 1025 bytes of text against 1024.
 */
#include "platform/net/ValueCodec.h"

#include "tests/platform/net/NetBytes.h"

#include <gtest/gtest.h>

#include <limits>

namespace vm::net {
namespace {

using test::Hex;
using test::ToHex;

TEST(NetValueCodec, EveryKindRoundTripsInItsDocumentedForm) {
    struct Case {
        const char* what;
        NetValue value;
        std::string bytes;
    };
    // Integers take the shortest form that fits, so 5 is one byte and -1000 needs an int16. Floats
    // keep the float32 form even when whole; were 2.0f written as 02, it would come back as an
    // integer.
    const Case cases[] = {
        {"nothing", std::monostate{}, "c0"},
        {"small int", std::int32_t{5}, "05"},
        {"negative fixint", std::int32_t{-3}, "fd"},
        {"int16", std::int32_t{-1000}, "d1 fc 18"},
        {"int32 max", std::numeric_limits<std::int32_t>::max(), "ce 7f ff ff ff"},
        {"int32 min", std::numeric_limits<std::int32_t>::min(), "d2 80 00 00 00"},
        {"float", 1.5f, "ca 3f c0 00 00"},
        {"whole float", 2.0f, "ca 40 00 00 00"},
        {"whole float past int32", 3e9f, "ca 4f 32 d0 5e"},
        {"negative zero", -0.0f, "ca 80 00 00 00"},
        {"false", false, "c2"},
        {"true", true, "c3"},
        {"text", std::string("hi"), "a2 68 69"},
        {"empty text", std::string(), "a0"},
        {"vector", glm::vec3(1, 2, -1), "c7 0c 01 3f 80 00 00 40 00 00 00 bf 80 00 00"},
        {"rotation", glm::quat(1, 0, 0, 0), "d8 02 00 00 00 00 00 00 00 00 00 00 00 00 3f 80 00 00"},
        {"player", PlayerRef{7}, "d6 03 00 00 00 07"},
        {"table", NetTable{{"hp", std::int32_t{3}}, {"pos", glm::vec3(0, 0, 0)}},
         "82 a2 68 70 03 a3 70 6f 73 c7 0c 01 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"empty table", NetTable{}, "80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = EncodeValue(c.value);
        // The byte check is what proves the sign of negative zero, since -0.0f == 0.0f makes the
        // comparison of values below pass either way.
        EXPECT_EQ(ToHex(bytes), c.bytes);
        std::string why;
        auto back = DecodeValue(bytes, &why);
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(*back, c.value);
    }
}

TEST(NetValueCodec, AcceptsTheOtherFormsOfTheSameValues) {
    struct Case {
        const char* what;
        std::string bytes;
        NetValue value;
    };
    // These forms are read but not written, so there is no encoding step here: the integer 5
    // arrives as cc 05 and would leave as 05.
    const Case cases[] = {
        {"float64 reads as float", Hex("cb 3f f8 00 00 00 00 00 00"), 1.5f},
        {"uint8 form", Hex("cc 05"), std::int32_t{5}},
        {"int64 form in range", Hex("d3 ff ff ff ff ff ff ff fe"), std::int32_t{-2}},
        {"str8", Hex("d9 02 68 69"), std::string("hi")},
        {"str16", Hex("da 00 02 68 69"), std::string("hi")},
        {"nil in a table", Hex("81 a1 6b c0"), NetTable{{"k", std::monostate{}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        auto v = DecodeValue(c.bytes, &why);
        ASSERT_TRUE(v) << why;
        EXPECT_EQ(*v, c.value);
    }
}

TEST(NetValueCodec, RefusesBytesOutsideTheSubset) {
    std::string bigTable = Hex("de 00 41");  // 65 entries
    // Keys run from "aa" to "cm", all different and valid, so the number of entries is the only
    // thing wrong with this table.
    for (int i = 0; i < 65; ++i)
        bigTable += Hex("a2") + std::string{char('a' + i / 26), char('a' + i % 26)} + Hex("01");
    // The length field 04 01 is 1025 and matches the text that follows, so the text is refused for
    // its size and not for being cut short.
    std::string longText = Hex("da 04 01") + std::string(1025, 'x');
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The integer cases lie just past the int32 range, at 2147483648 and -2147483649. In the UTF-8
    // cases, c3 needs a continuation byte and 28 is none, while c0 af spells a slash in two bytes
    // where one is enough. The last map claims 2147483647 entries with no bytes behind them, so
    // its count must not be taken at its word.
    const Case cases[] = {
        {"nothing at all", ""},
        {"cut short", Hex("ca 3f c0")},
        {"trailing bytes", Hex("01 02")},
        {"never used byte", Hex("c1")},
        {"integer past int32", Hex("ce 80 00 00 00")},
        {"negative past int32", Hex("d3 ff ff ff ff 7f ff ff ff")},
        {"binary", Hex("c4 01 00")},
        {"array as a value", Hex("91 01")},
        {"unknown extension", Hex("d4 07 00")},
        {"undefined extension", Hex("d4 00 00")},
        {"vector of the wrong size", Hex("d7 01 00 00 00 00 00 00 00 00")},
        {"text over 1024 bytes", longText},
        {"text not UTF-8", Hex("a2 c3 28")},
        {"overlong UTF-8", Hex("a2 c0 af")},
        {"table nested in a table", Hex("81 a1 74 80")},
        {"table key not text", Hex("81 01 01")},
        {"empty table key", Hex("81 a0 01")},
        {"table key twice", Hex("82 a1 6b 01 a1 6b 02")},
        {"table of 65 entries", bigTable},
        {"map claiming millions", Hex("df 7f ff ff ff")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(DecodeValue(c.bytes, &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(NetValueCodec, ValueListsAndTables) {
    const NetValues values{std::int32_t{1}, std::string("a"), NetTable{{"k", true}}, PlayerRef{2}};
    const std::string bytes = EncodeValues(values);
    auto back = DecodeValues(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, values);

    std::string why;
    // A single integer is not a list, even though it is a valid value.
    EXPECT_FALSE(DecodeValues(Hex("01"), &why));
    // An array header for 65 entries followed by 65 valid integers, so only the count can be at
    // fault.
    std::string tooMany = Hex("dc 00 41") + std::string(65, '\x01');
    EXPECT_FALSE(DecodeValues(tooMany, &why));
    // The reason has to name the limit, which shows that the list was refused for its length.
    EXPECT_NE(why.find("64"), std::string::npos) << why;

    EXPECT_FALSE(DecodeTable(Hex("05"), &why));
    auto table = DecodeTable(EncodeTable({{"name", std::string("cat")}}));
    // Fatal on failure, as the next line dereferences the table.
    ASSERT_TRUE(table);
    EXPECT_EQ(std::get<std::string>(table->at("name")), "cat");
}

}  // namespace
}  // namespace vm::net
