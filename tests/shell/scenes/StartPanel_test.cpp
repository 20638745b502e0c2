// The splash of the start scene: the music and the ads it asks for, the bar hidden for half a
// second and then filling, the menu at 3.5 s, and the start-page picture the native side answers.
#include "shell/scenes/StartPanel.h"

#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/content/Base64.h"
#include "platform/ui/Widgets.h"
#include "tests/shell/scenes/SceneFlowGame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vm {
namespace {

using test::kFrame;
using test::SceneFlowGame;

struct Splash : SceneFlowGame {
    StartPanel* panel = nullptr;
    std::size_t mark = 0;

    Splash() {
        mark = callCount();
        Enter("StartScene");
        engine->Step(kFrame);  // the controller starts and opens the splash
        engine->Step(kFrame);  // the splash initialises
        panel = ui().GetPanel<StartPanel>();
    }
    float alpha(const Ref<Image>& g) const { return g ? g->color.a : -1; }
    float alpha(const Ref<Text>& g) const { return g ? g->color.a : -1; }
    bool barShown() const { return panel->slider && panel->slider->gameObject().activeSelf(); }
};

std::string PngBase64(const char* resource) {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR "/content/resources/") + resource, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return EncodeBase64(bytes);
}

TEST(StartPanel, StartsTheMusicAndFillsTheBarThenOpensTheMenu) {
    Splash s;
    ASSERT_NE(s.panel, nullptr);
    ASSERT_TRUE(s.panel->slider && s.panel->bgImg && s.panel->fillImg && s.panel->loadText);
    auto* audio = dynamic_cast<NullAudioBackend*>(&s.engine->audio().backend());
    ASSERT_NE(audio, nullptr);
    ASSERT_FALSE(audio->plays().empty());
    EXPECT_EQ(audio->plays().front().clip, "Sounds/BGM");
    // The safe area as the panel is built, the home ad as it shows, then the start-page ad and
    // picture as it initialises.
    EXPECT_EQ(s.CallsSince(s.mark), (std::vector<std::string>{"onChannelInfo ", "ADShowNative 106",
                                                              "ADShowNative 102", "CustomizeImg 1"}));

    EXPECT_FALSE(s.barShown());
    EXPECT_FLOAT_EQ(s.panel->slider->value(), 0);
    EXPECT_EQ(s.panel->bgImg->color, Color(0, 0, 0, 1));
    EXPECT_EQ(s.panel->fillImg->color, Color(1, 1, 1, 0));
    EXPECT_EQ(s.panel->loadText->color, Color(1, 1, 1, 0));
    EXPECT_EQ(s.panel->loadText->text, "Loading...");

    s.Run(0.45f);
    EXPECT_FALSE(s.barShown()) << "the bar shows only after 0.5 s";
    s.Run(0.1f);
    EXPECT_TRUE(s.barShown());
    EXPECT_GT(s.alpha(s.panel->loadText), 0);
    s.Run(1.0f);  // 1.55 s: both faded in, the bar moving to 0.6
    EXPECT_FLOAT_EQ(s.alpha(s.panel->fillImg), 1);
    EXPECT_FLOAT_EQ(s.alpha(s.panel->loadText), 1);
    EXPECT_GT(s.panel->slider->value(), 0);
    EXPECT_LT(s.panel->slider->value(), 0.6f);
    s.Run(1.0f);  // 2.55 s: on the way from 0.6 to 1
    EXPECT_GT(s.panel->slider->value(), 0.6f);
    EXPECT_LT(s.panel->slider->value(), 1.0f);
    s.Run(0.85f);  // 3.4 s
    EXPECT_EQ(s.scene(), "StartScene");
    EXPECT_FALSE(s.Sent("ADShowNative 144", s.mark));

    const int frames = s.FramesUntil("MainMenu", 60);
    EXPECT_GE(frames, 5);
    EXPECT_LE(frames, 8);
    EXPECT_TRUE(s.Sent("ADShowNative 144", s.mark));
    s.Run(0.6f);
    EXPECT_EQ(s.ui().Find("StartPanel"), nullptr) << "the splash is not closed";
}

TEST(StartPanel, EnteringTheStartSceneAgainAsTheSplashClosesStillReachesTheMenu) {
    // The privacy policy scene leads back to the start scene; the splash that just opened the menu
    // may still be fading out then, and showing it again must not let that fade-out remove it.
    for (const float after : {0.0f, 0.2f, 0.45f, 0.7f}) {
        SCOPED_TRACE(::testing::Message() << "again " << after << " s after the menu opened");
        Splash s;
        ASSERT_GT(s.FramesUntil("MainMenu", 300), 0);
        s.Run(after);
        s.Enter("StartScene");
        const int frames = s.FramesUntil("MainMenu", 300);
        // 3.5 s of splash, as on the first visit.
        EXPECT_GE(frames, 205);
        EXPECT_LE(frames, 215);
        s.Run(0.6f);
        EXPECT_EQ(s.ui().Find("StartPanel"), nullptr) << "the splash is not closed";
    }
}

TEST(StartPanel, ThePictureAnswerSetsTheBackground) {
    struct Case {
        const char* what;
        std::string answer;
        bool builtIn;  // the receiver has a built-in picture 1
        Color background;
        const char* sprite;  // the background's picture afterwards
        const char* log;
    };
    const Case cases[] = {
        {"a picture from the native side", "1_TVK_" + PngBase64("Pictures/Coin.png"), false,
         Color(1, 1, 1, 1), "CustomizeImg1", "已获得图片"},
        {"no data, the built-in picture", "1_TVK_", true, Color(1, 1, 1, 1), "Pictures/BuiltInStart",
         "已获得图片"},
        {"no data and no built-in picture", "1_TVK_", false, Color(0, 0, 0, 1), "Pictures/CustomizeImg1",
         "未获得开始页面图片"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Splash s;
        ASSERT_NE(s.panel, nullptr);
        auto* receiver = s.engine->FindObjectOfType<ClientIdeMessage>();
        if (c.builtIn) receiver->customizeImgArr = {Picture::Named("Pictures/BuiltInStart")};
        s.Answer("callImgArr", c.answer);
        EXPECT_EQ(s.panel->bgImg->color, c.background);
        EXPECT_TRUE(s.engine->log().Contains(c.log));
        EXPECT_EQ(s.panel->bgImg->sprite.name, c.sprite);
        // Whatever the picture, the splash goes on to the menu.
        EXPECT_GT(s.FramesUntil("MainMenu", 240), 0);
    }
}

}  // namespace
}  // namespace vm
