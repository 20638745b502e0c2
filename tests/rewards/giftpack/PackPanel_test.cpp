// The gift pack: claimed once by video, its three items owned (a worn one stays worn), the claim
// button gone on every later opening; a failed video changes nothing.
#include "rewards/giftpack/PackPanel.h"

#include "platform/core/GameObject.h"
#include "platform/store/KeyValueStore.h"
#include "rewards/shop/WardrobeKeys.h"
#include "tests/shell/menu/MenuGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vm {
namespace {

using test::MenuGame;

// Goes through the menu to the opened pack as a player would. `panel` stays null if the pack
// didn't open, so tests assert on it before using it.
struct PackGame : MenuGame {
    explicit PackGame(std::function<void(KeyValueStore&)> setup = {}) {
        menu = EnterMenu();
        // Runs between entering the menu and opening the pack, so the panel meets the prepared
        // store when it opens.
        if (setup) setup(engine->store());
        OpenPack();
    }
    // Also used for reopening, so the panel is looked up afresh each time; a pointer from an
    // earlier opening may no longer be valid. The 0.7 seconds give the opening time to finish.
    void OpenPack() {
        MenuGame::Click(menu->packBtn.get());
        Run(0.7f);
        panel = dynamic_cast<PackPanel*>(ui().Find("PackPanel"));
    }
    // Reads the button's own active flag, without regard to its parents.
    bool ClaimShown() const { return panel->getPackBtn->gameObject().activeSelf(); }
    int Owned(WardrobeKind kind, int id) { return engine->store().GetInt(OwnershipKey(kind, id)); }

    MainPanel* menu = nullptr;
    PackPanel* panel = nullptr;
};

TEST(PackPanel, AWatchedVideoGrantsTheThreeItemsOnceAndTheButtonStaysGone) {
    PackGame game;
    ASSERT_NE(game.panel, nullptr);
    EXPECT_TRUE(game.ClaimShown());
    // Remembers how many native calls were made so far, so that the count below covers only the
    // click.
    const std::size_t mark = game.callCount();
    MenuGame::Click(game.panel->getPackBtn.get());
    EXPECT_EQ(game.VideoRequestsSince(mark, "GetPackItem"), 1u);
    // The native side's reply to the video request. The items, the stored state and the hidden
    // button are all checked right after it, without a frame in between.
    game.Answer("callMsg", "1");
    EXPECT_EQ(game.Owned(WardrobeKind::Hat, 5), kItemOwned);
    EXPECT_EQ(game.Owned(WardrobeKind::Glasses, 3), kItemOwned);
    EXPECT_EQ(game.Owned(WardrobeKind::Wear, 4), kItemOwned);
    EXPECT_EQ(game.engine->store().GetInt("VelmoraPackGetState"), 1);
    EXPECT_FALSE(game.ClaimShown());
    game.Run(0.7f);
    EXPECT_EQ(game.PanelState("TipsPanel"), "open");

    // Both panels are closed, and given time to go, before the menu's button is clicked again. The
    // second opening then has to read the claim back from the store.
    game.ui().HidePanel("TipsPanel");
    game.ui().HidePanel("PackPanel");
    game.Run(0.7f);
    game.OpenPack();
    ASSERT_NE(game.panel, nullptr);
    EXPECT_FALSE(game.ClaimShown());
}

TEST(PackPanel, AWornItemStaysWorn) {
    PackGame game([](KeyValueStore& s) {
        // Worn means two entries that must agree: the item's state and the kind's selection. A
        // grant that simply wrote kItemOwned would break the pair, so both are checked afterwards.
        s.SetInt(OwnershipKey(WardrobeKind::Glasses, 3), kItemInUse);
        s.SetInt(SelectionKey(WardrobeKind::Glasses), 3);
    });
    ASSERT_NE(game.panel, nullptr);
    game.panel->GetPackReward();
    game.Answer("callMsg", "1");
    EXPECT_EQ(game.Owned(WardrobeKind::Glasses, 3), kItemInUse);
    EXPECT_EQ(game.engine->store().GetInt(SelectionKey(WardrobeKind::Glasses)), 3);
    EXPECT_EQ(game.Owned(WardrobeKind::Hat, 5), kItemOwned);
}

// A failed video must leave all three traces of a claim untouched: the item's state, the stored
// claim flag and the button. The player gets exactly one alert.
TEST(PackPanel, AFailedVideoAlertsAndLeavesThePackUnclaimed) {
    PackGame game;
    ASSERT_NE(game.panel, nullptr);
    const std::size_t mark = game.callCount();
    game.panel->GetPackReward();
    game.Answer("callFail", "closed");
    EXPECT_EQ(game.AlertsSince(mark), (std::vector<std::string>{"Failed to obtain Package!"}));
    EXPECT_EQ(game.Owned(WardrobeKind::Wear, 4), kItemLocked);
    EXPECT_EQ(game.engine->store().GetInt("VelmoraPackGetState"), 0);
    EXPECT_TRUE(game.ClaimShown());
}

// The values sit on both sides of the limit, so the rule is "above zero" and not "equal to 1": 7
// hides the button like 1, and -3 shows it like 0.
TEST(PackPanel, TheClaimButtonShowsExactlyWhileTheStoredStateIsNotAboveZero) {
    for (const int stored : {-3, 0, 1, 7}) {
        SCOPED_TRACE(stored);
        PackGame game([stored](KeyValueStore& s) { s.SetInt("VelmoraPackGetState", stored); });
        ASSERT_NE(game.panel, nullptr);
        EXPECT_EQ(game.ClaimShown(), stored <= 0);
    }
}

}  // namespace
}  // namespace vm
