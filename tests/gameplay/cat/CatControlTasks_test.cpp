// The level's tasks on the cat: the opening lines per level, the counting rule and its edge
// cases, the scratch and open actions with the take button's choice, the win and its pay-out.
#include "gameplay/cat/CatControl.h"

#include "shell/levelend/WinPanel.h"
#include "platform/ui/Text.h"
#include "shell/progress/BrawnManager.h"
#include "shell/ui/BasePanel.h"
#include "tests/gameplay/cat/CatLevel.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace vm {
namespace {

using test::CatLevel;

// A line counts from zero to its own target, and Level5 has only five tasks, so its sixth expected
// string is empty.
TEST(CatControl, EachLevelOpensWithItsOwnTaskLines) {
    struct Case {
        const char* level;
        std::array<const char*, 6> lines;
    };
    const Case cases[] = {
        {"Level1",
         {"Open cash registers:  0 / 5", "Catch mice:  0 / 3", "Knock down billboards:  0 / 5",
          "Knock over trash cans:  0 / 6", "Knock over desk poles:  0 / 5", "Find the mystery food:  0 / 8"}},
        {"Level2",
         {"Open water dispensers:  0 / 5", "Squash spiders:  0 / 8", "Smash monitors:  0 / 10",
          "Smash printers:  0 / 3", "Scratch sofas and chairs:  0 / 4", "Set the warehouse on fire:  0 / 2"}},
        {"Level3",
         {"Push balls down the slide:  0 / 4", "Pop balloons:  0 / 15", "Ride the carousel:  0 / 3",
          "Spoil food:  0 / 19", "Bounce on trampolines:  0 / 3", "Push balls into the pool:  0 / 6"}},
        {"Level5",
         {"Scratch carpets:  0 / 3", "Catch mice:  0 / 3", "Break vases:  0 / 6", "Spoil food:  0 / 7",
          "Scratch sofas and chairs:  0 / 4", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CatLevel level(c.level);
        // The HUD is already open after the helper's first frame, while the cat starts only in
        // Begin(), so this text is in place when the cat fills the lines. For Level5 nothing
        // replaces it, and the empty string matches only if the start clears the line.
        level.hud().missions[5]->text = "left over";  // every line is cleared first
        level.Begin();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(level.line(i), c.lines[static_cast<std::size_t>(i)]) << "line " << i;
    }
}

// The language has to hold when a line is rewritten by a count, not just when it is first filled,
// so one task is advanced too. The 1 and 20 repeat the helper's defaults to reach the language
// argument.
TEST(CatControl, ChinesePlayersKeepTheChineseTaskLines) {
    CatLevel level("Level1", 1, 20, "zh_CN");
    level.Begin();
    EXPECT_EQ(level.line(0), "打开收银机:  0 / 5");
    EXPECT_EQ(level.line(5), "寻找神秘食物:  0 / 8");
    level.cat->cedulee();
    EXPECT_EQ(level.line(2), "敲广告牌:  1 / 5");
}

// With a target of 6, five vases leave the task open, the sixth sets the flag and shows the
// message, and a seventh changes neither the count nor the message.
TEST(CatControl, TheCountingRuleStopsAtTheTargetAndShowsTheMessageOnce) {
    CatLevel level("Level5");
    level.Begin();
    // The first count also changes the wording: the line opens as "Break vases" and reads "Vases
    // smashed" from then on.
    for (int i = 0; i < 5; ++i) level.cat->pridatVazy();
    EXPECT_EQ(level.line(2), "Vases smashed:  5 / 6");
    EXPECT_FALSE(level.cat->vaseDone);
    level.cat->pridatVazy();
    EXPECT_TRUE(level.cat->vaseDone);
    EXPECT_EQ(level.message(), "The task of destroying the vase has been completed");
    // Emptying the text lets the last check tell a repeated message from the old one still
    // standing on the panel.
    level.ClearMessage();
    level.cat->pridatVazy();
    EXPECT_EQ(level.cat->vases, 6);
    EXPECT_EQ(level.line(2), "Vases smashed:  6 / 6");
    EXPECT_EQ(level.message(), "") << "the message came again";
}

// Mice differ from vases: the counter is not held at its target, so a fourth mouse gives 4 / 3.
// The message still comes just once, on reaching 3.
TEST(CatControl, MiceBeyondTheTargetKeepCounting) {
    CatLevel level("Level5");
    level.Begin();
    for (int i = 0; i < 3; ++i) level.Enter(level.Prop("GIANT" + std::to_string(i)));
    EXPECT_EQ(level.message(), "The mouse catching task has been completed");
    level.ClearMessage();
    level.Enter(level.Prop("GIANT3"));
    EXPECT_EQ(level.line(1), "Catch mice:  4 / 3");
    EXPECT_EQ(level.message(), "");
}

// The second helper argument stores "single" as 2, which puts the level in multiplayer. A
// single-player task still raises its counter there, but its HUD line stays as it was, so armchair
// is 1 beside a line reading 0 / 4.
TEST(CatControl, InMultiplayerOnlyTheSharedLinesMove) {
    CatLevel level("Level2", 2);
    level.Begin();
    level.cat->rozbitMonitor();
    level.cat->zapalitSklad();
    level.Enter(level.Prop("chair_1"));
    level.cat->skrabani();
    // The scratch counts when its five seconds are over, so the run goes slightly past them.
    level.Run(5.1f);
    EXPECT_EQ(level.cat->armchair, 1);
    EXPECT_EQ(level.line(4), "Scratch sofas and chairs:  0 / 4") << "a single-player line moved";
    EXPECT_EQ(level.line(2), "Smash monitors:  1 / 10");
    EXPECT_EQ(level.line(5), "Set the warehouse on fire:  1 / 2");
}

// The office ignores Food() altogether, leaving the counter at 0 and the printer line alone. The
// shop counts it and writes to line index 3, which opened as the trash can line.
TEST(CatControl, FoodIsNoTaskInTheOfficeAndOverwritesTheShopsFourthLine) {
    {
        CatLevel office("Level2");
        office.Begin();
        office.cat->Food();
        EXPECT_EQ(office.cat->food, 0);
        EXPECT_EQ(office.line(3), "Smash printers:  0 / 3");
    }
    CatLevel shop("Level1");
    shop.Begin();
    shop.cat->Food();
    EXPECT_EQ(shop.line(3), "Spoil food:  1 / 19");
    // With the first call this makes 31, well past the target of 19, so the food task is surely
    // done.
    for (int i = 0; i < 30; ++i) shop.cat->Food();
    EXPECT_TRUE(shop.cat->foodDone);
    EXPECT_FALSE(shop.cat->konec) << "food is no part of the shop's win";
    // A win is taken up while a frame runs, so konec is checked again after one.
    shop.Frames(1);
    EXPECT_FALSE(shop.cat->konec);
}

// Sixteen balloons are touched: the fifteenth brings the message, and the sixteenth adds to the
// score but not to popActual.
TEST(CatControl, BalloonsScoreEachTimeAndStopCountingAtFifteen) {
    CatLevel level("Level3");
    level.Begin();
    level.ClearMessage();  // the level's opening message
    for (int i = 0; i < 14; ++i) level.Enter(level.Prop("Balonek", "Balonek"));
    EXPECT_EQ(level.message(), "");
    level.Enter(level.Prop("Balonek", "Balonek"));
    EXPECT_EQ(level.message(), "The balloon popping task has been completed");
    level.Enter(level.Prop("Balonek", "Balonek"));
    EXPECT_EQ(level.cat->popActual, 15);
    EXPECT_EQ(level.line(1), "Pop balloons:  15 / 15");
    // A balloon may give 10 to 34 points, so sixteen of them must land between 160 and 544.
    EXPECT_GE(level.cat->skore, 16 * 10);
    EXPECT_LE(level.cat->skore, 16 * 34);
}

// Entering the carpet's trigger arms the koberec flag, skrabani() starts the timed action, and the
// count comes only at its end, together with the return of the view, the pose and the controls.
TEST(CatControl, AScratchTakesFiveSecondsAndCountsTheObjectOnce) {
    CatLevel level("Level5");
    level.Begin();
    GameObject& carpet = level.Prop("carpet_red");
    level.Enter(carpet);
    level.cat->skrabani();
    level.Frames(1);
    // The rename happens at the start, long before the count. It is what keeps the same carpet
    // from being scratched again, as the last step of this test shows.
    EXPECT_EQ(carpet.name, "xx");
    EXPECT_FALSE(level.cameras[0]->activeSelf());
    EXPECT_TRUE(level.cameras[1]->activeSelf());
    EXPECT_EQ(level.state(), "A_eat");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(level.useShown(i)) << "use button " << i;

    // With the single frame before it this makes about 4.82 seconds, just short of the five. The
    // next 0.3 carries it to about 5.12.
    level.Run(4.8f);
    EXPECT_EQ(level.cat->koberce, 0);
    level.Run(0.3f);
    EXPECT_EQ(level.cat->koberce, 1);
    EXPECT_FALSE(level.cat->koberec);
    EXPECT_EQ(level.line(0), "Scratch carpets:  1 / 3");
    EXPECT_EQ(level.state(), "A_idle");
    EXPECT_TRUE(level.cameras[0]->activeSelf());
    EXPECT_FALSE(level.cameras[1]->activeSelf());
    // Indices 1 and 2 are the jump button and the joystick. Grab, at index 0, starts hidden in the
    // HUD template and is not expected back here.
    EXPECT_TRUE(level.useShown(1));
    EXPECT_TRUE(level.useShown(2));

    level.Enter(carpet);  // renamed: the carpet rule no longer knows it
    EXPECT_FALSE(level.cat->koberec);
}

// Printers use the same skrabani() action as carpets and chairs; the trigger entered beforehand
// decides which counter rises. The trigger flag must be down afterwards, or a later scratch could
// count without a printer.
TEST(CatControl, ThePrintersScratchCountsInTheOffice) {
    CatLevel level("Level2");
    level.Begin();
    level.Enter(level.Prop("PREF_office_printer_02"));
    level.cat->skrabani();
    level.Run(5.1f);
    EXPECT_EQ(level.cat->kopirka, 1);
    EXPECT_FALSE(level.cat->kopirkaTrigger);
    EXPECT_EQ(level.line(3), "Smash printers:  1 / 3");
}

TEST(CatControl, TheTakeButtonOpensTheDispenserInTheOfficeAndTheRegisterElsewhere) {
    struct Case {
        const char* level;
        const char* name;
        const char* tag;
        // A pointer to member lets each row name the counter it expects to rise; it is read below
        // through the level's own cat.
        int CatControl::*counter;
        int line;
        const char* counted;
    };
    const Case cases[] = {
        {"Level2", "mesh_cooler_01", "Untagged", &CatControl::Cooler, 0, "Open water dispensers:  1 / 5"},
        {"Level1", "Register", "Pokladna", &CatControl::pokladnyCount, 0, "Open cash registers:  1 / 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CatLevel level(c.level);
        level.Begin();
        GameObject& prop = level.Prop(c.name, c.tag);
        level.Enter(prop);
        level.cat->takeButtonDown();
        level.Frames(1);
        EXPECT_EQ(level.state(), "D_chodai");
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(level.useShown(i)) << "use button " << i;
        // This tells something for the register only, which loses its "Pokladna" tag as the
        // opening starts. The dispenser was untagged from the beginning.
        EXPECT_EQ(prop.tag, "Untagged");
        level.Run(5.1f);
        EXPECT_EQ(level.cat->*c.counter, 1);
        EXPECT_EQ(level.line(c.line), c.counted);
        EXPECT_TRUE(level.cameras[0]->activeSelf());
        EXPECT_TRUE(level.useShown(1));
        // The expected counter is already known to be 1, so a sum of 1 means the other one stayed
        // at 0.
        EXPECT_EQ(level.cat->pokladnyCount + level.cat->Cooler, 1) << "both actions counted";
    }
}

// The office half looks at the moment the opening starts, the Level5 half at its end: there the
// dispenser adds nothing, yet the follow camera must be the active one.
TEST(CatControl, TheDispenserStopsTheWalkAndOnlyOpensInTheOffice) {
    CatLevel office("Level2");
    office.Begin();
    office.Enter(office.Prop("mesh_cooler_01"));
    // The walk begins before the opening, so that there is a movement flag and an animator bool
    // for otevreniVody() to put down.
    office.cat->pohyb();
    office.cat->otevreniVody();
    EXPECT_FALSE(office.cat->movement);
    EXPECT_FALSE(office.animator().GetBool("pohyb"));

    CatLevel house("Level5");
    house.Begin();
    house.Enter(house.Prop("mesh_cooler_01"));
    house.cat->otevreniVody();
    house.Run(5.1f);
    EXPECT_EQ(house.cat->Cooler, 0);
    EXPECT_TRUE(house.cameras[0]->activeSelf());
}

// No register was entered, so nothing may be counted. The opening must still hand back the camera,
// controls and idle pose, or the player would be stuck in the close-up.
TEST(CatControl, AnOpeningAwayFromARegisterGivesTheViewBack) {
    CatLevel level("Level1");
    level.Begin();
    level.cat->otevreniPokladny();
    level.Run(5.1f);
    EXPECT_EQ(level.cat->pokladnyCount, 0);
    EXPECT_TRUE(level.cameras[0]->activeSelf());
    EXPECT_FALSE(level.cameras[1]->activeSelf());
    EXPECT_TRUE(level.useShown(1)) << "the controls stayed hidden";
    EXPECT_TRUE(level.useShown(2));
    EXPECT_EQ(level.state(), "A_idle");
}

TEST(CatControl, PeoplesVoicesWaitFiveSeconds) {
    CatLevel level("Level5");
    level.Begin();
    level.Enter(level.Prop("M_dad"));
    EXPECT_TRUE(level.cat->cooldownNaLidi);
    // The cooldown still holds at 4.9 seconds and has ended by 5.1.
    level.Run(4.9f);
    EXPECT_TRUE(level.cat->cooldownNaLidi);
    level.Run(0.2f);
    EXPECT_FALSE(level.cat->cooldownNaLidi);
}

// The flags are set directly, so only the winning rule is tested. Some belong to several sets:
// mysiDone to shop and house, armChairDone to office and house, foodDone to house and park. Level5
// accepts either the house or the park set.
TEST(CatControl, EachLevelIsWonByItsOwnTasks) {
    using Set = std::function<void(CatControl&)>;
    struct Case {
        const char* what;
        const char* level;
        Set done;
        bool won;
    };
    const Set shop = [](CatControl& c) {
        c.mysiDone = c.pokladnyDone = c.ceduleDone = c.koseDone = c.tyceDone = c.secretFoodDone = true;
    };
    const Set office = [](CatControl& c) {
        c.CoolerDone = c.pavouciDone = c.monitorDone = c.kopirkaDone = c.armChairDone = c.skladDone = true;
    };
    const Set house = [](CatControl& c) {
        c.vaseDone = c.mysiDone = c.armChairDone = c.koberceDone = c.foodDone = true;
    };
    const Set park = [](CatControl& c) {
        c.ballDone = c.popDone = c.trampolineDone = c.rideDone = c.ballPoolDone = c.foodDone = true;
    };
    const Case cases[] = {
        {"the shop's six", "Level1", shop, true},
        {"the shop without the poles", "Level1",
         [&](CatControl& c) {
             // Filling the whole set and then taking one flag away makes that flag the sole reason
             // for the refusal.
             shop(c);
             c.tyceDone = false;
         },
         false},
        {"house tasks do not win the shop", "Level1", house, false},
        {"the office's six", "Level2", office, true},
        {"the office without the dispensers", "Level2",
         [&](CatControl& c) {
             office(c);
             c.CoolerDone = false;
         },
         false},
        {"the house set", "Level5", house, true},
        {"the park set wins anywhere else", "Level5", park, true},
        {"the park set in the park", "Level3", park, true},
        {"the park set without food", "Level3",
         [&](CatControl& c) {
             park(c);
             c.foodDone = false;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CatLevel level(c.level);
        level.Begin();
        c.done(*level.cat);
        // LevelTasksDone() answers at once from the flags, while konec follows in the next frame.
        EXPECT_EQ(level.cat->LevelTasksDone(), c.won);
        level.Frames(1);
        EXPECT_EQ(level.cat->konec, c.won);
    }
}

TEST(CatControl, WinningPaysTheScoreOnceAndOpensTheWinPanel) {
    CatLevel level("Level5");
    level.Begin();
    // The coins are kept by a shared manager and need not start at zero, so the pay-out is
    // measured as a difference.
    const int coins = BrawnManager::Instance().Coins();
    level.cat->skore = 57;
    level.cat->vaseDone = level.cat->mysiDone = level.cat->armChairDone = level.cat->koberceDone = true;
    level.Frames(2);
    EXPECT_FALSE(level.cat->konec);
    // Food is finished through real calls, not by setting its flag, so that its completion message
    // opens and the win panel has something to replace. The calls add no points: the score paid is
    // still 57.
    for (int i = 0; i < level.cat->foodMax; ++i) level.cat->Food();
    level.Frames(1);
    EXPECT_TRUE(level.cat->konec);
    EXPECT_EQ(BrawnManager::Instance().Coins(), coins + 57);
    EXPECT_TRUE(level.engine->log().Contains("游戏胜利得分:57"));
    auto* win = dynamic_cast<WinPanel*>(UIManager::Of(*level.engine).Find("WinPanel"));
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->score->text, "Score: 57");
    EXPECT_EQ(win->coins->text, "+57");
    // The food task's completion message came just before: the win takes its place.
    const Ref<BasePanel> message(UIManager::Of(*level.engine).Find("MsgPanel"));
    ASSERT_TRUE(message);
    // One second of frames gives the message time to go, and would expose a win that pays again on
    // later frames.
    level.Frames(60);
    EXPECT_TRUE(!message || !message->gameObject().activeInHierarchy()) << "the message still shows";
    EXPECT_FALSE(level.useShown(1));
    EXPECT_FALSE(level.useShown(2));
    EXPECT_EQ(level.state(), "A_idle");
    EXPECT_EQ(BrawnManager::Instance().Coins(), coins + 57) << "paid again";
}

}  // namespace
}  // namespace vm
