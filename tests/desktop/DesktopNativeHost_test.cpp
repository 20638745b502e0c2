// The desktop SDK stand-in: what each call shows or answers, the clock of what it shows, and its
// configuration.
#include "app/desktop/DesktopNativeHost.h"

#include "platform/content/Base64.h"
#include "platform/content/Picture.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#ifndef VELMORA_SOURCE_DIR
#define VELMORA_SOURCE_DIR "."
#endif

namespace vm {
namespace {

class DesktopNativeHostTest : public ::testing::Test {
protected:
    DesktopNativeHostTest()
        : engine(EngineDef{.contentDir = VELMORA_SOURCE_DIR "/content"}),
          host(engine.log(), engine.content()) {}

    std::vector<NativeMessage> Posted() {
        const auto m = host.TakeMessages();
        return {m.begin(), m.end()};
    }

    Engine engine;
    DesktopNativeHost host;
};

TEST_F(DesktopNativeHostTest, RewardedVideoAnswersOnlyAtItsEndOrWhenClosed) {
    struct Case {
        const char* what;
        float watched;       // seconds of real time before the player acts
        bool close;          // the player closes it then
        const char* answer;  // nullptr: none yet
    };
    const Case cases[] = {
        {"watched to the end", 5.0f, false, "callMsg"},
        {"closed after 2 s", 2.0f, true, "callFail"},
        {"still running at 4.75 s", 4.75f, false, nullptr},
        {"closed at once", 0.0f, true, "callFail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.Call("TestADShowVideo", "Coins");
        ASSERT_TRUE(host.video());
        EXPECT_EQ(host.video()->purpose, "Coins");
        EXPECT_TRUE(host.blocksInput());
        EXPECT_TRUE(Posted().empty());
        // Frame by frame, as the window ticks it (quarter seconds add up exactly).
        for (int k = 0; k < static_cast<int>(c.watched * 4); ++k) host.Tick(0.25f);
        if (c.close) host.CloseVideo();
        const auto posted = Posted();
        if (!c.answer) {
            EXPECT_TRUE(posted.empty());
            EXPECT_TRUE(host.video());
            host.CloseVideo();
            Posted();
            continue;
        }
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].method, c.answer);
        EXPECT_FALSE(posted[0].argument.empty());  // the game only counts a non-empty "callMsg"
        EXPECT_EQ(posted[0].target, NativeHost::kReceiver);
        EXPECT_FALSE(host.video());
        EXPECT_FALSE(host.blocksInput());
        // Nothing more comes of it.
        host.Tick(10);
        host.CloseVideo();
        EXPECT_TRUE(Posted().empty());
    }
}

TEST_F(DesktopNativeHostTest, ANewVideoReplacesTheShowingOneAndAnswersOnce) {
    host.Call("ADShowVideo", "Random props");
    host.Tick(4);
    host.Call("TestADShowVideo", "sign");
    host.Tick(4);  // 8 s since the first request, 4 s of the second
    EXPECT_TRUE(Posted().empty());
    ASSERT_TRUE(host.video());
    EXPECT_EQ(host.video()->purpose, "sign");
    host.Tick(1);
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].method, "callMsg");
}

TEST_F(DesktopNativeHostTest, ToastsAndAdStripsShowForTheirTime) {
    host.Call("ADShowAlert", "获得金币");
    host.Call("ADShowNative", "101");
    host.Call("TestADShowNative", "103");
    host.Call("onReqOperate", "1");  // not a slot: no strip
    ASSERT_EQ(host.toasts().size(), 1u);
    EXPECT_EQ(host.toasts()[0].text, "获得金币");
    ASSERT_EQ(host.adStrips().size(), 2u);
    EXPECT_NE(host.adStrips()[0].text.find("101"), std::string::npos);
    EXPECT_NE(host.adStrips()[1].text.find("103"), std::string::npos);
    EXPECT_FALSE(host.blocksInput());
    host.Tick(0.9f);
    EXPECT_EQ(host.adStrips().size(), 2u);
    host.Tick(0.2f);
    EXPECT_TRUE(host.adStrips().empty());
    EXPECT_EQ(host.toasts().size(), 1u);
    host.Tick(1.0f);
    EXPECT_TRUE(host.toasts().empty());
    EXPECT_TRUE(Posted().empty());  // a phone answers none of these
}

