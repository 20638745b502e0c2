// The auto-answering native side: the answer to each call and the reading of its configuration.
#include "platform/native/AutoNativeHost.h"

#include "platform/content/Base64.h"
#include "platform/content/Picture.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#ifndef VELMORA_SOURCE_DIR
// Used when the build does not define the source directory. The shipped configuration is then
// looked up relative to the working directory, so the test must be started from the source root.
#define VELMORA_SOURCE_DIR "."
#endif

namespace vm {
namespace {

using Json = nlohmann::json;

// Sends one call and returns what the host posted for it.
std::vector<NativeMessage> Answer(AutoNativeHost& host, const std::string& name,
                                  const std::string& parameter = "") {
    // The answer is already queued when Call returns. Taking the messages also empties the queue,
    // so an answer cannot be counted again for the next call.
    host.Call(name, parameter);
    const auto messages = host.TakeMessages();
    return {messages.begin(), messages.end()};
}

// Compared as parsed JSON, so key order and spacing do not matter. It must agree with both the
// defaults of AutoNativeConfig and content/sdk/auto.json; changing a default means changing all
// three.
const Json kDefaultChannel = {
    {"channelName", "test"},
    {"platform", "Android"},
    {"moreGames", true},
    {"ysclBtn", true},
    {"showMail", true},
    {"mail", "support@velmora.invalid"},
    {"showExit", true},
    {"AGE", 3},
    {"SCIauthor", "Velmora Studio"},
    {"SCInumber", "2026SR000001"},
    {"safeSize", 0},
};

// One host answers all the cases in turn, so the table holds only calls that leave the later
// answers unchanged. Calls that change state have their own test below.
TEST(AutoNativeHost, AnswersEachCallAsThePhoneSdkWould) {
    struct Case {
        const char* name;
        const char* parameter;
        const char* method;  // nullptr: no answer
        const char* argument;
    };
    // The parameter "2" of CustomizeImg comes back in front of the marker, with no picture data
    // after it by default. Names are case-sensitive: "onchannelinfo" gets no answer, while
    // "onChannelInfo" does.
    const Case cases[] = {
        {"ADShowVideo", "Coins", "callMsg", "1"},         {"TestADShowVideo", "sign", "callMsg", "1"},
        {"CustomizeImg", "2", "callImgArr", "2_TVK_"},    {"onHasShortcutInstalled", "", "callBool", "false"},
        {"isStartupByShortcut", "", "callBool", "false"}, {"onReady", "", nullptr, nullptr},
        {"onReqOperate", "1", nullptr, nullptr},          {"ADShowAlert", "hello", nullptr, nullptr},
        {"ADShowNative", "101", nullptr, nullptr},        {"TestADInterstitial", "", nullptr, nullptr},
        {"onVibrateShort", "", nullptr, nullptr},         {"onAbPath", "", nullptr, nullptr},
        {"onchannelinfo", "", nullptr, nullptr},
    };
    Log log;
    AutoNativeHost host(log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answers = Answer(host, c.name, c.parameter);
        // No answer means an empty queue. The continue also keeps the null method and argument out
        // of the string comparisons below.
        if (!c.method) {
            EXPECT_TRUE(answers.empty());
            continue;
        }
        // An ASSERT, because the lines below index the first answer; when it fails, it ends the
        // whole test and not just this case.
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].target, NativeHost::kReceiver);
        EXPECT_EQ(answers[0].method, c.method);
        EXPECT_EQ(answers[0].argument, c.argument);
    }
    // Calls without an answer are silent in the log too, including the misspelt one.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(AutoNativeHost, ChannelAndPrivacyAnswersCarryTheConfiguredRecordAndText) {
    Log log;
    AutoNativeHost host(log);
    const auto channel = Answer(host, "onChannelInfo");
    ASSERT_EQ(channel.size(), 1u);
    EXPECT_EQ(channel[0].method, "callChannel");
    EXPECT_EQ(Json::parse(channel[0].argument), kDefaultChannel);

    const auto privacy = Answer(host, "YinSiZhengCeVal");
    ASSERT_EQ(privacy.size(), 1u);
    EXPECT_EQ(privacy[0].method, "callYSVal");
    EXPECT_NE(privacy[0].argument.find("隐私政策"), std::string::npos);

