// Level selection on the real template: the lock state from the unlocked levels, the brawn a start
// costs and the way to the level through the loading scene, the stamina panel without brawns, the
// locks that lead to the unlock offer and the pages that wrap.
#include "shell/menu/LevelPanel.h"

#include "platform/ui/Widgets.h"
#include "tests/shell/menu/MenuGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm {
namespace {

using test::kFrame;
using test::MenuGame;

/// The menu with `levels` unlocked and `brawns` left, and the level panel open.
struct LevelGame : MenuGame {
    LevelGame(int levels, int brawns) {
        EnterMenu();
        progress().SetLevels(levels);
        progress().SetBrawns(brawns);
        panel = dynamic_cast<LevelPanel*>(Open("LevelPanel"));
    }

    Button* LevelButton(std::size_t i) { return panel->levelButtons.at(i)->GetComponent<Button>(); }
    GameObject& Lock(std::size_t i) {
        return panel->levelButtons.at(i)->transform().GetChild(LevelPanel::kLockChild)->gameObject();
    }
    /// Which buttons take clicks, and which locks show, in level order.
    std::vector<bool> Clickable() {
        std::vector<bool> out;
        for (std::size_t i = 0; i < panel->levelButtons.size(); ++i) {
            const bool interactable = LevelButton(i)->IsInteractable();
            EXPECT_EQ(Lock(i).activeSelf(), !interactable)
                << "level " << i + 1 << ": lock and button disagree";
            out.push_back(interactable);
        }
        return out;
    }
    std::vector<bool> PagesShown() {
        std::vector<bool> out;
        for (const Ref<GameObject>& p : panel->pages) out.push_back(p->activeSelf());
        return out;
    }

