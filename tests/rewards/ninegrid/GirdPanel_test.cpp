// The nine-grid: the free draws of each opening and when they are offered, the video draw and its
// failure, the whole grid's prizes, the pictures of drawn prizes on opening, prize ids outside the
// grid and stored box values that make no sense.
#include "rewards/ninegrid/GirdPanel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "rewards/ninegrid/GirdItem.h"
#include "shell/ui/TipsPanel.h"
#include "tests/shell/menu/MenuGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vm {
namespace {

using test::MenuGame;

/// The menu with no coins or brawns, `drawn` prizes stored as drawn, and the grid opened.
struct GridGame : MenuGame {
    // Store writes come before OpenGrid, because the tests expect the panel to reflect the values
    // present when it opens. `setup` runs after the `drawn` loop, so it can overwrite those
    // entries. Zeroing the balances lets a test compare them directly with the prizes paid.
    explicit GridGame(std::vector<int> drawn = {}, std::function<void(KeyValueStore&)> setup = {}) {
        menu = EnterMenu();
        progress().SetCoins(0);
        progress().SetBrawns(0);
        for (int id : drawn) engine->store().SetInt(GirdPanel::BoxKey(id), 1);
        if (setup) setup(engine->store());
        OpenGrid();
    }
    // Opens the grid the way a player does, through the menu's button, then runs 0.7 s. `panel`
    // ends up null if no GirdPanel is found, so the tests assert on it before using it.
    void OpenGrid() {
        Click(menu->girdBtn.get());
        Run(0.7f);
        panel = dynamic_cast<GirdPanel*>(ui().Find("GirdPanel"));
    }
    void Reopen() {
        ui().HidePanel("GirdPanel");
        Run(0.7f);
        OpenGrid();
    }
    /// Confirms the prize notice so the grid is in front again.
    void Confirm() {
        // With no notice up, this just lets the time pass, so a test can call it after a draw that
        // should pay nothing.
        if (auto* tips = dynamic_cast<TipsPanel*>(ui().Find("TipsPanel"))) Click(tips->getBtn.get());
        Run(0.7f);
    }
    // A null reference counts as not shown, so a missing button fails an EXPECT_TRUE instead of
    // crashing the test.
    bool Shown(const Ref<Button>& b) const { return b && b->gameObject().activeSelf(); }
    // Indexes Items without a bounds check: `id` must lie in 0 to kBoxes - 1.
    bool Covered(int id) const { return panel->Items[id]->box->activeSelf(); }
    // Counts from the store and not from the panel, so it proves that a draw was saved. A box
    // counts when its value is exactly 1; a stored 5 or -1 adds nothing.
    int Drawn() {
        int n = 0;
        for (int id = 0; id < GirdPanel::kBoxes; ++id)
            n += engine->store().GetInt(GirdPanel::BoxKey(id)) == 1;
        return n;
    }