    // A configured channel replaces the default record as a whole. Only the two keys given here
    // come back, with no defaults merged in.
    ASSERT_TRUE(host.LoadConfig(R"({"channel":{"channelName":"oppo","entrance":"true_false"},
                                   "privacyText":"short text"})"));
    // Using at(0) makes a missing answer throw and fail the test, where indexing an empty vector
    // would be undefined.
    EXPECT_EQ(Json::parse(Answer(host, "onChannelInfo").at(0).argument),
              (Json{{"channelName", "oppo"}, {"entrance", "true_false"}}));
    EXPECT_EQ(Answer(host, "YinSiZhengCeVal").at(0).argument, "short text");
}

TEST(AutoNativeHost, FailedVideosAnswerWithAnError) {
    Log log;
    AutoNativeHost host(log);
    ASSERT_TRUE(host.LoadConfig(R"({"video":"failed"})"));
    for (const char* name : {"ADShowVideo", "TestADShowVideo"}) {
        SCOPED_TRACE(name);
        const auto answers = Answer(host, name, "Coins");
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].method, "callFail");
        // Only the presence of an error text is checked, so its wording can change freely.
        EXPECT_FALSE(answers[0].argument.empty());
    }
}

TEST(AutoNativeHost, CustomisedPicturesDecodeToAPicture) {
    Log log;
    AutoNativeHost host(log);
    ASSERT_TRUE(host.LoadConfig(R"({"customizeImg":true})"));
    const auto answers = Answer(host, "CustomizeImg", "3");
    ASSERT_EQ(answers.size(), 1u);
    const std::string& argument = answers[0].argument;
    // Searching with rfind from position 0 is a prefix test. The prefix "3_TVK_" is 6 characters
    // long, which is where the Base64 text starts below.
    ASSERT_EQ(argument.rfind("3_TVK_", 0), 0u);
    const auto bytes = DecodeBase64(std::string_view(argument).substr(6));
    ASSERT_TRUE(bytes.has_value());
    const auto picture = Picture::FromEncodedImage(*bytes, "custom");
    ASSERT_TRUE(picture.has_value());
    // Decoding all the way to a texture shows that the answer holds a real image and not just
    // valid Base64.
    EXPECT_GT(picture->texture->width, 0);
}

TEST(AutoNativeHost, InstallingAShortcutChangesLaterAnswers) {
    Log log;
    AutoNativeHost host(log);
    EXPECT_EQ(Answer(host, "onHasShortcutInstalled").at(0).argument, "false");
    EXPECT_EQ(Answer(host, "onInstallShortcut").at(0).argument, "true");
    // The successful install above is remembered by the host, so the same question now gets the
    // opposite answer.
    EXPECT_EQ(Answer(host, "onHasShortcutInstalled").at(0).argument, "true");

    // Loading a configuration also resets the remembered install. With installShortcut false, the
    // next attempt answers "false" and records nothing, so the shortcut still counts as not
    // installed two lines further down.
    ASSERT_TRUE(host.LoadConfig(R"({"installShortcut":false,"startupByShortcut":true})"));
    EXPECT_EQ(Answer(host, "onInstallShortcut").at(0).argument, "false");
    EXPECT_EQ(Answer(host, "onHasShortcutInstalled").at(0).argument, "false");
    EXPECT_EQ(Answer(host, "isStartupByShortcut").at(0).argument, "true");
}

