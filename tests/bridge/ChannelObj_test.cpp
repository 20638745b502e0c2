// Channel and Platform names and the parsing of "callChannel" answers into the stored fields.
#include "bridge/ChannelObj.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <climits>

namespace vm {
namespace {

// Checks the conversions between channel and platform values and their names, then
// ParseChannelAnswer, which reads an answer's text into a ChannelObj and reports trouble to the
// Log it is handed. An answer goes one of three ways. Empty text succeeds and keeps the record, a
// JSON object replaces the whole record with defaults where a key is missing or unusable, and any
// other text fails and leaves the record as it was. Most parsing tests start from a fully set
// record, so that a field wrongly kept or wrongly reset shows up.
constexpr const char* kBoolError = "转换为布尔值";

// A fully set record, different from the defaults in every field.
ChannelObj FullRecord() {
    // The list {true, false} is what the entrance text "true_false" parses to, which lets the full
    // answer be compared with this record.
    return ChannelObj(Channel::vivo, Platform::Android, "help@example.com", true, true, true, true, true,
                      true, true, 48, {true, false}, "Author", "2026SR1", 12);
}

TEST(ChannelObj, NamesConvertExactlyAndCaseSensitively) {
    struct Case {
        const char* name;
        std::optional<Channel> channel;
        std::optional<Platform> platform;
    };
    // Names must match letter for letter. "Ohter" is the platform's spelling and "other" the
    // channel's, and "Ohmo" and "ohmo" belong to different enums, so ignoring case would mix them
    // up. "Null" is the one name here that both know. The trailing space shows that nothing is
    // trimmed.
    const Case cases[] = {
        {"Null", Channel::Null, Platform::Null},
        {"vivo", Channel::vivo, std::nullopt},
        {"huawei_blank", Channel::huawei_blank, std::nullopt},
        {"oppo_o_rpk", Channel::oppo_o_rpk, std::nullopt},
        {"g233", Channel::g233, std::nullopt},
        {"other", Channel::other, std::nullopt},
        {"Ohter", std::nullopt, Platform::Ohter},
        {"Ohmo", std::nullopt, Platform::Ohmo},
        {"ohmo", Channel::ohmo, std::nullopt},
        {"Android", std::nullopt, Platform::Android},
        {"Vivo", std::nullopt, std::nullopt},
        {"android", std::nullopt, std::nullopt},
        {"Other", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
        {"vivo ", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChannelFromName(c.name), c.channel);
        EXPECT_EQ(PlatformFromName(c.name), c.platform);
    }
}

TEST(ChannelObj, EveryValueHasANameThatConvertsBack) {
    // Both loops count from 0 to the last enumerator, here other and below Null, and need values
    // without gaps. A value added after the last one would not be visited unless the bound moves
    // with it.
    for (int v = 0; v <= static_cast<int>(Channel::other); ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(ChannelFromName(ChannelName(static_cast<Channel>(v))), static_cast<Channel>(v));
    }
    for (int v = 0; v <= static_cast<int>(Platform::Null); ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(PlatformFromName(PlatformName(static_cast<Platform>(v))), static_cast<Platform>(v));
    }
    // Numbers outside the enum give an empty string, not a null pointer, and EXPECT_STREQ tells
    // the two apart.
    EXPECT_STREQ(ChannelName(static_cast<Channel>(27)), "");
    EXPECT_STREQ(ChannelName(static_cast<Channel>(-1)), "");
    EXPECT_STREQ(PlatformName(static_cast<Platform>(8)), "");
}

TEST(ChannelObj, EmptyAnswerKeepsTheStoredFields) {
    Log log;
    ChannelObj fields = FullRecord();
    EXPECT_TRUE(ParseChannelAnswer("", fields, log));
    EXPECT_EQ(fields, FullRecord());
    // The kept values are announced by one line in the log, though the call counts as a success.
    EXPECT_EQ(log.Count("使用默认参数"), 1u);

    ChannelObj fresh;
    EXPECT_TRUE(ParseChannelAnswer("", fresh, log));
    // With nothing stored before, the empty answer leaves what the constructor set, and there both
    // names are Null.
    EXPECT_EQ(fresh.initChannel, Channel::Null);
    EXPECT_EQ(fresh.platform, Platform::Null);
    EXPECT_EQ(fresh, ChannelObj());
}

TEST(ChannelObj, FullAnswerSetsEveryFieldInConstructorOrder) {
    Log log;
    ChannelObj fields;
    // The platform comes late in this text although it is the constructor's second argument. Keys
    // are looked up by name, so their order does not matter.
    const std::string answer = R"({"channelName":"vivo","mail":"help@example.com","moreGames":true,
        "ysclBtn":true,"showMail":true,"showAdIcon":true,"showExit":true,"showLogout":true,
        "platform":"Android","showSideCard":true,"safeSize":48,"entrance":"true_false",
        "SCIauthor":"Author","SCInumber":"2026SR1","AGE":12})";
    EXPECT_TRUE(ParseChannelAnswer(answer, fields, log));
    EXPECT_EQ(fields, FullRecord());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(ChannelObj, MissingKeysResetToDefaultsInsteadOfKeepingTheLastAnswer) {
    Log log;
    ChannelObj fields = FullRecord();
    // The full record goes in and one key comes back: the other fields must fall to their defaults
    // rather than keep the earlier answer's values.
    EXPECT_TRUE(ParseChannelAnswer(R"({"channelName":"oppo"})", fields, log));
    ChannelObj expected;
    expected.initChannel = Channel::oppo;
    EXPECT_EQ(fields, expected);

    fields = FullRecord();
    EXPECT_TRUE(ParseChannelAnswer(R"({"channelName":"vivo","safeSize":64})", fields, log));
    EXPECT_EQ(fields.safeSize, 64);
    EXPECT_TRUE(ParseChannelAnswer(R"({"channelName":"vivo"})", fields, log));
    EXPECT_EQ(fields.safeSize, 0);

    fields = FullRecord();
    // An object without keys is still an answer and resets the record, unlike the empty text,
    // which keeps it.
    EXPECT_TRUE(ParseChannelAnswer("{}", fields, log));
    EXPECT_EQ(fields, ChannelObj());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(ChannelObj, EntranceKeepsEveryPositionAndLogsEachBadPart) {
    struct Case {
        const char* entrance;
        std::vector<bool> expected;
        std::vector<std::string> errors;
    };
    // The text is cut at each underscore and a bad part becomes false in its own place. So
    // "true_x_false" gives three entries with the last word still third, "" gives one empty part,
    // and "_" gives two empty parts and two errors. Case is ignored, but the leading space in "
    // true" makes it bad.
    const Case cases[] = {
        {"true_x_false", {true, false, false}, {"无法将字符串 'x' 转换为布尔值"}},
        {"TRUE_False_tRuE", {true, false, true}, {}},
        {"true", {true}, {}},
        {"", {false}, {"无法将字符串 '' 转换为布尔值"}},
        {"true__true", {true, false, true}, {"无法将字符串 '' 转换为布尔值"}},
        {"_", {false, false}, {"无法将字符串 '' 转换为布尔值", "无法将字符串 '' 转换为布尔值"}},
        {"1_yes_ true",
         {false, false, false},
         {"无法将字符串 '1' 转换为布尔值", "无法将字符串 'yes' 转换为布尔值",
          "无法将字符串 ' true' 转换为布尔值"}},
        {"truex_false", {false, false}, {"无法将字符串 'truex' 转换为布尔值"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entrance);
        Log log;
        ChannelObj fields;
        const std::string answer = std::string(R"({"mail":"m","entrance":")") + c.entrance + "\"}";
        EXPECT_TRUE(ParseChannelAnswer(answer, fields, log));
        EXPECT_EQ(fields.entranceArr, c.expected);
        EXPECT_EQ(fields.mail, "m");
        std::vector<std::string> errors;
        for (const std::string& line : log.Lines()) {
            // Keeps the conversion errors in the order they were logged, so the comparison also
            // checks that there is one per bad part, from left to right.
            if (line.find(kBoolError) != std::string::npos) errors.push_back(line);
        }
        EXPECT_EQ(errors, c.errors);
    }
}

TEST(ChannelObj, UnusableValuesTakeTheirDefaultAndTheRestStillParses) {
    struct Case {
        const char* pair;  // one key and value, added to an answer that also sets "mail"
        ChannelObj expected;
        const char* logged;  // nullptr: no log line
    };
    // Builds the expected record from the defaults, the mail that each answer carries, and the one
    // change a case allows. The other values of the full record must therefore be gone.
    auto with = [](auto set) {
        ChannelObj r;
        r.mail = "m@x";
        set(r);
        return r;
    };
    // Nothing is converted between kinds: "12" is not taken as a number, 1 not as a boolean, and
    // 12.5 is not cut to 12. The integer limits pass and one step past them fails.
    // 18446744073709551615 is the largest unsigned 64-bit number, which would turn into -1 and
    // seem to fit if it were read as signed.
    const Case cases[] = {
        {R"("channelName":"Vivo")", with([](ChannelObj&) {}), "'Vivo' names no value, using Null"},
        {R"("channelName":"unknown_store")", with([](ChannelObj&) {}), "names no value"},
        {R"("channelName":7)", with([](ChannelObj&) {}), "\"channelName\" is number"},
        {R"("channelName":null)", with([](ChannelObj&) {}), "\"channelName\" is null"},
        {R"("platform":"Other")", with([](ChannelObj&) {}), "'Other' names no value, using Null"},
        {R"("platform":"Ohter")", with([](ChannelObj& r) { r.platform = Platform::Ohter; }), nullptr},
        {R"("safeSize":"12")", with([](ChannelObj&) {}), "\"safeSize\" is string, expected an integer"},
        {R"("safeSize":12.5)", with([](ChannelObj&) {}), "\"safeSize\" is number"},
        {R"("safeSize":-16)", with([](ChannelObj& r) { r.safeSize = -16; }), nullptr},
        {R"("AGE":2147483647)", with([](ChannelObj& r) { r.AGE = INT_MAX; }), nullptr},
        {R"("AGE":-2147483648)", with([](ChannelObj& r) { r.AGE = INT_MIN; }), nullptr},
        {R"("AGE":2147483648)", with([](ChannelObj&) {}), "\"AGE\" 2147483648 is out of range"},
        {R"("AGE":-2147483649)", with([](ChannelObj&) {}), "\"AGE\" -2147483649 is out of range"},
        {R"("AGE":18446744073709551615)", with([](ChannelObj&) {}), "out of range"},
        {R"("moreGames":"yes")", with([](ChannelObj&) {}), "\"moreGames\" is string, expected a boolean"},
        {R"("showExit":1)", with([](ChannelObj&) {}), "\"showExit\" is number"},
        {R"("SCIauthor":["a"])", with([](ChannelObj&) {}), "\"SCIauthor\" is array"},
        {R"("entrance":true)", with([](ChannelObj&) {}), "\"entrance\" is boolean"},
        {R"("unknownKey":{"x":1})", with([](ChannelObj&) {}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        Log log;
        ChannelObj fields = FullRecord();
        EXPECT_TRUE(ParseChannelAnswer(std::string(R"({"mail":"m@x",)") + c.pair + "}", fields, log));
        EXPECT_EQ(fields, c.expected);
        if (c.logged) {
            EXPECT_EQ(log.Count(c.logged), 1u);
            // Exactly one line in total, so the bad value brings no complaint about the fields
            // around it.
            EXPECT_EQ(log.Lines().size(), 1u);
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

TEST(ChannelObj, AnswersThatAreNoJsonObjectAreDroppedWithFieldsUnchanged) {
    // The kinds are unfinished text, text after a finished object, JSON that is no object, and
    // bytes that are not UTF-8, such as 0xC3 without the continuation byte it needs. A single
    // space is not the empty answer and is dropped too.
    const char* cases[] = {
        "vivo",
        "{",
        R"({"channelName":"oppo")",
        R"({"channelName":"oppo"} x)",
        R"(["channelName","oppo"])",
        R"("oppo")",
        "42",
        "null",
        "\xff\xfe",
        "{\"mail\":\"\xc3\x28\"}",
        " ",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        Log log;
        ChannelObj fields = FullRecord();
        EXPECT_FALSE(ParseChannelAnswer(text, fields, log));
        // Two of the texts name a channel before they go wrong, so no field may be written until
        // the whole text has been read.
        EXPECT_EQ(fields, FullRecord());
        EXPECT_EQ(log.Count("dropped"), 1u);
    }
}

}  // namespace
}  // namespace vm