TEST_F(DesktopNativeHostTest, AToastShownOnAnEarlierScreenGoesWithIt) {
    host.Call("ADShowAlert", "old");
    host.Tick(0.1f);                  // on screen for a frame
    host.Call("ADShowAlert", "new");  // raised as the next screen opens
    host.DropShownToasts();
    ASSERT_EQ(host.toasts().size(), 1u);
    EXPECT_EQ(host.toasts()[0].text, "new");
    host.Tick(0.1f);
    host.DropShownToasts();
    EXPECT_TRUE(host.toasts().empty());
}

TEST_F(DesktopNativeHostTest, AdStripsCanBeTurnedOff) {
    ASSERT_TRUE(host.LoadConfig(R"({"desktop": {"adStrips": false}})"));
    host.Call("ADShowNative", "106");
    EXPECT_TRUE(host.adStrips().empty());
}

TEST_F(DesktopNativeHostTest, AnswersWhatAPhoneAnswersAtOnceFromItsConfiguration) {
    ASSERT_TRUE(host.LoadConfigFile(VELMORA_SOURCE_DIR "/content/sdk/desktop.json"));
    host.Call("onChannelInfo", "");
    host.Call("YinSiZhengCeVal", "");
    host.Call("CustomizeImg", "2");
    host.Call("CustomizeImg", "7");  // no picture configured for 7: the built-in one is asked for
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[0].method, "callChannel");
    EXPECT_NE(posted[0].argument.find("\"channelName\":\"desktop\""), std::string::npos);
    // The privacy gate shows a rating badge for AGE 1 to 4 only (8+, 12+, 16+, 18+), so the
    // desktop's record names the rating by that number, not by the age it stands for.
    const auto channel = nlohmann::json::parse(posted[0].argument);
    ASSERT_TRUE(channel.contains("AGE"));
    EXPECT_GE(channel["AGE"].get<int>(), 1);
    EXPECT_LE(channel["AGE"].get<int>(), 4);
    EXPECT_EQ(posted[1].method, "callYSVal");
    EXPECT_EQ(posted[1].argument, host.privacyText());
    EXPECT_EQ(posted[2].method, "callImgArr");
    ASSERT_EQ(posted[2].argument.rfind("2_TVK_", 0), 0u);
    const auto png = DecodeBase64(posted[2].argument.substr(6));
    ASSERT_TRUE(png);
    // The loading picture fills a 1280 x 720 window without being stretched.
    const auto loading = Picture::FromEncodedImage(*png, "p");
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->texture->width, 1280);
    EXPECT_EQ(loading->texture->height, 720);
    EXPECT_EQ(posted[3].argument, "7_TVK_");
}

TEST_F(DesktopNativeHostTest, PrivacyQuitAndPushes) {
    host.Call("YinSiZhengCe", "");
    EXPECT_TRUE(host.privacyOpen());
    EXPECT_TRUE(host.blocksInput());
    host.ClosePrivacy();
    EXPECT_FALSE(host.blocksInput());
    EXPECT_FALSE(host.quitRequested());
    host.Call("ADShowQuit", "");
    EXPECT_TRUE(host.quitRequested());
    host.PushOperation("Lucky bag rain");
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].method, "callAcceptOperate");
    EXPECT_EQ(posted[0].argument, "Lucky bag rain");
}

