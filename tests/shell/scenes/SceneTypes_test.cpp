// The scene controllers as content finds them: every scene of the flow has its controller, each
// one sets the time scale back to 1 (pause and the lucky bags leave it at 0), and the lucky-bag
// openers ask for their panels.
#include "shell/scenes/SceneTypes.h"

#include "shell/scenes/CatFDScene.h"
#include "shell/scenes/FDScene.h"
#include "shell/scenes/FDYScene.h"
#include "tests/shell/scenes/SceneFlowGame.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::kFrame;
using test::SceneFlowGame;

TEST(SceneTypes, EveryControllerSetsTheTimeScaleBackTo1) {
    struct Case {
        const char* scene;
        const char* controller;
    };
    const Case cases[] = {
        {"StartScene", "StartScene"},       {"MainMenu", "MenuScene"}, {"LoadScene", "LoadScene"},
        {"LoadHomeScene", "LoadHomeScene"}, {"Level1", "GameScene"},   {"Level9", "GameScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        SceneFlowGame game;
        game.engine->time().timeScale = 0;
        game.Enter(c.scene);
        EXPECT_NE(game.engine->FindComponentByName(c.controller), nullptr);
        game.engine->Step(kFrame);
        EXPECT_EQ(game.engine->time().timeScale, 1);
    }
}

TEST(SceneTypes, LuckyBagOpenersAskForTheirPanels) {
    struct Case {
        const char* panel;
        Component* (*add)(GameObject&);
    };
    const Case cases[] = {
        {"GunFDPanel", [](GameObject& o) -> Component* { return o.AddComponent<CatFDScene>(); }},
        {"FDPanel", [](GameObject& o) -> Component* { return o.AddComponent<FDScene>(); }},
        {"FDYPanel", [](GameObject& o) -> Component* { return o.AddComponent<FDYScene>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        SceneFlowGame game;
        game.Enter("Level2");
        c.add(game.engine->CreateObject("LuckyBag"));
        game.engine->Step(kFrame);
        const BasePanel* panel = game.ui().Find(c.panel);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->gameObject().activeInHierarchy());
    }
}

}  // namespace
}  // namespace vm
