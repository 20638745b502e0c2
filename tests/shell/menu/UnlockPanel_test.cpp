// The video unlock of the next level: a watched video unlocks it and the open level panel shows it
// clickable at once; a failed one changes nothing and leaves the offer open.
#include "shell/menu/UnlockPanel.h"

#include "platform/ui/Widgets.h"
#include "shell/menu/LevelPanel.h"
#include "tests/shell/menu/MenuGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm {
namespace {

using test::MenuGame;

/// The menu with `levels` unlocked, the level panel open and the unlock offer over it.
struct UnlockGame : MenuGame {
    // The level count is set before either panel opens, and the offer opens last so that it lies
    // over the levels. Each cast gives null when Open returns another type or nothing, so the
    // tests assert both pointers before they use them.
    explicit UnlockGame(int levels) {
        EnterMenu();
        progress().SetLevels(levels);
        levelPanel = dynamic_cast<LevelPanel*>(Open("LevelPanel"));
        unlock = dynamic_cast<UnlockPanel*>(Open("UnlockPanel"));
    }
    // Levels count from 1 while the buttons count from 0, so Clickable(4) reads index 3. at()
    // throws for a level without a button, and also for 0, which wraps to a huge index.
    bool Clickable(std::size_t level) {
        return levelPanel->levelButtons.at(level - 1)->GetComponent<Button>()->IsInteractable();
    }

    LevelPanel* levelPanel = nullptr;
    UnlockPanel* unlock = nullptr;
};

TEST(UnlockPanel, AWatchedVideoUnlocksTheNextLevelAtOnce) {
    UnlockGame game(3);
    ASSERT_TRUE(game.levelPanel && game.unlock);
    EXPECT_FALSE(game.Clickable(4));
    // Both counts are taken before the click, so whatever opening the menu and the panels caused
    // does not enter the comparisons below.
    const std::size_t mark = game.callCount();
    const std::size_t sounds = game.ButtonSounds();
    MenuGame::Click(game.unlock->unLockBtn.get());
    EXPECT_EQ(game.ButtonSounds(), sounds + 1);
    EXPECT_EQ(game.VideoRequestsSince(mark, "unLock"), 1u);

    // Answer plays the native side: here "callMsg" reports a watched video and "callFail" a failed
    // one. Until it arrives the click has only sent the request.
    game.Answer("callMsg", "1");
    EXPECT_EQ(game.progress().Levels(), 4);
    // Levels() may be served from the manager's cache, so the store is read as well to see that
    // the unlock was written through.
    EXPECT_EQ(game.engine->store().GetInt("VelmoraLevels"), 4);
    EXPECT_TRUE(game.Clickable(4)) << "the level panel did not show the unlock without reopening";
    EXPECT_FALSE(game.Clickable(5));
    EXPECT_EQ(game.AlertsSince(mark),
              (std::vector<std::string>{"Congratulations on successfully unlocking the next level!"}));
    game.Run(0.6f);
    EXPECT_EQ(game.PanelState("UnlockPanel"), "absent");
    EXPECT_EQ(game.PanelState("LevelPanel"), "open");
}

TEST(UnlockPanel, AFailedVideoChangesNothingAndStaysOpen) {
    UnlockGame game(2);
    ASSERT_TRUE(game.levelPanel && game.unlock);
    const std::size_t mark = game.callCount();
    MenuGame::Click(game.unlock->unLockBtn.get());
    game.Answer("callFail", "closed early");
    EXPECT_EQ(game.progress().Levels(), 2);
    EXPECT_FALSE(game.Clickable(3));
    EXPECT_EQ(game.AlertsSince(mark), (std::vector<std::string>{"Unlock level failed!"}));
    // The same wait after which a successful unlock has removed the panel, so a close begun by the
    // failure would show here.
    game.Run(0.6f);
    EXPECT_EQ(game.PanelState("UnlockPanel"), "open");
}

TEST(UnlockPanel, ToastsSpeakTheDevicesLanguage) {
    MenuGame game("zh-CN");
    game.EnterMenu();
    game.progress().SetLevels(1);
    auto* unlock = dynamic_cast<UnlockPanel*>(game.Open("UnlockPanel"));
    ASSERT_NE(unlock, nullptr);
    const std::size_t mark = game.callCount();
    // The second call goes through the same pointer, so the offer has to survive the failed first
    // answer.
    unlock->UnLockLevel();
    game.Answer("callFail", "x");
    unlock->UnLockLevel();
    game.Answer("callMsg", "ok");
    EXPECT_EQ(game.AlertsSince(mark), (std::vector<std::string>{"解锁关卡失败!", "恭喜成功解锁下一关卡!"}));
}

TEST(UnlockPanel, AVideoWatchedToTheEndUnlocksEvenIfTheOfferWasClosed) {
    UnlockGame game(1);
    ASSERT_TRUE(game.levelPanel && game.unlock);
    MenuGame::Click(game.unlock->unLockBtn.get());
    MenuGame::Click(game.unlock->closeBtn.get());
    game.Run(0.6f);
    ASSERT_EQ(game.PanelState("UnlockPanel"), "absent");
    // The answer comes when the offer is already gone, so the unlock and the refresh of level 2
    // cannot depend on that panel still being there.
    game.Answer("callMsg", "1");
    EXPECT_EQ(game.progress().Levels(), 2);
    EXPECT_TRUE(game.Clickable(2));
}

}  // namespace
}  // namespace vm
