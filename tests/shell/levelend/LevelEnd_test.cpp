// The level-end and pause panels on the real content: what winning unlocks, where Next, Restart
// and Home lead, the brawn each new attempt costs, and the freeze of the pause panel.
#include "platform/ui/Button.h"
#include "shell/levelend/LostPanel.h"
#include "shell/levelend/PausePanel.h"
#include "shell/levelend/WinPanel.h"
#include "shell/progress/BrawnManager.h"
#include "tests/shell/scenes/SceneFlowGame.h"

#include <gtest/gtest.h>

#include <string>

namespace vm {
namespace {

using test::kFrame;
using test::SceneFlowGame;

/// A game in level `level` with the given progress, the panel `type` open and initialised.
struct LevelEndGame : SceneFlowGame {
    LevelEndGame(int level, int levels, int brawns, const std::string& type) {
        Enter("Level" + std::to_string(level));
        engine->Step(kFrame);  // the level's controllers start
        engine->MakeCurrent();
        BrawnManager& progress = BrawnManager::Instance();
        progress.tempLevelId = level;
        progress.SetLevels(levels);
        progress.SetBrawns(brawns);
        panel = ui().ShowPanel(type);
        engine->Step(kFrame);  // Init wires the buttons
    }

    BrawnManager& progress() {
        engine->MakeCurrent();
        return BrawnManager::Instance();
    }
    /// Clicks `button` of the open panel; a scene it asks for loads at the end of the next frame.
    void Tap(Button* button) {
        ASSERT_NE(button, nullptr);
        button->onClick.Invoke();
    }
    bool StaminaPanelAsked() { return ui().Find("BrawnPanel") || engine->log().Contains("UI/BrawnPanel"); }

