// The prize wheel: the prize table, the draw (segment 8 never wins), the resting angle that follows
// from the prize alone, paid spins at and below the price, a spin cut short granting nothing, and
// the video run of five spins each waiting for the previous notice.
#include "rewards/wheel/TurnPanel.h"

#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "shell/ui/TipsPanel.h"
#include "tests/shell/menu/MenuGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace vm {
namespace {

using test::MenuGame;

/// The wheel's z angle folded into [0, 360).
float Folded(float degrees) {
    // std::fmod keeps the sign of its first argument: -450 gives -90, which the return lifts to
    // 270.
    const float f = std::fmod(degrees, 360.0f);
    return f < 0 ? f + 360.0f : f;
}
/// The smallest difference between two angles, in degrees.
float AngleGap(float a, float b) {
    // Folded gives the way round in one direction only, so the shorter of d and 360 - d is the
    // gap. For 359 and 1, d is 358 and the result is 2.
    const float d = Folded(a - b);
    return std::min(d, 360.0f - d);
}

/// The menu with `coins`, the wheel opened from its menu button.
struct WheelGame : MenuGame {
    // Seeding comes after EnterMenu, so random numbers used while the menu loads cannot shift the
    // sequence the wheel draws from. Coins and brawns are set to known counts before the wheel
    // opens, which lets tests compare against exact totals.
    explicit WheelGame(int coins = 0, std::uint64_t seed = 1) {
        menu = EnterMenu();
        engine->random().Seed(seed);
        progress().SetCoins(coins);
        progress().SetBrawns(0);
        menu->ChangeCoins();
        Click(menu->turnBtn.get());
        Run(0.7f);
        // The cast gives null if the panel did not open or has another type. ASSERT_ macros cannot
        // be used in a constructor, so the null check belongs in the test body.
        panel = dynamic_cast<TurnPanel*>(ui().Find("TurnPanel"));
    }
    float WheelAngle() { return panel->turnTable->transform().localEulerAngles().z; }
    /// Lets the running spin end and its notice fade in.
    void FinishSpin() { Run(TurnPanel::kSpinSeconds + 0.7f); }
    // Looked up on each call because the notice comes and goes between spins; a kept pointer could
    // outlive its panel. Null means no notice is up.
    TipsPanel* Tips() { return dynamic_cast<TipsPanel*>(ui().Find("TipsPanel")); }
    // A failed ASSERT_ returns from this helper only. The test that called it is marked as failed
    // but runs on.
    void Confirm() {
        TipsPanel* tips = Tips();
        ASSERT_NE(tips, nullptr);
        Click(tips->getBtn.get());
        Run(test::kFrame * 2);
    }

