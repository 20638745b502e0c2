// The loading scenes: the level (or the menu) opens when the bar is full, 0.5 + 1 + 2 x loadSpeed
// seconds after the scene starts, the panels left open are closed first, and leaving a scene right
// after arriving still loads.
#include "shell/scenes/LoadScene.h"

#include "gameplay/hud/GamePanel.h"
#include "shell/progress/BrawnManager.h"
#include "shell/scenes/LoadPanel.h"
#include "tests/shell/scenes/SceneFlowGame.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::kFrame;
using test::SceneFlowGame;

void ChooseLevel(SceneFlowGame& game, int level) {
    game.engine->MakeCurrent();
    BrawnManager::Instance().tempLevelId = level;
}

TEST(LoadScene, OpensTheChosenLevelOrTheMenuWhenTheBarIsFull) {
    struct Case {
        const char* loading;
        int level;
        float loadSpeed;  // < 0: the template's
        const char* arrival;
        float seconds;  // after the loading scene's controller started
    };
    const Case cases[] = {
        {"LoadScene", 3, -1, "Level3", 3.5f},
        {"LoadScene", 9, -1, "Level9", 3.5f},
        {"LoadHomeScene", 3, -1, "MainMenu", 3.5f},
        {"LoadScene", 1, 0.25f, "Level1", 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loading + std::string(" -> ") + c.arrival);
        SceneFlowGame game;
        game.Enter("MainMenu");
        ChooseLevel(game, c.level);
        game.Enter(c.loading);
        game.engine->Step(kFrame);  // the controller starts
        auto* panel = game.ui().GetPanel<LoadPanel>();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->gameObject().activeSelf());
        if (c.loadSpeed >= 0) panel->loadSpeed = c.loadSpeed;  // read when the bar starts moving
        const std::size_t mark = game.callCount();

        const int due = static_cast<int>(c.seconds * 60 + 0.5f);
        int frames = 0;
        for (; frames < due + 60 && game.scene() != c.arrival; ++frames) {
            if (frames == due - 6) {  // 0.1 s early
                EXPECT_EQ(game.scene(), c.loading);
                EXPECT_FALSE(game.Sent("ADShowNative 144", mark)) << "the loading ad ended early";
            }
            game.engine->Step(kFrame);
        }
        // Float clocks may put the full bar a frame either side of the exact time.
        EXPECT_GE(frames, due - 1);
        EXPECT_LE(frames, due + 2);
        EXPECT_EQ(game.scene(), c.arrival);
        EXPECT_TRUE(game.Sent("ADShowNative 144", mark)) << "the loading ad is not ended";
        game.Run(0.6f);  // the panel fades out
        EXPECT_EQ(game.ui().Find("LoadPanel"), nullptr);
    }
}

TEST(LoadScene, ClosesThePanelsLeftOpenInOrderBeforeLoading) {
    const std::vector<std::string> closed = {"WinPanel", "PausePanel", "MainPanel", "LevelPanel",
                                             "GamePanel"};
    for (const char* loading : {"LoadScene", "LoadHomeScene"}) {
        SCOPED_TRACE(loading);
        SceneFlowGame game;
        game.Enter("Level2");
        game.Run(0.1f);
        std::vector<Ref<GameObject>> left;
        // Opened in the reverse order, so that the closing order is the scene's own.
        for (auto it = closed.rbegin(); it != closed.rend(); ++it)
            left.push_back(&game.OpenStandIn(*it).gameObject());
        Ref<GameObject> other = &game.OpenStandIn("TipsPanel").gameObject();  // not one of the scene's
        const std::size_t mark = game.engine->log().Written();

        game.Enter(loading);
        game.Run(0.6f);
        for (const std::string& type : closed) EXPECT_EQ(game.ui().Find(type), nullptr) << type;
        for (const Ref<GameObject>& o : left) EXPECT_FALSE(o) << "a closed panel is still alive";
        EXPECT_TRUE(other);
        EXPECT_NE(game.ui().Find("TipsPanel"), nullptr);
        std::vector<std::string> removed;
        for (const std::string& line : game.engine->log().Since(mark))
            if (const std::string tag = "删除面板 "; line.starts_with(tag))
                removed.push_back(line.substr(tag.size()));
        // The level's own opening message goes first, as the level is left; then the scene's list.
        std::vector<std::string> expected{"MsgPanel"};
        expected.insert(expected.end(), closed.begin(), closed.end());
        EXPECT_EQ(removed, expected);
    }
}

TEST(LoadScene, PanelsOfALevelAreGoneWhenTheNextSceneStarts) {
    SceneFlowGame game;
    game.Enter("Level4");
    game.Run(1);
    Ref<GameObject> win = &game.OpenStandIn("WinPanel").gameObject();
    Ref<GameObject> hud = &game.OpenStandIn("GamePanel").gameObject();
    game.engine->time().timeScale = 0;  // the win panel pauses the level
    ChooseLevel(game, 5);

    game.Enter("LoadScene");
    ASSERT_GT(game.FramesUntil("Level5"), 0);
    EXPECT_FALSE(win);
    EXPECT_FALSE(hud);
    EXPECT_EQ(game.ui().Find("WinPanel"), nullptr);
    // The HUD registered now is the one the new level opened for itself.
    EXPECT_NE(dynamic_cast<GamePanel*>(game.ui().Find("GamePanel")), nullptr);
}

TEST(LoadScene, LeavingASceneRightAfterArrivingStillLoads) {
    // The loading panel that brought the game here is still fading out when the next loading
    // scene wants one.
    struct Case {
        const char* first;
        const char* loading;
        const char* arrival;
    };
    const Case cases[] = {
        {"LoadScene", "LoadHomeScene", "MainMenu"},
        {"LoadHomeScene", "LoadScene", "Level6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + std::string(" then ") + c.loading);
        SceneFlowGame game;
        game.Enter("MainMenu");
        ChooseLevel(game, 6);
        game.Enter(c.first);
        ASSERT_GT(game.FramesUntil(c.first == std::string("LoadScene") ? "Level6" : "MainMenu"), 0);
        ASSERT_NE(game.ui().Find("LoadPanel"), nullptr) << "the case needs the old panel still closing";

        game.Enter(c.loading);
        const int frames = game.FramesUntil(c.arrival);
        EXPECT_GE(frames, 209);
        EXPECT_LE(frames, 213);
        game.Run(0.6f);
        EXPECT_EQ(game.ui().Find("LoadPanel"), nullptr);
    }
}

}  // namespace
}  // namespace vm
