// The loading panel: opened black with the bar hidden, white as soon as it starts loading (its
// own picture shows), and the loading-page picture the native side answers.
#include "shell/scenes/LoadPanel.h"

#include "platform/ui/Widgets.h"
#include "tests/shell/scenes/SceneFlowGame.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::kFrame;
using test::SceneFlowGame;

TEST(LoadPanel, ShowsBlackThenLoadsOverItsPicture) {
    SceneFlowGame game;
    game.Enter("MainMenu");
    LoadPanel* panel = game.ui().ShowPanel<LoadPanel>();
    ASSERT_NE(panel, nullptr);
    // The parts are checked together before the first one is dereferenced, so a missing one ends
    // the test instead of crashing it.
    ASSERT_TRUE(panel->slider && panel->bgImg && panel->fillImg && panel->loadText);
    EXPECT_FALSE(panel->slider->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(panel->slider->value(), 0);
    EXPECT_EQ(panel->bgImg->color, Color(0, 0, 0, 1));
    EXPECT_EQ(panel->fillImg->color, Color(1, 1, 1, 0));
    EXPECT_EQ(panel->loadText->color, Color(1, 1, 1, 0));

    const std::size_t mark = game.callCount();
    bool ran = false;
    panel->GoMain([&ran] { ran = true; });
    // The whole list is compared, so both calls have to go out within GoMain itself, in this order
    // and with nothing else between them.
    EXPECT_EQ(game.CallsSince(mark), (std::vector<std::string>{"ADShowNative 102", "CustomizeImg 2"}));
    EXPECT_EQ(panel->bgImg->color, Color(1, 1, 1, 1));
    game.Run(3.4f);
    // The callback waits for the loading: it has not run after 3.4 s and has run by 3.55 s.
    EXPECT_FALSE(ran);
    game.Run(0.15f);
    EXPECT_TRUE(ran);
}

TEST(LoadPanel, ThePictureAnswerSetsTheBackground) {
    struct Case {
        const char* what;
        bool builtIn;
        Color background;
        const char* sprite;
    };
    const Case cases[] = {
        {"the built-in picture", true, Color(1, 1, 1, 1), "Pictures/BuiltInLoading"},
        {"no picture at all", false, Color(0, 0, 0, 1), "Pictures/CustomizeImg2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFlowGame game;
        auto* receiver = game.engine->FindObjectOfType<ClientIdeMessage>();
        const Picture builtIn = c.builtIn ? Picture::Named("Pictures/BuiltInLoading") : Picture{};
        // The answer below begins with 2 and takes the second picture, index 1. The first slot
        // stays empty, so reading the wrong one would show as a missing picture.
        receiver->customizeImgArr = {Picture{}, builtIn};
        game.Enter("LoadHomeScene");
        game.engine->Step(kFrame);
        auto* panel = game.ui().GetPanel<LoadPanel>();
        ASSERT_NE(panel, nullptr);
        // Entering the scene may already have logged this message, so only the increase caused by
        // the answer is compared.
        const std::size_t misses = game.engine->log().Count("未获得加载页面图片");
        game.Answer("callImgArr", "2_TVK_");
        EXPECT_EQ(panel->bgImg->color, c.background);
        // Without a picture the sprite still gets the name of the requested one, and the black
        // colour keeps the background dark.
        EXPECT_EQ(panel->bgImg->sprite.name, c.sprite);
        EXPECT_EQ(game.engine->log().Count("未获得加载页面图片"), misses + (c.builtIn ? 0 : 1));
        // A missing picture must not hold up the start: the main menu has to appear within 240
        // frames in both cases.
        EXPECT_GT(game.FramesUntil("MainMenu", 240), 0) << "the loading stopped";
    }
}

}  // namespace
}  // namespace vm
