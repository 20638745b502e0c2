// A level's controller: the opening message in the device's language and the in-level operation
// a second later.
#include "gameplay/scenes/GameScene.h"

#include "platform/ui/Text.h"
#include "shell/ui/MsgPanel.h"
#include "tests/shell/scenes/SceneFlowGame.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::kFrame;
using test::SceneFlowGame;

TEST(GameScene, OpensTheMessageInTheDevicesLanguage) {
    struct Case {
        const char* device;
        const char* message;
    };
    // Both Chinese tags give the same text, whatever their script, region or separator; "ja" has
    // no text of its own and falls back to English.
    const Case cases[] = {
        {"zh_CN.UTF-8", "尽情捣乱,完成任务!"},
        {"zh-Hant", "尽情捣乱,完成任务!"},
        {"en-US", "Make fun of yourself and complete the task!"},
        {"ja", "Make fun of yourself and complete the task!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        SceneFlowGame game(c.device);
        game.Enter("Level3");
        // Checked before the extra step, as the HUD has to be there already while the message is
        // only looked up after it.
        EXPECT_NE(game.ui().Find("GamePanel"), nullptr) << "the HUD is not opened at once";
        game.engine->Step(kFrame);
        auto* msg = game.ui().GetPanel<MsgPanel>();
        ASSERT_NE(msg, nullptr);
        EXPECT_TRUE(msg->gameObject().activeSelf());
        ASSERT_TRUE(msg->message);
        EXPECT_EQ(msg->message->text, c.message);
    }
}

TEST(GameScene, TellsTheNativeSideALevelRunsASecondLater) {
    SceneFlowGame game;
    game.Enter("Level8");
    game.engine->Step(kFrame);
    // Only calls made after this mark count, so an earlier one cannot satisfy the check. At 0.9 s
    // nothing may have been sent; at 1.05 s it must have been.
    const std::size_t mark = game.callCount();
    game.Run(0.9f);
    EXPECT_FALSE(game.Sent("onReqOperate 2", mark));
    game.Run(0.15f);
    EXPECT_TRUE(game.Sent("onReqOperate 2", mark));
}

}  // namespace
}  // namespace vm