    MainPanel* menu = nullptr;
    GirdPanel* panel = nullptr;
};

// Follows one opening from two free draws to none: the free button survives the first draw and
// gives way to the video button after the second.
TEST(GirdPanel, TwoFreeDrawsPerOpeningThenTheVideoButton) {
    GridGame game;
    ASSERT_NE(game.panel, nullptr);
    EXPECT_TRUE(game.Shown(game.panel->freeBtn));
    EXPECT_FALSE(game.Shown(game.panel->openBtn));
    game.panel->DrawBox();
    game.Confirm();
    EXPECT_EQ(game.Drawn(), 1);
    EXPECT_TRUE(game.Shown(game.panel->freeBtn));
    game.panel->DrawBox();
    game.Confirm();
    EXPECT_EQ(game.Drawn(), 2);
    EXPECT_FALSE(game.Shown(game.panel->freeBtn));
    EXPECT_TRUE(game.Shown(game.panel->openBtn));
    // A third free draw (a second tap before the button went) draws nothing.
    game.panel->DrawBox();
    game.Confirm();
    EXPECT_EQ(game.Drawn(), 2);
    // The test does not fix which boxes the draws pick, so it takes them from the store and checks
    // that the uncovered boxes are exactly the stored ones.
    for (int id = 0; id < GirdPanel::kBoxes; ++id) {
        const bool drawn = game.engine->store().GetInt(GirdPanel::BoxKey(id)) == 1;
        EXPECT_EQ(game.Covered(id), !drawn) << "box " << id;
    }
}

// Pins the limit for free draws: with one prize drawn, 9 - 1 = 8 boxes are covered and the free
// button shows; with two drawn, 7 are left and the video button takes its place.
TEST(GirdPanel, WhatAnOpeningOffersDependsOnTheBoxesStillCovered) {
    struct Case {
        std::vector<int> drawn;
        bool free;
        int freeDraws;  // draws the free button grants in this opening
    };
    const Case cases[] = {
        {{}, true, 2},
        {{4}, true, 2},      // eight covered: two more free draws
        {{0, 5}, false, 0},  // seven covered: only the video
        {{0, 1, 2, 3, 4, 5, 6, 7}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.drawn.size()) + " drawn before opening");
        GridGame game(c.drawn);
        ASSERT_NE(game.panel, nullptr);
        EXPECT_EQ(game.Shown(game.panel->freeBtn), c.free);
        EXPECT_EQ(game.Shown(game.panel->openBtn), !c.free);
        // `dwIds` holds the ids still to be drawn, so the four cases expect 9, 8, 7 and 1 entries.
        EXPECT_EQ(game.panel->dwIds.size(), static_cast<std::size_t>(GirdPanel::kBoxes) - c.drawn.size());
        if (!c.free) continue;
        // Three attempts against a grant of two, so the last must be ignored: the case with box 4
        // already drawn ends at 1 + 2 = 3.
        for (int i = 0; i < 3; ++i) {
            game.panel->DrawBox();
            game.Confirm();
        }
        EXPECT_EQ(game.Drawn(), static_cast<int>(c.drawn.size()) + c.freeDraws);
    }
}

// Empties the grid with 2 free and 7 video draws. The totals are read after all nine, so the order
// in which the prizes come out does not matter.
TEST(GirdPanel, TheWholeGridPays3000CoinsAnd10BrawnsThenOnlyAlerts) {
    GridGame game;
    ASSERT_NE(game.panel, nullptr);
    for (int i = 0; i < 2; ++i) {
        game.panel->DrawBox();
        game.Confirm();
    }
    // AdDrawBox by itself is not enough: the prize comes once the video's "callMsg" answer
    // arrives, so the answer has to follow the request.
    for (int i = 0; i < 7; ++i) {
        game.panel->AdDrawBox();
        game.Answer("callMsg", "1");
        game.Confirm();
    }
    EXPECT_EQ(game.Drawn(), 9);
    EXPECT_TRUE(game.panel->dwIds.empty());
    EXPECT_EQ(game.progress().Coins(), 3000);
    EXPECT_EQ(game.progress().Brawns(), 10);
    // The label on the menu behind the grid must follow the balance too, not just the stored
    // progress.
    EXPECT_EQ(game.menu->coins->text, "3000");

    // Alerts are counted from this mark. Both ways of drawing, by video and free, are tried on the
    // empty grid, and the list must hold the same message twice.
    const std::size_t mark = game.callCount();
    game.panel->AdDrawBox();
    game.Answer("callMsg", "1");
    game.panel->DrawBox();
    game.Run(0.7f);
    const std::string all = "Congratulations on receiving all the Nine Palaces rewards!";
    EXPECT_EQ(game.AlertsSince(mark), (std::vector<std::string>{all, all}));
    EXPECT_EQ(game.progress().Coins(), 3000);
    EXPECT_EQ(game.progress().Brawns(), 10);
    EXPECT_EQ(game.PanelState("TipsPanel"), "absent");
}

