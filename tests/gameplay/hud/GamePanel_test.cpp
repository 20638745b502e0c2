// The level HUD: its touch buttons drive the level's cat, the pause button pauses, and closing it
// hides it at once and removes it after the fade, unless it is shown again first.
#include "gameplay/hud/GamePanel.h"

#include "platform/input/GameButton.h"
#include "platform/ui/Button.h"
#include "tests/gameplay/cat/CatLevel.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::CatLevel;

// The buttons reach the cat through the panel's gameScene, so that link is asserted before any
// press.
TEST(GamePanel, TouchButtonsDriveTheLevelsCat) {
    CatLevel level("Level2");
    level.Begin();
    GamePanel& hud = level.hud();
    ASSERT_EQ(hud.gameScene.get(), level.scene);

    hud.jumpBtn->onTouchDown.Invoke();
    EXPECT_TRUE(level.cat->skokk);
    // Clearing the flag by hand means that only the release can set it again.
    level.cat->skakani = false;
    hud.jumpBtn->onTouchUp.Invoke();
    EXPECT_TRUE(level.cat->skakani) << "the release reaches the cat too";

    GameObject& chair = level.Prop("chair_9");
    level.Enter(chair);
    // The grab button starts the scratch, and the rename is visible without running a frame.
    hud.grabBtn->onTouchDown.Invoke();
    EXPECT_EQ(chair.name, "xx");

    level.Enter(level.Prop("Board", "skate1"));
    hud.skateInBtn->onTouchDown.Invoke();
    EXPECT_TRUE(level.cat->naSkatu);
    hud.skateOutBtn->onTouchDown.Invoke();
    EXPECT_FALSE(level.cat->naSkatu);
}

TEST(GamePanel, TheTakeButtonOpensAWaterDispenserInTheOffice) {
    CatLevel level("Level2");
    level.Begin();
    level.Enter(level.Prop("mesh_cooler_01"));
    level.hud().takeBtn->onTouchDown.Invoke();
    level.Run(5.1f);
    EXPECT_EQ(level.cat->Cooler, 1);
    EXPECT_EQ(level.line(0), "Open water dispensers:  1 / 5");
}

// Besides opening its panel, pausing sets the engine's time scale to 0.
TEST(GamePanel, ThePauseButtonFreezesTheLevel) {
    CatLevel level("Level5");
    level.Begin();
    level.hud().pauseBtn->onClick.Invoke();
    EXPECT_NE(UIManager::Of(*level.engine).Find("PausePanel"), nullptr);
    EXPECT_EQ(level.engine->time().timeScale, 0.0f);
}

TEST(GamePanel, ClosingHidesAtOnceAndRemovesAfterTheFade) {
    CatLevel level("Level5");
    level.Begin();
    // The Ref turns false once its object is destroyed, which lets the test tell a hidden HUD from
    // a removed one.
    Ref<GameObject> hud = &level.hud().gameObject();
    UIManager::Of(*level.engine).HidePanel("GamePanel");
    EXPECT_FALSE(hud->activeSelf());
    level.Run(0.7f);
    EXPECT_FALSE(hud);
    EXPECT_EQ(UIManager::Of(*level.engine).Find("GamePanel"), nullptr);
}

TEST(GamePanel, ShownAgainWhileItFadesOutItStays) {
    CatLevel level("Level5");
    level.Begin();
    Ref<GameObject> hud = &level.hud().gameObject();
    UIManager& panels = UIManager::Of(*level.engine);
    panels.HidePanel("GamePanel");
    // At 0.2 seconds the closed HUD still exists. The full second after showing it again outlasts
    // the 0.7 by which a closed one is gone, so a removal left pending would be noticed.
    level.Run(0.2f);
    panels.ShowPanel("GamePanel");
    level.Run(1.0f);
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_EQ(panels.Find("GamePanel"), &level.hud());
}

TEST(GamePanel, ButtonsOfALevelWithoutACatOnlyLog) {
    CatLevel level("Level5");
    // The model is destroyed before the cat's first frame and the scene's pointer emptied below,
    // so the press finds no cat and must end in a log line.
    level.engine->Destroy(*level.model);
    level.Begin();
    level.scene->catControl = nullptr;
    level.hud().jumpBtn->onTouchDown.Invoke();
    EXPECT_TRUE(level.engine->log().Contains("GamePanel: jumpBtn touched with no cat in the level"));
}

}  // namespace
}  // namespace vm