TEST_F(DesktopNativeHostTest, BadConfigurationIsLoggedAndDefaulted) {
    struct Case {
        const char* what;
        std::string text;
        const char* logged;
    };
    const Case cases[] = {
        {"not JSON", "{", "not valid JSON at line 1, column 2"},
        {"nested too deep", R"({"desktop": )" + std::string(100, '[') + std::string(100, ']') + "}",
         "nested deeper than 64 levels, using the defaults"},
        {"negative seconds", R"({"desktop": {"videoSeconds": -3}})", "\"videoSeconds\" must be seconds"},
        {"picture path not text", R"({"pictures": {"1": 5}})", "picture 1 must be a resource path"},
        {"picture outside the content", R"({"pictures": {"1": "../../etc/passwd"}})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.LoadConfig(c.text);
        if (c.logged) {
            EXPECT_TRUE(engine.log().Contains(c.logged));
        }
        EXPECT_FLOAT_EQ(host.desktop.videoSeconds, 5.0f);
        host.Call("CustomizeImg", "1");
        const auto posted = Posted();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].argument, "1_TVK_");  // no file from outside the content is ever sent
    }
}

TEST_F(DesktopNativeHostTest, AConfigurationPathThatIsAFolderGivesTheDefaults) {
    // A folder once threw from inside the stream and aborted the game.
    const auto folder = std::filesystem::temp_directory_path();
    EXPECT_FALSE(host.LoadConfigFile(folder));
    EXPECT_TRUE(engine.log().Contains("desktop SDK config: " + folder.string() +
                                      " cannot be read (is a directory, not a file), using the defaults"));
    EXPECT_FLOAT_EQ(host.desktop.videoSeconds, 5.0f);
}

TEST_F(DesktopNativeHostTest, NativeAdsComeWithTheGamesOwnPicturesAndGoWhenAnotherSlotComes) {
    ASSERT_TRUE(host.LoadConfig(R"({"nativeAds":{"slots":["106"],
        "ads":[{"code":200,"adList":[{"adId":"a","creativeType":8,
                "imgUrlList":["Pictures/Coin","Pictures/../progress","Pictures/Gift Pack","http://example.invalid/x.png"]}]}],
        "icon":{"code":200,"adList":[{"adId":"i","icon":"Pictures/GiftPack"}],"icon":{"type":1}}}})"));
    host.Call("ADShowNative", "101");  // not a native-ad slot: nothing drawn, nothing to hide
    host.Call("ADShowNative", "106");
    auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].method, "callNaviteData");
    const auto record = nlohmann::json::parse(posted[0].argument);
    const auto& urls = record["adList"][0]["imgUrlList"];
    ASSERT_EQ(urls.size(), 4u);
    const std::string coin = urls[0].get<std::string>();
    EXPECT_EQ(coin.rfind("http://127.0.0.1:", 0), 0u) << coin;
    EXPECT_NE(coin.find("/Pictures/Coin.png"), std::string::npos);
    // Only plain picture names become URLs; a path out of the folder or with a space does not.
    EXPECT_EQ(urls[1], "");
    EXPECT_EQ(urls[2], "");
    EXPECT_EQ(urls[3], "http://example.invalid/x.png");
    EXPECT_TRUE(engine.log().Contains("Pictures/../progress is not a plain picture name"));

    host.Call("showIconNavtive", "0_100");
    host.Call("showIconNavtive", "zero_x");
    posted = Posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].method, "callIconNaviteData");
    const auto icon = nlohmann::json::parse(posted[0].argument)["icon"];
    EXPECT_EQ(icon["horizontal"], "left");
    EXPECT_EQ(icon["vertical"], "bottom");
    EXPECT_EQ(icon["vertical_num"], 100);
    EXPECT_EQ(nlohmann::json::parse(posted[1].argument)["icon"]["vertical_num"], 0);
    EXPECT_TRUE(engine.log().Contains("icon ad position 'zero_x' is not x_y"));

    host.Call("reportAdClick", "a");
    EXPECT_TRUE(engine.log().Contains("desktop SDK: native ad a: reportAdClick"));
    host.Call("TestADShowNative", "101");
    host.Call("ADShowNative", "102");
    posted = Posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].method, "hideNavite");
    EXPECT_EQ(posted[1].method, "hideIconNavite");
}

}  // namespace
}  // namespace vm