// Two drawn prizes leave seven boxes, the state in which the video draw is on offer. The 2
// expected at the end are those same two, so the failed video added none.
TEST(GirdPanel, AFailedVideoAlertsAndDrawsNothing) {
    GridGame game({0, 1});
    ASSERT_NE(game.panel, nullptr);
    const std::size_t mark = game.callCount();
    game.panel->AdDrawBox();
    EXPECT_EQ(game.VideoRequestsSince(mark, "GirdDraw"), 1u);
    game.Answer("callFail", "closed");
    EXPECT_EQ(game.AlertsSince(mark), (std::vector<std::string>{"Failed to draw lottery!"}));
    EXPECT_EQ(game.Drawn(), 2);
    EXPECT_EQ(game.progress().Coins(), 0);
}

TEST(GirdPanel, DrawnPrizesShowAtFullSizeWhenThePanelOpens) {
    GridGame game({2, 7});
    ASSERT_NE(game.panel, nullptr);
    // Together with the wait in OpenGrid, 1.8 s pass before the scales are read, so they are
    // compared after the opening has had time to settle.
    game.Run(0.5f);
    game.Run(0.6f);
    for (int id = 0; id < GirdPanel::kBoxes; ++id) {
        SCOPED_TRACE("box " + std::to_string(id));
        const bool drawn = id == 2 || id == 7;
        EXPECT_EQ(game.Covered(id), !drawn);
        // A covered box keeps its picture at scale 0, so the picture takes up no space until the
        // prize is drawn.
        EXPECT_FLOAT_EQ(game.panel->imgs[id]->transform().localScale.x, drawn ? 1.0f : 0.0f);
    }
    // The brawn prize shows the brawn picture, the coin prize the coin picture.
    EXPECT_EQ(game.panel->imgs[7]->reward->sprite.name, game.panel->sprites[1].name);
    EXPECT_EQ(game.panel->imgs[2]->reward->sprite.name, game.panel->sprites[0].name);
}

TEST(GirdPanel, APrizeIdOutsideTheGridGrantsNothing) {
    GridGame game;
    ASSERT_NE(game.panel, nullptr);
    // -1 and 9 sit just outside the valid ids 0 to 8, and 100 lies far beyond. Calling OnDraw
    // directly bypasses the choice of a box, which is how such an id can get in.
    for (int id : {-1, 9, 100}) {
        SCOPED_TRACE(id);
        game.panel->OnDraw(id);
        game.Confirm();
        EXPECT_EQ(game.progress().Coins(), 0);
        // HasKey also catches a stored zero, which a check of the value could miss.
        EXPECT_FALSE(game.engine->store().HasKey(GirdPanel::BoxKey(id)));
    }
    EXPECT_EQ(game.panel->dwIds.size(), 9u);
}

// Boxes 3 and 4 get values that are neither 0 nor 1, while box 6 gets a proper 1 for comparison.
// Only box 6 may drop out of the ids left to draw.
TEST(GirdPanel, AStoredBoxValueOtherThanZeroOrOneCountsAsCovered) {
    GridGame game({}, [](KeyValueStore& s) {
        s.SetInt(GirdPanel::BoxKey(3), 5);
        s.SetInt(GirdPanel::BoxKey(4), -1);
        s.SetInt(GirdPanel::BoxKey(6), 1);
    });
    ASSERT_NE(game.panel, nullptr);
    EXPECT_EQ(game.panel->dwIds, (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 8}));
    EXPECT_TRUE(game.Covered(3));
    EXPECT_TRUE(game.Covered(4));
    EXPECT_FALSE(game.Covered(6));
    EXPECT_TRUE(game.engine->log().Contains("GirdBox3 holds 5; read as covered"));
    // Drawing it pays its prize once and stores it properly.
    game.panel->OnDraw(3);
    game.Confirm();
    // Prize 3 pays 2 brawns, and the stored 5 must become 1, so that the next opening reads the
    // box as drawn.
    EXPECT_EQ(game.progress().Brawns(), 2);
    EXPECT_EQ(game.engine->store().GetInt(GirdPanel::BoxKey(3)), 1);
}

}  // namespace
}  // namespace vm