// There are two kinds of failure. Text that is not a usable JSON object is refused as a whole,
// while a bad or unknown key in a valid object costs only that key; privacyText reading "kept"
// proves that the rest was still applied.
TEST(AutoNativeHost, UnusableConfigurationFallsBackToDefaultsWithALogLine) {
    struct Case {
        std::string text;
        bool accepted;
        const char* logged;
    };
    // The nested case has 70 arrays inside the outer object, 71 levels against a limit of 64. The
    // last case shows that comments in the file are accepted without a log line.
    const Case cases[] = {
        {"not json", false, "not valid JSON at line 1, column 2: syntax error"},
        {"[1,2]", false, "not a JSON object, using the defaults"},
        {"", false, "not valid JSON at line 1, column 1"},
        {"{\"channel\": " + std::string(70, '[') + std::string(70, ']') + "}", false,
         "nested deeper than 64 levels, using the defaults"},
        {R"({"video":"skipped","privacyText":"kept"})", true, "\"video\" is \"skipped\""},
        {R"({"channel":"vivo","privacyText":"kept"})", true, "\"channel\" is string, expected an object"},
        {R"({"customizeImg":"yes","privacyText":"kept"})", true, "\"customizeImg\" is string"},
        {R"({"privacyText":"kept","videos":"failed"})", true, "unknown key \"videos\" ignored"},
        {"// a note\n{\"privacyText\":\"kept\"}", true, nullptr},
    };
    const AutoNativeConfig defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Log log;
        AutoNativeHost host(log);
        EXPECT_EQ(host.LoadConfig(c.text), c.accepted);
        // The four fields are checked for each case, so a bad value may not leak into its own
        // setting or disturb a neighbouring one.
        EXPECT_EQ(host.config().channel, defaults.channel);
        EXPECT_EQ(host.config().videoCompletes, defaults.videoCompletes);
        EXPECT_EQ(host.config().customizeImg, defaults.customizeImg);
        EXPECT_EQ(host.config().privacyText, c.accepted ? "kept" : defaults.privacyText);
        if (c.logged) {
            EXPECT_EQ(log.Count(c.logged), 1u);
            // Together with the count above, this means one problem gives exactly one line, with
            // no follow-up messages.
            EXPECT_EQ(log.Lines().size(), 1u);
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

TEST(AutoNativeHost, ReloadingForgetsTheEarlierConfiguration) {
    Log log;
    AutoNativeHost host(log);
    ASSERT_TRUE(host.LoadConfig(R"({"video":"failed","customizeImg":true})"));
    // The second text names neither video nor customizeImg, so both must return to their defaults,
    // true and false. Each load starts from the defaults and not from the previous configuration.
    ASSERT_TRUE(host.LoadConfig(R"({"privacyText":"x"})"));
    EXPECT_TRUE(host.config().videoCompletes);
    EXPECT_FALSE(host.config().customizeImg);
}

TEST(AutoNativeHost, ShippedConfigurationIsCleanAndMatchesTheDefaults) {
    Log log;
    AutoNativeHost host(log, std::filesystem::path(VELMORA_SOURCE_DIR) / "content/sdk/auto.json");
    // front() is evaluated only when the expectation fails, and then there is at least one line to
    // show.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    const AutoNativeConfig defaults;
    // Parsed before comparing because the file's layout may differ from that of the built-in text;
    // the plain fields below are compared directly.
    EXPECT_EQ(Json::parse(host.config().channel), Json::parse(defaults.channel));
    EXPECT_EQ(Json::parse(host.config().channel), kDefaultChannel);
    EXPECT_EQ(host.config().privacyText, defaults.privacyText);
    EXPECT_EQ(host.config().videoCompletes, defaults.videoCompletes);
    EXPECT_EQ(host.config().customizeImg, defaults.customizeImg);
    EXPECT_EQ(host.config().shortcutInstalled, defaults.shortcutInstalled);
    EXPECT_EQ(host.config().installShortcut, defaults.installShortcut);
    EXPECT_EQ(host.config().startupByShortcut, defaults.startupByShortcut);
}

TEST(AutoNativeHost, AConfigFileThatIsNoReadableFileGivesTheDefaults) {
    // A directory once threw from inside the stream and aborted the game.
    const auto folder = std::filesystem::temp_directory_path();
    // The parent folder does not exist either, so the file cannot be there whatever the temporary
    // directory contains.
    const auto missing = folder / "velmora-no-such-dir" / "auto.json";
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {missing, missing.string() + " cannot be read (no such file), using the defaults"},
        {folder, folder.string() + " cannot be read (is a directory, not a file), using the defaults"},
    };
    for (const auto& [path, line] : cases) {
        SCOPED_TRACE(path);
        Log log;
        AutoNativeHost host(log, path);
        EXPECT_EQ(log.Count(line), 1u);
        // The host must still work after the failed load: a video completes with callMsg, as it
        // does by default.
        EXPECT_EQ(Answer(host, "ADShowVideo", "Coins").at(0).method, "callMsg");
    }
}

}  // namespace
}  // namespace vm