    LevelPanel* panel = nullptr;
};

std::vector<bool> FirstOpen(int open) {
    std::vector<bool> out(9, false);
    for (int i = 0; i < open && i < 9; ++i) out[static_cast<std::size_t>(i)] = true;
    return out;
}

TEST(LevelPanel, TheUnlockedLevelsAreClickableAndTheOthersLocked) {
    struct Case {
        int levels;
        int clickable;
    };
    const Case cases[] = {
        {1, 1},            // a fresh game
        {4, 4},  {10, 9},  // all nine won: one more than there are buttons
        {0, 0},            // a store from before the first start (or edited by hand)
        {-3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("levels " + std::to_string(c.levels));
        LevelGame game(c.levels, 5);
        ASSERT_NE(game.panel, nullptr);
        ASSERT_EQ(game.panel->levelButtons.size(), 9u);
        EXPECT_EQ(game.Clickable(), FirstOpen(c.clickable));
    }
}

TEST(LevelPanel, EachLevelButtonStartsItsOwnLevelForOneBrawn) {
    for (std::size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE("button " + std::to_string(i));
        LevelGame game(10, 9);
        ASSERT_NE(game.panel, nullptr);
        if (i >= 6) MenuGame::Click(game.panel->nextBtn.get());  // levels 7 to 9 are on the second page
        const std::size_t sounds = game.ButtonSounds();
        MenuGame::Click(game.LevelButton(i));
        EXPECT_EQ(game.progress().tempLevelId, static_cast<int>(i) + 1);
        EXPECT_EQ(game.progress().Brawns(), 8);
        EXPECT_EQ(game.ButtonSounds(), sounds + 1);
        // The panel stays until the loading scene closes it; a second tap meanwhile does nothing.
        MenuGame::Click(game.LevelButton(i));
        game.engine->Step(kFrame);
        MenuGame::Click(game.LevelButton(i));
        EXPECT_EQ(game.progress().Brawns(), 8);
        EXPECT_EQ(game.engine->store().GetInt("VelmoraBrawns"), 8);
        EXPECT_EQ(game.ButtonSounds(), sounds + 1);
        EXPECT_EQ(game.scene(), "LoadScene");
        if (i != 8) continue;
        EXPECT_NE(game.FramesUntil("Level9"), -1);
        EXPECT_EQ(game.ui().Find("LevelPanel"), nullptr) << "the loading scene closes the level panel";
    }
}

TEST(LevelPanel, WithoutBrawnsALevelOpensTheStaminaPanelAndStartsNothing) {
    LevelGame game(3, 0);
    ASSERT_NE(game.panel, nullptr);
    game.progress().tempLevelId = 7;
    const std::size_t sounds = game.ButtonSounds();
    MenuGame::Click(game.LevelButton(1));
    game.Run(0.5f);
    EXPECT_EQ(game.scene(), "MainMenu");
    EXPECT_EQ(game.progress().tempLevelId, 7);
    EXPECT_EQ(game.progress().Brawns(), 0);
    EXPECT_EQ(game.PanelState("BrawnPanel"), "open");
    EXPECT_EQ(game.PanelState("LevelPanel"), "open");
    EXPECT_EQ(game.ButtonSounds(), sounds);
}

TEST(LevelPanel, ALevelWithoutASceneCostsNothing) {
    LevelGame game(10, 4);
    ASSERT_NE(game.panel, nullptr);
    game.panel->GetClickLevelID(12);
    game.Run(0.2f);
    EXPECT_EQ(game.progress().Brawns(), 4);
    EXPECT_EQ(game.progress().tempLevelId, 1);
    EXPECT_EQ(game.scene(), "MainMenu");
    EXPECT_TRUE(game.engine->log().Contains("no scene Level12"));
}

TEST(LevelPanel, TappingALockedLevelReachesTheUnlockOffer) {
    LevelGame game(1, 5);
    ASSERT_NE(game.panel, nullptr);
    const TapResult tap = game.Tap(*game.panel->levelButtons[1]);
    EXPECT_EQ(tap.clicked.get(), &game.Lock(1));
    game.Run(0.5f);
    EXPECT_EQ(game.PanelState("UnlockPanel"), "open");
    EXPECT_EQ(game.progress().Brawns(), 5);
    EXPECT_EQ(game.scene(), "MainMenu");
}

TEST(LevelPanel, PagesWrapAroundBothWays) {
    LevelGame game(1, 5);
    ASSERT_NE(game.panel, nullptr);
    ASSERT_EQ(game.panel->pages.size(), 2u);
    EXPECT_EQ(game.PagesShown(), (std::vector<bool>{true, false}));

    std::size_t mark = game.callCount();
    MenuGame::Click(game.panel->prevBtn.get());
    EXPECT_EQ(game.PagesShown(), (std::vector<bool>{false, true})) << "before the first page comes the last";
    EXPECT_TRUE(game.Sent("ADShowNative 101", mark));
    MenuGame::Click(game.panel->nextBtn.get());
    EXPECT_EQ(game.PagesShown(), (std::vector<bool>{true, false})) << "after the last page comes the first";
    MenuGame::Click(game.panel->nextBtn.get());
    EXPECT_EQ(game.PagesShown(), (std::vector<bool>{false, true}));
    // Levels 7 to 9 are on the second page, where a finger can reach them.
    game.engine->Step(kFrame);
    EXPECT_TRUE(game.Tap(*game.panel->levelButtons[8]).reachedTarget);
}

TEST(LevelPanel, OpensWithTheLevelAdAndClosesWithTheHomeAd) {
    MenuGame game;
    game.EnterMenu();
    std::size_t mark = game.callCount();
    auto* panel = dynamic_cast<LevelPanel*>(game.Open("LevelPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(game.Sent("ADShowNative 105", mark));
    mark = game.callCount();
    const std::size_t sounds = game.ButtonSounds();
    MenuGame::Click(panel->closeBtn.get());
    EXPECT_TRUE(game.Sent("ADShowNative 106", mark));
    game.Run(0.6f);
    EXPECT_EQ(game.PanelState("LevelPanel"), "absent");
    EXPECT_EQ(game.ButtonSounds(), sounds) << "closing the level panel makes no sound";
}

}  // namespace
}  // namespace vm