    MainPanel* menu = nullptr;
    TurnPanel* panel = nullptr;
};

TEST(TurnPanel, PrizeTable) {
    struct Case {
        int dwId, kind, amount;
    };
    // Odd segments give coins and even ones brawns, both rising around the wheel: 5 gives (5 + 1)
    // / 2 * 100 = 300 coins, 6 gives 6 / 2 = 3 brawns. Segment 8 has a prize although it is never
    // drawn. Ids outside 1 to 8 give kind 0 and amount 0.
    const Case cases[] = {
        {1, TipsPanel::kCoins, 100},
        {2, TipsPanel::kBrawns, 1},
        {3, TipsPanel::kCoins, 200},
        {4, TipsPanel::kBrawns, 2},
        {5, TipsPanel::kCoins, 300},
        {6, TipsPanel::kBrawns, 3},
        {7, TipsPanel::kCoins, 400},
        {8, TipsPanel::kBrawns, 4},
        {0, 0, 0},
        {9, 0, 0},
        {-3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("segment " + std::to_string(c.dwId));
        const TurnPanel::Prize p = TurnPanel::PrizeOf(c.dwId);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.amount, c.amount);
    }
}

TEST(TurnPanel, OpensFromTheMenuWithThePriceAndTheButtonSound) {
    MenuGame game;
    MainPanel* menu = game.EnterMenu();
    ASSERT_NE(menu, nullptr);
    // Taken after the menu is up, so the check below counts the sound of this one click and not
    // earlier ones.
    const std::size_t sounds = game.ButtonSounds();
    MenuGame::Click(menu->turnBtn.get());
    game.Run(0.7f);
    EXPECT_EQ(game.ButtonSounds(), sounds + 1);
    auto* panel = dynamic_cast<TurnPanel*>(game.ui().Find("TurnPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(game.PanelState("TurnPanel"), "open");
    ASSERT_NE(panel->price.get(), nullptr);
    EXPECT_EQ(panel->price->text, "X500");
    EXPECT_FALSE(panel->Drawflag);
    EXPECT_FALSE(panel->isFiveDraw);
}

TEST(TurnPanel, SegmentEightNeverWinsAndEveryOtherDoes) {
    WheelGame game(0);
    ASSERT_NE(game.panel, nullptr);
    std::set<int> drawn;
    // If the seven segments were equally likely, the chance of missing a given one in 400 draws
    // would be (6/7)^400, about 10^-27. The fixed seed also makes the outcome the same on each
    // run.
    for (int i = 0; i < 400; ++i) {
        // The segment is known as soon as PlayDraw returns; no frame has to run before dwId is
        // read.
        game.panel->PlayDraw();
        ASSERT_GE(game.panel->dwId, 1);
        ASSERT_LE(game.panel->dwId, TurnPanel::kLastWinning);
        drawn.insert(game.panel->dwId);
    }
    game.panel->ClearTween();
    // Together with the range checks in the loop, seven distinct values mean that no winning
    // segment was left out.
    EXPECT_EQ(drawn.size(), 7u);
}

TEST(TurnPanel, TheWheelRestsOnTheDrawnSegmentWhereverItStarted) {
    // Several spins in a row, each starting where the one before stopped (and one from an odd
    // angle): the final angle follows from the prize alone.
    WheelGame game(5000, 42);
    ASSERT_NE(game.panel, nullptr);
    game.panel->turnTable->transform().SetLocalEulerAngles({0.0f, 0.0f, 137.0f});
    for (int spin = 0; spin < 6; ++spin) {
        SCOPED_TRACE("spin " + std::to_string(spin));
        const float start = game.WheelAngle();
        game.panel->PlayTurn();
        // The prize is settled when the spin starts, not where the wheel happens to stop. The id
        // is kept here to compare with the resting angle later.
        const int id = game.panel->dwId;
        game.Run(1.0f);
        EXPECT_GT(AngleGap(game.WheelAngle(), start), 0.5f) << "the wheel is not turning";
        // This runs the full spin time on top of the second already gone, so the wheel has come to
        // rest before its angle is read.
        game.FinishSpin();
        EXPECT_LT(AngleGap(game.WheelAngle(), TurnPanel::RestingAngle(id)), 0.01f);
        // The notice has to be confirmed and given time to fade before the next round starts its
        // spin.
        game.Confirm();
        game.Run(0.7f);
    }
}

TEST(TurnPanel, TheSpinTurnsBackwardsByFourAndAQuarterToSevenTurns) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // PlayTurn takes the price itself, so 500 coins pay for exactly the one spin measured
        // here.
        WheelGame game(500, seed);
        ASSERT_NE(game.panel, nullptr);
        Transform& wheel = game.panel->turnTable->transform();
        game.panel->PlayTurn();
        // Summing each frame's step unwraps the angle into the whole distance turned.
        float turned = 0;
        float last = game.WheelAngle();
        // The loop has to outlast the spin; stopping early would leave the total short of the
        // lower bound.
        for (int f = 0; f < 300; ++f) {
            game.Run(test::kFrame);
            const float now = wheel.localEulerAngles().z;
            // A wheel that went back 10 degrees gives a folded step of 350, which the next line
            // turns into -10. This holds as long as the wheel moves less than half a turn per
            // frame.
            float step = Folded(now - last);
            if (step > 180.0f) step -= 360.0f;
            EXPECT_LE(step, 0.001f) << "the wheel turned forwards";
            turned += step;
            last = now;
        }
        // Turning backwards makes the sum negative, hence the minus sign. The bounds are 1530 and
        // 2520 degrees, with half a degree of slack for rounding summed over the frames.
        EXPECT_GE(-turned, 4.25f * 360.0f - 0.5f);
        EXPECT_LE(-turned, 7.0f * 360.0f + 0.5f);
    }
}

TEST(TurnPanel, PaidSpins) {
    struct Case {
        int coins;
        bool spins;
        int left;  // coins right after the tap
    };
    // The price is 500. Exactly 500 is enough and leaves 0, 1234 leaves 734, and 499 is one short,
    // so nothing is taken.
    const Case cases[] = {{500, true, 0}, {1234, true, 734}, {499, false, 499}, {0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("coins " + std::to_string(c.coins));
        WheelGame game(c.coins);
        ASSERT_NE(game.panel, nullptr);
        const std::size_t sounds = game.ButtonSounds();
        MenuGame::Click(game.panel->coinDrawBtn.get());
        EXPECT_EQ(game.ButtonSounds(), sounds + 1);
        // No frame has run since the click, so the price is taken on the tap and not when the
        // wheel stops.
        EXPECT_EQ(game.progress().Coins(), c.left);
        EXPECT_EQ(game.menu->coins->text, std::to_string(c.left));
        EXPECT_EQ(game.panel->spins, c.spins ? 1 : 0);
        game.Run(0.7f);
        // A tap that cannot be paid for leads to GetCoinsPanel in place of a spin. The run before
        // this gives that panel time to finish opening.
        EXPECT_EQ(game.PanelState("GetCoinsPanel"), c.spins ? "absent" : "open");
        if (!c.spins) continue;
        EXPECT_FALSE(game.panel->coinDrawBtn->interactable);
        EXPECT_FALSE(game.panel->adDrawBtn->interactable);
        EXPECT_FALSE(game.panel->closeBtn->interactable);
        game.FinishSpin();
        // Granted when the wheel stops, the notice shows it; the labels follow on confirmation.
        const TurnPanel::Prize prize = TurnPanel::PrizeOf(game.panel->dwId);
        const int coins = c.left + (prize.kind == TipsPanel::kCoins ? prize.amount : 0);
        const int brawns = prize.kind == TipsPanel::kBrawns ? prize.amount : 0;
        EXPECT_EQ(game.progress().Coins(), coins);
        EXPECT_EQ(game.progress().Brawns(), brawns);
        ASSERT_NE(game.Tips(), nullptr);
        EXPECT_EQ(game.Tips()->countText->text, std::to_string(prize.amount));
        game.Confirm();
        EXPECT_EQ(game.panel->confirmed, 1);
        EXPECT_TRUE(game.panel->coinDrawBtn->interactable);
        EXPECT_TRUE(game.panel->adDrawBtn->interactable);
        EXPECT_TRUE(game.panel->closeBtn->interactable);
        EXPECT_FALSE(game.panel->Drawflag);
        EXPECT_EQ(game.menu->coins->text, std::to_string(coins));
    }
}

TEST(TurnPanel, ASpinCutShortGrantsNothing) {
    WheelGame game(500);
    ASSERT_NE(game.panel, nullptr);
    // The spin costs the whole 500, so the zero coins expected below mean both that no prize came
    // and that the price was not given back.
    game.panel->PlayTurn();
    game.Run(1.0f);
    game.panel->ClearTween();
    // Waits a full spin time after the cut, long enough for a completion that survived ClearTween
    // to grant its prize and show up in the checks.
    game.Run(TurnPanel::kSpinSeconds);
    EXPECT_EQ(game.progress().Coins(), 0);
    EXPECT_EQ(game.progress().Brawns(), 0);
    EXPECT_EQ(game.PanelState("TipsPanel"), "absent");
}

TEST(TurnPanel, ClosingDuringASpinGrantsNothingAndLeavesNoNotice) {
    WheelGame game(500);
    ASSERT_NE(game.panel, nullptr);
    game.panel->PlayTurn();
    game.Run(1.0f);
    game.ui().HidePanel("TurnPanel");
    game.Run(TurnPanel::kSpinSeconds + 1.0f);
    EXPECT_EQ(game.PanelState("TurnPanel"), "absent");
    EXPECT_EQ(game.PanelState("TipsPanel"), "absent");
    // The spin used up the 500 coins at its start, so a sum of zero shows that neither kind of
    // prize was added after the panel closed.
    EXPECT_EQ(game.progress().Coins() + game.progress().Brawns(), 0);
}

TEST(TurnPanel, AFailedVideoAlertsAndDoesNotSpin) {
    WheelGame game(0);
    ASSERT_NE(game.panel, nullptr);
    // Marks the current end of the recorded calls, so that the request and alert checks ignore
    // those made while the menu and wheel opened.
    const std::size_t mark = game.callCount();
    MenuGame::Click(game.panel->adDrawBtn.get());
    EXPECT_EQ(game.VideoRequestsSince(mark, "Draws"), 1u);
    game.Answer("callFail", "");
    EXPECT_EQ(game.AlertsSince(mark), (std::vector<std::string>{"Lottery failed!"}));
    EXPECT_EQ(game.panel->spins, 0);
    EXPECT_FALSE(game.panel->isFiveDraw);
}

TEST(TurnPanel, AVideoRunsFiveSpinsEachAfterThePreviousNotice) {
    // With no coins, none of the five spins can have been paid for; the video alone grants them.
    WheelGame game(0, 9);
    ASSERT_NE(game.panel, nullptr);
    MenuGame::Click(game.panel->adDrawBtn.get());
    game.Answer("callMsg", "1");
    EXPECT_TRUE(game.panel->isFiveDraw);
    int coins = 0;
    int brawns = 0;
    // The first spin starts with the video's answer, before any frame runs. Each later one has
    // begun by the end of the 0.7 seconds after the previous confirmation, so the count matches at
    // the top of each round.
    for (int spin = 1; spin <= TurnPanel::kFiveDraws; ++spin) {
        SCOPED_TRACE("spin " + std::to_string(spin));
        EXPECT_EQ(game.panel->spins, spin);
        EXPECT_FALSE(game.panel->coinDrawBtn->interactable);
        game.FinishSpin();
        const TurnPanel::Prize prize = TurnPanel::PrizeOf(game.panel->dwId);
        (prize.kind == TipsPanel::kCoins ? coins : brawns) += prize.amount;
        EXPECT_EQ(game.progress().Coins(), coins);
        EXPECT_EQ(game.progress().Brawns(), brawns);
        // An unconfirmed notice holds the run.
        game.Run(3.0f);
        EXPECT_EQ(game.panel->spins, spin);
        game.Confirm();
        EXPECT_EQ(game.panel->confirmed, spin);
        game.Run(0.7f);
    }
    EXPECT_EQ(game.panel->spins, TurnPanel::kFiveDraws);
    EXPECT_FALSE(game.panel->Drawflag);
    // The flag outlives the run. The next test shows how later paid spins behave after one.
    EXPECT_TRUE(game.panel->isFiveDraw);
    // Allows time for a sixth spin to finish, so one that started late would show in the count or
    // leave a notice.
    game.Run(TurnPanel::kSpinSeconds + 1.0f);
    EXPECT_EQ(game.panel->spins, TurnPanel::kFiveDraws);
    EXPECT_EQ(game.PanelState("TipsPanel"), "absent");
}

TEST(TurnPanel, AfterAVideoRunTheSecondPaidSpinLeavesTheButtonsOnAndATapRestartsIt) {
    WheelGame game(5000, 3);
    ASSERT_NE(game.panel, nullptr);
    MenuGame::Click(game.panel->adDrawBtn.get());
    game.Answer("callMsg", "1");
    for (int spin = 0; spin < TurnPanel::kFiveDraws; ++spin) {
        game.FinishSpin();
        game.Confirm();
        game.Run(0.7f);
    }
    // The first paid spin still locks the buttons; its confirmation leaves the flag set.
    MenuGame::Click(game.panel->coinDrawBtn.get());
    game.Run(0.5f);
    EXPECT_FALSE(game.panel->coinDrawBtn->interactable);
    game.FinishSpin();
    game.Confirm();
    // In PaidSpins the same confirmation clears the flag. Here, after a video run, it stays set,
    // and the next paid spin does not lock the buttons.
    EXPECT_TRUE(game.panel->Drawflag);
    game.Run(0.7f);
    // The second one leaves them on; a tap in mid-spin drops that spin's prize and starts anew.
    MenuGame::Click(game.panel->coinDrawBtn.get());
    game.Run(1.0f);
    EXPECT_TRUE(game.panel->coinDrawBtn->interactable);
    const int coins = game.progress().Coins();
    const int brawns = game.progress().Brawns();
    MenuGame::Click(game.panel->coinDrawBtn.get());
    // The coins were read after the dropped spin had been paid for, so the second tap takes the
    // price again and the first is not returned.
    EXPECT_EQ(game.progress().Coins(), coins - game.panel->drawPrice);
    EXPECT_FALSE(game.panel->coinDrawBtn->interactable);
    // The dropped spin was a second ahead and would have ended by now, while the new one still has
    // 0.2 seconds to go. A notice at this point could only belong to the dropped spin.
    game.Run(TurnPanel::kSpinSeconds - 0.2f);
    EXPECT_EQ(game.PanelState("TipsPanel"), "absent") << "the spin cut short showed a notice";
    game.Run(0.9f);
    const TurnPanel::Prize prize = TurnPanel::PrizeOf(game.panel->dwId);
    // A prize is either coins or brawns, so adding both totals avoids a branch on its kind. With
    // 1000 coins, 2 brawns and a prize of 3, the sum is 1000 - 500 + 2 + 3 = 505.
    EXPECT_EQ(game.progress().Coins() + game.progress().Brawns(),
              coins - game.panel->drawPrice + brawns + prize.amount);
    // Three paid taps follow the video run, and the spin that was cut short counts as one of them.
    EXPECT_EQ(game.panel->spins, TurnPanel::kFiveDraws + 3);
}

TEST(TurnPanel, TheSameSeedDrawsTheSameSegments) {
    // Builds a new game for each call, so equal results come from the seed alone and not from
    // state left by an earlier draw.
    auto draws = [](std::uint64_t seed) {
        WheelGame game(0, seed);
        std::string out;
        for (int i = 0; i < 10; ++i) {
            game.panel->PlayDraw();
            out += std::to_string(game.panel->dwId);
        }
        game.panel->ClearTween();
        return out;
    };
    EXPECT_EQ(draws(5), draws(5));
}

}  // namespace
}  // namespace vm