    BasePanel* panel = nullptr;
};

Button* RestartBtn(BasePanel* panel) {
    if (auto* p = dynamic_cast<WinPanel*>(panel)) return p->restartBtn.get();
    if (auto* p = dynamic_cast<LostPanel*>(panel)) return p->restartBtn.get();
    if (auto* p = dynamic_cast<PausePanel*>(panel)) return p->restartBtn.get();
    return nullptr;
}

Button* HomeBtn(BasePanel* panel) {
    if (auto* p = dynamic_cast<WinPanel*>(panel)) return p->homeBtn.get();
    if (auto* p = dynamic_cast<LostPanel*>(panel)) return p->homeBtn.get();
    if (auto* p = dynamic_cast<PausePanel*>(panel)) return p->homeBtn.get();
    return nullptr;
}

TEST(WinPanel, WinningUnlocksOnlyFromTheHighestLevelAndNextStartsTheHighestUnlocked) {
    struct Case {
        int level;
        int levels;
        int levelsAfterWin;
        int nextLevel;
    };
    const Case cases[] = {
        {3, 3, 4, 4},   // the highest unlocked level won: the next one opens
        {1, 4, 4, 4},   // an earlier level replayed: nothing new, Next goes to the highest
        {9, 9, 10, 1},  // the last level won: all unlocked, Next starts over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " of " + std::to_string(c.levels));
        LevelEndGame game(c.level, c.levels, 5, "WinPanel");
        auto* win = dynamic_cast<WinPanel*>(game.panel);
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(game.progress().Levels(), c.levelsAfterWin);
        EXPECT_TRUE(game.engine->log().Contains("Level:" + std::to_string(c.levelsAfterWin)));
        EXPECT_TRUE(game.Sent("onReqOperate 3"));

        game.Tap(win->nextBtn.get());
        EXPECT_FLOAT_EQ(game.engine->time().timeScale, 1.0f);
        EXPECT_EQ(game.progress().Brawns(), 4);
        EXPECT_EQ(game.progress().tempLevelId, c.nextLevel);
        game.engine->Step(kFrame);
        EXPECT_EQ(game.scene(), "LoadScene");
        EXPECT_NE(game.FramesUntil("Level" + std::to_string(c.nextLevel)), -1);
    }
}

TEST(WinPanel, ShowingAgainDoesNotUnlockTwice) {
    LevelEndGame game(3, 3, 5, "WinPanel");
    game.ui().ShowPanel("WinPanel");
    EXPECT_EQ(game.progress().Levels(), 4) << "a second show of the same win unlocked another level";
}

TEST(LevelEndPanels, RestartCostsOneBrawnAndReloadsTheSameLevel) {
    for (const char* type : {"WinPanel", "LostPanel", "PausePanel"}) {
        SCOPED_TRACE(type);
        LevelEndGame game(2, 5, 1, type);
        game.Tap(RestartBtn(game.panel));
        EXPECT_FLOAT_EQ(game.engine->time().timeScale, 1.0f);
        EXPECT_EQ(game.progress().Brawns(), 0);
        EXPECT_EQ(game.progress().tempLevelId, 2);
        game.engine->Step(kFrame);
        EXPECT_EQ(game.scene(), "LoadScene");
        EXPECT_NE(game.FramesUntil("Level2"), -1);
    }
}

TEST(LevelEndPanels, WithoutBrawnsNoSceneLoadsAndTheStaminaPanelIsAsked) {
    struct Case {
        const char* type;
        bool next;  // Next instead of Restart
    };
    const Case cases[] = {
        {"WinPanel", true}, {"WinPanel", false}, {"LostPanel", false}, {"PausePanel", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.next ? " Next" : " Restart"));
        LevelEndGame game(3, 3, 0, c.type);
        const int tempLevel = game.progress().tempLevelId;
        Button* button = c.next ? dynamic_cast<WinPanel*>(game.panel)->nextBtn.get() : RestartBtn(game.panel);
        game.Tap(button);
        game.Run(1.0f);
        EXPECT_EQ(game.scene(), "Level3");
        EXPECT_EQ(game.progress().Brawns(), 0);
        EXPECT_EQ(game.progress().tempLevelId, tempLevel);
        EXPECT_TRUE(game.StaminaPanelAsked());
        // The panel stays under the stamina panel, and the level runs behind them.
        EXPECT_NE(game.ui().Find(c.type), nullptr);
        EXPECT_FLOAT_EQ(game.engine->time().timeScale, 1.0f);
    }
}

TEST(LevelEndPanels, HomeLeadsToTheMenu) {
    struct Case {
        const char* type;
        const char* firstScene;  // the scene loaded right away
        bool closesItself;
    };
    const Case cases[] = {
        {"WinPanel", "LoadHomeScene", false},
        {"PausePanel", "LoadHomeScene", false},
        {"LostPanel", "MainMenu", true},  // directly, without the loading scene
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        LevelEndGame game(2, 5, 3, c.type);
        game.Tap(HomeBtn(game.panel));
        EXPECT_FLOAT_EQ(game.engine->time().timeScale, 1.0f);
        EXPECT_EQ(game.progress().Brawns(), 3) << "home costs no brawn";
        game.engine->Step(kFrame);
        EXPECT_EQ(game.scene(), c.firstScene);
        if (c.closesItself) {
            game.Run(1.0f);
            EXPECT_EQ(game.ui().Find(c.type), nullptr);
        }
        EXPECT_NE(game.FramesUntil("MainMenu"), -1);
    }
}

TEST(PausePanel, FreezesTheLevelUntilResumeHasClosedIt) {
    LevelEndGame game(2, 2, 3, "PausePanel");
    auto* pause = dynamic_cast<PausePanel*>(game.panel);
    ASSERT_NE(pause, nullptr);
    EXPECT_FLOAT_EQ(game.engine->time().timeScale, 0.0f);
    const float frozenAt = game.engine->time().time;
    game.Run(1.0f);
    EXPECT_FLOAT_EQ(game.engine->time().time, frozenAt);
    EXPECT_TRUE(pause->gameObject().activeSelf());

    game.Tap(pause->resumeBtn.get());
    EXPECT_FLOAT_EQ(game.engine->time().timeScale, 1.0f);
    game.Run(1.0f);  // the game-time fade-out completes only because the game runs again
    EXPECT_EQ(game.ui().Find("PausePanel"), nullptr);
    EXPECT_FLOAT_EQ(game.engine->time().timeScale, 1.0f);
    EXPECT_EQ(game.scene(), "Level2");
}

}  // namespace
}  // namespace vm
