// The two top-up offers: a watched video grants its amount once, refreshes the menu's label,
// closes the offer and toasts; a failed one toasts and stays; declining grants nothing; a level
// end without brawns leads here and the grant lets the player go on.
#include "shell/menu/BrawnPanel.h"
#include "shell/menu/GetCoinsPanel.h"

#include "platform/ui/Widgets.h"
#include "shell/levelend/WinPanel.h"
#include "tests/shell/menu/MenuGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vm {
namespace {

using test::kFrame;
using test::MenuGame;

// Runs the same tests over both top-up offers by describing each one as data: its panel, the
// purpose of its video request, how to read and set its balance, and the texts it should show.
// TopUpGame takes such a description, sets the balance and opens the offer from its menu button.
// The tests then click in the offer, play the native side's answer through Answer and compare
// balance, label, toasts and panel state. The last test leaves the descriptions aside and follows
// one player from a level end through the offer and back.
struct Offer {
    const char* panel;
    const char* purpose;
    int (*balance)(BrawnManager&);
    void (*setBalance)(BrawnManager&, int);
    Ref<Button> MainPanel::*menuButton;
    /// What the menu's label of this balance shows.
    std::string (*label)(MainPanel&);
    const char* success;
    const char* failure;
};

// Lambdas without captures convert to the plain function pointers of Offer. Tests recognise this
// offer by its address, so they must hold references or pointers to it; a copy would no longer
// match.
const Offer kBrawns{
    "BrawnPanel",
    "Brawns",
    [](BrawnManager& m) { return m.Brawns(); },
    [](BrawnManager& m, int v) { m.SetBrawns(v); },
    &MainPanel::brawnBtn,
    [](MainPanel& p) { return p.brawns->text; },
    "Congratulations on successfully get 10 brawns!",
    "Failed to collect brawns!",
};
// The amount stands here as text and again in the table of the first test.
// TwoQuickRequestsGrantOnce reads the panel's constant instead, so a new amount has to be changed
// in both places.
const Offer kCoins{
    "GetCoinsPanel",
    "Coins",
    [](BrawnManager& m) { return m.Coins(); },
    [](BrawnManager& m, int v) { m.SetCoins(v); },
    &MainPanel::coinsBtn,
    [](MainPanel& p) { return p.coins->text; },
    "Congratulations on successfully get 2000 coins!",
    "Failed to collect coins!",
};

/// The menu with `balance` of the offer's kind, the offer opened from its menu button.
struct TopUpGame : MenuGame {
    // The balance is set after EnterMenu, because the first start writes its own starting values.
    // The labels are then refreshed to match before the offer opens.
    TopUpGame(const Offer& o, int balance) : offer(o) {
        menu = EnterMenu();
        offer.setBalance(progress(), balance);
        menu->ChangeCoins();
        menu->ChangeBrawn();
        Click((menu->*offer.menuButton).get());
        Run(0.7f);
        // Stays null if the menu button opened nothing or another kind of panel, which is why
        // tests assert it before use.
        panel = dynamic_cast<TopUpPanel*>(ui().Find(offer.panel));
    }
    int balance() { return offer.balance(progress()); }

