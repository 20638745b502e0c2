// The menu scene's controller: the main menu asked for, and the menu operation a second later.
#include "shell/scenes/MenuScene.h"

#include "tests/shell/scenes/SceneFlowGame.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::kFrame;
using test::SceneFlowGame;

TEST(MenuScene, AsksForTheMainMenuAndTellsTheNativeSideASecondLater) {
    SceneFlowGame game;
    game.Enter("MainMenu");
    const std::size_t mark = game.callCount();
    game.engine->Step(kFrame);
    EXPECT_NE(game.ui().Find("MainPanel"), nullptr);
    game.Run(0.9f);
    EXPECT_FALSE(game.Sent("onReqOperate 1", mark));
    game.Run(0.15f);
    EXPECT_TRUE(game.Sent("onReqOperate 1", mark));
}

}  // namespace
}  // namespace vm