    // Only a reference, so the description must outlive the game. The two constants above do.
    const Offer& offer;
    MainPanel* menu = nullptr;
    TopUpPanel* panel = nullptr;
};

TEST(TopUpPanel, AWatchedVideoGrantsOnceRefreshesTheMenuAndCloses) {
    struct Case {
        const Offer& offer;
        int before;
        int after;
        const char* label;
    };
    const Case cases[] = {
        {kBrawns, 10, 20, "20/10"},  // rewards pass the regeneration ceiling
        {kBrawns, 0, 10, "10/10"},
        {kCoins, 0, 2000, "2000"},
        {kCoins, 150, 2150, "2150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.offer.panel) + " from " + std::to_string(c.before));
        TopUpGame game(c.offer, c.before);
        ASSERT_NE(game.panel, nullptr);
        const std::size_t mark = game.callCount();
        const std::size_t sounds = game.ButtonSounds();
        MenuGame::Click(game.panel->freeBtn.get());
        EXPECT_EQ(game.ButtonSounds(), sounds + 1);
        EXPECT_EQ(game.VideoRequestsSince(mark, c.offer.purpose), 1u);
        // The click alone only sends the request; the balance may change no earlier than the
        // answer.
        EXPECT_EQ(game.balance(), c.before) << "granted before the video was watched";

        game.Answer("callMsg", "1");
        EXPECT_EQ(game.balance(), c.after);
        EXPECT_EQ(c.offer.label(*game.menu), c.label);
        // Both brawn rows end at or above the maximum of 10, where no timer runs. Coins have no
        // timer.
        if (&c.offer == &kBrawns) {
            EXPECT_FALSE(game.menu->brawnsTime->gameObject().activeSelf());
        }
        // Comparing the whole list also rules out a second toast.
        EXPECT_EQ(game.AlertsSince(mark), (std::vector<std::string>{c.offer.success}));
        game.Answer("callMsg", "1");  // a late second answer has nobody left to grant
        EXPECT_EQ(game.balance(), c.after);
        // Time for the closing panel to leave the registry. The second answer above comes before
        // this, while the close is still under way.
        game.Run(0.6f);
        EXPECT_EQ(game.PanelState(c.offer.panel), "absent");
    }
}

TEST(TopUpPanel, TwoQuickRequestsGrantOnce) {
    for (const Offer* offer : {&kBrawns, &kCoins}) {
        SCOPED_TRACE(offer->panel);
        TopUpGame game(*offer, 10);
        ASSERT_NE(game.panel, nullptr);
        const std::size_t mark = game.callCount();
        MenuGame::Click(game.panel->freeBtn.get());
        // The second click comes before any answer, so two requests are open at once. Only the
        // first answer may grant: from 10 the balance goes to 20 brawns or 2010 coins, not to 30
        // or 4010.
        MenuGame::Click(game.panel->freeBtn.get());
        EXPECT_EQ(game.VideoRequestsSince(mark, offer->purpose), 2u);
        game.Answer("callMsg", "1");
        game.Answer("callMsg", "1");
        const int granted = offer == &kBrawns ? BrawnPanel::kBrawns : GetCoinsPanel::kCoins;
        EXPECT_EQ(game.balance(), 10 + granted);
        EXPECT_EQ(game.AlertsSince(mark).size(), 1u);
    }
}

TEST(TopUpPanel, AFailedVideoToastsAndTheOfferStaysForAnotherTry) {
    for (const Offer* offer : {&kBrawns, &kCoins}) {
        SCOPED_TRACE(offer->panel);
        TopUpGame game(*offer, 3);
        ASSERT_NE(game.panel, nullptr);
        const std::size_t mark = game.callCount();
        MenuGame::Click(game.panel->freeBtn.get());
        game.Answer("callFail", "skipped");
        EXPECT_EQ(game.balance(), 3);
        EXPECT_EQ(game.AlertsSince(mark), (std::vector<std::string>{offer->failure}));
        // As long as a closing offer needs to disappear in the other tests, so a wrongly started
        // close would show here.
        game.Run(0.6f);
        EXPECT_EQ(game.PanelState(offer->panel), "open");
        // The try again works.
        MenuGame::Click(game.panel->freeBtn.get());
        game.Answer("callMsg", "1");
        // Enough for both offers, which reach 13 brawns or 2003 coins; the exact amounts are
        // checked in the first test.
        EXPECT_GT(game.balance(), 3);
    }
}

TEST(TopUpPanel, DecliningClosesAndGrantsNothing) {
    for (const Offer* offer : {&kBrawns, &kCoins}) {
        SCOPED_TRACE(offer->panel);
        TopUpGame game(*offer, 5);
        ASSERT_NE(game.panel, nullptr);
        const std::size_t mark = game.callCount();
        const std::size_t sounds = game.ButtonSounds();
        MenuGame::Click(game.panel->noBtn.get());
        EXPECT_EQ(game.ButtonSounds(), sounds + 1);
        EXPECT_TRUE(game.Sent("ADShowNative 106", mark));
        game.Run(0.6f);
        EXPECT_EQ(game.PanelState(offer->panel), "absent");
        EXPECT_EQ(game.VideoRequestsSince(mark, offer->purpose), 0u);
        EXPECT_EQ(game.balance(), 5);
    }
}

TEST(TopUpPanel, OpensWithTheGeneralAd) {
    for (const Offer* offer : {&kBrawns, &kCoins}) {
        SCOPED_TRACE(offer->panel);
        // A plain MenuGame, because the mark has to lie between entering the menu and opening the
        // offer. TopUpGame does both in its constructor.
        MenuGame game;
        game.EnterMenu();
        const std::size_t mark = game.callCount();
        ASSERT_NE(game.Open(offer->panel), nullptr);
        EXPECT_TRUE(game.Sent("ADShowNative 101", mark));
    }
}

TEST(BrawnPanel, ALevelEndWithoutBrawnsLeadsHereAndTheGrantLetsThePlayerGoOn) {
    MenuGame game;
    game.Enter("Level2");
    game.engine->Step(kFrame);
    game.progress().tempLevelId = 2;
    // Five unlocked levels leave the missing brawns as the only thing in the way of a restart of
    // level 2.
    game.progress().SetLevels(5);
    game.progress().SetBrawns(0);
    auto* win = dynamic_cast<WinPanel*>(game.Open("WinPanel"));
    ASSERT_NE(win, nullptr);
    MenuGame::Click(win->restartBtn.get());
    game.Run(0.7f);
    auto* offer = dynamic_cast<BrawnPanel*>(game.ui().Find("BrawnPanel"));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(game.PanelState("BrawnPanel"), "open");
    // The refused restart must leave the player in the level.
    EXPECT_EQ(game.scene(), "Level2");

    MenuGame::Click(offer->freeBtn.get());
    game.Answer("callMsg", "1");
    EXPECT_EQ(game.progress().Brawns(), 10);
    // The menu's label is refreshed through the registry: the menu is made for it, out of sight.
    auto* menu = dynamic_cast<MainPanel*>(game.ui().Find("MainPanel"));
    ASSERT_NE(menu, nullptr);
    // The menu exists only to take the new label and must not appear over the level.
    EXPECT_EQ(game.PanelState("MainPanel"), "hidden");
    EXPECT_EQ(menu->brawns->text, "10/10");
    game.Run(0.6f);
    EXPECT_EQ(game.PanelState("BrawnPanel"), "absent");

    // The win panel is still there once the offer has closed. The same button now works: it takes
    // one of the 10 brawns and leads to the loading scene, where -1 would mean that the scene
    // never came.
    MenuGame::Click(win->restartBtn.get());
    EXPECT_EQ(game.progress().Brawns(), 9);
    EXPECT_NE(game.FramesUntil("LoadScene"), -1);
}

}  // namespace
}  // namespace vm
